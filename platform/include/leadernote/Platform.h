/// @file
/// Our stand-in for the platform: whole-file text load/save with byte-order
/// marks and the ANSI code page, the decimal separator of the user's number
/// settings, the Escape key state, the executable path and files.
/// One header; platform/posix and platform/win32 implement it. Paths are UTF-16
/// text; the ANSI code page is the system's on Windows and code page 932
/// elsewhere.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Files, encodings, the number settings and the keyboard, the same on Windows and Linux.
namespace leadernote::platform {

/// How a loaded text file was encoded.
enum class TextEncoding {
    Ansi,     ///< no byte-order mark: the ANSI code page
    Utf8Bom,  ///< EF BB BF
    Utf16LE,  ///< FF FE
    Utf16BE,  ///< FE FF
};

/// Encoding of a saved text file.
enum class SaveEncoding {
    Utf8Bom,  ///< UTF-8 preceded by EF BB BF
    Ansi,     ///< the ANSI code page (plus the UTF-8 mark when that code page is UTF-8)
};

// --- pure codecs (same on every system) ---
/// UTF-16 to UTF-8.
std::string Utf16ToUtf8(std::u16string_view s);  ///< lone surrogates -> U+FFFD
/// Writes the UTF-8 form of s at o, which has room for three bytes a unit, as
/// Utf16ToUtf8() makes it; returns the end.
char* EncodeUtf8(char* o, std::u16string_view s);
/// UTF-8 to UTF-16.
std::u16string Utf8ToUtf16(std::string_view s);  ///< malformed bytes -> U+FFFD
/// Decodes a whole file's bytes: detects the byte-order mark, else the ANSI
/// code page; stops at the first NUL character. `enc` tells which it was.
std::u16string DecodeText(std::string_view bytes, TextEncoding& enc);
/// The same text handed to `take` a piece at a time; each piece ends with a
/// line end or with the text, so no line is split between pieces.
void DecodeTextPieces(std::string_view bytes, TextEncoding& enc,
                      const std::function<void(std::u16string_view piece)>& take);
/// The same, taking the bytes over: what is decoded is released as decoding
/// goes on, so that the bytes and what the caller makes of the text are not
/// all held at once.
void DecodeTextPieces(std::string&& bytes, TextEncoding& enc,
                      const std::function<void(std::u16string_view piece)>& take);
/// The lines of `text`, split at CR LF, lone LF and lone CR. A final line end adds no empty
/// line.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// --- ANSI code page (Windows: the system's; elsewhere code page 932) ---
/// Bytes in the ANSI code page to UTF-16.
std::u16string AnsiToUtf16(std::string_view bytes);  ///< undecodable -> U+FFFD
/// UTF-16 to the ANSI code page. A character the code page lacks: on Windows the system's
/// conversion, which takes a close match where it has one (for code page 932 é ü à ß Å ² become
/// e u a s A 2) and "?" otherwise; in the other builds one "?" for each UTF-16 unit (é becomes
/// "?", a surrogate pair "??"). Their code page 932 table writes U+2014 as 81 5C, as U+2015,
/// while Windows gives that pair only to U+2015 (U+2014 becomes "?"). So the two builds may
/// write different bytes for such characters.
std::string Utf16ToAnsi(std::u16string_view s);
/// The ANSI code page is UTF-8 (Windows with the UTF-8 option).
bool AnsiCodePageIsUtf8();

// --- whole files ---
/// Reads the whole file (on Windows with other writers shut out).
bool ReadWholeFile(const std::u16string& path, std::string& bytes);
/// Reads the start of a file, at most `limit` bytes, as ReadWholeFile() reads a
/// whole one: a large file costs no more than the bytes taken. `whole` tells
/// whether they are the whole file. False when it cannot be opened or a read fails.
bool ReadFileStart(const std::u16string& path, std::size_t limit, std::string& bytes, bool& whole);
/// Reads a text file and hands its text to `take` a piece of whole lines at
/// a time, as DecodeTextPieces() does with the whole file's bytes, but reading
/// the file a block at a time: its bytes are never all held. False when the
/// file cannot be opened or a read fails (the pieces handed over until then
/// stay handed over).
bool ReadTextPieces(const std::u16string& path, TextEncoding& enc,
                    const std::function<void(std::u16string_view piece)>& take);
/// What a save that fails leaves under the file's name.
enum class FailedSave {
    KeepOld,    ///< the file that was there (or none)
    RemoveOld,  ///< no file: the one this process last found there is deleted (see WriteWholeFileFrom())
};
/// Writes the bytes as the file's whole new content, as WriteWholeFileFrom() does.
bool WriteWholeFile(const std::u16string& path, std::string_view bytes,
                    FailedSave onFailure = FailedSave::KeepOld);
/// Writes a file whole or not at all, from bytes made piece by piece (so that a
/// large file needs no buffer of its size): next(piece) sets the next piece and
/// returns true, an empty piece ending the file, or returns false when it cannot
/// make its bytes.
///
/// The bytes go into a new file beside the old one, of a name no other process
/// uses, which then takes the file's name in one rename: a reader, or another
/// process saving the same file at the same moment, finds the old file or one
/// whole new file, never a mix or a part, and a process killed at any step
/// leaves the old file as it was. (A new file killed before its rename stays
/// behind under its own name, the file's name followed by ".<process>-<number>.tmp".)
/// A symbolic link is kept: the file it leads to is replaced. A file this process
/// may not write to (read-only) is not replaced. Only when the folder takes no new
/// file (read-only, with a file in it that may be written) are the bytes written
/// into the file itself, which is then cut back to zero length when the write
/// stops early.
///
/// When a write fails, next() returns false or throws, or the rename is refused,
/// the new file is removed, the result is false (an exception is passed on) and
/// the name holds what `onFailure` says. FailedSave::RemoveOld deletes the file
/// there only when it is still the one this process last found there (read or
/// saved, else the one there when the save began): a file that another process
/// saved meanwhile is never deleted.
bool WriteWholeFileFrom(const std::u16string& path, const std::function<bool(std::string_view& piece)>& next,
                        FailedSave onFailure = FailedSave::KeepOld);
/// Loads a text file as lines; false when it cannot be read.
bool LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines, TextEncoding& enc);
/// Saves lines[0..count), each followed by CR LF, in one encoding pass, whole or
/// not at all as WriteWholeFileFrom() writes (a failed encoding is a failed write).
bool SaveTextLines(const std::u16string& path, const std::u16string* lines, std::size_t count,
                   SaveEncoding enc, FailedSave onFailure = FailedSave::KeepOld);
