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
///   std::string why = CompareGolden("data", MyCommandRun);    // host.txt in, expected.txt out
///   why = CompareAnswer(a, AnswerBytes({"lg0", "ly0"}));      // every byte of an answer
///   why = CompareRun("hp1 1 2\n", MyCommandRun, {"lg0", "ly0"});  // a small case in one step
///   why = CheckUnchanged(HostFileBytes("hk 0\n"), MyCommandRun);  // nothing to do: file kept
/// @endcode
///
/// Every check returns an empty text when it holds, else the first difference, for a test's
/// failure message; none needs a test framework (Failures collects them in a plain program).
///
/// Code page 932: a host file without a byte-order mark is in the ANSI code page, which for the
/// host is code page 932 (Japanese Windows). The Linux build always uses 932. Under Wine the code
/// page follows the locale: run the tests with LC_ALL=ja_JP.UTF-8 (LANG is not enough), as
/// leadernote_add_command_test() does for its test and leadernote_set_test_locale() does for
/// tests of your own. Under another code page most of code page 932's bytes still come back as
/// they went in, so a fixture could pass without being read as the host means it;
/// CompareGolden() therefore refuses a fixture without a byte-order mark unless the code page is
/// 932 (CheckCodePage932()).
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>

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
            if (attempt > 100) throw std::filesystem::filesystem_error("no temporary folder", p, ec);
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
    if (enc == HostEncoding::Ansi)
        return leadernote::platform::Utf16ToAnsi(leadernote::platform::Utf8ToUtf16(crlf));
    return "\xEF\xBB\xBF" + crlf;
}

/// Reads an answer's bytes: decodes them as the host would (UTF-8 after a
/// byte-order mark, else the ANSI code page) and cuts them at CR LF.
inline Answer ParseAnswer(std::string bytes) {
    Answer a;
    a.exists = true;
    a.utf8 = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    leadernote::platform::TextEncoding enc{};
    const std::u16string text = leadernote::platform::DecodeText(bytes, enc);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            end = text.size();
            a.crlf = false;  // the last record has no line end
        }
        const std::u16string line = text.substr(start, end - start);
        if (line.find_first_of(u"\r\n") != std::u16string::npos) a.crlf = false;
        a.lines.push_back(leadernote::platform::Utf16ToUtf8(line));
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
    if (!leadernote::platform::WriteWholeFile(file, hostBytes))
        throw std::runtime_error("cannot write the host file into the temporary folder");
    core(file);
    std::string bytes;
    if (!leadernote::platform::FileExists(file) || !leadernote::platform::ReadWholeFile(file, bytes))
        return {};
    return ParseAnswer(std::move(bytes));
}

/// Runs `core` on a host file made of `text` by HostFileBytes.
inline Answer RunCommand(std::string_view text, const CommandCore& core,
                         HostEncoding enc = HostEncoding::Utf8Bom) {
    return RunOnHostFile(HostFileBytes(text, enc), core);
}

/// The bytes SaveTempFile() writes for these records (UTF-8 texts, no line breaks in them):
/// each followed by CR LF, after the UTF-8 byte-order mark or in the ANSI code page. The inverse
/// of ParseAnswer(), for the expected answer of a small case. An empty list gives the mark alone;
/// a command's empty answer is the single record "hq".
inline std::string AnswerBytes(const std::vector<std::string>& lines,
                               HostEncoding enc = HostEncoding::Utf8Bom) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return HostFileBytes(text, enc);
}

/// Empty when the two lists of records are equal; otherwise a short report of
/// the first difference and both lengths, for a test's failure message.
inline std::string CompareLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    const std::size_t n = got.size() < want.size() ? got.size() : want.size();
    for (std::size_t i = 0; i < n; ++i)
        if (got[i] != want[i])
            return "record " + std::to_string(i + 1) + ": got \"" + got[i] + "\", want \"" + want[i] + "\"";
    if (got.size() != want.size())
        return "got " + std::to_string(got.size()) + " records, want " + std::to_string(want.size()) +
            (got.size() > n ? ": first extra \"" + got[n] + "\"" : ": first missing \"" + want[n] + "\"");
    return {};
}

/// A file's bytes (a fixture such as an expected answer); empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::string bytes;
    leadernote::platform::ReadWholeFile(path.u16string(), bytes);
    return bytes;
}

/// Empty when the command left exactly `wantBytes`; otherwise the first difference: the file is
/// missing, the first record that differs (CompareLines()), or, with the same records, the first
/// byte that differs (byte-order mark, encoding or line ends).
inline std::string CompareAnswer(const Answer& got, std::string_view wantBytes) {
    if (!got.exists) return "the file is missing (the command deleted it)";
    if (got.bytes == wantBytes) return {};
    std::string why = CompareLines(got.lines, ParseAnswer(std::string(wantBytes)).lines);
    if (!why.empty()) return why;
    const std::size_t n = std::min(got.bytes.size(), wantBytes.size());
    std::size_t i = 0;
    while (i < n && got.bytes[i] == wantBytes[i]) ++i;
    auto byteAt = [](std::string_view b, std::size_t k) {
        if (k >= b.size()) return std::string("the end");
        const char* const digits = "0123456789ABCDEF";
        const unsigned char c = static_cast<unsigned char>(b[k]);
        return std::string{digits[c >> 4], digits[c & 15]};
    };
    return "same records, other bytes from byte " + std::to_string(i) + ": got " + byteAt(got.bytes, i) +
        ", want " + byteAt(wantBytes, i) + " (byte-order mark, encoding or line ends)";
}

