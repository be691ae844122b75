// The files beside the executable are saved whole or not at all: two
// processes saving them at the same moment leave one process's whole file,
// a process killed at any file step leaves each file as it was or complete,
// and a save that fails deletes no file that another process saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "FileSteps.h"
#include "MemoryView.h"
#include "TestSupport.h"
#include "Unit1.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

namespace fs = std::filesystem;
using leadernote::platform::system::FileStep;

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kOldSettings = kBom + "10\r\n20\r\n0\r\n1\r\n0\r\n0\r\n0.5\r\nold\r\n";
const std::string kOldHistory = kBom + "old\r\n";
const std::string kOldPane = kBom + "pane=shown\r\nframe=1\r\n";
constexpr int kKilled = 86;  // the exit code of a process the hook ended

// The four files of the dialog's folder.
struct Files {
    std::string temp, settings, history, pane;
};

// The dialog's folder as the other processes get it (TempDir's names, without
// making or removing the folder).
struct Folder {
    fs::path path;
    fs::path File(const std::string& name) const { return path / name; }
    std::u16string Exe() const { return File("leadernote.exe").u16string(); }
    fs::path TempFile() const { return File("JWC_TEMP.TXT"); }
    fs::path DatFile() const { return File("leadernote.dat"); }
    fs::path HistFile() const { return File("leadernote.history.txt"); }
    fs::path PaneFile() const { return File("leadernote.state.txt"); }
};

Files ReadFiles(const Folder& dir) {
    return {ReadBytes(dir.TempFile()), ReadBytes(dir.DatFile()), ReadBytes(dir.HistFile()),
            ReadBytes(dir.PaneFile())};
}

// Ends this process at once, as a kill would: no clean-up of any kind.
[[noreturn]] void KillThisProcess() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), kKilled);
#endif
    _exit(kKilled);
}

// --- what the processes of the tests do ---

// Saves the four files as instance `who` (0 or 1) would, each with content of
// its own: the answer through the library's writer (UTF-8 for one, the code
// page for the other, and of very different lengths, so that a mix shows),
// the settings, the history and the pane state through the dialog.
void SaveAsInstance(const Folder& dir, int who) {
    {
        TJGdata g;
        g.MojiCode = who == 0;
        const int lines = who == 0 ? 3 : 400;
        for (int i = 0; i < lines; ++i) g.SendMem(u"h#" + IntStr(who) + u" \u6CE8\u91C8 " + IntStr(i));
        g.SaveTempFile(dir.TempFile().u16string());
    }
    MemoryView view;
    TForm1 form(view, dir.Exe());
    form.DatFile = dir.DatFile().u16string();
    form.HistFile = dir.HistFile().u16string();
    form.StateFile = dir.PaneFile().u16string();
    view.window.left = 100 + who;
    view.edit3.text = who == 0 ? u"A" : std::u16string(200, u'\u6587');
    form.PreviewShown = who == 0;
    form.SaveDatFile();
    form.SaveHistFile();
    form.SavePaneFile();
}

// Instance `who`: waits until the file `gate` appears, then saves `rounds` times.
int SaveRounds(const Folder& dir, int who, int rounds) {
    const std::u16string gate = dir.File("gate").u16string();
    while (!leadernote::platform::FileExists(gate)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < rounds; ++i) SaveAsInstance(dir, who);
    return 0;
}

// One run of the dialog confirmed with OK, ended before its file step `n`
// (counted from 1); 0 when it ran to its end first.
int RunKilledAt(const Folder& dir, long n) {
    long steps = 0;
    const FileStepHookScope hook([&](FileStep, std::u16string_view, std::size_t) {
        if (++steps == n) KillThisProcess();
        return true;
    });
    MemoryView view;
    TForm1 form(view, dir.Exe());
    view.Attach(form);
    form.FormShow();
    view.edit3.text = u"\u65B0\u3057\u3044";
    form.Button1Click();
    return 0;
}

// --- the processes ---

#ifdef _WIN32

// "whole_save_test --save <who> <rounds> <folder>" and "--killed-at <n>
// <folder>" are the other processes of the tests.
[[maybe_unused]] const bool kChild = [] {
    const std::wstring cmd = GetCommandLineW();
    for (const std::wstring flag : {L" --save ", L" --killed-at "}) {
        const std::size_t at = cmd.find(flag);
        if (at == std::wstring::npos) continue;
        std::wstring rest = cmd.substr(at + flag.size());
        auto field = [&rest] {
            const std::size_t sp = rest.find(L' ');
            const long v = std::stol(rest.substr(0, sp));
            rest = sp == std::wstring::npos ? L"" : rest.substr(sp + 1);
            return v;
        };
        const long first = field();
        const long second = flag == L" --save " ? field() : 0;
        const Folder dir{fs::path(rest)};
        const int code = flag == L" --save "
            ? SaveRounds(dir, static_cast<int>(first), static_cast<int>(second))
            : RunKilledAt(dir, first);
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    }
    return false;
}();

