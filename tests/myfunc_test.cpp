// MyFunc: number text both ways, the written form of reals, geometry in
// degrees (checked through the written text), width estimate, slicing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// ASCII text of a UTF-16 text (non-ASCII units become '?'), for readable failures.
std::string A(const std::u16string& s) {
    std::string r;
    for (const char16_t c : s) r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return r;
}

// The written text of a real.
std::string F(double v) { return A(FloatStr(v)); }

// Same double, including the sign of zero.
bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// ---------------------------------------------------------------- StrToIntZ

void VerifyInt(const std::u16string& text, int32_t expected) {
    EXPECT_EQ(StrToIntZ(text), expected) << "text \"" << A(text) << "\"";
}

TEST(StrToIntZ, Table) {
    VerifyInt(u"", 0);
    VerifyInt(u"42", 42);
    VerifyInt(u" 42", 42);
    VerifyInt(u"   -42", -42);
    VerifyInt(u"42 ", 0);
    VerifyInt(u"+7", 7);
    VerifyInt(u"007", 7);
    VerifyInt(u"-0", 0);
    VerifyInt(u"2147483647", kMax);
    VerifyInt(u"2147483648", 0);
    VerifyInt(u"+2147483648", 0);
    VerifyInt(u"-2147483648", kMin);
    VerifyInt(u"-2147483649", 0);
    VerifyInt(u"-0000000002147483648", kMin);
    VerifyInt(u"99999999999999999999999", 0);
    VerifyInt(u"$1F", 31);
    VerifyInt(u"x1F", 31);
    VerifyInt(u"X1f", 31);
    VerifyInt(u"0x1F", 31);
    VerifyInt(u"0XaB", 171);
    VerifyInt(u"-$1F", -31);
    VerifyInt(u" +0x10", 16);
    VerifyInt(u"$FFFFFFFF", -1);
    VerifyInt(u"-$FFFFFFFF", 1);
    VerifyInt(u"$7FFFFFFF", kMax);
    VerifyInt(u"$80000000", kMin);
    VerifyInt(u"-$80000000", kMin);
    VerifyInt(u"$0000000000FF", 255);  // leading zeros do not count
    VerifyInt(u"$100000000", 0);       // nine digits
    VerifyInt(u"$123456789", 0);
    VerifyInt(u"1.0", 0);
    VerifyInt(u"1e3", 0);
    VerifyInt(u"   ", 0);
    VerifyInt(u"-", 0);
    VerifyInt(u"+", 0);
    VerifyInt(u"$", 0);
    VerifyInt(u"0x", 0);
    VerifyInt(u"- 5", 0);
    VerifyInt(u"--5", 0);
    VerifyInt(u"+-5", 0);
    VerifyInt(u"\t5", 0);
    VerifyInt(u"\u30005", 0);  // ideographic space is not a space here
    VerifyInt(u"\uFF15", 0);   // full-width digit
    VerifyInt(u"$1G", 0);
    VerifyInt(u"$1F ", 0);
    VerifyInt(u"0x-1", 0);
    VerifyInt(u"1$1", 0);
    VerifyInt(u"00x1", 0);
    VerifyInt(u"0$1", 0);
}

TEST(IntStr, Table) {
    EXPECT_EQ(A(IntStr(0)), "0");
    EXPECT_EQ(A(IntStr(42)), "42");
    EXPECT_EQ(A(IntStr(-42)), "-42");
    EXPECT_EQ(A(IntStr(kMax)), "2147483647");
    EXPECT_EQ(A(IntStr(kMin)), "-2147483648");
}

// -------------------------------------------------------------- StrToFloatZ

void VerifyFloat(const std::u16string& text, double expected) {
    const double got = StrToFloatZ(text);
    EXPECT_TRUE(Same(got, expected)) << "text \"" << A(text) << "\": got " << F(got) << " expected "
                                     << F(expected);
}

