// MyFunc: see MyFunc.h. Number text is produced and parsed by the digit code
// here, which hands what its short paths do not take to std::to_chars and
// std::from_chars; never with the locale-dependent C functions.
#include <leadernote/MyFunc.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include <leadernote/Platform.h>
#include <leadernote/Trig.h>

#include "PlainDecimal.h"

namespace {

template <typename Ch>
constexpr bool IsDigit(Ch c) {
    return c >= Ch('0') && c <= Ch('9');
}

// kPow10[n] is 10^n, n from -4 to 22 (exact from 10^0 on).
using leadernote::plain_decimal::kPow10;

// The value of the four digits at p (UTF-16 units or ASCII bytes), or more
// than 9999 when one of them is not a digit. Four at a time where the
// processor is little-endian.
template <typename Ch>
std::uint32_t FourDigits(const Ch* p) {
    if constexpr (std::endian::native == std::endian::little && sizeof(Ch) == 2) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        // Each unit lies in '0'..'9' when neither subtracting '0' nor adding
        // 0x46 (which takes ':' and above to 0x80) leaves a bit at or above 0x80.
        const std::uint64_t d = w - 0x0030003000300030ull;
        if (((d | (w + 0x0046004600460046ull)) & 0xFF80FF80FF80FF80ull) != 0) return 10000;
        const std::uint64_t pairs = ((d * 10) + (d >> 16)) & 0x0000FFFF0000FFFFull;  // d0d1, d2d3
        return static_cast<std::uint32_t>(((pairs * 100) + (pairs >> 32)) & 0xFFFFFFFFull);
    } else if constexpr (std::endian::native == std::endian::little && sizeof(Ch) == 1) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        // The same test on bytes: the lowest byte that is not a digit sets bit
        // 7 of its own lane in one of the two (bytes from 0x80 up included),
        // whatever a borrow or carry does to the lanes above it.
        const std::uint32_t d = w - 0x30303030u;
        if (((d | (w + 0x46464646u)) & 0x80808080u) != 0) return 10000;
        const std::uint32_t pairs = ((d * 10) + (d >> 8)) & 0x00FF00FFu;  // d0d1, d2d3
        return ((pairs * 100) + (pairs >> 16)) & 0xFFFFu;
    } else {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!IsDigit(p[i])) return 10000;
            v = v * 10 + static_cast<std::uint32_t>(p[i] - u'0');
        }
        return v;
    }
}

// The value of the eight ASCII digits at p, or more than 99999999 when one
// of them is not a digit (the test of FourDigits on eight bytes).
inline std::uint64_t EightDigits(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t d = w - 0x3030303030303030ull;
        if (((d | (w + 0x4646464646464646ull)) & 0x8080808080808080ull) != 0) return 100000000;
        const std::uint64_t pairs = ((d * 10) + (d >> 8)) & 0x00FF00FF00FF00FFull;       // two digits each
        const std::uint64_t quads = ((pairs * 100) + (pairs >> 16)) & 0x0000FFFF0000FFFFull;  // four
        return ((quads * 10000) + (quads >> 32)) & 0xFFFFFFFFull;
    } else {
        const std::uint64_t hi = FourDigits(p), lo = FourDigits(p + 4);
        return hi > 9999 || lo > 9999 ? 100000000 : hi * 10000 + lo;
    }
}

}  // namespace

// --- text and numbers ---

namespace {

// StrToIntZ() of [p, end): UTF-16 units, or bytes that each stand for one character.
template <typename Ch>
int32_t IntOfText(const Ch* p, const Ch* const end) {
    while (p != end && *p == u' ') ++p;
    bool neg = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        neg = *p == u'-';
        ++p;
    }
    if (p == end) return 0;

    bool hex = false;
    if (*p == u'$' || *p == u'x' || *p == u'X') {
        hex = true;
        ++p;
    } else if (*p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
        hex = true;
        p += 2;
    }
    if (p == end) return 0;  // a sign or prefix without digits

