// Faults of the file system around one run of the command: a write that stops
// early, a full disk, a read-only folder, and (on Windows) files that another
// process holds open; and memory running out while the host's file is read.
// Whatever happens, the command ends normally and the host finds its own
// untouched file, the complete answer or no answer; the settings file
// likewise is the old one, the complete new one or none.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include "FileSteps.h"
#include "MemoryView.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "TestSupport.h"
#include "Unit1.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#endif

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
// The host's file: current text style 3 tells that it was read.
const std::string& kHost = kDialogHost;
// Earlier settings: the defaults but for the window position, so that the
// answer is the same whether they are read or not, and the position tells.
const std::string kOldSettings = kBom + "10\r\n20\r\n0\r\n1\r\n0\r\n0\r\n0.5\r\n\r\n";

// What a file holds after the run.
std::string Outcome(const fs::path& file, const std::string& original, const std::string& complete) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return "absent";
    const std::string bytes = ReadBytes(file);
    if (bytes == original) return "original";
    if (bytes.empty()) return "empty";
    if (bytes == complete) return "complete";
    return "partial (" + std::to_string(bytes.size()) + " bytes)";
}

void PutHostFiles(const TempDir& dir) {
    WriteBytes(dir.TempFile(), kHost);
    WriteBytes(dir.DatFile(), kOldSettings);
}

// The files of a run in an ordinary folder.
struct Answer {
    std::string temp, settings;
};

// One run of the dialog: shown, the text typed, then OK or Cancel.
struct FormRun {
    bool readTemp = false;      // the host's file was read
    bool readSettings = false;  // the earlier settings were read
    bool closed = false;        // the close ran to its end
};

FormRun RunForm(const TempDir& dir, bool ok, const std::u16string& text) {
    MemoryView view;
    TForm1 form(view, dir.Exe());
    view.Attach(form);
    form.FormShow();
    FormRun r;
    r.readTemp = form.JG && form.JG->CurMjs == 3;
    r.readSettings = view.window.left == 10;
    view.edit3.text = text;
    if (ok) form.Button1Click();
    else form.Button2Click();
    r.closed = view.closeCalls == 1 && !form.JG;
    return r;
}

// A write that stops early (the producer fails or throws) leaves no part of
// the bytes: the old file stays, or is gone where the save says so, and the
// new file made for the bytes is removed.
TEST(FaultsWrite, StoppedWriteLeavesTheOldFileOrNone) {
    using leadernote::platform::FailedSave;
    struct Case {
        bool throws;
        FailedSave onFailure;
        const char* expected;
    };
    const Case cases[] = {
        {false, FailedSave::KeepOld, "original"},
        {true, FailedSave::KeepOld, "original"},
        {false, FailedSave::RemoveOld, "absent"},
        {true, FailedSave::RemoveOld, "absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.throws ? "producer throws, " : "producer fails, ") +
                     (c.onFailure == FailedSave::KeepOld ? "keep" : "remove"));
        TempDir dir;
        WriteBytes(dir.TempFile(), kHost);
        int calls = 0;
        const auto next = [&](std::string_view& piece) {
            if (++calls == 1) {
                piece = "first piece\r\n";  // reaches the disk before the failure
                return true;
            }
            if (c.throws) throw std::runtime_error("producer");
            return false;
        };
        const std::u16string fn = dir.TempFile().u16string();
        if (c.throws)
            EXPECT_THROW(leadernote::platform::WriteWholeFileFrom(fn, next, c.onFailure), std::runtime_error);
        else EXPECT_FALSE(leadernote::platform::WriteWholeFileFrom(fn, next, c.onFailure));
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(Outcome(dir.TempFile(), kHost, ""), c.expected);
        EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
    }
}