TEST(StrToFloatZ, Table) {
    VerifyFloat(u"", 0);
    VerifyFloat(u"2.5", 2.5);
    VerifyFloat(u" -0.5", -0.5);
    VerifyFloat(u"   +7", 7);
    VerifyFloat(u"1e3", 1000);
    VerifyFloat(u"1E+3", 1000);
    VerifyFloat(u"25e-1", 2.5);
    VerifyFloat(u"0.1", 0.1);
    VerifyFloat(u"5.", 5);
    VerifyFloat(u".5", 0.5);
    VerifyFloat(u"-.5", -0.5);
    VerifyFloat(u"5.e2", 500);
    VerifyFloat(u".5e1", 5);
    VerifyFloat(u"007.50", 7.5);
    VerifyFloat(u"-0", -0.0);
    VerifyFloat(u"123456789012345678901234567890", 1.2345678901234568e29);
    VerifyFloat(u"0.30000000000000001666", 0.30000000000000004);  // all digits count
    // Plain decimals on either side of the direct path's limits (2^53, 22 places, 19 digits).
    VerifyFloat(u"9007199254740992", 9007199254740992.0);
    VerifyFloat(u"9007199254740993", 9007199254740992.0);
    VerifyFloat(u"-900719925474099.3", -900719925474099.3);
    VerifyFloat(u"0.0000000000000000000001", 1e-22);
    VerifyFloat(u"0.00000000000000000000001", 1e-23);
    VerifyFloat(u"9999999999999999999", 1e19);
    VerifyFloat(u"99999999999999999999.5", 1e20);
    VerifyFloat(u"0000000000000000000000001.5", 1.5);
    VerifyFloat(u"1234.56789012345", 1234.56789012345);
    // Malformed or without digits: 0.
    VerifyFloat(u".", 0);
    VerifyFloat(u"-", 0);
    VerifyFloat(u"+", 0);
    VerifyFloat(u"-.", 0);
    VerifyFloat(u"e5", 0);
    VerifyFloat(u"   ", 0);
    VerifyFloat(u"1,5", 0);
    VerifyFloat(u"1 000", 0);
    VerifyFloat(u"2.5 ", 0);
    VerifyFloat(u"\t2.5", 0);
    VerifyFloat(u"\u30002.5", 0);
    VerifyFloat(u"\uFF12", 0);
    VerifyFloat(u"1.2.3", 0);
    VerifyFloat(u"1:34", 0);  // ':' follows '9': four units that are not all digits
    VerifyFloat(u"1e", 0);
    VerifyFloat(u"1e+", 0);
    VerifyFloat(u"1e-", 0);
    VerifyFloat(u"1e3.5", 0);
    VerifyFloat(u"1e 3", 0);
    VerifyFloat(u"1d3", 0);
    VerifyFloat(u"--1", 0);
    VerifyFloat(u"- 1", 0);
    VerifyFloat(u"0x10", 0);
    VerifyFloat(u"inf", 0);
    VerifyFloat(u"INF", 0);
    VerifyFloat(u"nan", 0);
    // Beyond the range of a double: infinity above, zero below.
    VerifyFloat(u"1.7976931348623157e308", DBL_MAX);
    VerifyFloat(u"1.8e308", kInf);
    VerifyFloat(u"-1e400", -kInf);
    VerifyFloat(u"1000e306", kInf);
    VerifyFloat(u"1e99999999999999999999", kInf);
    VerifyFloat(u"0.0000001e310", 1e303);
    VerifyFloat(u"2.5e-324", 4.9406564584124654e-324);
    VerifyFloat(u"2e-324", 0);
    VerifyFloat(u"1e-400", 0);
    VerifyFloat(u"-1e-400", -0.0);
    VerifyFloat(u"0.01e-322", 0);
    VerifyFloat(u"1e-99999999999999999999", 0);
    VerifyFloat(u"0e99999999999999999999", 0);
}

TEST(StrToFloatZ, PlainDecimalsReadAsTheCharconvReader) {
    // Digit strings of 1 to 20 digits with the point anywhere: the same double
    // as std::from_chars, whichever path reads them.
    std::mt19937_64 rng(99);
    for (int i = 0; i < 200000; ++i) {
        const int n = 1 + static_cast<int>(rng() % 20);
        std::string text;
        for (int k = 0; k < n; ++k) text += static_cast<char>('0' + rng() % 10);
        if (rng() % 4) text.insert(rng() % (text.size() + 1), 1, '.');
        if (text == ".") continue;
        double want = 0;
        std::from_chars(text.data(), text.data() + text.size(), want);
        ASSERT_EQ(StrToFloatZ(std::u16string(text.begin(), text.end())), want) << text;
    }
}

// Text given as bytes reads as the same text given as UTF-16 units, with the
// number rules' every turn in the mix (runs of digits of each length, points,
// signs, exponents, spaces, hexadecimal forms, bytes from 0x80 up).
TEST(StrToFloatZ, BytesReadAsTheirUnits) {
    static constexpr char kAlphabet[] = "0123456789000000000011111.....--++eEx$ABFf \x80\xE3\xFF";
    std::mt19937_64 rng(7);
    for (int i = 0; i < 300000; ++i) {
        const int n = static_cast<int>(rng() % 26);
        std::string text;
        for (int k = 0; k < n; ++k) text += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        std::u16string units;
        for (const char c : text) units += static_cast<char16_t>(static_cast<unsigned char>(c));
        const double a = StrToFloatZ(std::string_view(text)), b = StrToFloatZ(units);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text;
        ASSERT_EQ(StrToIntZ(std::string_view(text)), StrToIntZ(units)) << text;
    }
}

