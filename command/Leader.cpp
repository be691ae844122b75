// The leader annotation written for the host.
#include "Leader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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

namespace {

bool IsBlank(const std::u16string& s) { return StripSpaces(s).empty(); }

void ReplaceAll(std::u16string& s, std::u16string_view what, const std::u16string& with) {
    for (std::size_t at = s.find(what); at != std::u16string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// One to three digits, half or full width: the number of a part-number balloon.
bool IsPartNumber(const std::u16string& s) {
    if (s.empty() || s.size() > 3) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); });
}

// The leader's note laid out; `reach` (when given) gets every drawing point
// that bounds what is written.
TLeaderGeometry LayOut(const TJGdata& jg, const TLeaderValues& v,
                       std::vector<std::pair<double, double>>* reach) {
    const TCadIndPoint p1 = LeaderPoint(jg, 1);
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
    const double theta = jg.Jikukaku;
    TLeaderGeometry g;
    g.style = ChooseTextStyle(jg, v.styleIndex);
    const TCadTextStyle& st = g.style;
    const bool toLeft = v.direction == 1;
    const double s = toLeft ? -1.0 : 1.0;
    const double thr = theta / 180.0 * kPi;
    SinCosZ(thr, g.uy, g.ux);

    // Widths measured on the lines as they are written.
    TNoteLines note = NoteLines(jg, v);
    const std::size_t k = note.lines.size();
    for (std::u16string& line : note.lines) {
        TNoteLineAt at;
        at.w = TextWidthEst(line, st.W, st.D);
        at.text = std::move(line);
        g.w = std::max(g.w, at.w);
        g.lines.push_back(std::move(at));
    }
    const double d = v.distance, h = st.H;
    const double pitch = (std::isfinite(v.linePitch) && v.linePitch > 0.0) ? v.linePitch : h * 1.5;
    const double gap = !std::isfinite(v.frameGap) ? 1.0 : std::max(v.frameGap, 0.0);
    const bool split = v.shoulder == TShoulder::Split && k > 1;
    const bool everyLine = v.shoulder == TShoulder::EveryLine;
    g.frame = v.frame == TFrame::Rectangle || v.frame == TFrame::Circle ? v.frame : TFrame::None;

    // A point of the axis frame: `x` from P2 along u, `y` across.
    const auto map = [&](double x, double y) {
        const auto [ox, oy] = RotatePoint(x, y, 0.0, 0.0, theta);
        return std::pair{p2.x + ox, p2.y + oy};
    };
    const auto add = [&](std::pair<double, double> q) {
        if (reach) reach->push_back(q);
    };
    const auto shoulderTo = [&](double len) {
        // Along the axis, as the one-line leader always measured it.
        g.ex = p2.x + g.ux * s * len;
        g.ey = p2.y + g.uy * s * len;
    };

    // Base lines and the block's height, before any frame moves it.
    std::vector<double> base(k);
    for (std::size_t i = 0; i < k; ++i)
        base[i] = split ? d - pitch * static_cast<double>(i) : d + pitch * static_cast<double>(k - 1 - i);
    const double blockLow = k ? base[k - 1] : d, blockHigh = (k ? base[0] : d) + h;
    double near = 0.0;  // the block's near side from P2, along s·u
    double lift = 0.0;  // what the frame lifts the lines by

    g.balloon = g.frame == TFrame::Circle && k == 1 && IsPartNumber(g.lines[0].text);
    if (g.balloon) {
        g.r = std::hypot(g.w / 2, h / 2) + gap;
        double ex = p2.x - p1.x, ey = p2.y - p1.y;
        const double len = std::hypot(ex, ey);
        if (len > 1e-10 && std::isfinite(len)) {
            ex /= len;
            ey /= len;
        } else {
            ex = s * g.ux;
            ey = s * g.uy;
        }
        g.cx = p2.x + g.r * ex;
        g.cy = p2.y + g.r * ey;
        g.basePoint = 4;
        g.lines[0].tx = g.cx;
        g.lines[0].ty = g.cy;
        g.ex = p2.x;
        g.ey = p2.y;
        add({g.cx - g.r, g.cy - g.r});
        add({g.cx + g.r, g.cy + g.r});
        return g;
    }

    double shoulder = everyLine && k ? g.lines[k - 1].w : g.w;
    if (g.frame == TFrame::Rectangle) {
        near = gap;
        double y0 = blockLow - gap, y1 = blockHigh + gap;
        if (!split) {
            lift = d + gap - blockLow;
            y1 += d - y0;
            y0 = d;
        }
        const double far = g.w + 2 * gap;
        shoulder = far;
        const double xs[] = {0.0, s * far, s * far, 0.0}, ys[] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) std::tie(g.fx[i], g.fy[i]) = map(xs[i], ys[i]);
    } else if (g.frame == TFrame::Circle) {
        const double a = g.w / 2, b = (blockHigh - blockLow) / 2;
        double ra = 0.0, rb = 0.0;
        if (a <= b) {
            ra = rb = std::hypot(a, b) + gap;
        } else {
            ra = a * std::sqrt(2.0) + gap;
            rb = b * std::sqrt(2.0) + gap;
        }
        double centreX = ra, centreY = d + rb;  // standing on the shoulder
        shoulder = 2 * ra;
        const double blockMid = (blockLow + blockHigh) / 2;
        if (split && std::fabs(blockMid) < rb) {
            // The shoulder line is the chord at P2's height, P2 its near end.
            const double q = blockMid / rb;
            const double half = ra * std::sqrt(1.0 - q * q);
            centreX = half;
            centreY = blockMid;
            shoulder = 2 * half;
        }
        near = centreX - a;
        lift = centreY - blockMid;
        std::tie(g.cx, g.cy) = map(s * centreX, centreY);
        g.r = ra;
        g.flat = rb / ra;
        if (!(ra > 0.0)) g.flat = 1.0;
        const double reachR = ra + rb;
        add({g.cx - reachR, g.cy - reachR});
        add({g.cx + reachR, g.cy + reachR});
    }
    if (g.frame == TFrame::Rectangle)
        for (int i = 0; i < 4; ++i) add({g.fx[i], g.fy[i]});
    shoulderTo(shoulder);
    add({g.ex, g.ey});

    for (std::size_t i = 0; i < k; ++i) {
        TNoteLineAt& at = g.lines[i];
        const double y = base[i] + lift;
        // Flush on P2's side: to the left the line ends at the block's near side.
        const double x = toLeft ? -near - at.w : near;
        std::tie(at.tx, at.ty) = map(x, y);
        add({at.tx, at.ty});
        add(map(x + at.w, y));
        add(map(x, y + h));
        add(map(x + at.w, y + h));
        if (everyLine && i + 1 < k && at.w > 0.0) {
            TLineAt u;
            std::tie(u.x1, u.y1) = map(s * near, y - d);
            std::tie(u.x2, u.y2) = map(s * (near + at.w), y - d);
            add({u.x2, u.y2});
            g.underlines.push_back(u);
        }
    }
    return g;
}

}  // namespace