    if (hex) {
        // Up to eight significant digits: the 32-bit pattern; leading zeros are free.
        uint32_t v = 0;
        int significant = 0;
        for (; p != end; ++p) {
            const int d = HexDigitValue(*p);
            if (d < 0) return 0;
            if (significant > 0 || d != 0) {
                if (++significant > 8) return 0;
            }
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // Two's complement pattern, negated in unsigned arithmetic (no overflow).
        return static_cast<int32_t>(neg ? 0u - v : v);
    }

    // Decimal: the magnitude may reach 2^31 only when negative.
    const uint64_t limit = neg ? 2147483648ull : 2147483647ull;
    uint64_t v = 0;
    for (; p != end; ++p) {
        if (!IsDigit(*p)) return 0;
        v = v * 10 + static_cast<uint64_t>(*p - u'0');
        if (v > limit) return 0;
    }
    return static_cast<int32_t>(neg ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
}

}  // namespace

int32_t StrToIntZ(std::u16string_view s) { return IntOfText(s.data(), s.data() + s.size()); }
int32_t StrToIntZ(std::string_view s) { return IntOfText(s.data(), s.data() + s.size()); }

std::optional<int32_t> StrToIntChecked(std::u16string_view s) {
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    bool neg = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        neg = *p == u'-';
        ++p;
    }
    if (p == end) return std::nullopt;  // empty, or a sign alone
    const uint64_t limit = neg ? 2147483648ull : 2147483647ull;
    uint64_t v = 0;
    for (; p != end; ++p) {
        if (!IsDigit(*p)) return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(*p - u'0');
        if (v > limit) return std::nullopt;
    }
    return static_cast<int32_t>(neg ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
}

std::u16string IntStr(int32_t v) {
    char buf[16];
    const char* const end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::u16string(static_cast<const char*>(buf), end);
}

namespace {

// StrToFloatZ() of [p, end): UTF-16 units, or bytes that each stand for one character.
template <typename Ch>
double FloatOfText(const Ch* p, const Ch* const end) {
    while (p != end && *p == u' ') ++p;
    bool neg = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        neg = *p == u'-';
        ++p;
        if (p == end) return 0;  // a sign with nothing after it
    }

    // Plain decimals ("-12.5", "1234.56789012345"), nearly every number of a
    // host file: when the digits (19 at most) make a whole number m <= 2^53
    // and the point stands at most 22 places from the end, m / 10^k is one
    // correctly rounded operation on exact operands, the value the general
    // path gives.
    {
        std::uint64_t m = 0;  // wraps past 19 digits, which then go the general way
        const Ch* q = p;
        auto run = [&m, &q, end] {  // a run of digits into m; how many
            // In locals, so that the loops keep them in registers.
            const Ch* r = q;
            std::uint64_t v = m;
            if constexpr (sizeof(Ch) == 1) {
                for (std::uint64_t eight; end - r >= 8 && (eight = EightDigits(r)) <= 99999999; r += 8)
                    v = v * 100000000 + eight;
            }
            for (std::uint32_t four; end - r >= 4 && (four = FourDigits(r)) <= 9999; r += 4)
                v = v * 10000 + four;
            for (; r != end && IsDigit(*r); ++r) v = v * 10 + static_cast<unsigned>(*r - u'0');
            const int count = static_cast<int>(r - q);
            q = r;
            m = v;
            return count;
        };
        const int whole = run();
        int frac = 0;
        if (q != end && *q == u'.') {
            ++q;
            frac = run();
        }
        if (q == end && whole + frac > 0 && whole + frac <= 19 && m <= (std::uint64_t{1} << 53) &&
            frac <= 22) {
            const double v = static_cast<double>(m) / kPow10[frac];
            return neg ? -v : v;
        }
    }

    // Validate the grammar on the UTF-16 text and copy it to ASCII on the way
    // (the sign stays out: it is applied afterwards).
    const Ch* const mant = p;
    const std::size_t n = static_cast<std::size_t>(end - mant);
    char local[128];
    std::string heap;
    char* buf = local;
    if (n > sizeof local) {
        heap.resize(n);
        buf = heap.data();
    }
    char* o = buf;
    while (p != end && IsDigit(*p)) *o++ = static_cast<char>(*p++);
    const int intDigits = static_cast<int>(o - buf);
    bool point = false;
    if (p != end && *p == u'.') {
        point = true;
        *o++ = '.';
        ++p;
        while (p != end && IsDigit(*p)) *o++ = static_cast<char>(*p++);
    }
    const Ch* const mantEnd = p;
    const bool hasDigits = o - buf > (point ? 1 : 0);
    const Ch* expo = end;
    if (p != end && (*p == u'e' || *p == u'E')) {
        expo = p;
        *o++ = 'e';
        ++p;
        if (p != end && (*p == u'+' || *p == u'-')) *o++ = static_cast<char>(*p++);
        const Ch* const expDigits = p;
        while (p != end && IsDigit(*p)) *o++ = static_cast<char>(*p++);
        if (p == expDigits) return 0;  // the exponent needs at least one digit
    }
    if (p != end) return 0;
    if (!hasDigits) return 0;  // a lone "." and the like

