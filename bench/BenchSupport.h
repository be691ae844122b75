// What the benchmark programs share: a console reporter that keeps each
// benchmark's times, so that a program can print ratios measured in one run
// (a benchmark run several times, Repetitions, counts with its best run: the
// machine may be shared, and other work only ever adds time); and a main
// that takes the option --warm_heap.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Google Benchmark's main, plus --warm_heap: freed memory stays in the
// process (glibc), so that repeated runs measure the work itself rather than
// the first touch of fresh pages, which is slow on some virtual machines and
// dominates blocks of tens of megabytes. Returns the exit status.
inline int RunBenchmarksMain(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--warm_heap") {
#ifdef __GLIBC__
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, -1);
#endif
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& r : reports) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            Keep(real_, name, r.GetAdjustedRealTime());
            Keep(cpu_, name, r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(reports);
    }
    // Wall-clock time of a over b (0 when either did not run).
    double Ratio(const std::string& a, const std::string& b) const { return Of(real_, a, b); }
    // The same in CPU time, which a machine shared with other work disturbs less.
    double CpuRatio(const std::string& a, const std::string& b) const { return Of(cpu_, a, b); }
    // Prints "a / b: wall x (CPU y), goal" on one line.
    void PrintRatio(const char* label, const std::string& a, const std::string& b, const char* goal) const {
        std::printf("%-40s %6.2fx wall, %6.2fx CPU   (goal %s)\n", label, Ratio(a, b), CpuRatio(a, b), goal);
    }

private:
    using Times = std::map<std::string, double>;
    static void Keep(Times& t, const std::string& name, double v) {
        const auto it = t.find(name);
        if (it == t.end() || v < it->second) t[name] = v;
    }
    static double Find(const Times& t, const std::string& prefix) {
        for (const auto& [name, v] : t)
            if (name.rfind(prefix + "/", 0) == 0 || name == prefix) return v;
        return 0.0;
    }
    static double Of(const Times& t, const std::string& a, const std::string& b) {
        const double ta = Find(t, a), tb = Find(t, b);
        return ta > 0 && tb > 0 ? ta / tb : 0.0;
    }
    Times real_, cpu_;
};