// A token's bytes read together with the buffer that holds them (the
// reader's way, which looks at up to 32 bytes from the token on) give the
// value of the same text as UTF-16 units, bit for bit: texts of one to
// seventeen characters after the sign, the point anywhere or twice, values
// around 2^53, whatever bytes follow the text; and with no room after the
// text at all.
TEST(StrToFloatZ, TokensInTheirBufferReadAsTheirUnits) {
    auto check = [](const std::string& text, const std::string& after) {
        std::u16string units;
        for (const char c : text) units += static_cast<char16_t>(static_cast<unsigned char>(c));
        const double want = StrToFloatZ(units);
        const std::string buffer = text + after;
        const std::string_view token(buffer.data(), text.size());
        for (const char* readable : {buffer.data() + buffer.size(), buffer.data() + text.size()}) {
            const double got = StrToFloatZ(token, readable);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text << " before " << after;
        }
    };
    // clang-format off
    const std::string cases[] = {
        "0", "-0", "-0.0", "5", "-5", ".5", "-.5", "5.", "-5.", ".", "-.", "-", "", "--1", "+1", " 1", "1 ",
        "1.2.3", "..1", "1..", "12.5", "-1234.56789012345", "1234.56789012345", "0.123456789012345",
        "-0.123456789012345", "12345678.1234567", "1234567.12345678", "123456789012.345", "9999999999999999",
        "999999999999999.9", "9.999999999999999", ".999999999999999", "9007199254740992", "9007199254740993",
        "-9007199254740993", "900719925474099.3", "900719925474099.2", "90071992547409.93", "0000000000000001",
        "0000000000000000.5", "1e3", "1E3", "1x", "x1", "1\x80", "12345678901234567", "1234567890123456.",
    };
    const std::string afters[] = {std::string(40, '7'), std::string(40, '.'), std::string(40, ' '),
                                  std::string(40, '\0'), "-" + std::string(39, '9')};
    // clang-format on
    for (const std::string& text : cases)
        for (const std::string& after : afters) check(text, after);

    static constexpr char kAlphabet[] = "01234567890123456789..-";
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const int n = static_cast<int>(rng() % 19);
        std::string text = rng() % 2 ? "-" : "";
        for (int k = 0; k < n; ++k) text += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        std::string after;
        for (int k = static_cast<int>(rng() % 40); k > 0; --k)
            after += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        check(text, after);
    }
}

TEST(StrToFloatZ, LongText) {
    // Longer than any number we write; still read exactly.
    VerifyFloat(u"0." + std::u16string(300, u'0') + u"1e300", 1e-1);
    VerifyFloat(u"1" + std::u16string(300, u'0'), 1e300);
    VerifyFloat(u"1" + std::u16string(300, u'0') + u"x", 0);
    // Out of range either way, whatever the sign of the written exponent.
    VerifyFloat(u"0." + std::u16string(400, u'0') + u"1e10", 0);
    VerifyFloat(u"-1" + std::u16string(400, u'0') + u"e-10", -kInf);
}

// ------------------------------------------- checked forms: is the text a number?

TEST(StrToIntChecked, Table) {
    struct Case {
        std::u16string text;
        std::optional<int32_t> want;
    };
    const Case cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"-42", -42},
        {u"+7", 7},
        {u"007", 7},
        {u"-0", 0},
        {u"2147483647", kMax},
        {u"-2147483648", kMin},
        {u"", {}},
        {u"-", {}},
        {u"+", {}},
        {u"2147483648", {}},
        {u"-2147483649", {}},
        {u"99999999999999999999999", {}},
        // What StrToIntZ reads but is no decimal number, and what it turns into 0.
        {u" 42", {}},
        {u"42 ", {}},
        {u"$1F", {}},
        {u"x1F", {}},
        {u"0x1F", {}},
        {u"A-3", {}},
        {u"1.0", {}},
        {u"1e3", {}},
        {u"\uFF11", {}},
        {u"1\u3000", {}},
        {u"--1", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToIntChecked(c.text), c.want) << "text \"" << A(c.text) << "\"";
        // Where it gives a number, it is the one the never-failing form reads.
        if (c.want) { EXPECT_EQ(StrToIntZ(c.text), *c.want) << A(c.text); }
    }
}