std::u16string CoordText(const TJGdata& jg, int axis, int32_t decimals) {
    const TCadIndPoint p = jg.IPoints.size() > 1 ? jg.IPoints[1] : TCadIndPoint{};
    double c = axis == 0 ? p.x : p.y;
    if (jg.Zusun) c *= jg.LGrpPaperScale(jg.CurLGrp);
    const int32_t places = std::clamp(decimals, 0, 6);
    double f = 1.0;
    for (int32_t i = 0; i < places; ++i) f *= 10.0;
    // Beyond 2^52 a double holds no fraction to round.
    if (std::fabs(c * f) < 4503599627370496.0) c = std::round(c * f) / f;
    if (c == 0.0) c = 0.0;  // no "-0"
    return FloatStr(c);
}

TNoteLines NoteLines(const TJGdata& jg, const TLeaderValues& v) {
    TNoteLines out;
    std::vector<std::u16string> lines;
    for (std::size_t from = 0;;) {
        const std::size_t to = v.text.find(u'\n', from);
        lines.push_back(TJGdata::OneLine(v.text.substr(from, to == std::u16string::npos ? to : to - from)));
        if (to == std::u16string::npos) break;
        from = to + 1;
    }
    const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlank);
    if (first == lines.end()) {
        // Blank throughout: one line, as a one-line text is written.
        out.lines.push_back(TJGdata::OneLine(v.text));
    } else {
        const auto last = std::find_if_not(lines.rbegin(), lines.rend(), IsBlank).base();
        out.lines.assign(std::make_move_iterator(first), std::make_move_iterator(last));
        if (out.lines.size() > kNoteMaxLines) {
            out.lines.resize(kNoteMaxLines);
            out.cutLines = true;
            while (IsBlank(out.lines.back())) out.lines.pop_back();
        }
    }
    const bool several = out.lines.size() > 1;
    std::u16string x, y;
    for (std::u16string& line : out.lines) {
        if (several && IsBlank(line)) line.clear();  // spacing only
        if (line.find(u'{') != std::u16string::npos) {
            if (line.find(u"{X}") != std::u16string::npos) {
                if (x.empty()) x = CoordText(jg, 0, v.coordDecimals);
                ReplaceAll(line, u"{X}", x);
            }
            if (line.find(u"{Y}") != std::u16string::npos) {
                if (y.empty()) y = CoordText(jg, 1, v.coordDecimals);
                ReplaceAll(line, u"{Y}", y);
            }
        }
        if (line.size() > kNoteMaxLineUnits) {
            std::size_t n = kNoteMaxLineUnits;
            if (SurrogateKind(line[n - 1]) == 1) --n;  // not half a pair
            line.resize(n);
            out.cutChars = true;
        }
    }
    return out;
}

