// The leader annotation written for the host.
#include "Leader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <leadernote/MyFunc.h>
#include <leadernote/Scene.h>
#include <leadernote/Trig.h>

TCadTextStyle ChooseTextStyle(const TJGdata& jg, int32_t index) {
    if (index < 1 || index > 10) return jg.CurTextStyle();
    const TCadMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(index)];
    return {index, m.W, m.H, m.D, m.C};
}

namespace {

// The largest number that FloatStr writes as a text that reads back finite:
// the largest of 15 significant digits below the largest double (a number
// above it can be rounded to 15 digits beyond the range).
constexpr double kLargestWritten = 1.79769313486231e308;

// A coordinate that a size moves away from the host's coordinate `base`
// stays one that can be written: no farther out than kLargestWritten, or
// than the base itself where the host's own point already lies beyond.
// False for infinities and NaN.
bool Fits(double c, double base) { return std::fabs(c) <= std::max(kLargestWritten, std::fabs(base)); }

}  // namespace

TCadIndPoint LeaderPoint(const TJGdata& jg, int32_t no) {
    const auto i = static_cast<std::size_t>(no);
    TCadIndPoint p = i < jg.IPoints.size() ? jg.IPoints[i] : TCadIndPoint{};
    if (jg.Zusun) return p;
    // Drawing units: the answer's "bz" says paper millimetres for all of it.
    const double s = jg.LGrpPaperScale(jg.CurLGrp);
    p.x /= s;
    p.y /= s;
    return p;
}

TLeaderGeometry LeaderGeometry(const TJGdata& jg, const TLeaderValues& v) {
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
    const double theta = jg.Jikukaku;
    TLeaderGeometry g;
    g.style = ChooseTextStyle(jg, v.styleIndex);
    const bool toLeft = v.direction == 1;
    // Measured on the text as it is written: without its control characters.
    g.text = TJGdata::OneLine(v.text);
    g.w = TextWidthEst(g.text, g.style.W, g.style.D);
    const double len = toLeft ? -g.w : g.w;
    const double thr = theta / 180.0 * kPi;
    SinCosZ(thr, g.uy, g.ux);
    g.ex = p2.x + g.ux * len;
    g.ey = p2.y + g.uy * len;
    // Above the shoulder line, starting at its far end when it runs left.
    const auto [ox, oy] = RotatePoint(toLeft ? -g.w : 0.0, v.distance, 0.0, 0.0, theta);
    g.tx = p2.x + ox;
    g.ty = p2.y + oy;
    return g;
}

bool MarkScaleFits(const TJGdata& jg, double markScale) {
    if (!(std::isfinite(markScale) && markScale > 1e-10)) return false;
    // The mark, kMarkMm × scale high, centred on P1.
    const double size = leadernote::scene::kMarkMm * markScale;
    const TCadIndPoint p1 = LeaderPoint(jg, 1);
    return Fits(size, 0.0) && Fits(p1.x + size / 2, p1.x) && Fits(p1.x - size / 2, p1.x) &&
        Fits(p1.y + size / 2, p1.y) && Fits(p1.y - size / 2, p1.y);
}

bool DistanceFits(const TJGdata& jg, const TLeaderValues& v) {
    if (!std::isfinite(v.distance)) return false;
    // The text's origin for a text of no width: P2 lifted by the distance.
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
    const auto [ox, oy] = RotatePoint(0.0, v.distance, 0.0, 0.0, jg.Jikukaku);
    return Fits(p2.x + ox, p2.x) && Fits(p2.y + oy, p2.y);
}

bool TextStyleFits(const TJGdata& jg, const TLeaderValues& v) {
    const TLeaderGeometry g = LeaderGeometry(jg, v);
    const TCadTextStyle& st = g.style;
    if (!(std::isfinite(st.W) && std::isfinite(st.H) && std::isfinite(st.D) && std::isfinite(g.w)))
        return false;
    // The shoulder line's far end and the corners of the text's box: w along
    // the axis from the origin, H across it.
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
    const double nx = -g.uy, ny = g.ux;
    const double wx = g.ux * g.w, wy = g.uy * g.w, hx = nx * st.H, hy = ny * st.H;
    const double xs[] = {g.ex, g.tx, g.tx + wx, g.tx + hx, g.tx + wx + hx};
    const double ys[] = {g.ey, g.ty, g.ty + wy, g.ty + hy, g.ty + wy + hy};
    for (double x : xs)
        if (!Fits(x, p2.x)) return false;
    for (double y : ys)
        if (!Fits(y, p2.y)) return false;
    return true;
}

TLeaderRefusal CheckLeaderValues(const TJGdata& jg, const TLeaderValues& v) {
    // The scale is written as it is: any one above 1e-10 whose written text
    // reads back finite, however large the host then draws the mark.
    if (!(v.markScale > 1e-10 && v.markScale <= kLargestWritten)) return TLeaderRefusal::Scale;
    if (!DistanceFits(jg, v)) return TLeaderRefusal::Distance;
    if (StripSpaces(v.text).empty()) return TLeaderRefusal::Text;
    if (!TextStyleFits(jg, v)) return TLeaderRefusal::Style;
    return TLeaderRefusal::None;
}

double MarkAngle(double x1, double y1, double x2, double y2) {
    const double a = VecAngleDeg(x2 - x1, y2 - y1) + 180.0;
    return a >= 360.0 ? a - 360.0 : a;
}

void QueueLeader(TJGdata& jg, const TLeaderValues& v) {
    const TCadIndPoint p1 = LeaderPoint(jg, 1);
    const TCadIndPoint p2 = LeaderPoint(jg, 2);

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
    jg.S_Attr(4);
    jg.S_Mark(p1.x, p1.y, v.markScale, MarkAngle(p1.x, p1.y, p2.x, p2.y), v.markCode);

    // Shoulder line along the axis, as long as the text's estimated width.
    const TLeaderGeometry g = LeaderGeometry(jg, v);
    const TCadTextStyle& st = g.style;
    jg.S_Attr(4);
    jg.S_Line(p2.x, p2.y, g.ex, g.ey);

    // Text above the shoulder line, starting at its far end when it runs left.
    jg.S_Mjs(st.cn, st.W, st.H, st.D, st.C, 0);
    jg.S_Mbs(0);
    jg.S_Attr(4);
    jg.S_Text(0, g.tx, g.ty, 10.0 * g.ux, 10.0 * g.uy, g.text);

    // Back to the host's text style.
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
}

void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile) {
    QueueLeader(jg, v);
    jg.SaveTempFile(tempFile);
}