TEST(StrToFloatChecked, Table) {
    struct Case {
        std::u16string text;
        std::optional<double> want;
    };
    const Case cases[] = {
        {u"0", 0.0},
        {u"-0", -0.0},
        {u"12", 12.0},
        {u"2.5", 2.5},
        {u".5", 0.5},
        {u"5.", 5.0},
        {u"+1.5", 1.5},
        {u"-1.5", -1.5},
        {u"1e3", 1000.0},
        {u"1E-5", 1e-5},
        {u"2.5e+2", 250.0},
        {u"1e-400", 0.0},
        {u"1.7976931348623157e308", DBL_MAX},
        // Malformed: StrToFloatZ gives 0 for each.
        {u"", {}},
        {u".", {}},
        {u"-", {}},
        {u"+.", {}},
        {u"e5", {}},
        {u"1e", {}},
        {u"1e+", {}},
        {u"A-3", {}},
        {u"3A", {}},
        {u"1,5", {}},
        {u"1.2.3", {}},
        {u" 1", {}},
        {u"1 ", {}},
        {u"0x10", {}},
        {u"--1", {}},
        {u"\uFF11", {}},
        {u"inf", {}},
        {u"nan", {}},
        // Beyond a double.
        {u"1e999", {}},
        {u"-1e999", {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = StrToFloatChecked(c.text);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << "text \"" << A(c.text) << "\"";
        if (!got) continue;
        EXPECT_TRUE(Same(*got, *c.want)) << A(c.text) << ": " << *got;
        EXPECT_TRUE(Same(*got, StrToFloatZ(c.text))) << A(c.text);
    }
    // A long text is still one number.
    EXPECT_EQ(StrToFloatChecked(u"1" + std::u16string(300, u'0')), 1e300);
    EXPECT_FALSE(StrToFloatChecked(u"1" + std::u16string(300, u'0') + u"x"));
}

// ----------------------------------------------------------------- FloatStr

void VerifyText(double v, const char* expected) { EXPECT_EQ(F(v), expected) << "value " << v; }

TEST(FloatStr, Table) {
    VerifyText(0.5, "0.5");
    VerifyText(12, "12");
    VerifyText(-2.25, "-2.25");
    VerifyText(0.1, "0.1");
    VerifyText(100, "100");
    VerifyText(123.456, "123.456");
    VerifyText(1.0 / 3, "0.333333333333333");
    VerifyText(2.0 / 3, "0.666666666666667");
    VerifyText(-2.0 / 3, "-0.666666666666667");
    VerifyText(0.123456789012345678, "0.123456789012346");
    VerifyText(12345678901234.5, "12345678901234.5");
    VerifyText(0.125, "0.125");
    VerifyText(-1234567.5, "-1234567.5");
    VerifyText(999999999999.875, "999999999999.875");
    VerifyText(1e12, "1000000000000");
    VerifyText(1000000000000.125, "1000000000000.12");  // a multiple of 1/8 with 16 digits
    VerifyText(0.0, "0");
    VerifyText(-0.0, "0");
    VerifyText(kInf, "INF");
    VerifyText(-kInf, "-INF");
    VerifyText(kNaN, "NAN");
    VerifyText(-kNaN, "NAN");
    // Small end: fixed down to 0.0001, exponent form below.
    VerifyText(0.001, "0.001");
    VerifyText(0.00099999999999999995, "0.001");
    VerifyText(0.000999999999999999, "0.000999999999999999");
    VerifyText(0.0001, "0.0001");
    VerifyText(-0.0001, "-0.0001");
    VerifyText(0.00012345678901234567, "0.000123456789012346");
    VerifyText(0.00009999999999999999, "0.0001");  // carry into the fixed range
    VerifyText(0.0000999999999999999, "9.99999999999999E-5");
    VerifyText(0.00001, "1E-5");
    VerifyText(0.000015, "1.5E-5");
    VerifyText(-0.000015, "-1.5E-5");
    VerifyText(6.123233995736766e-16, "6.12323399573677E-16");
    VerifyText(1e-100, "1E-100");
    VerifyText(2.2250738585072014e-308, "2.2250738585072E-308");
    VerifyText(4.9406564584124654e-324, "4.94065645841247E-324");
    // Large end: fixed below 10^15, exponent form from there.
    VerifyText(1e14, "100000000000000");
    VerifyText(123456789012345, "123456789012345");
    VerifyText(999999999999999, "999999999999999");
    VerifyText(-999999999999999, "-999999999999999");
    VerifyText(9.999999999999999e14, "1E15");  // carry into the exponent form
    VerifyText(1e15, "1E15");
    VerifyText(1234567890123456, "1.23456789012346E15");
    VerifyText(-1e16, "-1E16");
    VerifyText(1.5e300, "1.5E300");
    VerifyText(DBL_MAX, "1.79769313486232E308");
    // Rounding carries across a power of ten.
    VerifyText(9.9999999999999995, "10");
    VerifyText(0.9999999999999999, "1");
    VerifyText(99999999999999.99, "100000000000000");
    VerifyText(-0.99999999999999995, "-1");
}

TEST(FloatStr, ReadsBackToTheSameText) {
    // Every written text reads back to a value that writes the same text:
    // catches misplaced zeros, separators and exponents over all magnitudes.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> expo(-40, 40);
    for (int i = 0; i < 20000; ++i) {
        double v = mant(rng) * std::pow(10.0, expo(rng));
        if (i % 2) v = -v;
        if (i % 7 == 0) v = std::round(v);
        const std::u16string s = FloatStr(v);
        const double back = StrToFloatZ(s);
        ASSERT_EQ(A(FloatStr(back)), A(s)) << "value " << v;
        ASSERT_LE(std::fabs(back - v), std::fabs(v) * 5e-15) << A(s);
    }
}

TEST(FloatStr, DigitsAreTheValueRoundedTo15) {
    // Whatever path makes the digits (short texts for values read from 15
    // digits, the rounding for the rest, subnormals included), they are the
    // value rounded to 15 significant digits: the same double reads back as
    // from std::to_chars with 14 digits after the point.
    std::mt19937_64 rng(777);
    std::uniform_int_distribution<int> digits(1, 17);
    for (int i = 0; i < 200000; ++i) {
        double v;
        const uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        if (i % 10 == 0) v = (i / 10 % 1000) * std::numeric_limits<double>::denorm_min();  // short subnormals
        else if (i % 2) {  // a value as a host file gives it: a few significant digits
            char buf[40];
            const auto r =
                std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits(rng) - 1);
            std::from_chars(buf, r.ptr, v);
        }
        char ref[40];
        const auto r = std::to_chars(ref, ref + sizeof ref, v, std::chars_format::scientific, 14);
        double want = 0;
        if (std::from_chars(ref, r.ptr, want).ec != std::errc()) continue;  // rounds past the largest double
        ASSERT_EQ(StrToFloatZ(FloatStr(v)), want) << A(FloatStr(v)) << " " << std::string(ref, r.ptr);
    }
}

TEST(FloatStr, ShortValuesInTheFixedRangeAreTheirShortestText) {
    // Values on a decimal grid (r / 10^k, as drawings mostly hold) and values
    // of a few significant digits: where their shortest text has at most 15
    // significant digits and lies in the fixed range, FloatStr writes exactly
    // that text, whichever path makes it.
    std::mt19937_64 rng(4242);
    std::uniform_int_distribution<int> places(0, 9), digits(1, 16);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        double v;
        if (i % 2) {
            const auto r = static_cast<double>(rng() % (i % 4 == 1 ? 100000 : 1000000000000000));
            v = r / std::pow(10.0, places(rng));
        } else {
            char buf[40];
            const double x =
                std::ldexp(static_cast<double>(rng() >> 11), -53) * std::pow(10.0, digits(rng) - 6);
            const auto r =
                std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits(rng) - 1);
            std::from_chars(buf, r.ptr, v);
        }
        if (i % 3 == 0) v = -v;
        char sci[40], fixed[400];
        const char* const e =
            std::find(sci, std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr, 'e');
        const long sig = e - sci - (v < 0) - (e - sci > 1 + (v < 0));
        if (sig > 15 || !(std::fabs(v) >= 1e-4 && std::fabs(v) < 1e15)) continue;
        const auto f = std::to_chars(fixed, fixed + sizeof fixed, v, std::chars_format::fixed);
        ASSERT_EQ(F(v), std::string(fixed, f.ptr)) << "value " << v;
        ++checked;
    }
    EXPECT_GT(checked, 100000);
}

