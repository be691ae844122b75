// The plain-decimal fast path of StrToFloatZ(text, readable), inline so that
// a caller's numbers (the reader's four coordinates of a line) cost no call
// and their divisions can overlap. Private to the library: MyFunc.cpp and the
// reader include it; the rule lives here alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <leadernote/MyFunc.h>

// The SSE2 branch (every x86-64); a build with LEADERNOTE_SCALAR_ONLY
// compiles the scalar one in its place.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64)) && !defined(LEADERNOTE_SCALAR_ONLY)
#define LN_PLAIN_DECIMAL_SSE2 1
#include <emmintrin.h>
#endif

namespace leadernote::plain_decimal {

// The powers of ten from 10^-4 to 10^22: kPow10[n] is 10^n, n from -4. From
// 10^0 on, these are the ones that doubles hold exactly.
inline constexpr double kPowersOfTen[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                                          1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                          1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr const double* kPow10 = kPowersOfTen + 4;

// The digits of a plain decimal of len (1 to 16) characters at p, 32 bytes
// readable from p on: m, the digits as a whole number (the point left out),
// and frac, the digits after the point; false for any other text (a byte
// that is no digit, more than one point, a point alone).
#ifdef LN_PLAIN_DECIMAL_SSE2
// The value of the sixteen digit lanes of x (values 0 to 9, the first the
// most significant): pairs, fours and eights of lanes summed by multiplication.
inline std::uint64_t ValueOfSixteen(__m128i x) {
    const __m128i pairs = _mm_add_epi16(
        _mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)), _mm_srli_epi16(x, 8));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // 100 * first + second
    const __m128i eights =
        _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(eights, eights)));
    return high * 100000000 + low;
}
// x moved up by `bytes` (0 to 16) lanes, zeros coming in below: two shifts
// of the 64-bit halves and one across them; a count of 64 or more gives 0.
inline __m128i MoveUp(__m128i x, int bytes) {
    const int bits = 8 * bytes;
    const __m128i across = _mm_slli_si128(x, 8);  // the low half in the high one
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi64(x, _mm_cvtsi32_si128(bits)),
                                     _mm_srl_epi64(across, _mm_cvtsi32_si128(64 - bits))),
                        _mm_sll_epi64(across, _mm_cvtsi32_si128(bits - 64)));
}
// The lanes of the last n (0 to 16) digits.
struct LastLanes {
    alignas(16) std::uint8_t mask[17][16];
    constexpr LastLanes() : mask{} {
        for (int n = 0; n <= 16; ++n)
            for (int i = 16 - n; i < 16; ++i) mask[n][i] = 0xFF;
    }
};
inline constexpr LastLanes kLastLanes{};

inline bool PlainDigits(const char* p, std::size_t len, std::uint64_t& m, int& frac) {
    const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_subs_epu8(x, _mm_set1_epi8(9)), _mm_setzero_si128());
    const std::uint32_t bad =
        ~static_cast<std::uint32_t>(_mm_movemask_epi8(digit)) & ((std::uint32_t{1} << len) - 1);
    const auto point = static_cast<std::size_t>(std::countr_zero(bad | std::uint32_t{1} << len));
    const bool hasPoint = point != len;
    if (!(((bad & (bad - 1)) == 0) & ((point == len) | ((p[point] == '.') & (len > 1))))) return false;
    frac = static_cast<int>(len - point) - hasPoint;
    // The digits (the point and the bytes after the text zeroed) moved up to
    // end in the last lane; those before the point one lane further, over
    // the point's place (none without a point).
    const __m128i all = MoveUp(_mm_and_si128(x, digit), static_cast<int>(16 - len));
    const __m128i after =
        _mm_load_si128(reinterpret_cast<const __m128i*>(kLastLanes.mask[hasPoint ? frac : 16]));
    m = ValueOfSixteen(
        _mm_or_si128(_mm_and_si128(after, all), _mm_slli_si128(_mm_andnot_si128(after, all), 1)));
    return true;
}
#else
// Bytes as the lanes of a 64-bit word, p[0] the lowest. The ASCII digits XOR
// '0' are their values (no carry or borrow between lanes); every other byte
// then is 10 or more.
inline std::uint64_t DigitLanes(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w ^ 0x3030303030303030ull;
}
// 0x80 in each lane of x (from DigitLanes) that holds no digit: exact lane by
// lane, since the sum of a lane's low seven bits and 0x76 stays in the lane.
inline std::uint64_t NonDigitLanes(std::uint64_t x) {
    return (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
}
// The value of the c (at most 8) digits in the first c lanes of x, the first
// digit the most significant: moved to the top lanes, the lanes below become
// leading zeros (none of x is left for c = 0: two shifts, each below 64).
inline std::uint64_t ValueOfLanes(std::uint64_t x, int c) {
    const int shift = 4 * (8 - c);
    x = (x << shift) << shift;
    const std::uint64_t pairs = ((x * 10) + (x >> 8)) & 0x00FF00FF00FF00FFull;
    const std::uint64_t quads = ((pairs * 100) + (pairs >> 16)) & 0x0000FFFF0000FFFFull;
    return ((quads * 10000) + (quads >> 32)) & 0xFFFFFFFFull;
}
// The value of the c (at most 16) digits at p, with the same steps for every
// c (no branch that the lengths of the numbers would make hard to predict);
// reads up to p + 16.
inline std::uint64_t ValueOfDigits(const char* p, int c) {
    const int high = c > 8 ? c - 8 : 0;
    return ValueOfLanes(DigitLanes(p), high) * 100000000 + ValueOfLanes(DigitLanes(p + high), c - high);
}

inline constexpr std::uint64_t kWholePow10[] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull};