/// Line i of a text being saved; it may make the line in the scratch string
/// it is given, and the view stays valid until the next call.
using LineSource = std::function<std::u16string_view(std::size_t i, std::u16string& scratch)>;
/// The same with the lines given one at a time by `lineAt`, in order.
bool SaveTextLines(const std::u16string& path, std::size_t count, const LineSource& lineAt, SaveEncoding enc,
                   FailedSave onFailure = FailedSave::KeepOld);

/// The file exists.
bool FileExists(const std::u16string& path);  ///< a file, not a folder; links by their target
/// Deletes the file.
bool RemoveFile(const std::u16string& path);  ///< false when missing, denied or busy
/// Gives the file `from` the name `to` in one step, replacing a file of that
/// name: a reader finds either the old file or the new one whole, never a part.
/// False when `from` is not a file, `to` is a folder, a name is not valid, or the
/// system refuses (then both files stay as they were). On Windows a rename refused
/// because another process has `to` open for a moment is tried again for up to
/// half a second.
bool RenameFile(const std::u16string& from, const std::u16string& to);

// --- process ---
/// A command-line argument as a path. On Windows it is in the ANSI code page. Elsewhere
/// a path is any bytes: valid UTF-8 is decoded, and every other byte becomes one of the
/// lone surrogates U+DC80..U+DCFF, which the file functions here turn back into that
/// byte, so that every file name on the disk can be passed on unchanged.
std::u16string PathFromArgument(std::string_view arg);
/// Full path of the running executable; the host writes JWC_TEMP.TXT beside it.
/// Empty when it cannot be known: then read and write no file.
std::u16string ExecutablePath();

/// The decimal separator of the user's number settings, read once (tests replace it:
/// OverrideDecimalSeparator() in TestHooks.h).
char16_t DecimalSeparator();

/// Escape key held down: the system is asked at most once a millisecond, and
/// in between the last answer stands, so polling in a tight loop stays cheap (tests press it:
/// SetEscapeKeyHook() in TestHooks.h).
bool EscapeKeyDown();

}  // namespace leadernote::platform

/// The name of leadernote::platform in release 1.0, kept for one more release so that commands
/// written against it keep building (with a deprecation warning).
namespace [[deprecated("use leadernote::platform")]] platform {
using namespace leadernote::platform;
}
