// The Qt dialog as a key drives it, off screen: the real window with TForm1
// behind it, reading its host from an exchange file in a folder of its own; a
// key sent to the annotation text's edit, then the events processed until the
// queue is idle: the edit's echo painted, the preview rebuilt (posted below
// the repaints) and the pane painted, through the platform's backing store as
// on a screen. Beside it a bare dialog's echo (a QDialog with a QLineEdit),
// keys at key-repeat speed over a large host, and the time until the window
// appears.
//
// Every paint and rebuild is timed by an application-wide event filter; a row
// fails when the edit or the pane was not painted. Counters: echo_ms, the key
// until the edit's paint of it has ended; pane_ms, the key until the pane's
// paint of the new preview has ended; echo_first, the share of keys whose echo
// was painted before the rebuild began; builds, previews built per key.
// Goal: under 5 ms a key (the row's time) for every host, the echo never
// waiting for the preview; at key-repeat speed no lag, each burst of keys
// building the preview once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Form1View.h"
#include "Preview.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the event loop delivers: every event counted (the queue is idle when a
// pass delivers none), the ends of the watched widgets' paints, the ends of
// the windows' exposes (the first one paints the whole window and flushes
// it) and the starts of the dialog's posted rebuilds.
class TEventWatch final : public QObject {
public:
    enum class Kind { EditPainted, PanePainted, Exposed, RebuildStarted };
    struct Mark {
        Kind kind;
        Clock::time_point at;
        uint64_t builds;  // PreviewBuildCount() then
    };
    QObject* edit = nullptr;
    QObject* pane = nullptr;
    QObject* view = nullptr;  // a custom event to it is the posted rebuild
    uint64_t events = 0;
    std::vector<Mark> marks;

    void Reset() { marks.clear(); }
    // The first mark of a kind at or after `from`; nullptr when there is none.
    const Mark* First(Kind k, Clock::time_point from = {}) const {
        for (const Mark& m : marks)
            if (m.kind == k && m.at >= from) return &m;
        return nullptr;
    }
    const Mark* Last(Kind k) const {
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (it->kind == k) return &*it;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        ++events;
        const QEvent::Type t = e->type();
        if (o == view && t >= QEvent::User) {
            Note(Kind::RebuildStarted);
            return false;
        }
        const bool paint = t == QEvent::Paint && o != nullptr && (o == edit || o == pane);
        const bool expose = t == QEvent::Expose && o != nullptr && o->isWindowType();
        if (!paint && !expose) return false;
        // Handled here, so that the end of the work is seen.
        static_cast<QObject*>(o)->event(e);
        Note(expose ? Kind::Exposed : o == edit ? Kind::EditPainted : Kind::PanePainted);
        return true;
    }

private:
    void Note(Kind k) { marks.push_back({k, Clock::now(), PreviewBuildCount()}); }
};

TEventWatch* watch = nullptr;

// Processes events until a pass delivers none.
void ProcessUntilIdle() {
    for (;;) {
        const uint64_t before = watch->events;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch->events == before) return;
    }
}

// ---- the hosts ----

enum THost : int64_t { kSample, kOneLine, kLines100k, kLines1M, kLines1MLongText, kHostCount };
const char* const kHostNames[kHostCount] = {"sample drawing", "1 line", "100,000 lines", "1,000,000 lines",
                                            "1,000,000 lines, 254-character text"};

int64_t LineCount(int64_t host) {
    switch (host) {
    case kOneLine: return 1;
    case kLines100k: return 100000;
    case kLines1M:
    case kLines1MLongText: return 1000000;
    default: return 0;
    }
}

// The exchange file of n lines spread over 3000 × 3000 from the origin, 3
// apart, the leader's points (100, 50) and (130, 70) among them: a key draws
// the few hundred near the leader.
QByteArray LinesHost(int64_t n) {
    QByteArray b("\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\n");
    b.reserve(static_cast<qsizetype>(n) * 24 + 64);
    char buf[64];
    for (int64_t i = 0; i < n; ++i) {
        const int64_t x = (i % 1000) * 3, y = (i / 1000) * 3;
        char* p = buf;
        for (const int64_t v : {x, y, x + 2, y + 1}) {
            p = std::to_chars(p, buf + sizeof buf, v).ptr;
            *p++ = ' ';
        }
        p[-1] = '\r';
        *p++ = '\n';
        b.append(buf, p - buf);
    }
    return b;
}

