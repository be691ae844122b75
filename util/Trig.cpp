// Trig: see Trig.h.
//
// sin and cos. First x = n * pi/2 + r, with r kept as a double-double
// (hi + lo) and |r| <= pi/4 or a hair more:
// - below 2^20, n * pi/2 is subtracted in four parts: three of 33 bits, so
//   that n times each is exact for n < 2^20, and a fourth of 53 bits; pi/2 is
//   thus carried to about 152 bits, enough for the closest approaches of a
//   double to a multiple of pi/2 in that range;
// - above, x * 2/pi is formed in integer arithmetic from a window of 192 bits
//   of a 1280-bit table of 2/pi (the bits before the window only add whole
//   turns), which keeps at least 136 correct bits of the fraction.
// Then, with a = k/64 the table point nearest |r| and b = |r| - a
// (exact, |b| <= 1/128):
//   sin(a + b) = sin a + cos a * b + sin a * (cos b - 1) + cos a * (sin b - b)
//   cos(a + b) = cos a - sin a * b + cos a * (cos b - 1) - sin a * (sin b - b)
// The first two terms are kept exact (table values as double-doubles, an
// exact product); the others are below 2^-14 of the result, so their short
// Taylor series need only double precision; r's low part enters through the
// derivative. The result is rounded once, at the end.
//
// atan2. Both arguments are scaled by the same power of two so that the
// larger is about 1; t = smaller/larger as a double-double in [0, 1]; with
// c = j/64 nearest to t, atan t = atan c + atan u, u = (t - c) / (1 + t c),
// |u| <= 1/128, atan u by its Taylor series; then pi/2 - . when |y| > |x| and
// pi - . when x < 0, all in double-double, rounded once.
//
// Only +, -, *, / on doubles (each correctly rounded by IEEE 754) and integer
// arithmetic: the same bits on every conforming platform. Products are made
// exact by Dekker's splitting, so the code must not be compiled with
// contraction into fused multiply-add (-ffp-contract=off, set for the whole
// project), with -ffast-math, or with x87 excess precision.
#include <leadernote/Trig.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__FAST_MATH__)
#error "Trig.cpp needs strict IEEE double arithmetic: build without -ffast-math"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "Trig.cpp needs double arithmetic without excess precision (SSE2, not x87)"
#endif

namespace {

struct DD {
    double hi, lo;
};

// hi + lo = a + b exactly (Knuth).
inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a = hi + lo with at most 26 significant bits in each (Dekker).
inline void Split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// hi + lo = a * b exactly, barring overflow and underflow (Dekker).
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

static_assert(kPi == 0x1.921fb54442d18p+1);
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPio2 = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double k3Pio4 = 0x1.2d97c7f3321d2p+1;
constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;
// pi/2 = kPio2_1 + kPio2_2 + kPio2_3 + kPio2_4 + O(2^-160); the first three
// have 33 significant bits.
constexpr double kPio2_1 = 0x1.921fb544p+0;
constexpr double kPio2_2 = 0x1.0b4611a6p-34;
constexpr double kPio2_3 = 0x1.3198a2ep-69;
constexpr double kPio2_4 = 0x1.b839a252049c1p-104;
constexpr double kToInt = 0x1.8p52;  // adding and subtracting it rounds to an integer
constexpr double kCodyWaiteLimit = 0x1p20;

// sin(k/64) and cos(k/64), k = 0 .. 52, each as hi + lo.
struct SinCosPoint {
    double sinHi, sinLo, cosHi, cosLo;
};
constexpr SinCosPoint kSinCos[53] = {
    {0.0, 0.0, 0x1.0000000000000p+0, 0.0},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57},
    {0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55},
    {0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e4040p-1, -0x1.76236434bec37p-55},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57},
    {0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d50p-1, -0x1.892111312e828p-55},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56},
    {0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56, 0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58},
    {0x1.73b7680dea578p-1, -0x1.2248306dc12a2p-56, 0x1.6018526f563dfp-1, 0x1.46ca5e0e432d0p-55},
};

