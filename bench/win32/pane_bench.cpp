// The Win32 view's preview as a key drives it, under Windows or Wine: the
// real dialog (TWin32View with TForm1) over a host file, a character typed
// into the annotation text's edit and the message loop run until the edit
// and the pane have been repainted and nothing is left to do; beside it the
// echo of a bare dialog with one edit box, the pane alone painted into a
// memory bitmap over a host whose entities all lie in its box, and keys at
// key-repeat speed, where what counts is how far the edit and the pane lag
// behind the last key. Goal: a key under 5 ms beyond the bare dialog's echo
// for every host.
//
// There is no Google Benchmark for this build: the program times with
// QueryPerformanceCounter, runs each row five times (--runs) and prints the
// best and the median time of one key of each row.
//
//   win32_pane_bench [--keys N] [--runs N] [--filter TEXT] [--small]
//
// --small: hosts of at most 1,000 entities, for a quick check that it runs.
#include "Win32View.h"  // windows.h first

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <leadernote/CadGaibu.h>
#include "Preview.h"
#include "Unit1.h"
#include "../NearLeader.h"

using win32view::TWin32Preview;
using win32view::TWin32View;

namespace {

// ---- time and the table ----

double Ms() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perMs;
}

std::string Fixed(double v, int digits) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}
std::string Int(int64_t v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string Pad(std::string s, std::size_t width, bool right = true) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}
void Out(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fflush(stdout);
}

// A row that could not be measured as meant: the exit status says so.
bool gFailed = false;
void Fail(const std::string& what) {
    gFailed = true;
    std::fputs(what.c_str(), stdout);
    std::fflush(stdout);
}

struct Options {
    int keys = 20;  // keys of one run of a row
    int runs = 5;
    std::string filter;
    bool small = false;
};
Options gOptions;

// One row's runs: each a time in ms (per key, or a lag), the best and the
// median printed, with the row's notes (builds, ...).
void Report(const std::string& name, std::vector<double> runs, const std::string& unit,
            const std::string& notes = {}) {
    std::sort(runs.begin(), runs.end());
    const double best = runs.front();
    const double median =
        runs.size() % 2 ? runs[runs.size() / 2] : (runs[runs.size() / 2 - 1] + runs[runs.size() / 2]) / 2.0;
    Out(Pad(name, 58, false) + Pad(Fixed(best, 3) + " " + unit, 14) + Pad(Fixed(median, 3) + " " + unit, 14) +
        "  " + notes + "\n");
}

bool Selected(const std::string& name) {
    return gOptions.filter.empty() || name.find(gOptions.filter) != std::string::npos;
}

// ---- the message loop ----

