// Re-emission speed: S_EntAllp over a million lines in a hundred thousand
// polylines plus a hundred thousand other entities, against the formatting
// limit, the same lines formatted with std::to_chars into one buffer (goal:
// at most 1.2 times as long, printed at the end), and against queueing the
// same lines ready-made with SendMem.
#include <benchmark/benchmark.h>

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "BenchSupport.h"

namespace {

constexpr int kCurves = 100000;
constexpr int kLinesPerCurve = 10;

// Polyline c holds ten lines in a row; one other entity follows each.
std::unique_ptr<TJGdata> BuildStore() {
    auto g = std::make_unique<TJGdata>();
    g->WidF = true;
    for (int c = 1; c <= kCurves; ++c) {
        const double y = c * 0.5;
        g->A_Col(1 + c % 3, 0);
        g->A_LGrp(c % 2);
        for (int k = 0; k < kLinesPerCurve; ++k) {
            g->A_Line(k * 1.25, y, (k + 1) * 1.25, y + 0.125);
            g->EntLine[static_cast<std::size_t>(g->EntLineN) - 1].CrvNo = c;
        }
        switch (c % 4) {
        case 0: g->A_Circle(c, y, 2.5); break;
        case 1: g->A_Text(0, c, y, 1, 0, u"注釈 text"); break;
        case 2: g->A_Ten(c, y); break;
        default: g->A_Solid3(0, y, 1, y, 0, y + 1); break;
        }
    }
    g->S_Init();
    return g;
}

TJGdata& Store() {
    static std::unique_ptr<TJGdata> g = BuildStore();
    return *g;
}

// Re-emits the whole store with no overrides, once per iteration.
void RunEntAllp(benchmark::State& state, TJGdata& g) {
    for (auto _ : state) {
        g.StopCadGaibu();
        g.S_Init();
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        benchmark::DoNotOptimize(g.t_MemN);
    }
    state.counters["lines"] = g.t_MemN;
}

void BM_EntAllp(benchmark::State& state) { RunEntAllp(state, Store()); }
BENCHMARK(BM_EntAllp)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_EntAll(benchmark::State& state) {
    TJGdata& g = Store();
    for (auto _ : state) {
        g.StopCadGaibu();
        g.S_Init();
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        benchmark::DoNotOptimize(g.t_MemN);
    }
    state.counters["lines"] = g.t_MemN;
}
BENCHMARK(BM_EntAll)->Unit(benchmark::kMillisecond);

// The lines that S_EntAllp writes, queued as ready texts.
void BM_SendMemSameLines(benchmark::State& state) {
    TJGdata& g = Store();
    g.StopCadGaibu();
    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    std::vector<std::u16string> lines(g.t_Mem.count());
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = g.t_Mem[i];
    TJGdata out;
    for (auto _ : state) {
        out.StopCadGaibu();
        for (const std::u16string& l : lines) out.SendMem(l);
        benchmark::DoNotOptimize(out.t_MemN);
    }
    state.counters["lines"] = out.t_MemN;
}
BENCHMARK(BM_SendMemSameLines)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// The formatting limit: the lines that S_EntAllp writes, each number
// formatted with std::to_chars (its shortest fixed form, which gives these
// numbers' digits and is the fastest it has; with a precision of 15 digits it
// is half as fast again) and the other texts copied, back to back with CR LF
// into one buffer that is reused.
void BM_ToCharsSameLines(benchmark::State& state) {
    TJGdata& g = Store();
    g.StopCadGaibu();
    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    // Each line as the text before its first number, its numbers and the text
    // after its last one; the few distinct texts are kept once.
    struct Line {
        std::uint32_t firstNum;
        std::uint16_t nums, head, tail;
    };
    std::vector<double> nums;
    std::vector<Line> lines;
    std::vector<std::string> texts;
    std::map<std::string, std::uint16_t> textIndex;
    auto intern = [&](std::string_view t) {
        const auto [it, added] =
            textIndex.try_emplace(std::string(t), static_cast<std::uint16_t>(texts.size()));
        if (added) texts.emplace_back(t);
        return it->second;
    };
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < g.t_Mem.count(); ++i) {
        const std::string_view l = g.t_Mem.Utf8(i);
        bytes += l.size() + 2;
        Line line{static_cast<std::uint32_t>(nums.size()), 0, 0, 0};
        std::size_t at = 0, headEnd = 0, tailStart = 0;
        for (;;) {
            std::size_t sp = l.find(' ', at);
            if (sp == std::string_view::npos) sp = l.size();
            const std::string_view t = l.substr(at, sp - at);
            double v = 0;
            const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            if (!t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size()) {
                if (line.nums == 0) headEnd = at;
                nums.push_back(v);
                ++line.nums;
                tailStart = sp;
            } else if (line.nums > 0 && t.starts_with('"')) {
                break;  // the text after the numbers runs to the end of the line
            }
            if (sp == l.size()) break;
            at = sp + 1;
        }
        if (line.nums == 0) headEnd = tailStart = l.size();
        line.head = intern(l.substr(0, headEnd));
        line.tail = intern(l.substr(tailStart));
        lines.push_back(line);
    }
    std::string same;  // what S_EntAllp wrote
    g.t_Mem.ForEachBlock([&same](std::string_view b) { same += b; });
    std::vector<char> out(2 * bytes + 64);
    std::size_t written = 0;
    for (auto _ : state) {
        char* o = out.data();
        for (const Line& line : lines) {
            const std::string& head = texts[line.head];
            o = std::copy(head.begin(), head.end(), o);
            for (std::uint32_t k = 0; k < line.nums; ++k) {
                if (k) *o++ = ' ';
                o = std::to_chars(o, o + 32, nums[line.firstNum + k], std::chars_format::fixed).ptr;
            }
            const std::string& tail = texts[line.tail];
            o = std::copy(tail.begin(), tail.end(), o);
            *o++ = '\r';
            *o++ = '\n';
        }
        written = static_cast<std::size_t>(o - out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The limit writes these very bytes.
    if (std::string_view(out.data(), written) != same) state.SkipWithError("not the same lines");
    state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_ToCharsSameLines)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// The million line records alone, formatted by S_Line.
void BM_SLineMillion(benchmark::State& state) {
    TJGdata& src = Store();
    TJGdata out;
    for (auto _ : state) {
        out.StopCadGaibu();
        for (int32_t i = 0; i < src.EntLineN; ++i) {
            const TCadEntLine& l = src.EntLine[static_cast<std::size_t>(i)];
            out.S_Line(l.x1, l.y1, l.x2, l.y2);
        }
        benchmark::DoNotOptimize(out.t_MemN);
    }
    state.counters["lines"] = out.t_MemN;
}
BENCHMARK(BM_SLineMillion)->Unit(benchmark::kMillisecond);

// A single line with the highest curve number there is: the second pass
// must not walk the numbers below it. Run under a display (scripts/with-xvfb.sh)
// to include the cost of asking the display server for the key state.
void BM_EntAllpHugeCurveNumber(benchmark::State& state) {
    TJGdata g;
    g.A_Line(0, 0, 1, 1);
    g.EntLine[0].CrvNo = 2147483647;
    RunEntAllp(state, g);
}
BENCHMARK(BM_EntAllpHugeCurveNumber)->Unit(benchmark::kMicrosecond);

// One Escape poll: the system is asked at most once a millisecond.
void BM_EscapePoll(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(EscPressed());
}
BENCHMARK(BM_EscapePoll);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("S_EntAllp / to_chars of the same lines:", "BM_EntAllp", "BM_ToCharsSameLines",
                        "<= 1.2");
    reporter.PrintRatio("S_EntAllp / SendMem of the same lines:", "BM_EntAllp", "BM_SendMemSameLines", "-");
    benchmark::Shutdown();
    return 0;
}
