// libFuzzer target: the number conversions of MyFunc.
//
// 1. The input as UTF-16 text (two bytes per unit, little-endian) into
//    StrToIntZ and StrToFloatZ: no crash, no undefined behaviour, never NaN;
//    IntStr reads back as the same integer; a text that StrToIntZ takes as a
//    decimal integer gives the same value through StrToFloatZ. The checked
//    forms StrToIntChecked and StrToFloatChecked agree with them.
// 2. The first eight bytes as a double x. For finite x, FloatStr(x) must read
//    back as x to 15 significant digits, exactly in this sense: let D be x
//    rounded to 15 significant decimal digits (to_chars, round half to even
//    on the exact binary value). StrToFloatZ(FloatStr(x)) must be the double
//    nearest to D (round to nearest), that is
//      - D itself read by from_chars, subnormals included;
//      - +-infinity when D lies beyond DBL_MAX by half a unit or more, which
//        happens for |x| >= 1.797693134862315e308 (D = 1.79769313486232e308);
//      - never 0: the smallest subnormal has a 15-digit text that reads back.
//    A finite result must in turn give the same 15 digits D.
// 3. The bytes before the first '|' as a token, the rest as the bytes after
//    it in its buffer: StrToFloatZ of the token read with its buffer gives
//    the value of the same bytes as UTF-16 units, bit for bit.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>

namespace {

// x to 15 significant digits: "[-]d.ddddddddddddddde[+-]x".
std::string Digits15(double x) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    FUZZ_CHECK(r.ec == std::errc());
    return std::string(buf, r.ptr);
}

// The double nearest to the decimal text d, with overflow to infinity.
double Nearest(const std::string& d) {
    double v = 0;
    const auto r = std::from_chars(d.data(), d.data() + d.size(), v, std::chars_format::scientific);
    if (r.ec == std::errc::result_out_of_range) {
        // Only overflow can happen here (see above); its sign is the text's.
        const std::size_t e = d.find('e');
        FUZZ_CHECK(e != std::string::npos && d[e + 1] == '+');
        return d[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    FUZZ_CHECK(r.ec == std::errc() && r.ptr == d.data() + d.size());
    return v;
}

bool HasHexPrefix(const std::u16string& s) { return s.find_first_of(u"$xX") != std::u16string::npos; }

void CheckText(const std::u16string& s) {
    const int32_t i = StrToIntZ(s);
    const double f = StrToFloatZ(s);
    FUZZ_CHECK(!std::isnan(f));
    FUZZ_CHECK(StrToIntZ(IntStr(i)) == i);
    if (i != 0 && !HasHexPrefix(s)) FUZZ_CHECK(f == static_cast<double>(i));
    // The checked forms: a number only where the never-failing form reads the
    // same one; a text without leading spaces that it reads as non-zero is one.
    const std::optional<int32_t> ci = StrToIntChecked(s);
    if (ci) FUZZ_CHECK(*ci == i && !HasHexPrefix(s) && (s.empty() || s[0] != u' '));
    else if (i != 0 && !HasHexPrefix(s) && s[0] != u' ') FUZZ_CHECK(false);
    const std::optional<double> cf = StrToFloatChecked(s);
    if (cf) FUZZ_CHECK(std::isfinite(*cf) && *cf == f && std::signbit(*cf) == std::signbit(f));
    else if (f != 0 && std::isfinite(f) && s[0] != u' ') FUZZ_CHECK(false);
}

void CheckRoundTrip(double x) {
    if (!std::isfinite(x)) return;
    const std::u16string text = FloatStr(x);
    FUZZ_CHECK(!text.empty() && text.size() <= 22);
    for (char16_t c : text) FUZZ_CHECK((c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'E');
    const double y = StrToFloatZ(text);
    if (x == 0) {
        FUZZ_CHECK(y == 0);
        return;
    }
    const std::string d = Digits15(x);
    const double want = Nearest(d);
    FUZZ_CHECK(y == want);
    FUZZ_CHECK(std::signbit(y) == std::signbit(x));
    if (std::isfinite(y)) FUZZ_CHECK(Digits15(y) == d);
    else FUZZ_CHECK(std::fabs(x) >= 1.797693134862315e308);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    leadernote::platform::OverrideDecimalSeparator(u'.');  // the reading side always takes "."
    return 0;
}

// The input's bytes up to the first '|' as a token, the rest as the bytes
// after it in its buffer: read with the buffer (as the reader does), the
// token gives the value of its bytes as UTF-16 units, bit for bit.
void CheckBytes(const uint8_t* data, std::size_t size) {
    const std::string buffer(reinterpret_cast<const char*>(data), size);
    const std::size_t bar = std::min(buffer.find('|'), size);
    const std::string_view token(buffer.data(), bar);
    std::u16string units;
    for (const char c : token) units += static_cast<char16_t>(static_cast<unsigned char>(c));
    const double want = StrToFloatZ(units), got = StrToFloatZ(token, buffer.data() + size);
    FUZZ_CHECK(std::memcmp(&want, &got, sizeof got) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::u16string s(size / 2, u'\0');
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = static_cast<char16_t>(data[2 * k] | (data[2 * k + 1] << 8));
    CheckText(s);
    CheckBytes(data, size);

    if (size >= 8) {
        double x;
        std::memcpy(&x, data, sizeof x);
        CheckRoundTrip(x);
        CheckRoundTrip(-x);
    }
    return 0;
}
