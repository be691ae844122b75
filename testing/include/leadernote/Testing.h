/// @file
/// Golden tests for external commands without a host or a display: the host's
/// file is written into a fresh temporary folder, the command's core runs on
/// it, and the answer comes back as bytes and as lines. Header-only; link
/// leadernote::testing.
///
/// @code
///   Answer a = RunCommand("hk 0\nhp1 10 20\n", [](const std::u16string& file) {
///       MyCommandRun(file);   // opens, writes and saves file
///   });
///   // a.lines == {"lg0", "ly0", ...}; CompareLines(a.lines, want) is "" when equal
/// @endcode
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <leadernote/Platform.h>

/// Test support for command authors (target leadernote::testing).
namespace leadernote::testing {

/// The encoding in which RunCommand writes the host's text, as the host does.
enum class HostEncoding {
    Utf8Bom,  ///< UTF-8 after the byte-order mark EF BB BF: the answer comes back in UTF-8
    Ansi,     ///< the ANSI code page without a mark (932 in the Linux build and the Wine tests)
};

/// The exchange file as the command left it.
struct Answer {
    /// The file was there after the run: false when the command deleted it (a failed save).
    bool exists = false;
    /// The file's bytes exactly as on disk, for byte-for-byte comparisons.
    std::string bytes;
    /// The file starts with the UTF-8 byte-order mark (the host's file had one).
    bool utf8 = false;
    /// The records, decoded to UTF-8, without the byte-order mark and the line ends.
    std::vector<std::string> lines;
    /// Every record ends in CR LF and none holds a lone CR or LF.
    bool crlf = true;
};

/// A fresh, empty folder in the system's temporary folder, removed with its
/// contents when the object goes; it plays the folder of the command's executable.
class TempFolder {
public:
    /// Creates the folder under a name no other test uses.
    TempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device rd;
        for (int attempt = 0;; ++attempt) {
            const std::filesystem::path p =
                base / ("leadernote-test-" + std::to_string(rd()) + "-" + std::to_string(attempt));
            std::error_code ec;
            if (std::filesystem::create_directory(p, ec)) {
                path_ = p;
                return;
            }
            if (attempt > 100)
                throw std::filesystem::filesystem_error("no temporary folder", p, ec);
        }
    }
    /// Removes the folder and everything in it; errors are ignored.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder.
    const std::filesystem::path& Path() const { return path_; }
    /// The full name of a file in the folder, in the form the library's calls take.
    std::u16string File(const std::u16string& name) const {
        return (path_ / std::filesystem::path(name)).u16string();
    }

private:
    std::filesystem::path path_;
};

/// A command's core: reads the exchange file named by its argument and writes
/// its answer over it (OpenTempFile ... SaveTempFile), or leaves it alone.
using CommandCore = std::function<void(const std::u16string& tempFile)>;

/// The bytes of a host file made of `text` (UTF-8; lines end in LF or CR LF):
/// every line ends in CR LF, encoded as `enc` says.
inline std::string HostFileBytes(std::string_view text, HostEncoding enc = HostEncoding::Utf8Bom) {
    std::string crlf;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        crlf.append(line);
        crlf += "\r\n";
        start = end + 1;
    }
    if (enc == HostEncoding::Ansi) return platform::Utf16ToAnsi(platform::Utf8ToUtf16(crlf));
    return "\xEF\xBB\xBF" + crlf;
}

/// Reads an answer's bytes: decodes them as the host would (UTF-8 after a
/// byte-order mark, else the ANSI code page) and cuts them at CR LF.
inline Answer ParseAnswer(std::string bytes) {
    Answer a;
    a.exists = true;
    a.utf8 = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    platform::TextEncoding enc{};
    const std::u16string text = platform::DecodeText(bytes, enc);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            end = text.size();
            a.crlf = false;  // the last record has no line end
        }
        const std::u16string line = text.substr(start, end - start);
        if (line.find_first_of(u"\r\n") != std::u16string::npos) a.crlf = false;
        a.lines.push_back(platform::Utf16ToUtf8(line));
        start = end + 2;
    }
    a.bytes = std::move(bytes);
    return a;
}

/// Runs `core` on a host file of exactly these bytes, named JWC_TEMP.TXT in a
/// fresh temporary folder, and returns what the file holds afterwards.
inline Answer RunOnHostFile(std::string_view hostBytes, const CommandCore& core) {
    TempFolder folder;
    const std::u16string file = folder.File(u"JWC_TEMP.TXT");
    if (!platform::WriteWholeFile(file, hostBytes))
        throw std::runtime_error("cannot write the host file into the temporary folder");
    core(file);
    std::string bytes;
    if (!platform::FileExists(file) || !platform::ReadWholeFile(file, bytes)) return {};
    return ParseAnswer(std::move(bytes));
}

/// Runs `core` on a host file made of `text` by HostFileBytes.
inline Answer RunCommand(std::string_view text, const CommandCore& core,
                         HostEncoding enc = HostEncoding::Utf8Bom) {
    return RunOnHostFile(HostFileBytes(text, enc), core);
}

/// Empty when the two lists of records are equal; otherwise a short report of
/// the first difference and both lengths, for a test's failure message.
inline std::string CompareLines(const std::vector<std::string>& got,
                                const std::vector<std::string>& want) {
    const std::size_t n = got.size() < want.size() ? got.size() : want.size();
    for (std::size_t i = 0; i < n; ++i)
        if (got[i] != want[i])
            return "record " + std::to_string(i + 1) + ": got \"" + got[i] + "\", want \"" +
                   want[i] + "\"";
    if (got.size() != want.size())
        return "got " + std::to_string(got.size()) + " records, want " +
               std::to_string(want.size()) +
               (got.size() > n ? ": first extra \"" + got[n] + "\""
                               : ": first missing \"" + want[n] + "\"");
    return {};
}

/// A file's bytes (a fixture such as an expected answer); empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::string bytes;
    platform::ReadWholeFile(path.u16string(), bytes);
    return bytes;
}

}  // namespace leadernote::testing
