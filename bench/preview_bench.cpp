// The dialog's preview: the portable work of one redraw (the scratch records
// that QueueLeader queues, read back from memory, turned into primitives,
// fitted into the pane and drawn through the scene painter into a canvas
// that only counts what it gets) for a 255-character text. Goal: well under
// 5 ms, a frame's share, so that typing never waits for it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/ScenePaint.h>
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

void Redraw(benchmark::State& state, const TJGdata& host) {
    const TLeaderValues v{1, 1.0, 0, 0, 0.5, LongText()};
    for (auto _ : state) {
        const TPreview p = BuildPreview(host, v);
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
BENCHMARK(BM_PreviewRedrawHostLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
