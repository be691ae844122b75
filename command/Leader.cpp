// The leader annotation written for the host.
#include "Leader.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>

TCadTextStyle ChooseTextStyle(const TJGdata& jg, int32_t index) {
    if (index < 1 || index > 10) return jg.CurTextStyle();
    const TCadMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(index)];
    return {index, m.W, m.H, m.D, m.C};
}

TLeaderRefusal CheckLeaderValues(const TLeaderValues& v) {
    if (!(std::isfinite(v.markScale) && v.markScale > 1e-10)) return TLeaderRefusal::Scale;
    if (!std::isfinite(v.distance)) return TLeaderRefusal::Distance;
    if (StripSpaces(v.text).empty()) return TLeaderRefusal::Text;
    return TLeaderRefusal::None;
}

double MarkAngle(double x1, double y1, double x2, double y2) {
    const double a = VecAngleDeg(x2 - x1, y2 - y1) + 180.0;
    return a >= 360.0 ? a - 360.0 : a;
}

TCadIndPoint LeaderPoint(const TJGdata& jg, int32_t no) {
    TCadIndPoint p = jg.IPoints[static_cast<std::size_t>(no)];
    if (jg.Zusun) return p;
    // Drawing units: the answer's "bz" says paper millimetres for all of it.
    const double s = jg.LGrpPaperScale(jg.CurLGrp);
    p.x /= s;
    p.y /= s;
    return p;
}

void QueueLeader(TJGdata& jg, const TLeaderValues& v) {
    const TCadIndPoint p1 = LeaderPoint(jg, 1);
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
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
    jg.S_Attr(4);
    jg.S_Mark(p1.x, p1.y, v.markScale, MarkAngle(p1.x, p1.y, p2.x, p2.y), v.markCode);

    // Shoulder line along the axis, as long as the text's estimated width.
    const TCadTextStyle st = ChooseTextStyle(jg, v.styleIndex);
    const bool toLeft = v.direction == 1;
    // Measured on the text as it is written: without its control characters.
    const std::u16string text = TJGdata::OneLine(v.text);
    const double w = TextWidthEst(text, st.W, st.D);
    const double len = toLeft ? -w : w;
    const double thr = theta / 180.0 * std::numbers::pi;
    double ux, uy;
    SinCosZ(thr, uy, ux);
    jg.S_Attr(4);
    jg.S_Line(p2.x, p2.y, p2.x + ux * len, p2.y + uy * len);

    // Text above the shoulder line, starting at its far end when it runs left.
    const auto [ox, oy] = RotatePoint(toLeft ? -w : 0.0, v.distance, 0.0, 0.0, theta);
    jg.S_Mjs(st.cn, st.W, st.H, st.D, st.C, 0);
    jg.S_Mbs(0);
    jg.S_Attr(4);
    jg.S_Text(0, p2.x + ox, p2.y + oy, 10.0 * ux, 10.0 * uy, text);

    // Back to the host's text style.
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
}

void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile) {
    QueueLeader(jg, v);
    jg.SaveTempFile(tempFile);
}
