// The dialog's preview: the portable work of one redraw (the scratch records
// that QueueLeader queues, read back from memory, turned into primitives,
// fitted into the pane and drawn through the scene painter into a canvas
// that only counts what it gets, with the magnified details where the ends
// are too small) for a 255-character text, and for a framed note of ten
// such lines. Goal: well under
// 5 ms, a frame's share, so that typing never waits for it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/ScenePaint.h>

#include "NearLeader.h"
#include "Preview.h"
#include "Unit1.h"

namespace {

// A canvas that takes the painter's calls and keeps only their number.
struct CountingCanvas final : leadernote::scene::Canvas {
    long calls = 0;
    void Clip(const leadernote::scene::Box*) override { ++calls; }
    void Line(std::span<const leadernote::scene::Pt>, int32_t, double) override { ++calls; }
    void Fill(std::span<const std::vector<leadernote::scene::Pt>>, int32_t) override { ++calls; }
    void Text(std::u16string_view, leadernote::scene::Pt, double, double, double, leadernote::scene::Anchor,
              int32_t) override {
        ++calls;
    }
};

// The 255 characters the edit box takes at most, half and full width mixed.
std::u16string LongText() {
    std::u16string t;
    while (t.size() < 255) t += u"4-\u03C66\u30AD\u30EA t=2.3 \u6CE8\u8A18 ";
    t.resize(255);
    return t;
}

// `details`: the number of magnified details the pane is to show, checked
// once before the loop (-1: as many as the host's sizes give).
void Redraw(benchmark::State& state, const TJGdata& host, int details = -1) {
    const TLeaderValues v{1, 1.0, 0, 0, 0.5, LongText()};
    const TPreviewHost side(host);  // made once, when the dialog opens
    const TPreview first = BuildPreview(side, v);
    const std::size_t shown = LayOutPreview(first, kPreviewPaneWidth, kFormClientHeight).details.size();
    if (details >= 0 && shown != static_cast<std::size_t>(details))
        state.SkipWithError("the pane does not show the details this row is for");
    for (auto _ : state) {
        const TPreview p = BuildPreview(side, v);
        CountingCanvas canvas;
        PaintPreview(p, kPreviewPaneWidth, kFormClientHeight, canvas);
        benchmark::DoNotOptimize(canvas.calls);
    }
}

// Over the sample drawing as the host sends it.
void BM_PreviewRedraw(benchmark::State& state) {
    TJGdata host;
    host.OpenTempFile(u"" SAMPLE_FILE);
    host.S_Init();
    if (host.EntN == 0) state.SkipWithError("the sample drawing was not read");
    Redraw(state, host);
}
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMicrosecond);

// Over a host that handed over n lines (each redraw looks at every one to
// find those near the leader).
void BM_PreviewRedrawHostLines(benchmark::State& state) {
    TJGdata host;
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    for (int i = 0; i < state.range(0); ++i) {
        const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
        host.A_Line(x, y, x + 2, y + 1);
    }
    host.S_Init();
    Redraw(state, host);
}
BENCHMARK(BM_PreviewRedrawHostLines)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// What the dialog adds to its start-up with a host of n lines: the host's
// side of the preview, made once the file has been read.
void BM_PreviewHostIndex(benchmark::State& state) {
    TJGdata host;
    for (int i = 0; i < state.range(0); ++i) {
        const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
        host.A_Line(x, y, x + 2, y + 1);
    }
    host.S_Init();
    for (auto _ : state) {
        const TPreviewHost side(host);
        benchmark::DoNotOptimize(side.index.Extent());
    }
}
BENCHMARK(BM_PreviewHostIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Over a host whose n entities (lines, or texts for a negative n) all lie in
// the pane's box, around the leader: each key draws all of them.
void BM_PreviewRedrawNear(benchmark::State& state) {
    TJGdata host;
    FillNearLeader(host, state.range(0));
    Redraw(state, host);
}
BENCHMARK(BM_PreviewRedrawNear)->Arg(100000)->Arg(1000000)->Arg(-100000)->Unit(benchmark::kMicrosecond);

// A 150 mm leader with a text style of 3 mm: the mark and the text are too
// small in the whole picture, and the pane draws both details besides it,
// the host's drawing under each; 1000 host lines.
void BM_PreviewRedrawWithDetails(benchmark::State& state) {
    TJGdata host;
    host.ParseTempLine(u"hcw 3 3 3 3 3 3 3 3 3 3");
    host.ParseTempLine(u"hch 3 3 3 3 3 3 3 3 3 3");
    host.ParseTempLine(u"cn1");
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 220 140");
    for (int i = 0; i < 1000; ++i) {
        const double x = (i % 100) * 3.0, y = (i / 100) * 20.0;
        host.A_Line(x, y, x + 2, y + 1);
    }
    host.S_Init();
    Redraw(state, host, 2);
}
BENCHMARK(BM_PreviewRedrawWithDetails)->Unit(benchmark::kMicrosecond);

// A note of ten lines of 255 characters in a frame (a rectangle, a circle:
// an ellipse for so wide a block) under its last line, over the sample drawing.
void BM_PreviewRedrawTenLineFramedNote(benchmark::State& state) {
    TJGdata host;
    host.OpenTempFile(u"" SAMPLE_FILE);
    host.S_Init();
    if (host.EntN == 0) state.SkipWithError("the sample drawing was not read");
    TLeaderValues v{1, 1.0, 0, 0, 0.5, {}};
    for (int i = 0; i < 10; ++i) v.text += (i ? u"\n" : u"") + LongText();
    v.frame = state.range(0) == 0 ? TFrame::Rectangle : TFrame::Circle;
    if (NoteLines(host, v).lines.size() != 10) state.SkipWithError("the note is not of ten lines");
    for (auto _ : state) {
        const TPreview p = BuildPreview(host, v);
        CountingCanvas canvas;
        PaintPreview(p, kPreviewPaneWidth, kFormClientHeight, canvas);
        benchmark::DoNotOptimize(canvas.calls);
    }
}
BENCHMARK(BM_PreviewRedrawTenLineFramedNote)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