// A settings file far larger than its eight lines (2 GiB, sparse) is read
// only at its start, and the lines found there are applied; a line that the
// read cuts off counts as missing (its value keeps the default).
TEST(FaultsSettings, LargeFileReadOnlyAtItsStart) {
    using leadernote::platform::system::FileStep;
    const std::string lines7 = kBom + "10\r\n20\r\n4\r\n2\r\n0\r\n1\r\n0.7\r\n";
    struct Case {
        const char* what;
        std::string start;  // the file's first bytes; the rest are zeros
        int32_t left;
        int32_t mark;
        const char* text;
    };
    const Case cases[] = {
        {"eight lines, then zeros", lines7 + "\xE6\xB3\xA8\xE9\x87\x88\r\n", 10, 4,
         "\xE6\xB3\xA8\xE9\x87\x88"},
        {"a last line that runs past the read", lines7 + std::string(40000, 'x') + "\r\n", 10, 4, ""},
        {"a first line that runs past the read", kBom + std::string(40000, '7') + "\r\n20\r\n", 50, 0, ""},
    };
    constexpr std::uintmax_t kSize = std::uintmax_t{2} << 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.TempFile(), kHost);
        ASSERT_TRUE(WriteBytes(dir.DatFile(), c.start));
        std::error_code ec;
        fs::resize_file(dir.DatFile(), kSize, ec);
        if (ec) GTEST_SKIP() << "no room for a sparse file of 2 GiB: " << ec.message();
        // The bytes asked of the settings file (reads follow their open).
        std::size_t asked = 0;
        bool settings = false;
        MemoryView view;
        TForm1 form(view, dir.Exe());
        view.Attach(form);
        {
            const FileStepHookScope count([&](FileStep step, std::u16string_view name, std::size_t bytes) {
                if (step == FileStep::OpenToRead) settings = NameEndsWith(name, u"leadernote.dat");
                if (step == FileStep::Read && settings) asked += bytes;
                return true;
            });
            form.FormShow();
        }
        EXPECT_LE(asked, std::size_t{64} << 10);
        EXPECT_EQ(view.window.left, c.left);
        EXPECT_EQ(view.radio1.ItemIndex(), c.mark);
        EXPECT_EQ(U8(view.edit3.text), c.text);
        form.Button2Click();
        EXPECT_LT(fs::file_size(dir.DatFile()), 1024u);  // saved again from what was read
    }
}

#ifndef _WIN32

// What the faulted runs do.
enum class Job {
    Ok,         // the dialog confirmed: answer and settings written
    Cancel,     // the dialog cancelled: only the settings written
    StoreUtf8,  // SaveTempFile of a large store, UTF-8
    StoreAnsi,  // the same in the ANSI code page
};

// Runs the job in dir; false when the form did not close normally.
bool RunJob(const TempDir& dir, Job job, const std::u16string& text) {
    if (job == Job::Ok || job == Job::Cancel) {
        const FormRun r = RunForm(dir, job == Job::Ok, text);
        return r.closed;
    }
    TJGdata g;
    g.MojiCode = job == Job::StoreUtf8;
    for (int32_t i = 0; i < 10000; ++i) g.SendMem(u"h#\u6CE8\u91C8 " + IntStr(i));
    g.SaveTempFile(dir.TempFile().u16string());
    return true;
}

// The files the job leaves in an ordinary folder.
Answer Reference(Job job, const std::u16string& text) {
    TempDir dir;
    PutHostFiles(dir);
    RunJob(dir, job, text);
    return {ReadBytes(dir.TempFile()), ReadBytes(dir.DatFile())};
}

// Runs body in a forked child and returns what it reports; faults set up there
// (mounts, limits, another user) end with it.
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) { out = std::string("exception: ") + e.what(); } catch (...) {
            out = "exception";
        }
        for (std::string_view rest = out; !rest.empty();) {
            const ssize_t n = write(fds[1], rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += " [child ended abnormally, status " + std::to_string(status) + "]";
    return out;
}

enum class Space {
    Plenty,
    Tmpfs,     // a small file system of its own, filled up (RLIMIT_FSIZE without the privilege)
    FileSize,  // RLIMIT_FSIZE: writes past 4 KiB fail
};

struct Place {
    Space space;
    bool folderWritable;
    bool filesWritable;
    bool filesPresent;
    bool unreadableHistory = false;  // a history file that the job's user cannot read
};

// The history beside the executable, where a place has one.
const std::string kOldHistory = kBom + "C1\r\nR5\r\n";
// The start of what a run reports when the history could not be made unreadable.
const std::string kHistoryReadable = "the history stays readable";

constexpr rlim_t kFileSizeLimit = 4096;
// More than any space given: the settings keep the long first line, and the
// answer, ten lines of 255 units at most, gets ten lines of 255 full-width
// characters (three bytes each in UTF-8).
const std::u16string kLongText = [] {
    std::u16string t(100000, u'\u6CE8');
    for (int i = 1; i < 10; ++i) t += u'\n' + std::u16string(255, u'\u6CE8');
    return t;
}();

void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);  // a failed write() instead of the signal
    const rlimit lim{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &lim);
}

