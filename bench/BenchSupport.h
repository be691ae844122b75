// What the benchmark programs share: a console reporter that keeps each
// benchmark's times, so that a program can print ratios measured in one run.
// A benchmark run several times (Repetitions) counts with its best run: the
// machine may be shared, and other work only ever adds time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
