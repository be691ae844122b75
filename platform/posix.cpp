// Platform layer for Linux and other POSIX systems. The host's files come from
// Japanese Windows, so the ANSI code page here is Windows code page 932
// (through iconv). Paths are UTF-8, or any bytes passed through PathFromArgument().

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <leadernote/Platform.h>
#include "PlatformInternal.h"
#include "System.h"

namespace leadernote::platform {

namespace {

constexpr const char* kAnsiCharset = "CP932";
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16Charset = "UTF-16BE";
#else
constexpr const char* kUtf16Charset = "UTF-16LE";
#endif

// One iconv conversion, closed when done.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as it can; returns (size_t)-1 with errno set when it stops early.
    std::size_t operator()(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        return iconv(cd_, const_cast<char**>(&in), &inLeft, &out, &outLeft);
    }

private:
    iconv_t cd_;
};

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsCp932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A lone surrogate U+DC80..U+DCFF at path[i] stands for the byte of a name
// that is not UTF-8 (PathFromArgument).
bool IsByteEscape(std::u16string_view path, std::size_t i) {
    const char16_t c = path[i];
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && path[i - 1] >= 0xD800 && path[i - 1] <= 0xDBFF);
}

// A path for the system calls; empty when the name cannot be a path.
bool ToNativePath(const std::u16string& path, std::string& out) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    out.clear();
    std::size_t from = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!IsByteEscape(path, i)) continue;
        out += Utf16ToUtf8(std::u16string_view(path).substr(from, i - from));
        out += static_cast<char>(path[i] - 0xDC00);
        from = i + 1;
    }
    out += Utf16ToUtf8(std::u16string_view(path).substr(from));
    return true;
}

// Bytes that a UTF-8 sequence starting with b takes; 0 for a byte that
// cannot start one.
std::size_t Utf8SequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// The Escape key through X11, loaded at first use so that the library has no
// link-time dependency on X11 and works without a display.
class X11Keyboard {
public:
    X11Keyboard() {
        lib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!lib_) return;
        auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib_, "XOpenDisplay"));
        auto keycode =
            reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(lib_, "XKeysymToKeycode"));
        queryKeymap_ = reinterpret_cast<int (*)(void*, char*)>(dlsym(lib_, "XQueryKeymap"));
        if (!open || !keycode || !queryKeymap_) return;
        display_ = open(nullptr);
        if (!display_) return;
        constexpr unsigned long kXK_Escape = 0xFF1B;
        escape_ = keycode(display_, kXK_Escape);
    }
    // The connection stays open for the life of the process.
    bool EscapeDown() const {
        if (!display_ || escape_ == 0) return false;
        char keys[32] = {};
        queryKeymap_(display_, keys);
        return (keys[escape_ / 8] >> (escape_ % 8)) & 1;
    }

private:
    void* lib_ = nullptr;
    void* display_ = nullptr;
    int (*queryKeymap_)(void*, char*) = nullptr;
    unsigned char escape_ = 0;
};

}  // namespace

