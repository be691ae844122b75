// Appending speed: the time per appended entity stays flat from ten thousand
// to a million entities (the arrays grow a thousand elements at a time).
// Run with --warm_heap to take the first touch of fresh pages out.
#include <benchmark/benchmark.h>

#include <leadernote/CadGaibu.h>
#include "BenchSupport.h"

namespace {

// n entities of a mix of kinds, as a command would add them.
void BM_AppendMix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TJGdata g;
        for (int i = 0; i < n; ++i) {
            const double x = i * 0.5;
            switch (i % 5) {
            case 0: g.A_Line(x, 0, x + 1, 1); break;
            case 1: g.A_Circle(x, 0, 2); break;
            case 2: g.A_Ten(x, 0); break;
            case 3: g.A_Text(0, x, 0, 1, 0, u"注釈"); break;
            default: g.A_Solid4(x, 0, x + 1, 0, x + 1, 1, x, 1); break;
            }
        }
        benchmark::DoNotOptimize(g.EntN);
        state.PauseTiming();
        g.DataFree();  // not part of appending
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendMix)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// Lines only, with the attribute record taken from a stored line.
void BM_AppendLineWithAttr(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TJGdata g;
        g.A_Line(0, 0, 1, 1);
        for (int i = 1; i < n; ++i) g.A_Line(g.EntLine[static_cast<std::size_t>(i / 2)].att, i, 0, i, 1);
        benchmark::DoNotOptimize(g.EntN);
        state.PauseTiming();
        g.DataFree();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendLineWithAttr)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksMain(argc, argv); }