// Handles every queued message the way the view's loop does.
void Pump(HWND dlg) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return;
        if (dlg && IsDialogMessageW(dlg, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Runs the loop until `done` holds with nothing queued (done must say what
// else is to come: a timer not yet due is not in the queue); false after
// `limitMs`.
bool PumpUntil(HWND dlg, const std::function<bool()>& done, double limitMs = 5000.0) {
    const double end = Ms() + limitMs;
    for (;;) {
        Pump(dlg);
        if (done() && GetQueueStatus(QS_ALLINPUT) == 0) return true;
        const double left = end - Ms();
        if (left <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(left, 20.0)) + 1,
                                  QS_ALLINPUT);
    }
}

bool Invalid(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }

// What a window's subclass sees: its last paint's end, how many paints, the
// end of the last character it took.
// The time spent in its paints and in `message` (0: none), summed.
struct PaintWatch {
    double last = 0;
    int64_t paints = 0;
    double lastChar = 0;
    UINT message = 0;
    double painting = 0, handling = 0;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        const double t0 = Ms();
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        auto* w = reinterpret_cast<PaintWatch*>(self);
        if (msg == WM_PAINT) {
            w->last = Ms();
            w->painting += w->last - t0;
            ++w->paints;
        }
        if (msg == w->message && msg != 0) w->handling += Ms() - t0;
        if (msg == WM_CHAR) w->lastChar = Ms();
        return r;
    }
    void Attach(HWND hwnd) { SetWindowSubclass(hwnd, Proc, 7, reinterpret_cast<DWORD_PTR>(this)); }
    static void Detach(HWND hwnd) { RemoveWindowSubclass(hwnd, Proc, 7); }
};

// The preview's builds, seen from outside the view: each build reads the
// controls' values (TForm1::DialogValues), among them the coordinate
// decimals' edit, which nothing else reads while the drafter types.
struct ReadWatch {
    int64_t reads = 0;
    double last = 0;  // when the last one began
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        if (msg == WM_GETTEXTLENGTH) {
            auto* w = reinterpret_cast<ReadWatch*>(self);
            ++w->reads;
            w->last = Ms();
        }
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    void Attach(HWND hwnd) { SetWindowSubclass(hwnd, Proc, 8, reinterpret_cast<DWORD_PTR>(this)); }
    static void Detach(HWND hwnd) { RemoveWindowSubclass(hwnd, Proc, 8); }
};

// ---- hosts ----

std::wstring gWork;  // the program's temporary folder, with a trailing separator

void WriteFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// n lines spread over 3000 × 3000 around the leader from (100, 50) to
// (130, 70), as the preview's benchmark lays them out (most far from it).
std::string LinesHost(int64_t n) {
    std::string s = "\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\n";
    s.reserve(static_cast<std::size_t>(n) * 22 + 64);
    char buf[16];
    const auto num = [&](int64_t v) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, r.ptr);
    };
    for (int64_t i = 0; i < n; ++i) {
        const int64_t x = (i % 1000) * 3, y = (i / 1000) * 3;
        num(x), s += ' ', num(y), s += ' ', num(x + 2), s += ' ', num(y + 1), s += "\r\n";
    }
    return s;
}