    double v = 0;
    const auto r = std::from_chars(buf, o, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: rounds to infinity when the decimal
        // exponent is positive, to zero when it is negative.
        const Ch* first = mant;
        while (first != mantEnd && (*first == u'0' || *first == u'.')) ++first;
        long long e = 0;
        if (first - mant < intDigits) e = intDigits - (first - mant) - 1;
        else e = -(first - mant - intDigits);  // first digit after the point: -1, -2, ...
        if (expo != end) {
            const Ch* q = expo + 1;
            const bool eneg = *q == u'-';
            if (*q == u'+' || *q == u'-') ++q;
            long long x = 0;
            for (; q != end; ++q)
                if (x < 1000000) x = x * 10 + (*q - u'0');
            e += eneg ? -x : x;
        }
        v = e > 0 ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc() || r.ptr != o) {
        return 0;  // not reached for text that passed the grammar
    }
    return neg ? -v : v;
}

}  // namespace

double StrToFloatZ(std::u16string_view s) { return FloatOfText(s.data(), s.data() + s.size()); }
double StrToFloatZ(std::string_view s) { return FloatOfText(s.data(), s.data() + s.size()); }

double StrToFloatZ(std::string_view s, const char* readable) {
    return leadernote::plain_decimal::FloatOfToken(s, readable);
}

std::optional<double> StrToFloatChecked(std::u16string_view s) {
    // The grammar of StrToFloatZ without its leading spaces; its value.
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    if (p != end && (*p == u'+' || *p == u'-')) ++p;
    const char16_t* const digits = p;
    while (p != end && IsDigit(*p)) ++p;
    bool any = p != digits;
    if (p != end && *p == u'.') {
        const char16_t* const frac = ++p;
        while (p != end && IsDigit(*p)) ++p;
        any = any || p != frac;
    }
    if (!any) return std::nullopt;
    if (p != end && (*p == u'e' || *p == u'E')) {
        ++p;
        if (p != end && (*p == u'+' || *p == u'-')) ++p;
        const char16_t* const expDigits = p;
        while (p != end && IsDigit(*p)) ++p;
        if (p == expDigits) return std::nullopt;
    }
    if (p != end) return std::nullopt;
    const double v = StrToFloatZ(s);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {
// Numbers of at most 15 significant digits in the fixed range (0.0001 <= |v|
// < 10^15), nearly every number of a drawing, written without a general
// conversion: with k the places after the point that 15 significant digits
// reach, r = |v| * 10^k rounded is a whole number below 10^15, and when r /
// 10^k gives |v| back, the text of r with the point k places from its end
// reads back as v. No other text of 15 or fewer significant digits does (two
// such texts lie further apart than a double's precision), so these are the
// digits the general path finds. Null for any other v. Ch is char16_t for
// the text, char for its ASCII bytes.
template <typename Ch>
Ch* PutShortNumber(Ch* o, double v, Ch sep) {
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15)) return nullptr;
    int k;
    std::uint64_t r;
    if (const double eighths = a * 8;
        a < 1e12 && static_cast<double>(static_cast<std::uint64_t>(eighths)) == eighths) {
        // Multiples of 1/8 (whole numbers, halves, quarters: a drawing's grid)
        // are exactly r / 1000 for a whole r below 10^15.
        k = 3;
        r = static_cast<std::uint64_t>(eighths) * 125;
    } else {
        // a lies in [10^(e-1), 10^e): e from -3 to 15, k = 15 - e from 0 to 18.
        // From the binary exponent, floor(e2 * log10(2)) + 1 is e or one less.
        const int e2 = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
        int e = ((e2 * 78913) >> 18) + 1;  // 78913 / 2^18 = log10(2) to six places
        if (a >= kPow10[e]) ++e;
        k = 15 - e;
        const double scaled = a * kPow10[k];
        if (!(scaled < 1e15)) return nullptr;
        r = static_cast<std::uint64_t>(scaled + 0.5);
        if (static_cast<double>(r) / kPow10[k] != a) return nullptr;
    }

    // No zeros at the end of the fraction: up to 15 of them go, 8, 4, 2, 1 at a time.
    auto strip = [&r, &k](std::uint64_t p, int n) {
        if (k >= n && r % p == 0) {
            r /= p;
            k -= n;
        }
    };
    strip(100000000, 8);
    strip(10000, 4);
    strip(100, 2);
    strip(10, 1);
    // The digits of r, two at a time from the end.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    Ch d[32] = {};  // the digits end at d + 16
    Ch* first = d + 16;
    for (; r >= 100; r /= 100) {
        const auto pair = static_cast<std::size_t>(r % 100) * 2;
        first -= 2;
        first[0] = static_cast<Ch>(kPairs[pair]);
        first[1] = static_cast<Ch>(kPairs[pair + 1]);
    }
    if (r >= 10) {
        first -= 2;
        first[0] = static_cast<Ch>(kPairs[r * 2]);
        first[1] = static_cast<Ch>(kPairs[r * 2 + 1]);
    } else {
        *--first = static_cast<Ch>('0' + r);
    }
    const int len = static_cast<int>(d + 16 - first);
    if (v < 0) *o++ = '-';
    const int whole = len - k;  // digits before the point
    // A number has few digits, fewer than a call to a general copy is worth:
    // bytes go as one fixed block of 16, which may write past the end
    // returned (up to 32 bytes from the start in all), units one at a time.
    auto copy = [&o](const Ch* from, int n) {
        if constexpr (sizeof(Ch) == 1) {
            std::memcpy(o, from, 16);
            o += n;
        } else {
            for (int i = 0; i < n; ++i) *o++ = from[i];
        }
    };
    if (whole <= 0) *o++ = '0';
    else copy(first, whole);
    if (k > 0) {
        *o++ = sep;
        for (int i = whole; i < 0; ++i) *o++ = '0';
        copy(first + std::max(whole, 0), len - std::max(whole, 0));
    }
    return o;
}