// Switches the decimal separator for one test and restores the user's setting.
class FloatStrSeparator : public ::testing::Test {
protected:
    void SetUp() override { leadernote::platform::OverrideDecimalSeparator(u','); }
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }
};

TEST_F(FloatStrSeparator, WritesTheUsersSeparator) {
    VerifyText(0.5, "0,5");
    VerifyText(-2.25, "-2,25");
    VerifyText(12, "12");
    VerifyText(0.000015, "1,5E-5");
    VerifyText(1e15, "1E15");
    VerifyText(1234567890123456, "1,23456789012346E15");
}

TEST_F(FloatStrSeparator, ReadingStillTakesThePoint) {
    VerifyFloat(u"2.5", 2.5);
    VerifyFloat(u"2,5", 0);
}

// The ASCII writer of the records against the text one: the same characters
// for every kind of value and separator, nothing written beyond its 32 bytes,
// and nothing at all when the separator is not ASCII.
TEST(FloatStrAscii, SameAsTheText) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  kInf,
                                  -kInf,
                                  kNaN,
                                  0.5,
                                  -2.25,
                                  12,
                                  1e15,
                                  9.999999999999999e14,
                                  0.0001,
                                  0.00009999999999999999,
                                  1e-5,
                                  -1234567890123456.0,
                                  DBL_MAX,
                                  4.9406564584124654e-324,
                                  -0.000123456789012346,
                                  123456789012345,
                                  99999999999999.99,
                                  1000000000000.125,
                                  1.0 / 3};
    std::mt19937_64 rng(4242);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(static_cast<double>(static_cast<int64_t>(bits % 2000000) - 1000000) /
                         8);                                               // the grid
        values.push_back(static_cast<double>(bits % 100000000) / 1000.0);  // three places
        values.push_back(std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 120) - 110));
    }
    for (const char16_t sep : {u'.', u','}) {
        leadernote::platform::OverrideDecimalSeparator(sep);
        for (const double v : values) {
            char out[48];
            std::memset(out, '#', sizeof out);
            const char* const end = FloatStrAsciiTo(out, v);
            ASSERT_NE(end, nullptr);
            ASSERT_EQ(std::string(static_cast<const char*>(out), end), F(v)) << "value " << v;
            ASSERT_EQ(std::string(out + 32, 16), std::string(16, '#')) << "value " << v;
        }
    }
    leadernote::platform::OverrideDecimalSeparator(u'\u066B');  // a separator beyond ASCII
    char out[32];
    EXPECT_EQ(FloatStrAsciiTo(out, 0.5), nullptr);
    EXPECT_EQ(FloatStr(0.5), u"0\u066B5");
    leadernote::platform::OverrideDecimalSeparator(0);
}