// A 64 KiB tmpfs over dir in a mount namespace of this process; false when the
// privilege is missing.
bool MountSmallDisk(const fs::path& dir) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

// Fills the file system of dir up to the last byte.
std::string FillDisk(const fs::path& dir) {
    const int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return "no filler";
    const std::string block(4096, 'f');
    std::size_t size = block.size();
    while (size > 0) {
        if (write(fd, block.data(), size) < 0) {
            if (errno != ENOSPC) break;
            size /= 2;  // fill the last partial block too
        }
    }
    close(fd);
    return errno == ENOSPC ? "" : "filler stopped early";
}

// Root ignores mode bits: the folder and files pass to an ordinary user, who
// then runs the job. Nothing happens for an ordinary user.
std::string BecomeOrdinaryUser(const fs::path& dir) {
    if (geteuid() != 0) return "";
    const passwd* pw = getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    if (chown(dir.c_str(), uid, gid) != 0) return "chown failed";
    for (const auto& e : fs::directory_iterator(dir))
        if (chown(e.path().c_str(), uid, gid) != 0) return "chown failed";
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) return "setuid failed";
    return "";
}

// Sets the place up in dir, runs the job and reports what the files hold.
std::string RunFaulted(const Place& place, Job job, const std::u16string& text, const Answer& ref,
                       const TempDir& dir) {
    Space space = place.space;
    if (space == Space::Tmpfs && !MountSmallDisk(dir.path)) {
        std::fputs("note: no privilege to mount: the full disk is RLIMIT_FSIZE\n", stderr);
        space = Space::FileSize;
    }
    if (place.filesPresent) PutHostFiles(dir);
    if (space == Space::Tmpfs)
        if (std::string e = FillDisk(dir.path); !e.empty()) return e;
    if (space == Space::FileSize) LimitFileSize();
    const auto fileMode = place.filesWritable ? fs::perms(0644) : fs::perms(0444);
    if (place.filesPresent) {
        fs::permissions(dir.TempFile(), fileMode);
        fs::permissions(dir.DatFile(), fileMode);
    }
    if (place.unreadableHistory) {
        if (!WriteBytes(dir.HistFile(), kOldHistory)) return "no history";
        fs::permissions(dir.HistFile(), fs::perms::none);
    }
    fs::permissions(dir.path, place.folderWritable ? fs::perms(0755) : fs::perms(0555));
    if (std::string e = BecomeOrdinaryUser(dir.path); !e.empty()) return e;
    if (place.unreadableHistory && access(dir.HistFile().c_str(), R_OK) == 0)
        return kHistoryReadable + " (mode 000 does not hold for this user)";
    const bool closed = RunJob(dir, job, text);
    return "temp " + Outcome(dir.TempFile(), kHost, ref.temp) + ", settings " +
        Outcome(dir.DatFile(), kOldSettings, ref.settings) + (closed ? "" : ", not closed");
}

std::string RunFaulted(const Place& place, Job job, const std::u16string& text) {
    const Answer ref = Reference(job, text);
    TempDir dir;
    std::string got = InChild([&] { return RunFaulted(place, job, text, ref, dir); });
    std::error_code ec;
    fs::permissions(dir.path, fs::perms::owner_all, ec);  // lets the folder be removed
    if (place.unreadableHistory && got.rfind(kHistoryReadable, 0) != 0) {
        // Read here, where it may be made readable again.
        fs::permissions(dir.HistFile(), fs::perms::owner_read | fs::perms::owner_write, ec);
        got += ", history " + Outcome(dir.HistFile(), kOldHistory, "");
    }
    return got;
}

const char* JobName(Job job) {
    switch (job) {
    case Job::Ok: return "OK";
    case Job::Cancel: return "Cancel";
    case Job::StoreUtf8: return "store UTF-8";
    case Job::StoreAnsi: return "store ANSI";
    }
    return "";
}