// FloatStrTo() for either kind of unit (the separator is given as a unit of
// that kind).
template <typename Ch>
Ch* PutFloat(Ch* o, double v, Ch sep) {
    auto put = [&o](std::string_view t) {
        for (char c : t) *o++ = static_cast<Ch>(c);
        return o;
    };
    if (std::isnan(v)) return put("NAN");
    if (std::isinf(v)) return put(v < 0 ? "-INF" : "INF");
    if (v == 0) return put("0");  // negative zero too
    const double a = std::fabs(v);
    const bool fixedRange = a >= 1e-4 && a < 1e15;
    if (fixedRange)
        if (Ch* end = PutShortNumber(o, v, sep)) return end;

    // The shortest text that reads back as v, "[-]d[.ddd]e[+-]xx": when it
    // has at most 15 significant digits and v is a normal number, they are v
    // rounded to 15 digits (v lies within half an ulp of them, far less than
    // half a step of the 15-digit grid). Else 15 significant digits, rounded.
    // In the fixed range PutShortNumber has taken every v of 15 or fewer.
    char sci[40];
    const char* sciEnd = nullptr;
    const bool neg = v < 0;
    if (!fixedRange) {
        const char* const shortEnd =
            std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
        const char* const ePos = std::find(static_cast<const char*>(sci), shortEnd, 'e');
        const long shortestDigits = ePos - sci - (neg ? 1 : 0) - (ePos - sci > (neg ? 2 : 1) ? 1 : 0);
        if (shortestDigits <= 15 && a >= std::numeric_limits<double>::min()) sciEnd = shortEnd;
    }
    if (!sciEnd) sciEnd = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14).ptr;
    const char* q = sci + (neg ? 1 : 0);
    char digits[15];
    int nd = 0;
    for (; *q != 'e'; ++q)
        if (*q != '.') digits[nd++] = *q;
    ++q;  // 'e'
    const bool expNeg = *q++ == '-';
    if (*q == '+') ++q;
    int x = 0;
    while (q != sciEnd) x = x * 10 + (*q++ - '0');
    if (expNeg) x = -x;

    while (nd > 1 && digits[nd - 1] == '0') --nd;
    const int e = x + 1;  // value = 0.d1d2... * 10^e

    if (neg) *o++ = '-';
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            *o++ = '0';
            *o++ = sep;
            for (int i = 0; i < -e; ++i) *o++ = '0';
            for (int i = 0; i < nd; ++i) *o++ = static_cast<Ch>(digits[i]);
        } else {
            for (int i = 0; i < e; ++i) *o++ = static_cast<Ch>(i < nd ? digits[i] : '0');
            if (nd > e) {
                *o++ = sep;
                for (int i = e; i < nd; ++i) *o++ = static_cast<Ch>(digits[i]);
            }
        }
    } else {
        *o++ = static_cast<Ch>(digits[0]);
        if (nd > 1) {
            *o++ = sep;
            for (int i = 1; i < nd; ++i) *o++ = static_cast<Ch>(digits[i]);
        }
        *o++ = 'E';
        if (x < 0) *o++ = '-';
        char eb[8];
        const char* const ebEnd = std::to_chars(eb, eb + sizeof eb, x < 0 ? -x : x).ptr;
        for (const char* c = eb; c != ebEnd; ++c) *o++ = static_cast<Ch>(*c);
    }
    return o;
}
}  // namespace