// ----------------------------------------------------------------- geometry

TEST(VecAngle, WrittenDirections) {
    EXPECT_EQ(F(VecAngleDeg(1, 0)), "0");
    EXPECT_EQ(F(VecAngleDeg(1, 1)), "45");
    EXPECT_EQ(F(VecAngleDeg(1, -1)), "315");
    EXPECT_EQ(F(VecAngleDeg(0, 1)), "90.0000000000001");
    EXPECT_EQ(F(VecAngleDeg(-1, 0)), "180");
    EXPECT_EQ(F(VecAngleDeg(0, -1)), "270");
    EXPECT_EQ(F(VecAngleDeg(30, 20)), "33.6900675259798");
    // The 15-digit constants show in the last bits.
    EXPECT_EQ(VecAngleDeg(-1, 0), 180.00000000000017);
    EXPECT_EQ(VecAngleDeg(0, -1), 269.99999999999989);
    EXPECT_EQ(F(VecAngleRad(-1, 0)), "3.14159265358979");
    EXPECT_EQ(F(VecAngleRad(0, -1)), "4.71238898038468");
    EXPECT_EQ(F(VecAngleRad(1, -1e-9)), "6.28318530617958");  // full turn 6.28318530717958
    EXPECT_EQ(VecAngleRad(-1, -0.0), VecAngleRad(-1, 0.0));   // a negative zero is zero
}

TEST(VecAngle, ZeroVectorAndNearZeroDirections) {
    EXPECT_EQ(VecAngleDeg(0, 0), 0);
    EXPECT_EQ(VecAngleDeg(9.9e-15, -9.9e-15), 0);
    EXPECT_EQ(VecAngleDeg(-9.9e-15, 0), 0);
    EXPECT_EQ(VecAngleDeg(-1e-14, 0), 180.00000000000017);  // 1e-14 is not below the bound
    EXPECT_EQ(VecAngleRad(1, -1e-11), 0);                   // not almost a full turn
    EXPECT_EQ(VecAngleRad(1, 1e-11), 0);
}

TEST(RotatePoint, WrittenResults) {
    auto text = [](std::pair<double, double> p) { return F(p.first) + " " + F(p.second); };
    EXPECT_EQ(text(RotatePoint(11, 20, 10, 20, 90)), "10 21");
    EXPECT_EQ(text(RotatePoint(11, 20, 10, 20, -90)), "10 19");
    EXPECT_EQ(text(RotatePoint(10, 21, 10, 20, 90)), "9 20");
    EXPECT_EQ(text(RotatePoint(1, 0, 0, 0, 90)), "1.61554457443259E-15 1");  // degree factor of 15 digits
    EXPECT_EQ(text(RotatePoint(5, 5, 5, 5, 33)), "5 5");
    // Text origin of a left-hand leader at 30 degrees: (-w, distance) turned.
    const auto [ox, oy] = RotatePoint(-10.5, 0.5, 0, 0, 30);
    EXPECT_EQ(F(130 + ox) + " " + F(70 + oy), "120.656733260263 65.1830127018922");
}

// Within one unit in the last place of the true value (x is exact as written).
void VerifySinCos(double x, double sine, double cosine) {
    auto ulps = [](double got, double want) {
        if (got == want) return 0.0;
        return std::fabs(got - want) / std::fabs(std::nextafter(want, 2 * want) - want);
    };
    EXPECT_LE(ulps(SinZ(x), sine), 1) << "sin " << x << " = " << F(SinZ(x));
    EXPECT_LE(ulps(CosZ(x), cosine), 1) << "cos " << x << " = " << F(CosZ(x));
}