// A folder that holds the host's exchange file, as if leadernote lay there;
// made once per host for the process.
const QTemporaryDir& HostFolder(int64_t host) {
    static std::array<std::unique_ptr<QTemporaryDir>, kHostCount> folders;
    const int64_t file = host == kLines1MLongText ? kLines1M : host;
    auto& dir = folders[static_cast<std::size_t>(file)];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath(QStringLiteral("JWC_TEMP.TXT"));
        if (file == kSample) {
            QFile::copy(QStringLiteral(SAMPLE_FILE), path);
        } else {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(LinesHost(LineCount(file)));
        }
    }
    return *dir;
}

// The 254 characters of a long note line, half and full width mixed.
QString LongText() {
    QString t;
    while (t.size() < 254) t += QString::fromUtf16(u"4-\u03C66\u30AD\u30EA t=2.3 \u6CE8\u8A18 ");
    t.truncate(254);
    return t;
}

// ---- the dialogs ----

// The leader dialog over a host, shown, its first preview drawn.
struct TLeaderDialog {
    TForm1View view;
    std::unique_ptr<TForm1> form;
    QLineEdit* edit = nullptr;
    QWidget* pane = nullptr;

    explicit TLeaderDialog(int64_t host) {
        form = std::make_unique<TForm1>(
            view, FromQString(HostFolder(host).filePath(QStringLiteral("leadernote"))));
        view.Attach(*form);
        edit = view.findChild<TQtTextCombo*>(QStringLiteral("Edit3"))->Edit();
        pane = view.findChild<TQtPreviewPane*>(QStringLiteral("Preview"));
        view.show();
        ProcessUntilIdle();
        Watch();
    }
    ~TLeaderDialog() {
        view.close();
        ProcessUntilIdle();
        watch->edit = watch->pane = watch->view = nullptr;
    }
    void Watch() {
        watch->edit = edit;
        watch->pane = pane;
        watch->view = &view;
    }
    // The edit holding `text`, the cursor at its end, the focus in it; the
    // preview drawn for it.
    void Start(const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->setText(text);
        edit->end(false);
        ProcessUntilIdle();
    }
};

// A bare dialog: one line edit where the leader dialog has its text, in its font.
struct TBareDialog {
    QDialog view;
    QLineEdit* edit;
    TBareDialog() : edit(new QLineEdit(&view)) {
        QFont font;
        font.setFamilies({QString::fromUtf16(kDialogFontFace), QStringLiteral("IPAPGothic")});
        font.setPixelSize(kDialogFontPx);
        view.setFont(font);
        view.setFixedSize(kFormClientWidth, kFormClientHeight);
        const TControlDesc& d = DialogControl("Edit3");
        edit->setGeometry(d.left, d.top + 1, d.width, d.height);
        view.show();
        ProcessUntilIdle();
        watch->edit = edit;
    }
    ~TBareDialog() {
        view.close();
        ProcessUntilIdle();
        watch->edit = nullptr;
    }
    void Start(const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->setText(text);
        edit->end(false);
        ProcessUntilIdle();
    }
};

// What one key cost, and whether its echo and preview were painted.
struct TKeyTimes {
    double total = 0, echo = 0, pane = 0;
    bool echoFirst = true;
    uint64_t builds = 0;
};

// One key (a letter typed and a Backspace, alternately, so the text stays as
// long), until the queue is idle. Returns false when a paint was missing.
bool TimeKey(QLineEdit* edit, bool withPane, int n, TKeyTimes& t) {
    watch->Reset();
    const uint64_t builds = PreviewBuildCount();
    const Clock::time_point t0 = Clock::now();
    if (n % 2 == 0) QTest::keyClick(edit, 'a');
    else QTest::keyClick(edit, Qt::Key_Backspace);
    ProcessUntilIdle();
    t.total = Ms(Clock::now() - t0);
    t.builds = PreviewBuildCount() - builds;
    const TEventWatch::Mark* echo = watch->First(TEventWatch::Kind::EditPainted);
    if (echo == nullptr) return false;
    t.echo = Ms(echo->at - t0);
    if (!withPane) return true;
    const TEventWatch::Mark* pane = watch->Last(TEventWatch::Kind::PanePainted);
    const TEventWatch::Mark* rebuild = watch->First(TEventWatch::Kind::RebuildStarted);
    if (pane == nullptr || rebuild == nullptr) return false;
    t.pane = Ms(pane->at - t0);
    t.echoFirst = echo->at <= rebuild->at;
    return true;
}

