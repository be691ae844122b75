// Platform layer for Windows: the system's ANSI code page, wide-character
// file APIs (so that any path works), the user's locale and the key state.
// windows.h stays inside this file: its macros (DeleteFile, ...) would clash
// with names elsewhere.

#include <windows.h>

#include <atomic>
#include <climits>
#include <cstdint>

#include <leadernote/Platform.h>
#include "PlatformInternal.h"
#include "System.h"

namespace leadernote::platform {

namespace {

// The reinterpret_casts below hand char16_t buffers to APIs that take wchar_t, which only works
// while both types have the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The name can be passed to the file APIs: not empty, no NUL inside.
bool ValidPath(const std::u16string& path) {
    // The APIs stop at the first NUL, so a name such as "a", NUL, "b" would quietly act on the
    // file "a" instead.
    return !path.empty() && path.find(u'\0') == std::u16string::npos;
}

// The conversion APIs take int lengths: longer texts go in pieces.
constexpr std::size_t kChunk = 1u << 28;

}  // namespace

std::u16string PathFromArgument(std::string_view arg) { return AnsiToUtf16(arg); }

// Each piece is converted in two calls: one with no output buffer to learn the length, one to fill
// the space just added to out. Empty input skips the loop and gives an empty string.
std::u16string AnsiToUtf16(std::string_view bytes) {
    std::u16string out;
    while (!bytes.empty()) {
        std::size_t n = bytes.size();
        if (n > kChunk) {
            // Cut after a byte below 0x40, which no code page uses as the
            // second byte of a character.
            n = kChunk;
            while (n > kChunk / 2 && static_cast<unsigned char>(bytes[n - 1]) >= 0x40) --n;
        }
        const int len = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(n), nullptr, 0);
        if (len > 0) {
            const std::size_t used = out.size();
            out.resize(used + static_cast<std::size_t>(len));
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(n),
                                reinterpret_cast<wchar_t*>(out.data() + used), len);
        }
        // This runs even when a piece yielded no text, so the loop always advances; such a piece
        // adds nothing to the result.
        bytes.remove_prefix(n);
    }
    return out;
}

std::string Utf16ToAnsi(std::u16string_view s) {
    std::string out;
    while (!s.empty()) {
        std::size_t n = s.size();
        if (n > kChunk) {
            n = kChunk;
            if (s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;  // keep a surrogate pair together
        }
        const auto* w = reinterpret_cast<const wchar_t*>(s.data());
        // The last two arguments must stay null: the API rejects them for UTF-8, which CP_ACP can
        // stand for. Characters the code page lacks become the system's default character.
        const int len = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        if (len > 0) {
            const std::size_t used = out.size();
            out.resize(used + static_cast<std::size_t>(len));
            WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(n), out.data() + used, len, nullptr, nullptr);
        }
        s.remove_prefix(n);
    }
    return out;
}

bool AnsiCodePageIsUtf8() { return GetACP() == CP_UTF8; }

// Large pages on Windows need a privilege that ordinary users lack: no advice.
void AdviseLargeBlock(void*, std::size_t) {}

bool FileExists(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    const DWORD attr = GetFileAttributesW(Wide(path));
    if (attr == INVALID_FILE_ATTRIBUTES) return false;
    // Anything but a reparse point is answered from its attributes alone, without opening it.
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT)) return !(attr & FILE_ATTRIBUTE_DIRECTORY);
    // A link: what counts is its target.
    const HANDLE h = CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A link whose target is gone cannot be opened and so counts as no file.
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok =
        GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(h);
    return ok;
}

bool RemoveFile(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    // The hook is asked before the disk is touched; when it answers false, the file stays as it
    // was and the caller sees an ordinary failure.
    if (!system::BeforeFileStep(system::FileStep::Remove, path)) return false;
    return DeleteFileW(Wide(path)) != 0;
}

// The check on from also keeps directories out, which the move itself would accept. An existing
// file at to is replaced.
bool RenameFile(const std::u16string& from, const std::u16string& to) {
    return FileExists(from) && system::ReplaceWith(from, to);
}