TEST(SinCos, AccurateNearMultiplesOfPiHalf) {
    VerifySinCos(0, 0, 1);
    VerifySinCos(1e-300, 1e-300, 1);
    VerifySinCos(0.75, 0.6816387600233341, 0.7316888688738209);
    VerifySinCos(90 * kDegreeFactor, 1, 1.6155445744325867e-15);
    VerifySinCos(-90 * kDegreeFactor, -1, 1.6155445744325867e-15);
    VerifySinCos(180 * kDegreeFactor, 3.2310891488651735e-15, -1);
    VerifySinCos(270 * kDegreeFactor, -1, -4.624589118372729e-15);
    VerifySinCos(360 * kDegreeFactor, -6.462178297730347e-15, 1);
    VerifySinCos(30 * kDegreeFactor, 0.49999999999999956, 0.8660254037844389);
    VerifySinCos(45 * kDegreeFactor, 0.7071067811865469, 0.7071067811865481);
    VerifySinCos(1e5 * kDegreeFactor, -0.984807753012533, 0.17364817766508756);
    VerifySinCos(1.5707963267948966, 1, 6.123233995736766e-17);
    VerifySinCos(3.141592653589793, 1.2246467991473532e-16, -1);
    VerifySinCos(2.356194490192345, 0.7071067811865476, -0.7071067811865475);
    VerifySinCos(314.1592653589793, 1.964386723728472e-15, 1);
    VerifySinCos(157079.63267948964, -1.6980326998151097e-11, 1);
    VerifySinCos(1600000, -0.5414010921983009, 0.8407644482056118);
}

TEST(Geometry, PointDistAndSameReal) {
    EXPECT_EQ(PointDist(0, 0, 3, 4), 5);
    EXPECT_EQ(PointDist(-1, -2, 2, 2), 5);
    EXPECT_EQ(PointDist(7, 7, 7, 7), 0);
    EXPECT_TRUE(SameReal(1, 1));
    EXPECT_TRUE(SameReal(0, 1e-10));
    EXPECT_TRUE(SameReal(0, -1e-10));
    EXPECT_FALSE(SameReal(0, 1.0000001e-10));
    EXPECT_FALSE(SameReal(kNaN, kNaN));
}

// -------------------------------------------------------------- text width

