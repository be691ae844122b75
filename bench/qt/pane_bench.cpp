// The Qt view's preview pane as a key drives it, off screen: the preview
// built for the values (the host's side made once, when the dialog opens),
// handed to the pane and the pane repainted into a QImage, over a host whose
// 100,000 lines or texts all lie in the pane's box around the leader. Each
// row is run twice: with the host's part of the picture kept drawn while the
// framing stays (as the pane draws it), and drawn anew on every repaint (as
// it was before the pane kept it, the preview's host layer marked unknown).
// A change of the framing draws the host's part again, a slice per repaint.
// Goal: a repaint within a frame (under 5 ms) however many entities are near.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include <leadernote/CadGaibu.h>
#include "Controls.h"
#include "Preview.h"
#include "PreviewPane.h"
#include "Unit1.h"
#include "../NearLeader.h"

namespace {

// range(0): the entities (see FillNearLeader); range(1): 1 the host's part
// kept, 0 drawn anew each time.
void BM_QtPaneKey(benchmark::State& state) {
    TJGdata host;
    FillNearLeader(host, state.range(0));
    const bool kept = state.range(1) != 0;
    const TPreviewHost side(host);
    QWidget window;
    TQtPreviewPane pane(&window, DialogControl("Preview"));
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    // Keys that change the text's last character, so that the box stays.
    const std::u16string texts[2] = {u"R5", u"R6"};
    TLeaderValues v{1, 1.0, 0, 0, 0.5, texts[0]};
    // The pane as the dialog opens: its first picture drawn, all its slices.
    pane.SetPreview(BuildPreview(side, v));
    do pane.render(&image);
    while (!pane.HostPartDrawn());
    int key = 1;
    for (auto _ : state) {
        v.text = texts[key++ % 2];
        TPreview p = BuildPreview(side, v);
        if (!kept) p.hostStamp = 0;
        pane.SetPreview(std::move(p));
        pane.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtPaneKey)
    ->ArgNames({"entities", "kept"})
    ->ArgsProduct({{100000, -100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A change of the framing (the scale alternating between 1 and 8, so that
// the larger mark moves the box at every step) over the same hosts: one
// repaint after the change (range(1) 1: it draws one slice of the host's
// part), or every repaint until the host's part is all drawn (range(1) 0).
void BM_QtPaneFramingChange(benchmark::State& state) {
    TJGdata host;
    FillNearLeader(host, state.range(0));
    const bool oneRepaint = state.range(1) != 0;
    const TPreviewHost side(host);
    QWidget window;
    TQtPreviewPane pane(&window, DialogControl("Preview"));
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    TLeaderValues v{1, 1.0, 0, 0, 0.5, u"R5"};
    int key = 0, repaints = 0;
    for (auto _ : state) {
        v.markScale = key++ % 2 ? 8.0 : 1.0;
        pane.SetPreview(BuildPreview(side, v));
        do {
            pane.render(&image);
            ++repaints;
        } while (!oneRepaint && !pane.HostPartDrawn());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QtPaneFramingChange)
    ->ArgNames({"entities", "one_repaint"})
    ->ArgsProduct({{100000, -100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A change that needs a new host layer (the text alternating between short
// and long, so that each box lies outside the other's layer, or is far
// smaller): the layer is made a part at each build, as the dialog asks for
// the next after each repaint, and the pane draws its slices. Timed per
// change until the new layer is made and all drawn; the counters give the
// longest build and the longest repaint (each an event of its own in the
// dialog) and how many of each a change took.
void BM_QtPaneNewLayer(benchmark::State& state) {
    TJGdata host;
    FillNearLeader(host, state.range(0));
    const TPreviewHost side(host);
    QWidget window;
    TQtPreviewPane pane(&window, DialogControl("Preview"));
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    const std::u16string texts[2] = {u"R5", std::u16string(40, u'A')};
    TLeaderValues v{1, 1.0, 0, 0, 0.5, texts[0]};
    pane.SetPreview(BuildPreview(side, v));
    do pane.render(&image);
    while (!pane.HostPartDrawn());
    int change = 1, builds = 0, repaints = 0;
    uint64_t stamp = side.lastStamp, layers = 0;
    double longestBuild = 0.0, longestRepaint = 0.0;
    const auto MsSince = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        v.text = texts[change++ % 2];
        bool pending = true;
        while (pending || !pane.HostPartDrawn()) {
            // The build that the dialog posts, then the repaint: two events.
            if (pending) {
                const auto t0 = std::chrono::steady_clock::now();
                TPreview p = BuildPreview(side, v);
                pending = p.hostPending;
                pane.SetPreview(std::move(p));
                longestBuild = std::max(longestBuild, MsSince(t0));
                ++builds;
            }
            const auto t1 = std::chrono::steady_clock::now();
            pane.render(&image);
            longestRepaint = std::max(longestRepaint, MsSince(t1));
            ++repaints;
        }
        layers += side.lastStamp != stamp;
        stamp = side.lastStamp;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["longest_build_ms"] = longestBuild;
    state.counters["longest_repaint_ms"] = longestRepaint;
    state.counters["builds"] = benchmark::Counter(builds, benchmark::Counter::kAvgIterations);
    state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
    state.counters["new_layers"] =
        benchmark::Counter(static_cast<double>(layers), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QtPaneNewLayer)->ArgName("entities")->Arg(100000)->Arg(-100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
