// FloatStr against std::to_chars with 15 significant digits, and StrToFloatZ
// (UTF-16) against std::from_chars (ASCII), on about a million varied numbers.
// Goals: each at most twice the time of its standard counterpart; the ratios
// are printed after the runs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>

namespace {

// Each benchmark walks the same cached inputs in order, one conversion per iteration, so the two
// halves of a pair differ in the function they call and the text type it works on. The numbers are
// generated once, and the texts are derived from them through FloatStr. main sets the decimal
// separator before the texts are first built, because they stay cached for the whole process. The
// reporter collects times while the benchmarks run, so the ratios can be printed only afterwards.
constexpr std::size_t kCount = std::size_t{1} << 20;

// Fixed-seed mix: magnitudes 1e-20..1e20, integers, short decimals; half negative.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(20240601);
        std::uniform_real_distribution<double> mant(1.0, 10.0);
        std::uniform_int_distribution<int> expo(-20, 20);
        std::uniform_int_distribution<int> kind(0, 9);
        std::uniform_int_distribution<long long> integer(-10000000, 10000000);
        std::vector<double> v(kCount);
        for (double& x : v) {
            const int k = kind(rng);
            // k is 0 to 9, so half of the values are scaled by a power of ten, a fifth are
            // integers, a fifth have three decimals and a tenth are quarters.
            if (k < 5) x = mant(rng) * std::pow(10.0, expo(rng));
            else if (k < 7) x = static_cast<double>(integer(rng));
            else if (k < 9) x = static_cast<double>(integer(rng)) / 1000.0;  // e.g. 1234.567
            else x = static_cast<double>(integer(rng) % 1000) / 4.0;         // 0.25, -12.5
            // The scaled kind needs this to become negative at all, as its mantissa is at least 1.
            // The other kinds are signed already; a zero among them can become -0.0.
            if (rng() & 1) x = -x;
        }
        return v;
    }();
    return values;
}

// The numbers as FloatStr writes them, as UTF-16 and as ASCII.
struct Texts {
    std::vector<std::u16string> wide;
    std::vector<std::string> ascii;
};

const Texts& NumberTexts() {
    static const Texts texts = [] {
        Texts t;
        t.wide.reserve(kCount);
        t.ascii.reserve(kCount);
        for (const double v : Values()) {
            t.wide.push_back(FloatStr(v));
            // Narrows each UTF-16 unit to one char, which keeps the text intact only while it is
            // pure ASCII.
            t.ascii.emplace_back(t.wide.back().begin(), t.wide.back().end());
        }
        return t;
    }();
    return texts;
}

void BM_FloatStr(benchmark::State& state) {
    const std::vector<double>& v = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        std::u16string s = FloatStr(v[i]);
        benchmark::DoNotOptimize(s.data());
        // The mask wraps the index without a division and works only because kCount is a power of
        // two: 1048575 + 1 = 1048576, and 1048576 & 1048575 = 0.
        i = (i + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatStr);

void BM_ToChars15(benchmark::State& state) {
    const std::vector<double>& v = Values();
    std::size_t i = 0;
    char buf[32];
    for (auto _ : state) {
        // 32 bytes are enough: the longest results, such as -1.23456789012345e-20, take 21
        // characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, v[i], std::chars_format::general, 15);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
        i = (i + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToChars15);

void BM_StrToFloatZ(benchmark::State& state) {
    const std::vector<std::u16string>& t = NumberTexts().wide;
    std::size_t i = 0;
    for (auto _ : state) {
        double d = StrToFloatZ(t[i]);
        benchmark::DoNotOptimize(d);
        i = (i + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloatZ);

void BM_FromChars(benchmark::State& state) {
    const std::vector<std::string>& t = NumberTexts().ascii;
    std::size_t i = 0;
    for (auto _ : state) {
        // from_chars leaves d untouched when it cannot parse, so d gets a defined value on each
        // pass.
        double d = 0;
        const std::string& s = t[i];
        std::from_chars(s.data(), s.data() + s.size(), d);
        benchmark::DoNotOptimize(d);
        i = (i + 1) & (kCount - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FromChars);

// Console output as usual; keeps the CPU time per call of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the bare function name, which PrintRatio looks up. A later entry overwrites an
    // earlier one, so with repetitions the median, reported after the single runs, is what stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One run, or the median of repeated runs.
        for (const Run& r : runs)
            if ((r.run_type == Run::RT_Iteration && r.iterations > 0) ||
                (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median"))
                perCall_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }

    void PrintRatio(const char* name, const char* base) {
        const auto a = perCall_.find(name);
        const auto b = perCall_.find(base);
        // Prints nothing when either benchmark did not run, for instance because a filter left it
        // out, or when the base time would make the division meaningless.
        if (a == perCall_.end() || b == perCall_.end() || b->second <= 0) return;
        const double ratio = a->second / b->second;
        std::printf("ratio %s / %s = %.2f (goal <= 2: %s)\n", name, base, ratio,
                    ratio <= 2 ? "met" : "MISSED");
    }

private:
    std::map<std::string, double> perCall_;
};

}  // namespace

int main(int argc, char** argv) {
    // With a comma, from_chars would stop early and read 1,5 as 1.
    leadernote::platform::OverrideDecimalSeparator(u'.');  // the texts must read back with from_chars
    Values();
    NumberTexts();
    // Takes the library's own flags out of argv; whatever remains is reported as unrecognized and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_FloatStr", "BM_ToChars15");
    reporter.PrintRatio("BM_StrToFloatZ", "BM_FromChars");
    benchmark::Shutdown();
    leadernote::platform::OverrideDecimalSeparator(0);
    return 0;
}