using benchmark::Counter;

void KeyCounters(benchmark::State& state, double echo, double pane, double echoFirst, double builds) {
    state.counters["echo_ms"] = Counter(echo, Counter::kAvgIterations);
    if (pane < 0) return;
    state.counters["pane_ms"] = Counter(pane, Counter::kAvgIterations);
    state.counters["echo_first"] = Counter(echoFirst, Counter::kAvgIterations);
    state.counters["builds"] = Counter(builds, Counter::kAvgIterations);
}

// The keys of a row into `edit`, each timed until the queue is idle; with
// the pane, its paint too.
void TimeKeys(benchmark::State& state, QLineEdit* edit, bool withPane) {
    double echo = 0, pane = 0, echoFirst = 0, builds = 0;
    int n = 0;
    for (auto _ : state) {
        TKeyTimes t;
        if (!TimeKey(edit, withPane, n++, t)) {
            state.SkipWithError(withPane ? "the edit or the pane was not painted" : "the edit was not painted");
            break;
        }
        state.SetIterationTime(t.total / 1000.0);
        echo += t.echo;
        pane += t.pane;
        echoFirst += t.echoFirst ? 1.0 : 0.0;
        builds += static_cast<double>(t.builds);
    }
    if (withPane) KeyCounters(state, echo, pane, echoFirst, builds);
    else KeyCounters(state, echo, -1, 0, 0);
}

// range(0): the host (THost).
void BM_QtDialogKey(benchmark::State& state) {
    const int64_t host = state.range(0);
    state.SetLabel(kHostNames[host]);
    TLeaderDialog d(host);
    d.Start(host == kLines1MLongText ? LongText() : QStringLiteral("A-1"));
    TimeKeys(state, d.edit, true);
}

void BM_QtBareDialogKey(benchmark::State& state) {
    TBareDialog d;
    d.Start(QStringLiteral("A-1"));
    TimeKeys(state, d.edit, false);
}