class Child {
public:
    explicit Child(const std::wstring& args) {
        std::wstring cmd = L"\"" + fs::path(leadernote::platform::ExecutablePath()).wstring() + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            process_ = pi.hProcess;
            CloseHandle(pi.hThread);
        }
    }
    ~Child() {
        if (process_) CloseHandle(process_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Started() const { return process_ != nullptr; }
    bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    // Waits for the end; the exit code, -1 when there was no process.
    int Wait() {
        if (!process_) return -1;
        WaitForSingleObject(process_, 120000);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

private:
    HANDLE process_ = nullptr;
};

// The folder comes last: the rest of the command line, spaces and all.
Child SaveChild(const Folder& dir, int who, int rounds) {
    return Child(L"--save " + std::to_wstring(who) + L" " + std::to_wstring(rounds) + L" " +
                 dir.path.wstring());
}
Child KilledChild(const Folder& dir, long n) {
    return Child(L"--killed-at " + std::to_wstring(n) + L" " + dir.path.wstring());
}

#else

// A forked copy of this process that runs body and exits with its result.
class Child {
public:
    template <typename Body>
    explicit Child(Body&& body) {
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) _exit(body());
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Wait(); }
    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (pid_ <= 0 || done_) return false;
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) done_ = true;
        return r == 0;
    }
    int Wait() {
        if (pid_ <= 0) return -1;
        while (!done_) {
            if (waitpid(pid_, &status_, 0) == pid_) done_ = true;
            else if (errno != EINTR) return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};

Child SaveChild(const Folder& dir, int who, int rounds) {
    return Child([&dir, who, rounds] { return SaveRounds(dir, who, rounds); });
}
Child KilledChild(const Folder& dir, long n) {
    return Child([&dir, n] { return RunKilledAt(dir, n); });
}

#endif

// Rounds of each instance: enough for some thousands of saves of every file
// while the other instance saves too, a few seconds at most.
#ifdef _WIN32
constexpr int kRounds = 150;
#else
constexpr int kRounds = 1500;
#endif

// Whose whole file a file holds: "0" or "1", "absent", or what else it is.
std::string Whose(const std::string& bytes, bool exists, const std::string& of0, const std::string& of1) {
    if (!exists) return "absent";
    if (bytes == of0) return "0";
    if (bytes == of1) return "1";
    return "neither (" + std::to_string(bytes.size()) + " bytes)";
}

// Two instances save the four files in one folder at the same moment, round
// after round: whenever the files are looked at, and at the end, each holds
// one instance's whole file, never a mix, a part or nothing.
TEST(WholeSave, TwoInstancesSavingAtOnce) {
    Files of[2];
    for (int who = 0; who < 2; ++who) {
        TempDir tmp;
        const Folder dir{tmp.path};
        SaveAsInstance(dir, who);
        of[who] = ReadFiles(dir);
        ASSERT_NE(of[who].temp, "");
    }
    TempDir tmp;
    const Folder dir{tmp.path};
    SaveAsInstance(dir, 0);  // the files are there from the start
    Child first = SaveChild(dir, 0, kRounds);
    Child second = SaveChild(dir, 1, kRounds);
    ASSERT_TRUE(first.Started() && second.Started());
    ASSERT_TRUE(WriteBytes(dir.File("gate"), ""));
    std::vector<std::string> seen;  // every look that found something else
    int looks = 0;
    auto look = [&] {
        ++looks;
        struct Named {
            const char* name;
            fs::path path;
            const std::string Files::*file;
        };
        const Named files[] = {{"temp", dir.TempFile(), &Files::temp},
                               {"settings", dir.DatFile(), &Files::settings},
                               {"history", dir.HistFile(), &Files::history},
                               {"pane", dir.PaneFile(), &Files::pane}};
        for (const Named& f : files) {
            std::string bytes;
            const bool exists = leadernote::platform::FileExists(f.path.u16string());
            // A file that cannot be opened at this moment (on Windows: being
            // replaced) tells nothing.
            if (exists && !leadernote::platform::ReadWholeFile(f.path.u16string(), bytes)) continue;
            const std::string who = Whose(bytes, exists, of[0].*f.file, of[1].*f.file);
            if (who != "0" && who != "1") seen.push_back(std::string(f.name) + ": " + who);
        }
    };
    while (first.Running() || second.Running()) look();
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    look();
    EXPECT_GT(looks, 1);
    EXPECT_EQ(seen, std::vector<std::string>{});
    EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
}

// A run of the dialog confirmed with OK, ended at each of its file steps in
// turn (before the step, as a kill between two steps): each file is the old
// one or the new one whole, or absent where there was none; a complete run
// leaves nothing else in the folder.
TEST(WholeSave, KilledAtEachFileStep) {
    for (const bool oldFiles : {true, false}) {
        SCOPED_TRACE(oldFiles ? "old files there" : "only the host's file");
        auto setUp = [oldFiles](const Folder& dir) {
            WriteBytes(dir.TempFile(), kDialogHost);
            if (!oldFiles) return;
            WriteBytes(dir.DatFile(), kOldSettings);
            WriteBytes(dir.HistFile(), kOldHistory);
            WriteBytes(dir.PaneFile(), kOldPane);
        };
        Files complete;
        {
            TempDir tmp;
            const Folder dir{tmp.path};
            setUp(dir);
            ASSERT_EQ(RunKilledAt(dir, 0), 0);
            complete = ReadFiles(dir);
            EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
        }
        const Files before{kDialogHost, oldFiles ? kOldSettings : "", oldFiles ? kOldHistory : "",
                           oldFiles ? kOldPane : ""};
        long n = 1;
        for (;; ++n) {
            SCOPED_TRACE("ended before step " + std::to_string(n));
            TempDir tmp;
            const Folder dir{tmp.path};
            setUp(dir);
            Child child = KilledChild(dir, n);
            ASSERT_TRUE(child.Started());
            const int code = child.Wait();
            ASSERT_TRUE(code == kKilled || code == 0) << code;
            const Files now = ReadFiles(dir);
            auto state = [](const fs::path& p, const std::string& bytes, const std::string& old,
                            const std::string& done) -> std::string {
                std::error_code ec;
                if (!fs::exists(p, ec)) return old.empty() ? "ok" : "absent";
                if (bytes == old || bytes == done) return "ok";
                return "partial (" + std::to_string(bytes.size()) + " bytes)";
            };
            EXPECT_EQ(state(dir.TempFile(), now.temp, before.temp, complete.temp), "ok");
            EXPECT_EQ(state(dir.DatFile(), now.settings, before.settings, complete.settings), "ok");
            EXPECT_EQ(state(dir.HistFile(), now.history, before.history, complete.history), "ok");
            EXPECT_EQ(state(dir.PaneFile(), now.pane, before.pane, complete.pane), "ok");
            if (code == 0) break;
            ASSERT_LT(n, 500) << "the run never ends";
        }
        EXPECT_GT(n, 12);  // four files saved, three steps each at least
    }
}

// A save that fails and removes the old file (the answer's and the settings'
// rule) removes it only when it is still the one this process found there:
// a file that another process put in its place stays.
TEST(WholeSave, FailedSaveRemovesOnlyTheFileThisProcessFound) {
    struct Case {
        const char* what;
        bool readFirst;        // this process read the file before the save
        bool replacedBefore;   // another process replaced it after the read, before the save
        bool replacedDuring;   // ... while the save was writing
        FileStep refused;      // the step of the save that fails
        const char* expected;  // what is left: "old", "other" or "absent"
    };
    // clang-format off
    const Case cases[] = {
        {"read, write refused", true, false, false, FileStep::Write, "absent"},
        {"read, rename refused", true, false, false, FileStep::Rename, "absent"},
        {"read, replaced, write refused", true, true, false, FileStep::Write, "other"},
        {"read, replaced, rename refused", true, true, false, FileStep::Rename, "other"},
        {"not read, write refused", false, false, false, FileStep::Write, "absent"},
        {"not read, replaced during the save", false, false, true, FileStep::Rename, "other"},
        {"read, replaced during the save", true, false, true, FileStep::Rename, "other"},
    };
    // clang-format on
    const std::string old = "old file\r\n", other = "the other process's file\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.TempFile();
        ASSERT_TRUE(WriteBytes(file, old));
        // Another process saves whole too: a new file renamed over the old one.
        bool replacing = false;
        auto replace = [&] {
            replacing = true;
            ASSERT_TRUE(WriteBytes(dir.File("other"), other));
            EXPECT_TRUE(leadernote::platform::RenameFile(dir.File("other").u16string(), file.u16string()));
            replacing = false;
        };
        if (c.readFirst) {
            std::string bytes;
            ASSERT_TRUE(leadernote::platform::ReadWholeFile(file.u16string(), bytes));
        }
        if (c.replacedBefore) replace();
        const FileStepHookScope hook([&](FileStep step, std::u16string_view, std::size_t) {
            if (replacing) return true;
            if (step == FileStep::Rename && c.replacedDuring) replace();
            return step != c.refused;
        });
        EXPECT_FALSE(leadernote::platform::WriteWholeFile(file.u16string(), "new\r\n",
                                                          leadernote::platform::FailedSave::RemoveOld));
        std::error_code ec;
        const std::string left = !fs::exists(file, ec) ? "absent"
            : ReadBytes(file) == old                   ? "old"
            : ReadBytes(file) == other                 ? "other"
                                                       : "other bytes";
        EXPECT_EQ(left, c.expected);
        EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
    }
}

// A save replaces the file a symbolic link leads to and keeps the link and
// the file's permissions.
#ifndef _WIN32
TEST(WholeSave, LinkAndPermissionsKept) {
    TempDir dir;
    const fs::path real = dir.File("real.dat"), link = dir.File("leadernote.dat");
    ASSERT_TRUE(WriteBytes(real, "old\r\n"));
    fs::permissions(real, fs::perms(0640));
    fs::create_symlink(real, link);
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(link.u16string(), "new\r\n"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(LeftoverNewFiles(dir.path), std::vector<std::string>{});
}
#endif

}  // namespace