std::u16string AnsiToUtf16(std::string_view bytes) {
    // Every CP932 character is one or two bytes and one UTF-16 unit, and each
    // replacement stands for at least one byte: one unit per byte suffices.
    std::u16string out(bytes.size(), u'\0');
    char16_t* o = out.data();
    Converter cv(kUtf16Charset, kAnsiCharset);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // ASCII is the same in CP932: copied directly, iconv only for the rest.
        while (p < end && *p < 0x80) *o++ = *p++;
        if (p == end) break;
        // A run of non-ASCII characters (a trail byte may be ASCII).
        const unsigned char* const runStart = p;
        while (p < end && *p >= 0x80) p += (IsCp932Lead(*p) && end - p >= 2) ? 2 : 1;
        const char* in = reinterpret_cast<const char*>(runStart);
        std::size_t inLeft = static_cast<std::size_t>(p - runStart);
        while (inLeft > 0) {
            if (cv.ok()) {
                char* oc = reinterpret_cast<char*>(o);
                std::size_t outLeft = 2 * inLeft;  // the room left, by the bound above
                const std::size_t r = cv(in, inLeft, oc, outLeft);
                o = reinterpret_cast<char16_t*>(oc);
                if (r != static_cast<std::size_t>(-1)) break;
            }
            // An invalid or unassigned character: one replacement, then go on.
            // A well-formed but unassigned double-byte pair is skipped whole.
            const auto b = static_cast<unsigned char>(in[0]);
            const std::size_t skip =
                (IsCp932Lead(b) && inLeft >= 2 && IsCp932Trail(static_cast<unsigned char>(in[1]))) ? 2 : 1;
            *o++ = 0xFFFD;
            in += skip;
            inLeft -= skip;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string Utf16ToAnsi(std::u16string_view s) {
    // At most two bytes per UTF-16 unit.
    std::string out(s.size() * 2, '\0');
    char* o = out.data();
    Converter cv(kAnsiCharset, kUtf16Charset);
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    while (p < end) {
        while (p < end && *p < 0x80) *o++ = static_cast<char>(*p++);
        if (p == end) break;
        const char16_t* const runStart = p;
        while (p < end && *p >= 0x80) ++p;
        const char* in = reinterpret_cast<const char*>(runStart);
        std::size_t inLeft = 2 * static_cast<std::size_t>(p - runStart);
        while (inLeft > 0) {
            if (cv.ok()) {
                std::size_t outLeft = inLeft;  // two bytes per unit at most
                if (cv(in, inLeft, o, outLeft) != static_cast<std::size_t>(-1)) break;
            }
            // A character CP932 cannot hold: "?" for each UTF-16 unit, as the
            // Windows conversion does (a surrogate pair gives "??").
            *o++ = '?';
            in += 2;
            inLeft -= 2;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

bool AnsiCodePageIsUtf8() { return false; }

void AdviseLargeBlock(void* p, std::size_t n) {
#if defined(MADV_HUGEPAGE)
    // Only whole large pages inside the block; below a few of them the
    // advice is not worth a system call.
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
    if (end > begin && end - begin >= 2 * kLarge)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice: failure is harmless
#else
    (void)p;
    (void)n;
#endif
}

bool FileExists(const std::u16string& path) {
    std::string p;
    if (!ToNativePath(path, p)) return false;
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::u16string& path) {
    std::string p;
    if (!ToNativePath(path, p)) return false;
    if (!system::BeforeFileStep(system::FileStep::Remove, path)) return false;
    return unlink(p.c_str()) == 0;
}

bool RenameFile(const std::u16string& from, const std::u16string& to) {
    return FileExists(from) && system::ReplaceWith(from, to);
}

std::u16string PathFromArgument(std::string_view arg) {
    std::u16string out = Utf8ToUtf16(arg);
    if (Utf16ToUtf8(out) == arg) return out;  // all UTF-8 (the usual case)
    // A character at a time: a sequence that decodes and encodes back to the
    // same bytes is a character; any other byte is kept as its escape.
    out.clear();
    for (std::size_t i = 0; i < arg.size();) {
        const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(arg[i]));
        if (n > 0 && i + n <= arg.size()) {
            const std::string_view seq = arg.substr(i, n);
            const std::u16string c = Utf8ToUtf16(seq);
            if (Utf16ToUtf8(c) == seq) {
                out += c;
                i += n;
                continue;
            }
        }
        out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(arg[i]));
        ++i;
    }
    return out;
}

std::u16string ExecutablePath() {
    std::string buf(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return Utf8ToUtf16(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

namespace system {

namespace {

FileIdentity IdentityFrom(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.volume = static_cast<std::uint64_t>(st.st_dev);
    id.index = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.written = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
        static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    return id;
}

}  // namespace

std::u16string SaveTarget(const std::u16string& path) {
    std::string p;
    struct stat st;
    if (!ToNativePath(path, p) || lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(p.c_str(), nullptr);
    if (!real) return path;  // a link that leads nowhere is replaced itself
    std::u16string target = PathFromArgument(real);
    std::free(real);
    return target;
}

FileIdentity IdentityOf(const std::u16string& path) {
    std::string p;
    struct stat st;
    if (!ToNativePath(path, p) || stat(p.c_str(), &st) != 0) return {};
    return IdentityFrom(st);
}

bool MayReplace(const std::u16string& path) {
    std::string p;
    if (!ToNativePath(path, p)) return false;
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return errno == ENOENT;
    // A rename would replace a read-only file too: it is refused, as
    // writing into it would be.
    return !S_ISDIR(st.st_mode) && faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0;
}

bool ReplaceWith(const std::u16string& from, const std::u16string& to) {
    std::string f, t;
    if (!ToNativePath(from, f) || !ToNativePath(to, t)) return false;
    if (!BeforeFileStep(FileStep::Rename, to)) return false;
    return std::rename(f.c_str(), t.c_str()) == 0;
}

FileReader::~FileReader() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool FileReader::Open(const std::u16string& path) {
    std::string p;
    if (!ToNativePath(path, p)) return false;
    if (!BeforeFileStep(FileStep::OpenToRead, path)) return false;
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

std::size_t FileReader::SizeHint() const {
    struct stat st;
    return fstat(static_cast<int>(handle_), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
        ? static_cast<std::size_t>(st.st_size)
        : 0;
}

FileIdentity FileReader::Identity() const {
    struct stat st;
    return fstat(static_cast<int>(handle_), &st) == 0 ? IdentityFrom(st) : FileIdentity{};
}

std::ptrdiff_t FileReader::Read(char* p, std::size_t n) {
    if (!BeforeFileStep(FileStep::Read, {}, n)) return -1;
    for (;;) {
        const ssize_t got = read(static_cast<int>(handle_), p, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

FileWriter::~FileWriter() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool FileWriter::Open(const std::u16string& path) {
    std::string p;
    if (!ToNativePath(path, p)) return false;
    if (!BeforeFileStep(FileStep::Create, path)) return false;
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool FileWriter::CreateBeside(const std::u16string& target, std::u16string& name) {
    static std::atomic<std::uint64_t> made{0};
    std::string t;
    if (!ToNativePath(target, t)) return false;
    // The new file gets the permissions of the one it replaces.
    struct stat st;
    const bool old = stat(t.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const auto clock =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!BeforeFileStep(FileStep::Create, target)) return false;
    // A name left by a process of the same id that was killed is passed over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::u16string candidate =
            TempNameBeside(target, static_cast<std::uint64_t>(getpid()), clock + (made++ << 20));
        std::string p;
        if (!ToNativePath(candidate, p)) return false;
        const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return false;
        }
        if (old) fchmod(fd, st.st_mode & 07777);  // failure is harmless: the default mode stays
        handle_ = fd;
        name = candidate;
        return true;
    }
    return false;
}

// Goes on after short writes and interruptions.
bool FileWriter::Write(std::string_view bytes) {
    if (!BeforeFileStep(FileStep::Write, {}, bytes.size())) return false;
    while (!bytes.empty()) {
        const ssize_t n = write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void FileWriter::Discard() {
    while (ftruncate(static_cast<int>(handle_), 0) != 0 && errno == EINTR) {}
    Close();
}

bool FileWriter::Close() {
    const bool refused = !BeforeFileStep(FileStep::Close, {});
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    return close(fd) == 0 && !refused;
}

// The radix character of the user's numeric locale, from the environment
// alone: the process's C locale is left to whoever owns it (the GUI toolkit).
char16_t ReadUserDecimalSeparator() {
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            name = v;
            break;
        }
    }
    if (!name) return u'.';
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (!loc) return u'.';
    char16_t sep = u'.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && *radix) {
        if (static_cast<unsigned char>(radix[0]) < 0x80) {
            sep = static_cast<char16_t>(radix[0]);
        } else if (std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0) {
            const std::u16string u = Utf8ToUtf16(radix);
            if (!u.empty() && u[0] != 0xFFFD) sep = u[0];
        }
    }
    freelocale(loc);
    return sep;
}

bool IsAnsiLeadByte(unsigned char b) { return IsCp932Lead(b); }

bool EscapeKeyDown() {
    static const X11Keyboard keyboard;
    return keyboard.EscapeDown();
}

}  // namespace system

}  // namespace leadernote::platform