TLeaderGeometry LeaderGeometry(const TJGdata& jg, const TLeaderValues& v) { return LayOut(jg, v, nullptr); }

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
    std::vector<std::pair<double, double>> reach;
    const TLeaderGeometry g = LayOut(jg, v, &reach);
    const TCadTextStyle& st = g.style;
    if (!(std::isfinite(st.W) && std::isfinite(st.H) && std::isfinite(st.D) && std::isfinite(g.w)))
        return false;
    // The shoulder line's far end, the corners of every line's box (w along
    // the axis from its origin, H across it) and the frame's bounds.
    const TCadIndPoint p2 = LeaderPoint(jg, 2);
    for (const auto& [x, y] : reach)
        if (!Fits(x, p2.x) || !Fits(y, p2.y)) return false;
    return std::isfinite(g.flat);
}

bool ScaleAccepted(double markScale) {
    // The scale is written as it is: any one above 1e-10 whose written text
    // reads back finite, however large the host then draws the mark.
    return markScale > 1e-10 && markScale <= kLargestWritten;
}

TLeaderRefusal CheckLeaderValues(const TJGdata& jg, const TLeaderValues& v) {
    if (!ScaleAccepted(v.markScale)) return TLeaderRefusal::Scale;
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

    // Shoulder line along the axis, as long as the widest line (or the frame).
    const TLeaderGeometry g = LeaderGeometry(jg, v);
    const TCadTextStyle& st = g.style;
    if (!g.balloon) {
        jg.S_Attr(4);
        jg.S_Line(p2.x, p2.y, g.ex, g.ey);
    }
    for (const TLineAt& u : g.underlines) {
        jg.S_Attr(4);
        jg.S_Line(u.x1, u.y1, u.x2, u.y2);
    }
    if (g.frame == TFrame::Rectangle) {
        for (int i = 0; i < 4; ++i) {
            jg.S_Attr(4);
            jg.S_Line(g.fx[i], g.fy[i], g.fx[(i + 1) % 4], g.fy[(i + 1) % 4]);
        }
    } else if (g.frame == TFrame::Circle) {
        jg.S_Attr(4);
        if (g.flat == 1.0) jg.S_Circle(g.cx, g.cy, g.r);
        else jg.S_Arc(g.cx, g.cy, g.r, 0.0, 360.0, g.flat, jg.Jikukaku);
    }

    // The lines, each above its place on the shoulder, reading along the axis.
    jg.S_Mjs(st.cn, st.W, st.H, st.D, st.C, 0);
    jg.S_Mbs(g.basePoint);
    for (const TNoteLineAt& line : g.lines) {
        if (line.text.empty() && g.lines.size() > 1) continue;  // spacing
        jg.S_Attr(4);
        jg.S_Text(0, line.tx, line.ty, 10.0 * g.ux, 10.0 * g.uy, line.text);
    }

    // Back to the host's text style.
    jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
}

void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile) {
    QueueLeader(jg, v);
    jg.SaveTempFile(tempFile);
}