TEST(TextWidthEst, Table) {
    struct Case {
        std::u16string text;
        double expected;  // width 3, spacing 0.5
    };
    // clang-format off
    const Case cases[] = {
        {u"", 0},
        {u"AB", 3.5},
        {u"\u6CE8\u8A18", 7},                  // two kanji
        {u"AB\u6CE8\u8A18", 10.5},
        {u"\uFF71", 1.75},                     // half-width katakana
        {u"\U0001F600", 3.5},                  // surrogate pair: one character
        {u"\xD83D" u"A", 5.25},                // lone high surrogate, then a letter
        {u"\xDE00", 3.5},                      // lone low surrogate
        {u"\xDE00\xD83D", 7},                  // low before high: two lone units
        {u"\xD83D\xD83D\xDE00", 7},            // lone high, then a pair
        {u" ", 1.75},
        {u"\u3000", 3.5},                      // ideographic space
        {u"~\x7F", 5.25},                      // DEL is not half-width
        {u"\t", 3.5},
        {u"\uFF61\uFF9F\uFF60\uFFA0", 10.5},   // half, half, full, full
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(TextWidthEst(c.text, 3, 0.5), c.expected) << "text \"" << A(c.text) << "\"";
    // The spacing follows the last character too.
    EXPECT_EQ(TextWidthEst(u"\u4E00\u4E00\u4E00", 2, 1), 9);
}

// --------------------------------------------------------- character classes

TEST(IsHalfWidth, Bounds) {
    struct Case {
        char16_t c;
        bool half;
    };
    // clang-format off
    const Case cases[] = {
        {0x001F, false}, {0x0020, true},  {0x007E, true},  {0x007F, false}, {0x00A0, false},
        {0x3042, false}, {0xFF60, false}, {0xFF61, true},  {0xFF9F, true},  {0xFFA0, false},
        {0xD83D, false}, {0x0000, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(IsHalfWidth(c.c), c.half) << std::hex << int(c.c);
        EXPECT_EQ(IsHalfWidth(std::u16string(1, c.c)), c.half) << std::hex << int(c.c);
    }
    EXPECT_FALSE(IsHalfWidth(std::u16string()));
}

TEST(SurrogateKind, Bounds) {
    EXPECT_EQ(SurrogateKind(u'\xD7FF'), 0);
    EXPECT_EQ(SurrogateKind(u'\xD800'), 1);
    EXPECT_EQ(SurrogateKind(u'\xDBFF'), 1);
    EXPECT_EQ(SurrogateKind(u'\xDC00'), 2);
    EXPECT_EQ(SurrogateKind(u'\xDFFF'), 2);
    EXPECT_EQ(SurrogateKind(u'\xE000'), 0);
    EXPECT_EQ(SurrogateKind(u'A'), 0);
    EXPECT_EQ(SurrogateKind(u"\U0001F600"), 1);  // the first unit decides
    EXPECT_EQ(SurrogateKind(u"\xDC00"
                            u"A"),
              2);
    EXPECT_EQ(SurrogateKind(u"A\xD800"), 0);
}

// ------------------------------------------------------------------ slicing

TEST(Slicing, Table) {
    EXPECT_EQ(StrLen(u""), 0);
    EXPECT_EQ(StrLen(u"abc"), 3);
    EXPECT_EQ(StrLen(u"\U0001F600"), 2);  // code units
    EXPECT_EQ(A(StrChar(u"abc", 0)), "a");
    EXPECT_EQ(A(StrChar(u"abc", 2)), "c");

    EXPECT_EQ(StrPos0(u"b", u"abc"), 1);
    EXPECT_EQ(StrPos0(u"a", u"abc"), 0);
    EXPECT_EQ(StrPos0(u"bc", u"abcbc"), 1);
    EXPECT_EQ(StrPos0(u"x", u"abc"), -1);
    EXPECT_EQ(StrPos0(u"abcd", u"abc"), -1);
    EXPECT_EQ(StrPos0(u"", u"abc"), -1);
    EXPECT_EQ(StrPos0(u"a", u""), -1);
    EXPECT_EQ(StrPos0(u"", u""), -1);

    EXPECT_EQ(A(StrFrom(u"abcdef", 4)), "ef");
    EXPECT_EQ(A(StrFrom(u"abcdef", 0)), "abcdef");
    EXPECT_EQ(A(StrFrom(u"abcdef", -3)), "abcdef");
    EXPECT_EQ(A(StrFrom(u"abcdef", 5)), "f");
    EXPECT_EQ(A(StrFrom(u"abcdef", 6)), "");
    EXPECT_EQ(A(StrFrom(u"abcdef", 100)), "");

    EXPECT_EQ(A(StrMid(u"abcdef", 2, 3)), "cde");
    EXPECT_EQ(A(StrMid(u"abcdef", -2, 3)), "abc");  // the count is not shortened
    EXPECT_EQ(A(StrMid(u"abcdef", 4, 10)), "ef");
    EXPECT_EQ(A(StrMid(u"abcdef", 0, kMax)), "abcdef");
    EXPECT_EQ(A(StrMid(u"abcdef", 5, 1)), "f");
    EXPECT_EQ(A(StrMid(u"abcdef", 6, 1)), "");
    EXPECT_EQ(A(StrMid(u"abcdef", 1, 0)), "");
    EXPECT_EQ(A(StrMid(u"abcdef", 1, -1)), "");
    EXPECT_EQ(A(StrMid(u"", 0, 1)), "");
}

TEST(StripSpaces, Table) {
    EXPECT_EQ(StripSpaces(u" \u3000\t \u3000"), u"");
    EXPECT_EQ(StripSpaces(u" a\u3000b "), u"ab");
    EXPECT_EQ(StripSpaces(u"\r\na\x01\x1F"
                          u"b\x7F"),
              u"ab\x7F");                                                   // DEL stays
    EXPECT_EQ(StripSpaces(u"\u3042 \u3044\u00A0"), u"\u3042\u3044\u00A0");  // no-break space stays
    EXPECT_EQ(StripSpaces(u""), u"");
}

// ----------------------------------------------------------- files, keys, colour

TEST(Files, ExistAndDelete) {
    EXPECT_FALSE(FileExistsZ(u""));
    EXPECT_FALSE(DeleteFileZ(u""));

    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::filesystem::path file = dir / "leadernote_myfunc_test.tmp";
    std::filesystem::remove(file);
    { std::ofstream(file) << "x"; }
    const std::u16string name = file.u16string();
    EXPECT_TRUE(FileExistsZ(name));
    EXPECT_TRUE(DeleteFileZ(name));
    EXPECT_FALSE(FileExistsZ(name));
    EXPECT_FALSE(DeleteFileZ(name));
    EXPECT_FALSE(FileExistsZ(dir.u16string()));  // a folder is not a file
}

TEST(EscPressed, FollowsTheKeyState) {
    leadernote::platform::SetEscapeKeyHook([] { return true; });
    EXPECT_TRUE(EscPressed());
    leadernote::platform::SetEscapeKeyHook([] { return false; });
    EXPECT_FALSE(EscPressed());
    leadernote::platform::SetEscapeKeyHook(nullptr);
}

TEST(MakeRGB, Table) {
    EXPECT_EQ(MakeRGB(255, 0, 0), 255);
    EXPECT_EQ(MakeRGB(0, 255, 0), 65280);
    EXPECT_EQ(MakeRGB(0, 0, 255), 16711680);
    EXPECT_EQ(MakeRGB(255, 255, 255), 16777215);
    EXPECT_EQ(MakeRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(MakeRGB(256, 0, 0), 256);    // spills into green
    EXPECT_EQ(MakeRGB(0, 256, 0), 65536);  // spills into blue
    EXPECT_EQ(MakeRGB(0, 0, 256), 16777216);
    EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
    EXPECT_EQ(MakeRGB(0, 0, -1), -65536);
    EXPECT_EQ(MakeRGB(0, 0, 32768), kMin);  // wraps at 32 bits
}

}  // namespace
