// What each system's half of the platform layer (posix.cpp, win32.cpp) gives
// the shared half (common.cpp). Private to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::system {

// A file opened for reading (on Windows others may read along, but no one
// may write while it is open), read a block at a time.
class FileReader {
public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();
    // False when the file is missing, is a folder or cannot be opened.
    bool Open(const std::u16string& path);
    // The size the system gives, 0 when it gives none (a hint: the file is
    // read to its end whatever it turns out to be).
    std::size_t SizeHint() const;
    // Reads up to n bytes at p: how many, 0 at the end, -1 on a failure.
    std::ptrdiff_t Read(char* p, std::size_t n);

private:
    std::intptr_t handle_ = -1;
};

// A file created or emptied for writing (on Windows no one else may open it
// while it is written). The rule that a write stopped early leaves the file
// empty is common.cpp's; this gives the steps.
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();  // closes a file still open
    // Creates the file or cuts it to zero length; false when it cannot.
    bool Open(const std::u16string& path);
    // Writes all of the bytes; false when the system refuses some.
    bool Write(std::string_view bytes);
    // Cuts the file back to zero length through the open handle, then closes it.
    void Discard();
    // Closes the file; false when the system reports a failure on closing.
    bool Close();

private:
    std::intptr_t handle_ = -1;
};

// The decimal separator of the user's number settings, read from the system.
char16_t ReadUserDecimalSeparator();
// The Escape key's state right now, as the system reports it.
bool EscapeKeyDown();
// The byte starts a two-byte character in the ANSI code page.
bool IsAnsiLeadByte(unsigned char b);

}  // namespace platform::system
