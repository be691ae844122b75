// SinZ, CosZ, SinCosZ and Atan2Z against the C library's sin, cos and atan2,
// on drawing-sized angles (|x| < 100 radians) and on directions in all four
// quadrants. No goal beyond staying within a small factor of the library.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <leadernote/Trig.h>

namespace {

constexpr std::size_t kCount = 4096;

const std::vector<double>& Angles() {
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> d(-100.0, 100.0);
        std::vector<double> a(kCount);
        for (double& x : a) x = d(rng);
        return a;
    }();
    return v;
}

template <double (*F)(double)>
void Unary(benchmark::State& state) {
    const std::vector<double>& a = Angles();
    for (auto _ : state)
        for (double x : a) benchmark::DoNotOptimize(F(x));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

template <double (*F)(double, double)>
void Binary(benchmark::State& state) {
    const std::vector<double>& a = Angles();
    for (auto _ : state)
        for (std::size_t i = 0; i + 1 < kCount; ++i) benchmark::DoNotOptimize(F(a[i], a[i + 1]));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (kCount - 1)));
}

double LibSin(double x) { return std::sin(x); }
double LibCos(double x) { return std::cos(x); }
double LibAtan2(double y, double x) { return std::atan2(y, x); }
double BothZ(double x) {
    double s, c;
    SinCosZ(x, s, c);
    return s + c;
}

BENCHMARK(Unary<SinZ>);
BENCHMARK(Unary<LibSin>);
BENCHMARK(Unary<CosZ>);
BENCHMARK(Unary<LibCos>);
BENCHMARK(Unary<BothZ>);
BENCHMARK(Binary<Atan2Z>);
BENCHMARK(Binary<LibAtan2>);

}  // namespace

BENCHMARK_MAIN();
