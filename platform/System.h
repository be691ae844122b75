// What each system's half of the platform layer (posix.cpp, win32.cpp) gives
// the shared half (common.cpp). Private to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace leadernote::platform::system {

// What tells one file from another: the same while no one replaces the file
// or writes into it (a rename keeps it). Unknown when there is no file or the
// system would not say.
struct FileIdentity {
    bool known = false;
    std::uint64_t volume = 0, index = 0, size = 0, written = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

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
    // The identity of the open file.
    FileIdentity Identity() const;

private:
    std::intptr_t handle_ = -1;
};

// A file created or emptied for writing (on Windows no one else may open it
// while it is written). The rules of a whole-file save (a new file beside the
// old one, the rename, what a failure leaves) are common.cpp's; this gives
// the steps.
class FileWriter {
public:
    FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();  // closes a file still open
    // Creates the file or cuts it to zero length; false when it cannot.
    bool Open(const std::u16string& path);
    // Creates a new, empty file in the folder of `target` under a name that no
    // other file has and no other process makes (the target's name, this
    // process's id and a number of its own, ".tmp"), and sets `name` to it.
    // False when the folder refuses a new file.
    bool CreateBeside(const std::u16string& target, std::u16string& name);
    // Writes all of the bytes; false when the system refuses some.
    bool Write(std::string_view bytes);
    // Cuts the file back to zero length through the open handle, then closes it.
    void Discard();
    // Closes the file; false when the system reports a failure on closing.
    bool Close();

private:
    std::intptr_t handle_ = -1;
};

// The name of a new file beside `target` for the process `pid`, the n-th one
// tried: "<target>.<pid>-<n>.tmp", both numbers in lower-case hexadecimal.
std::u16string TempNameBeside(const std::u16string& target, std::uint64_t pid, std::uint64_t n);
// The file a save of `path` replaces: where `path` is a symbolic link, the
// file it leads to (so that the link stays); else `path` itself.
std::u16string SaveTarget(const std::u16string& path);
// The identity of the file at `path`, following links.
FileIdentity IdentityOf(const std::u16string& path);
// A save may put a new file at `path`: there is none, or it is a file this
// process may write to (not a folder, not read-only for it).
bool MayReplace(const std::u16string& path);
// Gives the closed file `from` the name `to` in one step, replacing the file
// of that name. On Windows a rename refused because someone has the target
// open for a moment (an instance reading it) is tried again for up to half a
// second. False when the system refuses: both stay as they were.
bool ReplaceWith(const std::u16string& from, const std::u16string& to);

// The steps of the layer's file work, in the order a save takes them.
enum class FileStep { OpenToRead, Read, Create, Write, Close, Rename, Remove };
// Tests of the layer only: while a hook is set, it is called before each file
// step with the step, the name it concerns (the file opened or removed, the
// file a new one is made beside, the name a rename gives; empty for steps on
// an open file) and its byte count (Read, Write; else 0). It may end the
// process there, as a kill would, or return false: the step then fails as if
// the system had refused it.
using FileStepHook = std::function<bool(FileStep step, std::u16string_view name, std::size_t bytes)>;
void SetFileStepHook(FileStepHook hook);
// Calls the hook, if any, before a step; false when the step is to fail.
bool BeforeFileStep(FileStep step, std::u16string_view name, std::size_t bytes = 0);

// The decimal separator of the user's number settings, read from the system.
char16_t ReadUserDecimalSeparator();
// The Escape key's state right now, as the system reports it.
bool EscapeKeyDown();
// The byte starts a two-byte character in the ANSI code page.
bool IsAnsiLeadByte(unsigned char b);

}  // namespace leadernote::platform::system
