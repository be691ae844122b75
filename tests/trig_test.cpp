// SinZ, CosZ, SinCosZ and Atan2Z: the correctly rounded value where it is
// known, the special cases, agreement with an accurate C library (glibc), and
// a checksum that the Linux and the Windows build must both reproduce.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>

namespace {

constexpr double kDeg = kDegreeFactor;  // the program's degree factor
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bit-for-bit equality; signed zeros differ, any NaN matches any NaN.
::testing::AssertionResult SameBits(double got, double want) {
    if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
    if (std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << got << " instead of " << want;
}

struct Case {
    const char* what;
    double got, want;
};

template <std::size_t N>
void Verify(const Case (&cases)[N]) {
    for (const Case& c : cases) EXPECT_TRUE(SameBits(c.got, c.want)) << c.what;
}

// Deterministic pseudo-random numbers (splitmix64).
struct Rng {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
    double Sym(double r) { return (2 * Unit() - 1) * r; }                  // (-r, r)
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    // A multiple of pi/2 moved by a few ulps.
    double NearQuarterTurn(int maxTurns) {
        const double base = Int(-4 * maxTurns, 4 * maxTurns) * (kPi / 2);
        return std::bit_cast<double>(std::bit_cast<uint64_t>(base) + static_cast<uint64_t>(Int(-1000, 1000)));
    }
    // (-2^e, 2^e) with e drawn from lo .. hi. The exponent is drawn first,
    // in a statement of its own: the order in which function arguments are
    // evaluated differs between compilers.
    double Scaled(int lo, int hi) {
        const int e = Int(lo, hi);
        return std::ldexp(Sym(1), e);
    }
    double Huge() { return Scaled(20, 1024); }
    double AnyMagnitude() { return Scaled(-80, 80); }
};

// Bits as an integer that orders the doubles: ulp distance = difference.
[[maybe_unused]] int64_t Ordered(double d) {
    const int64_t i = std::bit_cast<int64_t>(d);
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
}

TEST(Trig, CorrectlyRoundedValues) {
    const double hardest = 0x1.6ac5b262ca1ffp+849;  // closest double to a multiple of pi/2
    const double maxDouble = std::numeric_limits<double>::max();
    // clang-format off
    const Case cases[] = {
        {"cos pi/2", CosZ(kPi / 2), 6.123233995736766e-17},
        {"sin pi/2", SinZ(kPi / 2), 1},
        {"sin pi", SinZ(kPi), 1.2246467991473532e-16},
        {"cos pi", CosZ(kPi), -1},
        {"text direction x at 90", 10 * CosZ(90.0 / 180 * kPi), 6.123233995736766e-16},
        {"sin 30/180 pi", SinZ(30.0 / 180 * kPi), 0.49999999999999994},
        {"cos 30/180 pi", CosZ(30.0 / 180 * kPi), 0.8660254037844387},
        {"cos 270/180 pi", CosZ(270.0 / 180 * kPi), -1.8369701987210297e-16},
        {"sin 270/180 pi", SinZ(270.0 / 180 * kPi), -1},
        {"cos 90 deg", CosZ(90 * kDeg), 1.6155445744325867e-15},
        {"sin 90 deg", SinZ(90 * kDeg), 1},
        {"sin 180 deg", SinZ(180 * kDeg), 3.2310891488651735e-15},
        {"cos 180 deg", CosZ(180 * kDeg), -1},
        {"cos 270 deg", CosZ(270 * kDeg), -4.624589118372729e-15},
        {"sin 30 deg", SinZ(30 * kDeg), 0.49999999999999956},
        {"cos 30 deg", CosZ(30 * kDeg), 0.8660254037844389},
        {"sin 0.5", SinZ(0.5), 0.479425538604203},
        {"cos 1e-5", CosZ(1e-5), 0.99999999995},
        {"sin 1e-5", SinZ(1e-5), 9.999999999833334e-06},
        {"sin below 2^20", SinZ(0x1.fffffffffffffp+19), 0.3304931399118609},
        {"sin 2^20", SinZ(0x1p20), 0.3304931400217347},
        {"cos 2^20", CosZ(0x1p20), 0.943808393901312},
        {"sin 1e22", SinZ(1e22), -0.8522008497671888},
        {"cos 1e22", CosZ(1e22), 0.523214785395139},
        {"cos hardest", CosZ(hardest), -4.687165924254628e-19},
        {"sin max", SinZ(maxDouble), 0.004961954789184062},
        {"cos -max", CosZ(-maxDouble), -0.9999876894265599},
        {"atan2 1 1", Atan2Z(1, 1), 0.7853981633974483},
        {"atan2 1 -1", Atan2Z(1, -1), 2.356194490192345},
        {"atan2 -1 -1", Atan2Z(-1, -1), -2.356194490192345},
        {"atan2 20 30", Atan2Z(20, 30), 0.5880026035475675},
        {"atan2 -20 -30", Atan2Z(-20, -30), -2.5535900500422257},
        {"atan2 1 2", Atan2Z(1, 2), 0.4636476090008061},
        {"atan2 1e-300 1", Atan2Z(1e-300, 1), 1e-300},
        {"atan2 1e-310 1e10", Atan2Z(1e-310, 1e10), 1e-320},
        {"atan2 1 1e-300", Atan2Z(1, 1e-300), 1.5707963267948966},
        {"atan2 -1 -1e-300", Atan2Z(-1, -1e-300), -1.5707963267948966},
        {"atan2 3 -1e-17", Atan2Z(3, -1e-17), 1.5707963267948966},
        {"atan2 1e-20 -1", Atan2Z(1e-20, -1), 3.141592653589793},
    };
    // clang-format on
    Verify(cases);
}

TEST(Trig, SpecialValues) {
    // clang-format off
    const Case cases[] = {
        {"sin +0", SinZ(0.0), 0.0},
        {"sin -0", SinZ(-0.0), -0.0},
        {"cos -0", CosZ(-0.0), 1},
        {"sin tiny", SinZ(-1e-300), -1e-300},
        {"sin subnormal", SinZ(5e-324), 5e-324},
        {"sin nan", SinZ(kNaN), kNaN},
        {"cos nan", CosZ(kNaN), kNaN},
        {"sin inf", SinZ(kInf), kNaN},
        {"cos -inf", CosZ(-kInf), kNaN},
        {"atan2 +0 +0", Atan2Z(0.0, 0.0), 0.0},
        {"atan2 -0 +0", Atan2Z(-0.0, 0.0), -0.0},
        {"atan2 +0 -0", Atan2Z(0.0, -0.0), kPi},
        {"atan2 -0 -0", Atan2Z(-0.0, -0.0), -kPi},
        {"atan2 +0 -1", Atan2Z(0.0, -1), kPi},
        {"atan2 -0 -1", Atan2Z(-0.0, -1), -kPi},
        {"atan2 -0 1", Atan2Z(-0.0, 1), -0.0},
        {"atan2 1 +0", Atan2Z(1, 0.0), kPi / 2},
        {"atan2 -1 -0", Atan2Z(-1, -0.0), -kPi / 2},
        {"atan2 inf inf", Atan2Z(kInf, kInf), kPi / 4},
        {"atan2 -inf -inf", Atan2Z(-kInf, -kInf), -3 * kPi / 4},
        {"atan2 inf 1", Atan2Z(kInf, 1), kPi / 2},
        {"atan2 1 inf", Atan2Z(1, kInf), 0.0},
        {"atan2 -1 inf", Atan2Z(-1, kInf), -0.0},
        {"atan2 1 -inf", Atan2Z(1, -kInf), kPi},
        {"atan2 -1 -inf", Atan2Z(-1, -kInf), -kPi},
        {"atan2 nan 1", Atan2Z(kNaN, 1), kNaN},
        {"atan2 0 nan", Atan2Z(0, kNaN), kNaN},
    };
    // clang-format on
    Verify(cases);
}

// The tables step where the nearest point k/64 changes, at (k + 1/2)/64: sin
// and cos look up the reduced argument there, atan2 the ratio of the smaller
// to the larger argument. The random samples practically never land on a
// step, so one ulp either side of each step, and the step itself, are
// checked here against the long double value: within 1 ulp of it.
TEST(Trig, WithinOneUlpNextToTableSteps) {
    if (std::numeric_limits<long double>::digits <= 53) GTEST_SKIP() << "long double is no wider than double";
    const auto ulps = [](double got, long double want) {
        const long double ulp = std::ldexp(1.0L, std::ilogb(want) - 52);
        return static_cast<double>(std::fabs(got - want) / ulp);
    };
    const auto around = [](double step) {
        return std::array<double, 3>{std::nextafter(step, 0.0), step, std::nextafter(step, 1.0)};
    };
    for (int k = 0; (k + 0.5) / 64 < kPi / 4; ++k) {
        for (const double x : around((k + 0.5) / 64)) {
            const long double wx = x;
            EXPECT_LE(ulps(SinZ(x), std::sin(wx)), 1.0) << "sin " << std::hexfloat << x;
            EXPECT_LE(ulps(CosZ(x), std::cos(wx)), 1.0) << "cos " << std::hexfloat << x;
        }
    }
    // A ratio t taken as t / 1 and as (t * 3) / 3 (then the quotient has a
    // remainder), in the first quadrant, above the diagonal and beyond the
    // y axis.
    for (int j = 0; j < 64; ++j) {
        for (const double t : around((j + 0.5) / 64)) {
            for (const double d : {1.0, 3.0}) {
                const double n = t * d;
                for (const auto& [y, x] : {std::pair{n, d}, std::pair{d, n}, std::pair{n, -d}}) {
                    const long double want =
                        std::atan2(static_cast<long double>(y), static_cast<long double>(x));
                    EXPECT_LE(ulps(Atan2Z(y, x), want), 1.0) << "atan2 " << std::hexfloat << y << " " << x;
                }
            }
        }
    }
}

// Against the C library, where it is accurate (glibc; mingw-w64's sin and cos
// are not, which is why these functions exist). glibc itself misrounds a
// small fraction of arguments, so where the two differ a long double value
// must show that ours is not the farther one.
TEST(Trig, AgreesWithAnAccurateCLibrary) {
#if defined(_WIN32)
    GTEST_SKIP() << "the Windows C runtime is not a reference for sin, cos and atan2";
#else
    constexpr bool haveWide = std::numeric_limits<long double>::digits > 53;
    struct Tally {
        long total = 0, same = 0, fartherThanLib = 0;
        int64_t maxUlps = 0;
        double worstArg = 0;
        void Add(double ours, double lib, long double wide, double arg) {
            ++total;
            const int64_t d = std::llabs(Ordered(ours) - Ordered(lib));
            if (d == 0) {
                ++same;
                return;
            }
            if (d > maxUlps) {
                maxUlps = d;
                worstArg = arg;
            }
            if (haveWide && std::fabs(ours - wide) > std::fabs(lib - wide)) ++fartherThanLib;
        }
        void Check(const char* what) const {
            std::cout << "[ report   ] " << what << ": " << std::to_string(same) << " of "
                      << std::to_string(total) << " the same bits, max " << std::to_string(maxUlps)
                      << " ulp apart, " << std::to_string(fartherThanLib)
                      << " farther from the long double value\n";
            EXPECT_LE(maxUlps, 1) << what << std::hexfloat << ", argument " << worstArg;
            EXPECT_GE(same, total - total / 200) << what;  // at least 99.5 % identical
            EXPECT_EQ(fartherThanLib, 0) << what;
        }
    };
    const auto sinCos = [](const char* what, int n, auto arg) {
        Rng rng{static_cast<uint64_t>(n)};
        Tally t;
        for (int i = 0; i < n; ++i) {
            const double x = arg(rng);
            t.Add(SinZ(x), std::sin(x), std::sin(static_cast<long double>(x)), x);
            t.Add(CosZ(x), std::cos(x), std::cos(static_cast<long double>(x)), x);
        }
        t.Check(what);
    };
    sinCos("sin, cos |x| < 2 pi", 1000000, [](Rng& r) { return r.Sym(2 * kPi); });
    sinCos("sin, cos |x| < 100", 1000000, [](Rng& r) { return r.Sym(100); });
    sinCos("sin, cos near multiples of pi/2", 200000, [](Rng& r) { return r.NearQuarterTurn(1000); });
    sinCos("sin, cos |x| < 2^-20", 100000, [](Rng& r) { return r.Scaled(-60, -20); });
    sinCos("sin, cos 2^20 <= |x| < 2^1024", 200000, [](Rng& r) { return r.Huge(); });

    const auto atan2 = [](const char* what, int n, auto arg) {
        Rng rng{static_cast<uint64_t>(n) + 1};
        Tally t;
        for (int i = 0; i < n; ++i) {
            const double y = arg(rng), x = arg(rng);
            t.Add(Atan2Z(y, x), std::atan2(y, x),
                  std::atan2(static_cast<long double>(y), static_cast<long double>(x)), y);
        }
        t.Check(what);
    };
    atan2("atan2 |x|, |y| < 1", 1000000, [](Rng& r) { return r.Sym(1); });
    atan2("atan2 2^-80 .. 2^80", 500000, [](Rng& r) { return r.AnyMagnitude(); });
#endif
}

// The same bits on every platform: a checksum of the results over a fixed set
// of arguments, which the native and the Windows build must both reproduce.
TEST(Trig, ChecksumIsTheSameOnEveryPlatform) {
    uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the result bits
    const auto mix = [&hash](double v) {
        uint64_t b = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i, b >>= 8) hash = (hash ^ (b & 0xFF)) * 0x100000001B3ull;
    };
    Rng rng{2024};
    for (int i = 0; i < 200000; ++i) {
        double x;
        switch (i % 5) {
        case 0: x = rng.Sym(2 * kPi); break;
        case 1: x = rng.Sym(100); break;
        case 2: x = rng.NearQuarterTurn(100); break;
        case 3: x = rng.Int(-3600, 3600) * 0.1 * kDeg; break;
        default: x = rng.Huge(); break;
        }
        const double s = SinZ(x), c = CosZ(x);
        double s2, c2;
        SinCosZ(x, s2, c2);
        ASSERT_TRUE(SameBits(s2, s) && SameBits(c2, c)) << std::hexfloat << x;
        mix(s);
        mix(c);
        const bool wide = i % 2;
        const double y = wide ? rng.AnyMagnitude() : rng.Sym(1), xx = wide ? rng.AnyMagnitude() : rng.Sym(1);
        mix(Atan2Z(y, xx));
    }
    EXPECT_EQ(hash, 0x1E0E5124FD48E70Eull);
}

}  // namespace
