// The leader annotation written for the host.
#include "Leader.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "MyFunc.h"

namespace {

// cos and sin of x (radians). Within 1/32 of a multiple of pi/2, where one of
// them nears zero, the argument is reduced here with pi/2 carried in 33-bit
// parts, so that the small value keeps its digits on every runtime (x87 fcos,
// behind some Windows runtimes' cos, reduces with a 66-bit pi and loses them).
std::pair<double, double> CosSin(double x) {
    constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
    constexpr double kP1 = 0x1.921fb544p+0;          // pi/2, bits 1..33
    constexpr double kP2 = 0x1.0b4611a6p-34;         // bits 34..66
    constexpr double kP3 = 0x1.3198a2ep-69;          // bits 67..99
    constexpr double kP3t = 0x1.b839a252049c1p-104;  // the rest
    // n * kP1 stays exact while |n| < 2^20.
    if (!(std::fabs(x) < 1e5)) return {std::cos(x), std::sin(x)};
    const double n = std::nearbyint(x * kTwoOverPi);
    const double a = x - n * kP1;  // exact
    const double b = -(n * kP2);   // exact
    if (n == 0.0 || std::fabs(a + b) >= 0x1p-5) return {std::cos(x), std::sin(x)};
    // hi + lo = a + b exactly (two-sum), then the small parts.
    const double hi = a + b;
    const double bb = hi - a;
    double lo = (a - (hi - bb)) + (b - bb);
    lo = lo - n * kP3 - n * kP3t;
    const double r = hi + lo;
    const double rl = lo - (r - hi);
    // Taylor tails of sin and cos, |r| < 1/32: each result rounds once.
    const double r2 = r * r;
    const double st =
        r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 - r2 / 39916800))));
    const double ct =
        r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 - r2 / 3628800))));
    const double s = r + (st + rl);
    const double c = 1.0 + (ct - r * rl);
    switch (static_cast<int64_t>(n) & 3) {
        case 0: return {c, s};
        case 1: return {-s, c};
        case 2: return {-c, -s};
        default: return {s, -c};
    }
}

}  // namespace

TTextStyleChoice ChooseTextStyle(const TJGdata& jg, int32_t index) {
    int32_t s = 0;
    if (index >= 1 && index <= 10) {
        s = index;
    } else if (jg.CurMjs == 0) {
        return {0, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC};
    } else if (jg.CurMjs >= 1 && jg.CurMjs <= 10) {
        s = jg.CurMjs;
    } else {
        s = 1;  // the host named no style we know
    }
    const TCadMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(s)];
    return {s, m.W, m.H, m.D, m.C};
}

void QueueLeader(TJGdata& jg, const TLeaderValues& v) {
    const TCadIndPoint& p1 = jg.IPoints[1];
    const TCadIndPoint& p2 = jg.IPoints[2];
    const double theta = jg.Jikukaku;

    // The host's current attributes.
    jg.SendMem(u"bz");
    jg.S_LGrp(jg.CurLGrp);
    jg.S_Lay(jg.CurLay);
    jg.S_Col(jg.CurCol, 0);
    jg.S_PCol(jg.CurCol, 0);
    jg.S_Ltp(jg.CurLtp, 0);
    jg.S_Wid(jg.CurWid);
    jg.S_Font(jg.CurFont);

    // Leader line.
    jg.S_Attr(4);
    jg.S_Line(p1.x, p1.y, p2.x, p2.y);

    // End mark on P1, turned away from P2.
    double a = VecAngleDeg(p2.x - p1.x, p2.y - p1.y) + 180.0;
    if (a >= 360.0) a = a - 360.0;
    jg.S_Attr(4);
    jg.S_Mark(p1.x, p1.y, v.markScale, a, v.markCode);

    // Shoulder line along the axis, as long as the text's estimated width.
    const TTextStyleChoice st = ChooseTextStyle(jg, v.styleIndex);
    const bool toLeft = v.direction == 1;
    const double w = TextWidthEst(v.text, st.W, st.D);
    const double len = toLeft ? -w : w;
    const double thr = theta / 180.0 * std::numbers::pi;
    const auto [ux, uy] = CosSin(thr);
    jg.S_Attr(4);
    jg.S_Line(p2.x, p2.y, p2.x + ux * len, p2.y + uy * len);

    // Text above the shoulder line, starting at its far end when it runs left.
    const auto [ox, oy] = RotatePoint(toLeft ? -w : 0.0, v.distance, 0.0, 0.0, theta);
    jg.S_Mjs(st.s, st.W, st.H, st.D, st.C, 0);
    jg.S_Mbs(0);
    jg.S_Attr(4);
    jg.S_Text(0, p2.x + ox, p2.y + oy, 10.0 * ux, 10.0 * uy, v.text);

    // Back to the host's text style.
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
}

void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile) {
    QueueLeader(jg, v);
    jg.SaveTempFile(tempFile);
}