// atan(j/64), j = 0 .. 64, as hi + lo.
struct AtanPoint {
    double hi, lo;
};
constexpr AtanPoint kAtan[65] = {
    {0.0, 0.0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// The first 1280 bits of the fraction of 2/pi, most significant first.
constexpr uint32_t kTwoOverPi[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};

// Bits pos .. pos + 31 of the fraction of 2/pi (bit 1 weighs 1/2), pos >= 1.
inline uint32_t TwoOverPiBits(int pos) {
    const int idx = (pos - 1) >> 5, off = (pos - 1) & 31;
    uint32_t w = kTwoOverPi[idx] << off;
    if (off) w |= kTwoOverPi[idx + 1] >> (32 - off);
    return w;
}

// Bits pos .. pos + 63 of the 256-bit number p (eight words, least
// significant first), zeros outside it.
uint64_t Bits64(const uint32_t (&p)[8], int pos) {
    const auto word = [&p](int i) -> uint64_t { return i >= 0 && i < 8 ? p[i] : 0; };
    const int q = (pos + 64) / 32 - 2;  // floor(pos / 32) for pos >= -64
    const int off = pos - 32 * q;
    uint64_t v = (word(q) | word(q + 1) << 32) >> off;
    if (off) v |= word(q + 2) << (64 - off);
    return v;
}

// n (mod 4) and r with ax = n * pi/2 + r.hi + r.lo, for finite ax >= 2^20.
int ReduceLarge(double ax, DD& r) {
    const uint64_t bits = std::bit_cast<uint64_t>(ax);
    const int e = static_cast<int>(bits >> 52) - 1075;  // ax = m * 2^e
    const uint64_t m = (bits & 0xFFFFFFFFFFFFFull) | uint64_t{1} << 52;
    // x * 2/pi = sum over the bits b_k of 2/pi of m * 2^(e - k) b_k; the bits
    // k < e - 1 add multiples of 4 (whole turns) and are skipped. S holds the
    // 192 bits k0 .. k0 + 191, so x * 2/pi = m * S * 2^-sh + (cut-off tail).
    const int k0 = e - 1 > 1 ? e - 1 : 1;
    const int sh = k0 + 191 - e;
    uint32_t s[6];  // least significant word first
    for (int i = 0; i < 6; ++i) s[i] = TwoOverPiBits(k0 + 32 * (5 - i));
    uint32_t p[8] = {};
    const uint64_t mw[2] = {m & 0xFFFFFFFFu, m >> 32};
    for (int i = 0; i < 2; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 6; ++j) {
            const uint64_t t = mw[i] * s[j] + p[i + j] + carry;
            p[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        p[i + 6] = static_cast<uint32_t>(carry);
    }
    // The cut-off tail is below 2^53 units of the last bit of p, so the top
    // sh - 54 >= 136 bits of the fraction are good.
    int n = static_cast<int>(Bits64(p, sh) & 3);
    uint64_t f2 = Bits64(p, sh - 64), f1 = Bits64(p, sh - 128), f0 = Bits64(p, sh - 192);
    // f = f2:f1:f0 / 2^192 in [0, 1); take it to [-1/2, 1/2].
    const bool neg = f2 >> 63;
    if (neg) {
        ++n;
        f0 = ~f0 + 1;
        f1 = ~f1 + (f0 == 0);
        f2 = ~f2 + (f0 == 0 && f1 == 0);
    }
    int shift = 0;
    for (int i = 0; i < 2 && f2 == 0; ++i) {
        f2 = f1;
        f1 = f0;
        f0 = 0;
        shift += 64;
    }
    if (f2 == 0) {
        r = {0, 0};
        return n;
    }
    const int lz = std::countl_zero(f2);
    if (lz) {
        f2 = f2 << lz | f1 >> (64 - lz);
        f1 = f1 << lz | f0 >> (64 - lz);
        shift += lz;
    }
    // |f| = hi53 * 2^(-53 - shift) + lo53 * 2^(-106 - shift) + (below 2^-105 of it).
    const double fh = std::ldexp(static_cast<double>(f2 >> 11), -53 - shift);
    const double fl = std::ldexp(static_cast<double>((f2 & 0x7FF) << 42 | f1 >> 22), -106 - shift);
    const DD q = TwoProd(fh, kPio2);
    r = TwoSum(q.hi, q.lo + (fh * kPio2Lo + fl * kPio2));
    if (neg) r = {-r.hi, -r.lo};
    return n;
}

// n (only n mod 4 matters) and r with x = n * pi/2 + r.hi + r.lo, x finite.
int Reduce(double x, DD& r) {
    const double ax = std::fabs(x);
    if (ax < kPio4) {
        r = {x, 0};
        return 0;
    }
    if (ax < kCodyWaiteLimit) {
        const double fn = (x * kInvPio2 + kToInt) - kToInt;
        const double t = x - fn * kPio2_1;  // exact: a multiple of ulp(x), below 1 in size
        const DD a = TwoSum(t, -(fn * kPio2_2));
        const DD b = TwoSum(a.hi, -(fn * kPio2_3));
        r = TwoSum(b.hi, (a.lo + b.lo) - fn * kPio2_4);
        return static_cast<int>(fn);
    }
    const int n = ReduceLarge(ax, r);
    if (x < 0) {
        r = {-r.hi, -r.lo};
        return -n;
    }
    return n;
}

// The k of the table point k/64 nearest v >= 0 (a half goes up). 64 v is
// exact and so is its fraction; v * 64 + 0.5 would round 0.5 - 2^-54 up to
// 1, and then v - k/64 is neither exact nor within 1/128.
inline int NearestStep(double v) {
    const double f = v * 64;
    const int k = static_cast<int>(f);
    return f - k < 0.5 ? k : k + 1;
}

// sin b - b and cos b - 1 for |b| <= 1/128 (a little more does no harm).
inline void SmallSinCos(double b, double& sb, double& cb) {
    constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880;
    constexpr double c2 = -0.5, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320;
    const double b2 = b * b;
    sb = b * b2 * (s3 + b2 * (s5 + b2 * (s7 + b2 * s9)));
    cb = b2 * (c2 + b2 * (c4 + b2 * (c6 + b2 * c8)));
}

// sin(rh + rl) for |rh| <= 0.8 and |rl| <= ulp(rh).
double SinReduced(double rh, double rl) {
    const bool neg = rh < 0;
    if (neg) {
        rh = -rh;
        rl = -rl;
    }
    const int k = NearestStep(rh);
    const double b = rh - k * (1.0 / 64);
    double sb, cb;
    SmallSinCos(b, sb, cb);
    double res;
    if (k == 0) {
        res = b + (rl + sb);
    } else {
        const SinCosPoint& t = kSinCos[k];
        const DD p = TwoProd(t.cosHi, b);
        const DD s = TwoSum(t.sinHi, p.hi);
        const double lo = (t.sinHi * cb + t.cosHi * sb) +
            (rl * (t.cosHi - t.sinHi * b) + ((t.cosLo * b + t.sinLo) + (p.lo + s.lo)));
        res = s.hi + lo;
    }
    return neg ? -res : res;
}

// cos(rh + rl) for |rh| <= 0.8 and |rl| <= ulp(rh).
double CosReduced(double rh, double rl) {
    if (rh < 0) {
        rh = -rh;
        rl = -rl;
    }
    const int k = NearestStep(rh);
    const double b = rh - k * (1.0 / 64);
    double sb, cb;
    SmallSinCos(b, sb, cb);
    if (k == 0) return 1.0 + (cb - b * rl);
    const SinCosPoint& t = kSinCos[k];
    const DD p = TwoProd(t.sinHi, b);
    const DD c = TwoSum(t.cosHi, -p.hi);
    const double lo = (t.cosHi * cb - t.sinHi * sb) -
        (rl * (t.sinHi + t.cosHi * b) + ((t.sinLo * b - t.cosLo) + (p.lo - c.lo)));
    return c.hi + lo;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Below this, sin x rounds to x and cos x to 1.
constexpr double kTiny = 0x1p-27;

}  // namespace

double SinZ(double x) {
    if (std::isnan(x)) return x + x;
    if (std::isinf(x)) return kNaN;
    if (std::fabs(x) < kTiny) return x;
    DD r;
    switch (Reduce(x, r) & 3) {
    case 0: return SinReduced(r.hi, r.lo);
    case 1: return CosReduced(r.hi, r.lo);
    case 2: return -SinReduced(r.hi, r.lo);
    default: return -CosReduced(r.hi, r.lo);
    }
}

double CosZ(double x) {
    if (std::isnan(x)) return x + x;
    if (std::isinf(x)) return kNaN;
    if (std::fabs(x) < kTiny) return 1.0;
    DD r;
    switch (Reduce(x, r) & 3) {
    case 0: return CosReduced(r.hi, r.lo);
    case 1: return -SinReduced(r.hi, r.lo);
    case 2: return -CosReduced(r.hi, r.lo);
    default: return SinReduced(r.hi, r.lo);
    }
}

void SinCosZ(double x, double& s, double& c) {
    if (std::isnan(x) || std::isinf(x) || std::fabs(x) < kTiny) {
        s = SinZ(x);
        c = CosZ(x);
        return;
    }
    DD r;
    const int n = Reduce(x, r) & 3;
    const double sr = SinReduced(r.hi, r.lo), cr = CosReduced(r.hi, r.lo);
    switch (n) {
    case 0:
        s = sr;
        c = cr;
        break;
    case 1:
        s = cr;
        c = -sr;
        break;
    case 2:
        s = -sr;
        c = -cr;
        break;
    default:
        s = -cr;
        c = sr;
        break;
    }
}

double Atan2Z(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool yneg = std::signbit(y);
    const auto withSign = [yneg](double v) { return yneg ? -v : v; };
    if (y == 0) return std::signbit(x) ? withSign(kPi) : y;
    if (std::isinf(x)) {
        if (std::isinf(y)) return withSign(x > 0 ? kPio4 : k3Pio4);
        return withSign(x > 0 ? 0.0 : kPi);
    }
    if (x == 0 || std::isinf(y)) return withSign(kPio2);

    const double ax = std::fabs(x), ay = std::fabs(y);
    int ex, ey;
    std::frexp(ax, &ex);
    std::frexp(ay, &ey);
    if (ey - ex < -60) {
        // |y/x| < 2^-59: atan t = t (1 - t^2/3 ...) rounds as t does.
        if (x > 0) return y / x;  // underflows as it should
        return withSign(kPi + (kPiLo - ay / ax));
    }
    if (ey - ex > 60) {
        const double t = ax / ay;
        return withSign(kPio2 + (kPio2Lo + (x > 0 ? -t : t)));
    }

    // Common scaling: exact, and keeps both in [2^-62, 1).
    const int e = ex > ey ? ex : ey;
    const double sx = std::ldexp(ax, -e), sy = std::ldexp(ay, -e);
    const bool swap = ay > ax;  // then atan2 = pi/2 - atan(x/y)
    const double nu = swap ? sx : sy, de = swap ? sy : sx;
    // t = nu/de as th + tl.
    const double th = nu / de;
    const DD q = TwoProd(th, de);
    const double tl = ((nu - q.hi) - q.lo) / de;
    // u = (t - c) / (1 + t c) as uh + ul.
    const int j = NearestStep(th);
    const double c = j * (1.0 / 64);
    const DD num = TwoSum(th - c, tl);  // th - c is exact
    const DD tc = TwoProd(th, c);
    const DD d = TwoSum(1.0, tc.hi);
    const double dlo = d.lo + (tc.lo + tl * c);
    const double uh = num.hi / d.hi;
    const DD ud = TwoProd(uh, d.hi);
    const double ul = (((num.hi - ud.hi) - ud.lo) + (num.lo - uh * dlo)) / d.hi;
    // atan u - u, |u| <= 1/128.
    constexpr double a3 = -1.0 / 3, a5 = 1.0 / 5, a7 = -1.0 / 7, a9 = 1.0 / 9, a11 = -1.0 / 11;
    const double u2 = uh * uh;
    const double tail = uh * u2 * (a3 + u2 * (a5 + u2 * (a7 + u2 * (a9 + u2 * a11))));
    const DD s = TwoSum(kAtan[j].hi, uh);
    double hi = s.hi;
    double lo = s.lo + (kAtan[j].lo + (ul + tail));
    if (swap) {
        const DD z = TwoSum(kPio2, -hi);
        hi = z.hi;
        lo = z.lo + (kPio2Lo - lo);
    }
    if (x < 0) {
        const DD z = TwoSum(kPi, -hi);
        hi = z.hi;
        lo = z.lo + (kPiLo - lo);
    }
    return withSign(hi + lo);
}