std::string SampleHost() {
    std::ifstream in(std::filesystem::path(std::wstring(L"" SAMPLE_FILE)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 254 characters of a long annotation, half and full width mixed, the
// last one a digit that the keys type over.
std::u16string LongText() {
    std::u16string t;
    while (t.size() < 253) t += u"4-\u03C66\u30AD\u30EA t=2.3 \u6CE8\u8A18 ";
    t.resize(253);
    return t + u"5";
}

// ---- the dialog ----

// The real dialog shown over a host file, its text box focused and holding
// `text`, the pane shown.
class Dialog {
public:
    Dialog(const std::string& hostBytes, const std::u16string& text) {
        dir_ = gWork + L"dialog-" + std::to_wstring(++count_) + L"\\";
        CreateDirectoryW(dir_.c_str(), nullptr);
        WriteFile(dir_ + L"JWC_TEMP.TXT", hostBytes);
        view_ = std::make_unique<TWin32View>(GetModuleHandleW(nullptr));
        if (!view_->Create()) return;
        const std::wstring exe = dir_ + L"leadernote.exe";
        form_ = std::make_unique<TForm1>(*view_, std::u16string(exe.begin(), exe.end()));
        view_->SetForm(form_.get());
        const double t0 = Ms();
        view_->Show(SW_SHOWNORMAL);
        PumpUntil(
            Handle(), [&] { return !Invalid(Pane()) && !Invalid(Handle()); }, 30000.0);
        openMs = Ms() - t0;
        view_->Edit3().SetFocus();
        view_->Edit3().SetText(text);
        form_->ControlsChanged();
        edit.Attach(Edit());
        pane.Attach(Pane());
        dialog.message = win32view::kMsgRebuild;
        dialog.Attach(Handle());
        builds.Attach(view_->ControlHandle("Edit6"));
        Idle();
    }
    ~Dialog() {
        if (view_ && view_->Handle()) {
            PaintWatch::Detach(Edit());
            PaintWatch::Detach(Pane());
            PaintWatch::Detach(Handle());
            ReadWatch::Detach(view_->ControlHandle("Edit6"));
        }
        if (view_ && !view_->Closed()) view_->Close();
        for (int i = 0; i < 100 && view_ && view_->PumpPending(); ++i) Sleep(1);
        form_.reset();
        view_.reset();
        for (const wchar_t* f :
             {L"JWC_TEMP.TXT", L"leadernote.dat", L"leadernote.history.txt", L"leadernote.state.txt"})
            DeleteFileW((dir_ + f).c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    bool Ok() const { return view_ && view_->Handle() && form_ && form_->JG; }
    HWND Handle() const { return view_->Handle(); }
    HWND Edit() const { return view_->Edit3Win().hwnd; }
    HWND Pane() const { return view_->ControlHandle("Preview"); }
    TWin32View& View() { return *view_; }
    int64_t HostEntities() const { return form_->JG ? form_->JG->EntN : 0; }
    // Nothing waits: no message, no paint, no rebuild.
    bool Idle(double limitMs = 5000.0) {
        return PumpUntil(
            Handle(), [&] { return !Invalid(Edit()) && !Invalid(Pane()); }, limitMs);
    }
    // Selects the text's last character, so that the next key types over it.
    void SelectLast() {
        const int n = GetWindowTextLengthW(Edit());
        SendMessageW(Edit(), EM_SETSEL, static_cast<WPARAM>(n > 0 ? n - 1 : 0), n);
        Idle();
    }
    std::u16string Text() const { return view_->Edit3().Text(); }

    PaintWatch edit, pane, dialog;
    ReadWatch builds;
    double openMs = 0;

private:
    static inline int count_ = 0;
    std::wstring dir_;
    std::unique_ptr<TWin32View> view_;
    std::unique_ptr<TForm1> form_;
};

// One key typed over the last character: the time until the edit shows it,
// the pane has been painted with the preview built for it and nothing is
// left to do.
double TypeOverLast(Dialog& d, wchar_t c) {
    d.SelectLast();
    const int64_t builds = d.builds.reads, panePaints = d.pane.paints;
    const double t0 = Ms();
    PostMessageW(d.Edit(), WM_CHAR, c, 1);
    const bool done = PumpUntil(d.Handle(), [&] {
        return d.builds.reads > builds && d.pane.paints > panePaints && !Invalid(d.Edit()) &&
            !Invalid(d.Pane());
    });
    const double t = Ms() - t0;
    return done ? t : -1.0;
}

// The key row over one host: runs of keys typed over the last character of
// `text`, the time per key.
void KeyRow(const std::string& name, const std::string& host, const std::u16string& text) {
    if (!Selected(name)) return;
    Dialog d(host, text);
    if (!d.Ok()) {
        Fail(name + ": the dialog did not open\n");
        return;
    }
    for (int i = 0; i < 3; ++i) TypeOverLast(d, i % 2 ? L'6' : L'5');  // warm
    std::vector<double> runs;
    int64_t builds = 0, keys = 0;
    bool failed = false;
    d.pane.painting = d.dialog.handling = 0;
    for (int r = 0; r < gOptions.runs; ++r) {
        const int64_t b0 = d.builds.reads;
        double sum = 0;
        for (int k = 0; k < gOptions.keys; ++k) {
            const double t = TypeOverLast(d, k % 2 ? L'5' : L'6');
            if (t < 0) failed = true;
            sum += t;
        }
        builds += d.builds.reads - b0;
        keys += gOptions.keys;
        runs.push_back(sum / gOptions.keys);
    }
    if (failed) Fail(name + ": a key was not followed by a repaint\n");
    const double n = static_cast<double>(keys);
    Report(name, runs, "ms",
           "builds/key " + Fixed(static_cast<double>(builds) / n, 2) + "; mean parts: rebuild message " +
               Fixed(d.dialog.handling / n, 3) + " ms, pane paint " + Fixed(d.pane.painting / n, 3) +
               " ms; entities " + Int(d.HostEntities()) + ", opened in " + Fixed(d.openMs, 0) + " ms");
}

// ---- the bare dialog ----

INT_PTR CALLBACK BareProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// A plain dialog with one edit box: a key typed over its last character
// until the edit has been repainted and nothing is left to do.
void BareRow(const std::string& name) {
    if (!Selected(name)) return;
    struct alignas(4) Template {
        DLGTEMPLATE dlg;
        WORD menu, windowClass, title;
    } tmpl = {};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tmpl.dlg, nullptr, BareProc, 0);
    SetWindowPos(dlg, nullptr, 0, 0, 320, 120, SWP_NOZORDER | SWP_NOMOVE);
    HFONT font =
        CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    HWND edit = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"R5", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_TABSTOP, 8, 8, 297, 24,
        dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(dlg, SW_SHOWNORMAL);
    SetForegroundWindow(dlg);
    SetFocus(edit);
    PaintWatch watch;
    watch.Attach(edit);
    const auto idle = [&] { return !Invalid(edit) && !Invalid(dlg); };
    PumpUntil(dlg, idle);
    const auto key = [&](wchar_t c) {
        const int n = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(n - 1), n);
        PumpUntil(dlg, idle);
        const int64_t paints = watch.paints;
        const double t0 = Ms();
        PostMessageW(edit, WM_CHAR, c, 1);
        PumpUntil(dlg, [&] { return watch.paints > paints && idle(); });
        return Ms() - t0;
    };
    for (int i = 0; i < 3; ++i) key(i % 2 ? L'6' : L'5');
    std::vector<double> runs;
    for (int r = 0; r < gOptions.runs; ++r) {
        double sum = 0;
        for (int k = 0; k < gOptions.keys; ++k) sum += key(k % 2 ? L'5' : L'6');
        runs.push_back(sum / gOptions.keys);
    }
    Report(name, runs, "ms");
    PaintWatch::Detach(edit);
    DestroyWindow(dlg);
    DeleteObject(font);
    Pump(nullptr);
}

// ---- the pane alone ----

// The pane of a view that is never shown (it paints only where it is told)
// over a host whose entities all lie in its box, painted into a memory
// bitmap; the host's side made once, as the dialog makes it.
class PaneOnBitmap {
public:
    explicit PaneOnBitmap(int64_t entities)
        : side_(Filled(host_, entities)), view_(GetModuleHandleW(nullptr)) {
        if (!view_.Create()) return;
        pane_ = view_.ControlHandle("Preview");
        RECT rc = {};
        GetClientRect(pane_, &rc);
        screen_ = GetDC(pane_);
        mem_ = CreateCompatibleDC(screen_);
        bitmap_ = CreateCompatibleBitmap(screen_, rc.right, rc.bottom);
        old_ = SelectObject(mem_, bitmap_);
    }
    ~PaneOnBitmap() {
        if (!pane_) return;
        SelectObject(mem_, old_);
        DeleteObject(bitmap_);
        DeleteDC(mem_);
        ReleaseDC(pane_, screen_);
        view_.Close();
        Pump(nullptr);
    }
    PaneOnBitmap(const PaneOnBitmap&) = delete;
    PaneOnBitmap& operator=(const PaneOnBitmap&) = delete;

    bool Ok() const { return pane_ != nullptr; }
    const TPreviewHost& Side() const { return side_; }
    TWin32Preview& Pane() { return view_.PreviewWin(); }
    // One paint of the pane (WM_PRINTCLIENT: its own paint), finished.
    void Paint() {
        SendMessageW(pane_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem_), PRF_CLIENT);
        GdiFlush();
    }
    // The first picture of v handed over and drawn, all its slices.
    void Open(const TLeaderValues& v) {
        Pane().SetPreview(BuildPreview(side_, v));
        do Paint();
        while (!Pane().HostPartDrawn());
    }

private:
    static const TJGdata& Filled(TJGdata& g, int64_t entities) {
        FillNearLeader(g, entities);
        return g;
    }
    TJGdata host_;
    const TPreviewHost side_;
    TWin32View view_;
    HWND pane_ = nullptr;
    HDC screen_ = nullptr, mem_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// The preview built for the values and handed to the pane, the pane painted
// into a memory bitmap (WM_PRINTCLIENT: its own paint), over a host whose
// entities all lie in its box. kept: the host's part of the picture kept
// drawn while the framing stays; else drawn anew (the host's layer marked
// unknown), as the pane drew before it kept it.
// framing: each key changes the framing instead (the scale alternating
// between 1 and 8, so that the larger mark moves the box): one repaint after
// it, which draws one slice of the host's part.
void PaneRow(const std::string& name, int64_t entities, bool kept, bool framing = false) {
    if (!Selected(name)) return;
    PaneOnBitmap bench(entities);
    if (!bench.Ok()) {
        Fail(name + ": the view was not created\n");
        return;
    }
    const std::u16string texts[2] = {u"R5", u"R6"};
    TLeaderValues v{1, 1.0, 0, 0, 0.5, texts[0]};
    bench.Open(v);
    int key = 1;
    double build = 0, paint = 0;  // the parts' sums
    const auto once = [&] {
        if (framing) v.markScale = key++ % 2 ? 8.0 : 1.0;
        else v.text = texts[key++ % 2];
        const double t0 = Ms();
        TPreview p = BuildPreview(bench.Side(), v);
        if (!kept) p.hostStamp = 0;
        bench.Pane().SetPreview(std::move(p));
        const double t1 = Ms();
        bench.Paint();
        build += t1 - t0;
        paint += Ms() - t1;
    };
    once();
    build = paint = 0;
    // Drawn anew, 100,000 texts take seconds a paint.
    const int keys = std::max(1, kept ? gOptions.keys : gOptions.keys / 20);
    std::vector<double> runs;
    for (int r = 0; r < gOptions.runs; ++r) {
        const double t0 = Ms();
        for (int k = 0; k < keys; ++k) once();
        runs.push_back((Ms() - t0) / keys);
    }
    const double n = static_cast<double>(keys) * gOptions.runs;
    Report(name, runs, "ms",
           "mean parts: built and handed over " + Fixed(build / n, 3) + " ms, painted " +
               Fixed(paint / n, 3) + " ms");
}

// A change that needs a new host layer (the text alternating between short
// and long, so that each box lies outside the other's layer, or is far
// smaller): the layer is made a part at each build, as the dialog asks for
// the next after each repaint, and the pane draws its slices; a run is one
// change until the new layer is made and all drawn. The notes give the
// longest build and the longest paint (each a message of its own in the
// dialog).
void NewLayerRow(const std::string& name, int64_t entities) {
    if (!Selected(name)) return;
    PaneOnBitmap bench(entities);
    if (!bench.Ok()) {
        Fail(name + ": the view was not created\n");
        return;
    }
    const std::u16string texts[2] = {u"R5", std::u16string(40, u'A')};
    TLeaderValues v{1, 1.0, 0, 0, 0.5, texts[0]};
    bench.Open(v);
    double longestBuild = 0, longestPaint = 0;
    int builds = 0, paints = 0, change = 1;
    std::vector<double> runs;
    for (int r = 0; r < gOptions.runs; ++r) {
        v.text = texts[change++ % 2];
        const double start = Ms();
        bool pending = true;
        while (pending || !bench.Pane().HostPartDrawn()) {
            if (pending) {
                const double t0 = Ms();
                TPreview p = BuildPreview(bench.Side(), v);
                pending = p.hostPending;
                bench.Pane().SetPreview(std::move(p));
                longestBuild = std::max(longestBuild, Ms() - t0);
                ++builds;
            }
            const double t1 = Ms();
            bench.Paint();
            longestPaint = std::max(longestPaint, Ms() - t1);
            ++paints;
        }
        runs.push_back(Ms() - start);
    }
    Report(name, runs, "ms",
           "longest build " + Fixed(longestBuild, 3) + " ms, longest paint " + Fixed(longestPaint, 3) +
               " ms; " + Int(builds / gOptions.runs) + " builds, " + Int(paints / gOptions.runs) +
               " paints a change");
}

// ---- keys at key-repeat speed ----

// A character as the keyboard gives it: a key down and up of the Unicode
// packet, so that it waits in the input queue as a typed key does.
// A held key repeats its key down; it comes up once, when released.
bool SendChar(wchar_t c, bool up = false) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return SendInput(1, &in, sizeof(INPUT)) == 1;
}

// The text of the preview's answer (its layer's text run).
std::u16string AnswerText(const TPreview& p) {
    for (const leadernote::scene::Primitive& q : p.scene.layers.back().items)
        if (const auto* t = std::get_if<leadernote::scene::TextRun>(&q.shape)) return t->text;
    return {};
}

// 30 keys 8 ms apart over the host from a second thread; the lag of the
// edit's echo and of the pane behind the last key, and the builds of the burst.
void RepeatRow(const std::string& name, const std::string& host) {
    if (!Selected(name)) return;
    Dialog d(host, u"R");
    if (!d.Ok()) {
        Fail(name + ": the dialog did not open\n");
        return;
    }
    SetForegroundWindow(d.Handle());
    d.View().Edit3().SetFocus();
    d.Idle();
    // Typed keys if the system takes them; else posted characters.
    const std::u16string before = d.Text();
    bool typed = SendChar(L'A') && SendChar(L'A', true);
    PumpUntil(
        d.Handle(), [&] { return d.Text() != before; }, 500.0);
    typed = typed && d.Text() != before;
    d.Idle();
    constexpr int kKeys = 30;
    constexpr double kApart = 8.0;
    std::vector<double> editLag, paneLag, idleLag, builds;
    int stale = 0;  // bursts after which the pane showed an older text
    for (int r = 0; r < gOptions.runs; ++r) {
        d.View().Edit3().SetText(u"R");
        d.Idle();
        d.SelectLast();
        SendMessageW(d.Edit(), EM_SETSEL, 1, 1);  // after the R
        d.Idle();
        const std::u16string want = u"R" + std::u16string(kKeys, u'A');
        const int64_t b0 = d.builds.reads;
        std::atomic<double> last{0.0};
        std::atomic<bool> finished{false};
        HWND edit = d.Edit();
        std::thread keys([&] {
            const double start = Ms();
            for (int k = 0; k < kKeys; ++k) {
                const double at = start + k * kApart;
                while (Ms() < at - 1.5) Sleep(1);
                while (Ms() < at) {}
                last = Ms();
                if (typed) SendChar(L'A');
                else PostMessageW(edit, WM_CHAR, L'A', 1);
            }
            finished = true;
            // Released a repeat's time after the last key.
            const double at = last + kApart;
            while (Ms() < at) Sleep(1);
            if (typed) SendChar(L'A', true);
        });
        const bool done = PumpUntil(
            d.Handle(),
            [&] {
                // A build begun after the last character was taken has read it.
                return finished && d.Text() == want && d.builds.last > d.edit.lastChar &&
                    d.pane.last > d.builds.last && !Invalid(d.Edit()) && !Invalid(d.Pane());
            },
            10000.0);
        const double idle = Ms();
        keys.join();
        if (!done) Fail(name + ": the burst did not end in the text it typed\n");
        const double t = last;
        // Idle, the pane shows the preview of the text as typed (asking for
        // the picture builds it first if a change were still waiting).
        const int64_t readsIdle = d.builds.reads;
        if (AnswerText(d.View().PreviewWin().Picture()) != want || d.builds.reads != readsIdle) ++stale;
        editLag.push_back(std::max(0.0, d.edit.last - t));
        paneLag.push_back(std::max(0.0, d.pane.last - t));
        idleLag.push_back(idle - t);
        builds.push_back(static_cast<double>(d.builds.reads - b0));
    }
    if (stale) Fail(name + ": the pane was left behind the text after " + Int(stale) + " bursts\n");
    const std::string how = typed ? "typed (SendInput)" : "posted WM_CHAR";
    Report(name + "/edit_lag", editLag, "ms", how);
    Report(name + "/pane_lag", paneLag, "ms");
    Report(name + "/idle_lag", idleLag, "ms");
    std::sort(builds.begin(), builds.end());
    Out(Pad(name + "/builds", 58, false) + Pad(Int(static_cast<int64_t>(builds.front())), 11) +
        Pad(Int(static_cast<int64_t>(builds[builds.size() / 2])), 14) + "     of " + Int(kKeys) +
        " keys (fewest, median)\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view a = argv[i];
        const auto number = [&](int& to) {
            if (i + 1 < argc) to = std::max(1, static_cast<int>(std::wcstol(argv[++i], nullptr, 10)));
        };
        if (a == L"--keys") number(gOptions.keys);
        else if (a == L"--runs") number(gOptions.runs);
        else if (a == L"--small") gOptions.small = true;
        else if (a == L"--filter" && i + 1 < argc) {
            const std::wstring f = argv[++i];
            gOptions.filter.assign(f.begin(), f.end());
        } else {
            Out("usage: win32_pane_bench [--keys N] [--runs N] [--filter TEXT] [--small]\n");
            return 2;
        }
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    gWork = std::wstring(tmp) + L"leadernote-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(gWork.c_str(), nullptr);

    const int64_t lines100k = gOptions.small ? 100 : 100000;
    const int64_t lines1m = gOptions.small ? 1000 : 1000000;
    const std::string sample = SampleHost(), host100k = LinesHost(lines100k), host1m = LinesHost(lines1m);
    const std::string n100k = Int(lines100k), n1m = Int(lines1m);

    Out(Pad("row", 58, false) + Pad("best", 14) + Pad("median", 14) + "  (of " + Int(gOptions.runs) +
        " runs of " + Int(gOptions.keys) + " keys)\n" + std::string(100, '-') + "\n");
    BareRow("BM_Win32BareDialogEcho");
    KeyRow("BM_Win32Key/sample", sample, u"R5");
    KeyRow("BM_Win32Key/lines:" + n100k, host100k, u"R5");
    KeyRow("BM_Win32Key/lines:" + n1m, host1m, u"R5");
    KeyRow("BM_Win32Key/lines:" + n1m + "/text:254", host1m, LongText());
    const int64_t inBox = gOptions.small ? 1000 : 100000;
    for (const int64_t n : {inBox, -inBox})
        for (const bool kept : {false, true})
            PaneRow(std::string("BM_Win32PaneKey/") + (n < 0 ? "texts:" : "lines:") + Int(n < 0 ? -n : n) +
                        "/kept:" + (kept ? "1" : "0"),
                    n, kept);
    for (const int64_t n : {inBox, -inBox})
        PaneRow(
            std::string("BM_Win32PaneFramingChange/") + (n < 0 ? "texts:" : "lines:") + Int(n < 0 ? -n : n),
            n, true, true);
    for (const int64_t n : {inBox, -inBox})
        NewLayerRow(
            std::string("BM_Win32PaneNewLayer/") + (n < 0 ? "texts:" : "lines:") + Int(n < 0 ? -n : n), n);
    RepeatRow("BM_Win32KeyRepeat/lines:" + n1m, host1m);
    RemoveDirectoryW(gWork.c_str());
    return gFailed ? 1 : 0;
}