/// Empty when the ANSI code page is 932, as on the host's Japanese Windows (always in the Linux
/// build); otherwise a message that says how to get it under Wine.
inline std::string CheckCodePage932() {
    // U+6CE8 is 92 8D in code page 932 and has no byte in the Western code pages.
    if (leadernote::platform::Utf16ToAnsi(u"\u6CE8") == "\x92\x8D") return {};
    return "the ANSI code page is not 932; under Wine run with LC_ALL=ja_JP.UTF-8 "
           "(leadernote_set_test_locale)";
}

/// A golden test in one step: runs `core` on `folder`/`host` and compares the file it leaves
/// with `folder`/`expected` byte for byte (CompareAnswer()). Empty when they agree; otherwise
/// the first difference, or which fixture cannot be read. A host file without a byte-order mark
/// is in code page 932: it is refused unless the ANSI code page is 932 (CheckCodePage932()).
inline std::string CompareGolden(const std::filesystem::path& folder, const CommandCore& core,
                                 const std::filesystem::path& host = "host.txt",
                                 const std::filesystem::path& expected = "expected.txt") {
    std::string hostBytes, wantBytes, unread;
    auto read = [&unread](const std::filesystem::path& name, std::string& bytes) {
        if (!leadernote::platform::ReadWholeFile(name.u16string(), bytes))
            unread = "cannot read " + leadernote::platform::Utf16ToUtf8(name.u16string());
        return unread.empty();
    };
    if (!read(folder / host, hostBytes) || !read(folder / expected, wantBytes)) return unread;
    leadernote::platform::TextEncoding enc{};
    leadernote::platform::DecodeText(hostBytes, enc);
    if (enc == leadernote::platform::TextEncoding::Ansi) {
        const std::string why = CheckCodePage932();
        if (!why.empty())
            return leadernote::platform::Utf16ToUtf8(host.u16string()) + " has no byte-order mark and " + why;
    }
    return CompareAnswer(RunOnHostFile(hostBytes, core), wantBytes);
}

/// Runs `core` on a host file of these bytes; empty when the command leaves the file byte for
/// byte as it was (nothing to do, cancelled, broken off by Escape), else what became of it.
inline std::string CheckUnchanged(std::string_view hostBytes, const CommandCore& core) {
    const std::string why = CompareAnswer(RunOnHostFile(hostBytes, core), hostBytes);
    return why.empty() ? why : "the host's file was changed: " + why;
}

/// A small case in one step: runs `core` on the host file made of `text` (HostFileBytes()) and
/// compares the answer byte for byte with these records (AnswerBytes(), the same encoding). No
/// records, which no answer can be (an empty one is "hq"), means that the host's file must stay
/// as it was (CheckUnchanged()).
inline std::string CompareRun(std::string_view text, const CommandCore& core,
                              const std::vector<std::string>& want,
                              HostEncoding enc = HostEncoding::Utf8Bom) {
    const std::string host = HostFileBytes(text, enc);
    if (want.empty()) return CheckUnchanged(host, core);
    return CompareAnswer(RunOnHostFile(host, core), AnswerBytes(want, enc));
}

/// CheckUnchanged() with the Escape key held down through the whole run: S_EntAll() and
/// S_EntAllp() are broken off at once and return false, and a command that then does not save
/// leaves the host's file as it was.
inline std::string CheckUnchangedOnEscape(std::string_view hostBytes, const CommandCore& core) {
    struct Held {
        Held() {
            leadernote::platform::SetEscapeKeyHook([] { return true; });
        }
        ~Held() { leadernote::platform::SetEscapeKeyHook(nullptr); }
    } held;
    return CheckUnchanged(hostBytes, core);
}

/// The checks of a test program without a test framework: a failed check (a text that is not
/// empty) is written to standard error after its name and counted.
/// @code
///   Failures f;
///   f.Check("golden", CompareGolden(data, MyCommandRun));
///   return f.ExitStatus("mycommand");   // 0, and "mycommand: ok", when every check held
/// @endcode
class Failures {
public:
    /// Reports and counts `why` under `what`, unless it is empty (the check held).
    void Check(std::string_view what, std::string_view why) {
        if (why.empty()) return;
        std::cerr << what << ": " << why << '\n';
        ++count_;
    }
    /// Number of failed checks.
    int Count() const { return count_; }
    /// The program's exit status: 0 when every check held (and "<name>: ok" on standard
    /// output), else 1.
    int ExitStatus(std::string_view name) const {
        if (count_ != 0) return 1;
        std::cout << name << ": ok\n";
        return 0;
    }

private:
    int count_ = 0;
};

}  // namespace leadernote::testing