std::u16string ExecutablePath() {
    std::u16string buf(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buf.data()),
                                           static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {  // a full buffer means the name was cut
            buf.resize(n);
            return buf;
        }
        // The buffer doubles from 260 characters: 520, 1040 and so on up to 33280, the first size
        // past this limit. A name that does not fit even there gives an empty result.
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

namespace system {

namespace {

FileIdentity IdentityOfHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info;
    // A failed query returns a default identity; known is set only on the path below.
    if (!GetFileInformationByHandle(h, &info)) return {};
    FileIdentity id;
    id.known = true;
    id.volume = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    id.written =
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    return id;
}

}  // namespace

// Links on Windows need a privilege and are rare beside an executable: a
// save replaces the name it is given.
std::u16string SaveTarget(const std::u16string& path) { return path; }

// Directories get an identity too, because backup semantics lets CreateFileW open them. A missing
// or unopenable path gives the default one.
FileIdentity IdentityOf(const std::u16string& path) {
    if (!ValidPath(path)) return {};
    // No access asked: it is answered whoever holds the file open.
    const HANDLE h = CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    const FileIdentity id = IdentityOfHandle(h);
    CloseHandle(h);
    return id;
}

bool MayReplace(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    const DWORD attr = GetFileAttributesW(Wide(path));
    if (attr == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        // A path with nothing at it may be written. Other errors, such as denied access, say
        // nothing certain about the file and count as no.
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
    }
    return !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

bool ReplaceWith(const std::u16string& from, const std::u16string& to) {
    if (!ValidPath(from) || !ValidPath(to)) return false;
    if (!BeforeFileStep(FileStep::Rename, to)) return false;
    for (int attempt = 0;; ++attempt) {
        // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a
        // copy. Write-through makes the call wait until the move has reached the disk.
        if (MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD e = GetLastError();
        const bool busy =
            e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
        // Another program may hold the file for a moment, so the busy errors are retried: attempts
        // 0 to 25 make 26 tries with 25 pauses of 20 ms, about half a second. Other errors fail at
        // once.
        if (!busy || attempt == 25) return false;
        Sleep(20);
    }
}

FileReader::~FileReader() {
    // The value -1 is INVALID_HANDLE_VALUE as an integer and marks that there is nothing to close.
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool FileReader::Open(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    if (!BeforeFileStep(FileStep::OpenToRead, path)) return false;
    // Others may read along, but no one may write while we read.
    const HANDLE h = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

// Zero stands for an empty file as well as a failed query, so it does not prove that there is
// nothing to read.
std::size_t FileReader::SizeHint() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size) && size.QuadPart > 0
        ? static_cast<std::size_t>(size.QuadPart)
        : 0;
}

FileIdentity FileReader::Identity() const { return IdentityOfHandle(reinterpret_cast<HANDLE>(handle_)); }

// Returns the bytes read, 0 at the end of the file and -1 on failure or refusal. One call reads at
// most kChunk bytes: asked for 300,000,000 it requests 268,435,456, so callers must loop until 0.
std::ptrdiff_t FileReader::Read(char* p, std::size_t n) {
    if (!BeforeFileStep(FileStep::Read, {}, n)) return -1;
    const DWORD ask = n > kChunk ? static_cast<DWORD>(kChunk) : static_cast<DWORD>(n);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), p, ask, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

FileWriter::~FileWriter() {
    // The result of this close is lost; a caller that must know whether the file closed properly
    // has to call Close first.
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool FileWriter::Open(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    if (!BeforeFileStep(FileStep::Create, path)) return false;
    // CREATE_ALWAYS empties a file already at this path, and the share mode of 0 keeps others from
    // opening it while the handle lives.
    const HANDLE h =
        CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

bool FileWriter::CreateBeside(const std::u16string& target, std::u16string& name) {
    static std::atomic<std::uint64_t> made{0};
    if (!ValidPath(target)) return false;
    const auto ticks = static_cast<std::uint64_t>(GetTickCount64());
    if (!BeforeFileStep(FileStep::Create, target)) return false;
    // A name left by a process of the same id that was killed is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The shared counter is added above the low 24 bits of the tick count, so two calls in the
        // same millisecond still pass different values: counts 0 and 1 lie 16,777,216 apart. Each
        // retry takes a new count as well.
        const std::u16string candidate =
            TempNameBeside(target, GetCurrentProcessId(), ticks + (made++ << 24));
        // CREATE_NEW fails if the name exists, so checking and claiming it are one step and no
        // existing file is overwritten. name is set only once the file is open.
        const HANDLE h = CreateFileW(Wide(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return false;
        }
        handle_ = reinterpret_cast<std::intptr_t>(h);
        name = candidate;
        return true;
    }
    return false;
}

// In pieces the API's DWORD length can hold.
bool FileWriter::Write(std::string_view bytes) {
    // The hook is asked once for the whole text, not for each piece.
    if (!BeforeFileStep(FileStep::Write, {}, bytes.size())) return false;
    while (!bytes.empty()) {
        const DWORD ask =
            bytes.size() > kChunk ? static_cast<DWORD>(kChunk) : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        // A write that succeeds with 0 bytes counts as failure, or the loop would never end. After
        // a false return, earlier pieces may already be in the file.
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), ask, &done, nullptr) || done == 0)
            return false;
        // Only what was really written is dropped, so a short write continues with the rest.
        bytes.remove_prefix(done);
    }
    return true;
}

void FileWriter::Discard() {
    LARGE_INTEGER start{};
    const auto h = reinterpret_cast<HANDLE>(handle_);
    // SetEndOfFile cuts at the current position, so the pointer has to go to the start first. The
    // file is left empty under its name; this does not delete it.
    if (SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) SetEndOfFile(h);
    Close();
}

bool FileWriter::Close() {
    const bool refused = !BeforeFileStep(FileStep::Close, {});
    const auto h = reinterpret_cast<HANDLE>(handle_);
    // Cleared before closing, so that the destructor does not close the handle a second time. The
    // handle is closed even when the hook refuses; only the result then says false.
    handle_ = -1;
    return CloseHandle(h) != 0 && !refused;
}

char16_t ReadUserDecimalSeparator() {
    wchar_t buf[8] = {};
    // The returned length counts the closing NUL, so "," gives 2 and an empty separator gives 1.
    // Only the first character of a longer separator is used, and a failure falls back to a point.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 1 && buf[0] != 0)
        return static_cast<char16_t>(buf[0]);
    return u'.';
}

bool IsAnsiLeadByte(unsigned char b) { return IsDBCSLeadByte(b) != 0; }

// The high bit tells whether the key is down at this moment; the other bits are masked off, so an
// earlier press does not count.
bool EscapeKeyDown() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

}  // namespace system

}  // namespace leadernote::platform