// 30 letters typed 8 ms apart over the 1,000,000-line host, sent by a timer
// as the system queues a held key's repeats: when the loop was busy past a
// key's time, the keys due meanwhile come together. The row's time: the last
// key until the queue is idle. echo_lag_ms: the last key until the edit's
// paint of it has ended; preview_lag_ms: until the pane's paint of the
// preview built for that text has ended; echo_max_ms: the longest any key
// waited for its echo. bursts: runs of keys with no rebuild between them;
// builds: previews built (each burst's once: builds == bursts).
void BM_QtDialogKeyRepeat(benchmark::State& state) {
    constexpr int kKeys = 30;
    constexpr auto kApart = std::chrono::milliseconds(8);
    TLeaderDialog d(kLines1M);
    const QString base = QStringLiteral("A-1");
    double echoLag = 0, previewLag = 0, echoMax = 0, bursts = 0, builds = 0, extra = 0;
    for (auto _ : state) {
        d.Start(base);
        watch->Reset();
        std::vector<Clock::time_point> sent;
        std::vector<uint64_t> buildsAt;
        const uint64_t builds0 = PreviewBuildCount();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(kApart);
        QEventLoop loop;
        const Clock::time_point start = Clock::now();
        const auto due = [&] {
            return std::min<int>(kKeys, static_cast<int>((Clock::now() - start) / kApart) + 1);
        };
        const auto send = [&] {
            for (int k = static_cast<int>(sent.size()), n = due(); k < n; ++k) {
                buildsAt.push_back(PreviewBuildCount());
                sent.push_back(Clock::now());
                QTest::keyClick(d.edit, 'a');
            }
            if (sent.size() == kKeys) {
                timer.stop();
                loop.quit();
            }
        };
        QObject::connect(&timer, &QTimer::timeout, send);
        send();
        timer.start();
        loop.exec();
        ProcessUntilIdle();
        const Clock::time_point idle = Clock::now();
        const Clock::time_point last = sent.back();
        const TEventWatch::Mark* echo = watch->First(TEventWatch::Kind::EditPainted, last);
        const TEventWatch::Mark* rebuild = watch->First(TEventWatch::Kind::RebuildStarted, last);
        const TEventWatch::Mark* pane =
            rebuild != nullptr ? watch->First(TEventWatch::Kind::PanePainted, rebuild->at) : nullptr;
        if (echo == nullptr || pane == nullptr || d.edit->text() != base + QString(kKeys, u'a')) {
            state.SkipWithError("the last key's echo or preview was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(idle - last).count());
        echoLag += Ms(echo->at - last);
        previewLag += Ms(pane->at - last);
        double worst = 0;
        for (const Clock::time_point& k : sent)
            if (const TEventWatch::Mark* e = watch->First(TEventWatch::Kind::EditPainted, k))
                worst = std::max(worst, Ms(e->at - k));
        echoMax += worst;
        // A key starts a burst when a preview was built since the key before.
        int runs = 1;
        for (std::size_t k = 1; k < buildsAt.size(); ++k)
            if (buildsAt[k] != buildsAt[k - 1]) ++runs;
        const uint64_t built = PreviewBuildCount() - builds0;
        bursts += runs;
        builds += static_cast<double>(built);
        // More than one build between two keys, or none after the last burst.
        bool once = true;
        for (std::size_t k = 1; k < buildsAt.size(); ++k)
            if (buildsAt[k] - buildsAt[k - 1] > 1) once = false;
        if (PreviewBuildCount() - buildsAt.back() != 1) once = false;
        extra += once ? 0.0 : 1.0;
    }
    state.counters["echo_lag_ms"] = Counter(echoLag, Counter::kAvgIterations);
    state.counters["preview_lag_ms"] = Counter(previewLag, Counter::kAvgIterations);
    state.counters["echo_max_ms"] = Counter(echoMax, Counter::kAvgIterations);
    state.counters["bursts"] = Counter(bursts, Counter::kAvgIterations);
    state.counters["builds"] = Counter(builds, Counter::kAvgIterations);
    state.counters["not_once"] = Counter(extra, Counter::kAvgIterations);
}

// From the window's making until its first expose has painted and flushed it
// (the window appears): the leader dialog over range(0)'s host (THost), its
// file read and the first preview built before, or with range(0) -1 a bare
// dialog. idle_ms: until the queue is idle, whatever the first paint left.
void BM_QtStartUp(benchmark::State& state) {
    const int64_t host = state.range(0);
    state.SetLabel(host < 0 ? "bare dialog" : kHostNames[host]);
    if (host >= 0) HostFolder(host);
    double idleMs = 0;
    for (auto _ : state) {
        watch->Reset();
        const Clock::time_point t0 = Clock::now();
        // The dialog shown and processed until idle; closed at the end of the iteration.
        std::optional<TBareDialog> bare;
        std::optional<TLeaderDialog> leader;
        if (host < 0) bare.emplace();
        else leader.emplace(host);
        const Clock::time_point idle = Clock::now();
        const TEventWatch::Mark* shown = watch->First(TEventWatch::Kind::Exposed);
        if (shown == nullptr) {
            state.SkipWithError("the window was not exposed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown->at - t0).count());
        idleMs += Ms(idle - t0);
    }
    state.counters["idle_ms"] = Counter(idleMs, Counter::kAvgIterations);
}

// Best of five runs: the machine may be shared, and other work only adds time.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BestOfFive(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Least);
}

BENCHMARK(BM_QtDialogKey)->ArgName("host")->DenseRange(kSample, kLines1MLongText)->Apply(BestOfFive);
BENCHMARK(BM_QtBareDialogKey)->Apply(BestOfFive);
BENCHMARK(BM_QtDialogKeyRepeat)->Iterations(5)->Apply(BestOfFive);
BENCHMARK(BM_QtStartUp)->ArgName("host")->Args({-1})->Args({kOneLine})->Args({kLines1M})->Iterations(3)->Apply(
    BestOfFive);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TForm1View::PrepareProcess();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TForm1View::PrepareApplication(app);
    app.setQuitOnLastWindowClosed(false);  // the dialogs come and go; the loops run on
    TEventWatch events;
    watch = &events;
    app.installEventFilter(&events);
    // Fonts, styles and the platform's window made once, before any timing.
    { TBareDialog warm; }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.removeEventFilter(&events);
    return 0;
}