// A full disk: the answer and the settings are larger than the space left.
// Where the file cannot be deleted either (a read-only folder), it is left
// empty rather than cut off.
TEST(FaultsLinux, FullDisk) {
    struct Case {
        Space space;
        bool folderWritable;
        Job job;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {Space::Tmpfs, true, Job::Ok, "temp absent, settings absent"},
        {Space::Tmpfs, true, Job::Cancel, "temp original, settings absent"},
        {Space::Tmpfs, true, Job::StoreUtf8, "temp absent, settings original"},
        {Space::Tmpfs, true, Job::StoreAnsi, "temp absent, settings original"},
        {Space::Tmpfs, false, Job::Ok, "temp empty, settings empty"},
        {Space::Tmpfs, false, Job::StoreAnsi, "temp empty, settings original"},
        {Space::FileSize, true, Job::Ok, "temp absent, settings absent"},
        {Space::FileSize, true, Job::Cancel, "temp original, settings absent"},
        {Space::FileSize, true, Job::StoreUtf8, "temp absent, settings original"},
        {Space::FileSize, true, Job::StoreAnsi, "temp absent, settings original"},
        {Space::FileSize, false, Job::Ok, "temp empty, settings empty"},
        {Space::FileSize, false, Job::StoreUtf8, "temp empty, settings original"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.space == Space::Tmpfs ? "tmpfs, " : "RLIMIT_FSIZE, ") +
                     (c.folderWritable ? "" : "read-only folder, ") + JobName(c.job));
        EXPECT_EQ(RunFaulted({c.space, c.folderWritable, true, true}, c.job, kLongText), c.expected);
    }
}

// A read-only folder or read-only files: what cannot be replaced stays as it
// was, or is deleted where the folder allows it. A history that cannot be
// read is not written over either: its texts would be lost.
TEST(FaultsLinux, ReadOnlyFolderAndFiles) {
    struct Case {
        bool folderWritable, filesWritable, filesPresent;
        const char* expected;
        bool unreadableHistory = false;
    };
    // clang-format off
    const Case cases[] = {
        {false, true, true, "temp complete, settings complete"},
        {false, false, true, "temp original, settings original"},
        {false, false, false, "temp absent, settings absent"},
        {true, false, true, "temp absent, settings absent"},
        {true, true, true, "temp complete, settings complete, history original", true},
    };
    // clang-format on
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folderWritable ? "writable" : "read-only") + " folder, " +
                     (!c.filesPresent       ? "no files"
                          : c.filesWritable ? "writable files"
                                            : "read-only files") +
                     (c.unreadableHistory ? ", unreadable history" : ""));
        const Place place{Space::Plenty, c.folderWritable, c.filesWritable, c.filesPresent,
                          c.unreadableHistory};
        const std::string got = RunFaulted(place, Job::Ok, u"\u6CE8\u91C8");
        if (got.rfind(kHistoryReadable, 0) == 0) {
            skipped = got;
            continue;
        }
        EXPECT_EQ(got, c.expected);
    }
    if (!skipped.empty()) GTEST_SKIP() << "the unreadable history was not tried: " << skipped;
}

// The address space may grow by only this much more: far less than a huge
// line of the host's file needs to be read.
void LimitAddressSpace(std::size_t more) {
    std::size_t pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const auto size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit lim{size + more, size + more};
    setrlimit(RLIMIT_AS, &lim);
}

// A host file whose last line is too long for the memory left: reading stops
// silently with what came before that line, and the command runs on to its
// complete answer. (AddressSanitizer reserves far more address space than it
// uses and ends the process when an allocation fails, instead of throwing:
// this runs in the native suite only.)
TEST(FaultsLinux, MemoryRunningOutWhileReading) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs allocations that fail by throwing, not under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "needs allocations that fail by throwing, not under AddressSanitizer";
#endif
#endif
    std::string host = kHost;
    for (int i = 0; i < 2000; ++i) host += "0 " + std::to_string(i) + " 1 " + std::to_string(i) + "\r\n";
    host.append(60u << 20, '7');  // 60 MB without a line end
    const std::u16string text = u"\u6CE8\u91C8";
    const Answer ref = Reference(Job::Ok, text);
    TempDir dir;
    PutHostFiles(dir);
    ASSERT_TRUE(WriteBytes(dir.TempFile(), host));
    const std::string got = InChild([&] {
        LimitAddressSpace(96u << 20);
        std::string out;
        {
            TJGdata g;
            g.OpenTempFile(dir.TempFile().u16string());
            out = std::to_string(g.EntLineN) + " lines, " + std::to_string(g.EntN) + " entities" +
                (g.MojiCode ? ", UTF-8; " : "; ");
        }
        const FormRun r = RunForm(dir, true, text);
        return out + (r.readTemp ? "read, " : "not read, ") + (r.closed ? "closed, " : "not closed, ") +
            "temp " + Outcome(dir.TempFile(), host, ref.temp);
    });
    EXPECT_EQ(got, "2000 lines, 2000 entities, UTF-8; read, closed, temp complete");
}