inline bool PlainDigits(const char* p, std::size_t len, std::uint64_t& m, int& frac) {
    const std::uint64_t x0 = DigitLanes(p), x1 = DigitLanes(p + 8);
    // Bit i set when byte i of the text holds no digit (the lanes' top bits
    // gathered by one multiplication); no branch on len.
    constexpr std::uint64_t kGather = 0x0102040810204080ull;
    const auto lanes0 = static_cast<std::uint32_t>(((NonDigitLanes(x0) >> 7) * kGather) >> 56);
    const auto lanes1 = static_cast<std::uint32_t>(((NonDigitLanes(x1) >> 7) * kGather) >> 56);
    const std::uint32_t bad = (lanes0 | lanes1 << 8) & ((std::uint32_t{1} << len) - 1);
    // The first of them is the point (len: none); there is no other.
    const auto point = static_cast<std::size_t>(std::countr_zero(bad | std::uint32_t{1} << len));
    if (!(((bad & (bad - 1)) == 0) & ((point == len) | ((p[point] == '.') & (len > 1))))) return false;
    const int whole = static_cast<int>(point);
    frac = static_cast<int>(len - point) - (point != len);
    // The whole part has eight digits at most but for rare numbers.
    const std::uint64_t wholeValue =
        whole <= 8 ? ValueOfLanes(DigitLanes(p), whole) : ValueOfDigits(p, whole);
    m = wholeValue * kWholePow10[frac] + ValueOfDigits(p + whole + 1, frac);
    return true;
}
#endif

// StrToFloatZ(s, readable): see MyFunc.h.
inline double FloatOfToken(std::string_view s, const char* readable) {
    // "-1234.56789012345", "12.5", "3": an optional "-", then at most 16
    // digits and points, looked at a register (or two words) at a time, with
    // no branch per character nor on the length. With one point at most and
    // m <= 2^53, the value is m / 10^frac, the one exact division that
    // FloatOfText's plain decimals make on the same operands; anything else
    // goes FloatOfText's way.
    if constexpr (std::endian::native == std::endian::little) {
        const char* p = s.data();
        std::size_t len = s.size();
        // The sign taken without a branch: half of all coordinates are negative.
        const bool neg = len != 0 && *p == '-';
        p += neg;
        len -= neg;
        std::uint64_t m = 0;
        int frac = 0;
        if (len != 0 && len <= 16 && readable - p >= 32 && PlainDigits(p, len, m, frac) &&
            m <= (std::uint64_t{1} << 53)) {
            const double v = static_cast<double>(m) / kPow10[frac];
            const auto sign = static_cast<std::uint64_t>(neg) << 63;
#ifdef LN_PLAIN_DECIMAL_SSE2
            // The sign set in the register that holds the quotient: moving it
            // out and back would wait for the division twice.
            return _mm_cvtsd_f64(
                _mm_xor_pd(_mm_set_sd(v), _mm_castsi128_pd(_mm_cvtsi64_si128(static_cast<long long>(sign)))));
#else
            return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | sign);
#endif
        }
    }
    return ::StrToFloatZ(s);
}

}  // namespace leadernote::plain_decimal