char16_t* FloatStrTo(char16_t* o, double v) {
    return PutFloat(o, v, leadernote::platform::DecimalSeparator());
}

char* FloatStrAsciiTo(char* o, double v) {
    const char16_t sep = leadernote::platform::DecimalSeparator();
    if (sep >= 0x80) return nullptr;
    return PutFloat(o, v, static_cast<char>(sep));
}

std::u16string FloatStr(double v) {
    char16_t out[32];
    return std::u16string(out, FloatStrTo(out, v));
}

// --- geometry ---

std::pair<double, double> RotatePoint(double px, double py, double cx, double cy, double angle) {
    const double a = angle * kDegreeFactor;
    double s, c;
    SinCosZ(a, s, c);
    const double rx = cx + c * (px - cx) - s * (py - cy);
    const double ry = cy + s * (px - cx) + c * (py - cy);
    return {rx, ry};
}

double VecAngleRad(double dx, double dy) {
    if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14) return 0;
    // dy + 0.0 turns a negative zero into +0: for a vector along -x the arc
    // tangent would give -pi, a full turn less than the pi of +0.
    double a = Atan2Z(dy + 0.0, dx);
    if (SameReal(a, 0)) return 0;
    if (a < 0) a = a + kFullTurn;
    return a;
}

double VecAngleDeg(double dx, double dy) { return VecAngleRad(dx, dy) / kDegreeFactor; }

double PointDist(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

double TextWidthEst(const std::u16string& s, double w, double d) {
    double sum = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (IsHalfWidth(c)) {
            sum = sum + w / 2;
            sum = sum + d / 2;
        } else {
            // A surrogate pair is one character.
            if (SurrogateKind(c) == 1 && i + 1 < n && SurrogateKind(s[i + 1]) == 2) ++i;
            sum = sum + w;
            sum = sum + d;
        }
    }
    return sum;
}

bool SameReal(double a, double b) { return std::fabs(a - b) <= 1e-10; }

// --- character classes and slicing ---

int32_t StrLen(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

std::u16string StrChar(const std::u16string& s, int32_t index) {
    return std::u16string(1, s[static_cast<std::size_t>(index)]);
}

int32_t StrPos0(const std::u16string& sub, const std::u16string& s) {
    if (sub.empty() || s.empty()) return -1;
    const std::size_t pos = s.find(sub);
    return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

std::u16string StrFrom(const std::u16string& s, int32_t index) {
    if (index < 0) return s;
    if (static_cast<std::size_t>(index) >= s.size()) return {};
    return s.substr(static_cast<std::size_t>(index));
}

std::u16string StrMid(const std::u16string& s, int32_t index, int32_t count) {
    if (index < 0) index = 0;
    if (count <= 0 || static_cast<std::size_t>(index) >= s.size()) return {};
    return s.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

std::u16string StripSpaces(const std::u16string& s) {
    std::u16string r;
    r.reserve(s.size());
    for (const char16_t c : s)
        if (c > u' ' && c != u'\u3000') r.push_back(c);
    return r;
}

// Compared as texts by code units between the one-unit bounds " ".."~" and
// "｡".."ﾟ": for a one-unit text that is the code-unit range test.
bool IsHalfWidth(const std::u16string& c) {
    return (c >= u" " && c <= u"~") || (c >= u"\uFF61" && c <= u"\uFF9F");
}

bool IsHalfWidth(char16_t c) { return (c >= 0x0020 && c <= 0x007E) || (c >= 0xFF61 && c <= 0xFF9F); }

int SurrogateKind(const std::u16string& c) { return SurrogateKind(c[0]); }

int SurrogateKind(char16_t c) {
    if (c >= 0xD800 && c <= 0xDBFF) return 1;
    if (c >= 0xDC00 && c <= 0xDFFF) return 2;
    return 0;
}

// --- files, keyboard, colour ---

bool FileExistsZ(const std::u16string& fn) { return !fn.empty() && leadernote::platform::FileExists(fn); }

bool DeleteFileZ(const std::u16string& fn) { return !fn.empty() && leadernote::platform::RemoveFile(fn); }

bool EscPressed() { return leadernote::platform::EscapeKeyDown(); }

int32_t MakeRGB(int32_t r, int32_t g, int32_t b) {
    // Components spill into each other; wraps modulo 2^32 instead of overflowing.
    const uint32_t v =
        static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b) * 65536u;
    return static_cast<int32_t>(v);
}