#else  // _WIN32

// "faults_test --hold <share> <path>" is the other process of the tests: it
// opens the file for reading with share mode 0 (share "0") or FILE_SHARE_READ
// ("1"), writes "1" to its standard output ("0" when it could not open it)
// and keeps the file open until its standard input ends.
[[maybe_unused]] const bool kHolder = [] {
    const std::wstring cmd = GetCommandLineW();
    const std::wstring flag = L" --hold ";
    const std::size_t at = cmd.find(flag);
    if (at == std::wstring::npos || cmd.size() < at + flag.size() + 3) return false;
    const DWORD share = cmd[at + flag.size()] == L'1' ? FILE_SHARE_READ : 0;
    const std::wstring path = cmd.substr(at + flag.size() + 2);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const char ready = file != INVALID_HANDLE_VALUE ? '1' : '0';
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &ready, 1, &n, nullptr);
    char c;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {}
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    ExitProcess(0);
}();

// Starts the holder process on a file and lets it go again.
class Holder {
public:
    Holder(const fs::path& file, bool shareRead) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &toChild_, &sa, 0)) return;
        if (!CreatePipe(&fromChild_, &childOut, &sa, 0)) {
            CloseHandle(childIn);
            return;
        }
        SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = childIn;
        si.hStdOutput = childOut;
        std::wstring cmd = L"\"" + fs::path(leadernote::platform::ExecutablePath()).wstring() +
            L"\" --hold " + (shareRead ? L"1 " : L"0 ") + file.wstring();
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            process_ = pi.hProcess;
            CloseHandle(pi.hThread);
        }
        CloseHandle(childIn);
        CloseHandle(childOut);
        char ready = 0;
        DWORD n = 0;
        holding_ = process_ && ReadFile(fromChild_, &ready, 1, &n, nullptr) && n == 1 && ready == '1';
    }
    ~Holder() {
        Release();
        if (fromChild_) CloseHandle(fromChild_);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Holding() const { return holding_; }
    // Ends the holder's wait and waits for it to end.
    void Release() {
        if (toChild_) CloseHandle(toChild_);
        toChild_ = nullptr;
        if (process_) {
            WaitForSingleObject(process_, 60000);
            CloseHandle(process_);
        }
        process_ = nullptr;
    }

private:
    HANDLE toChild_ = nullptr, fromChild_ = nullptr, process_ = nullptr;
    bool holding_ = false;
};

// Another process holds the exchange file or the settings file open: the
// dialog reads what it may, the run ends normally, the held file is left as
// it was and the other one is written in full.
TEST(FaultsWindows, FileHeldOpenByAnotherProcess) {
    const std::u16string text = u"\u6CE8\u91C8";
    Answer ref;
    {
        TempDir dir;
        PutHostFiles(dir);
        RunForm(dir, true, text);
        ref = {ReadBytes(dir.TempFile()), ReadBytes(dir.DatFile())};
    }
    struct Case {
        bool heldTemp, shareRead;
        bool readTemp, readSettings;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {true, false, false, true, "temp original, settings complete"},
        {true, true, true, true, "temp original, settings complete"},
        {false, false, true, false, "temp complete, settings original"},
        {false, true, true, true, "temp complete, settings original"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.heldTemp ? "exchange file" : "settings file") +
                     (c.shareRead ? " shared for reading" : " not shared"));
        TempDir dir;
        PutHostFiles(dir);
        Holder holder(c.heldTemp ? dir.TempFile() : dir.DatFile(), c.shareRead);
        ASSERT_TRUE(holder.Holding());
        const FormRun r = RunForm(dir, true, text);
        holder.Release();
        EXPECT_EQ(r.readTemp, c.readTemp);
        EXPECT_EQ(r.readSettings, c.readSettings);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ("temp " + Outcome(dir.TempFile(), kHost, ref.temp) + ", settings " +
                      Outcome(dir.DatFile(), kOldSettings, ref.settings),
                  c.expected);
    }
}

#endif

}  // namespace
