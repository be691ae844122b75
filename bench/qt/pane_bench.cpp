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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
