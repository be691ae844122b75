// exview: the SVG picture of exchange files (see ExView.h for how each record
// is drawn).
#include "ExView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>

namespace exview {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMarkMm = 2.0;        // point-mark height at bai 1, paper mm
constexpr double kExtentPx = 1000.0;   // longer side of the drawing's extent
constexpr double kMarginPx = 40.0;     // between the extent and the picture's edge
constexpr double kMinWidthPx = 560.0;  // room for the legend
constexpr double kLegendLinePx = 20.0;
constexpr double kDetailMaxPx = 400.0; // height of the detail view at most
constexpr const char* kGreyStroke = "#a6a6a6";
constexpr const char* kGreyFill = "#d9d9d9";
constexpr const char* kPointMarkColor = "#e00000";  // the indicated points
// Pen colour 10 names an RGB colour that the store keeps only with solids;
// anything else in colour 10 is drawn in this colour.
constexpr const char* kColour10 = "#996633";
// Coordinates beyond this (in drawing units) cannot be drawn: the sizes and
// distances that the picture computes from them would overflow.
constexpr double kMaxCoord = 1e307;

bool Drawable(Pt p) { return std::fabs(p.x) <= kMaxCoord && std::fabs(p.y) <= kMaxCoord; }  // false for NaN

struct Box {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();
    bool bad = false;  // a point was not finite or too far out to be drawn
    void Add(Pt p) {
        if (!Drawable(p)) {
            bad = true;
            return;
        }
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    bool Empty() const { return !(x1 <= x2 && y1 <= y2); }
};

bool Finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

double Rad(double deg) { return deg * (kPi / 180.0); }

// Paper millimetres to drawing units for an entity of layer group lgrp.
double PaperScale(const TJGdata& g, int32_t lgrp) {
    if (g.Zusun || lgrp < 0 || lgrp > 15) return 1.0;
    const double s = g.LGrpScale[static_cast<std::size_t>(lgrp)];
    return (std::isfinite(s) && s > 0.0) ? s : 1.0;
}

// How one file's entities look: in their own colours, or all grey.
struct Look {
    bool grey = false;
    double strokePx = 1.2;
    // Lines, texts, points and marks: their pen colour.
    std::string Pen(int32_t col) const {
        if (grey) return kGreyStroke;
        return col == 10 ? kColour10 : CssColor(PenRGB(col));
    }
    // Solids: their stored RGB value in pen colour 10, else their pen colour.
    std::string Solid(int32_t col, int32_t rgb) const {
        if (grey) return kGreyFill;
        return CssColor(col == 10 ? rgb : PenRGB(col));
    }
};

// Dash pattern of a line type, in pixels (approximate patterns; 1 and
// unknown numbers are solid).
std::span<const double> Dashes(int32_t ltp) {
    static constexpr double k2[] = {8, 4}, k3[] = {16, 4}, k4[] = {2, 3}, k5[] = {14, 3, 3, 3},
                            k6[] = {14, 3, 3, 3, 3, 3}, k7[] = {3, 3, 3, 3, 12, 3}, k8[] = {18, 3, 3, 3, 3, 3},
                            k9[] = {20, 4, 8, 4};
    switch (ltp) {
        case 2: return k2;
        case 3: return k3;
        case 4: return k4;
        case 5: return k5;
        case 6: return k6;
        case 7: return k7;
        case 8: return k8;
        case 9: return k9;
        default: return {};
    }
}

// ---- SVG text writer ----

class Svg {
public:
    std::string out;
    // Inside a view, the drawing's coordinates are written as (coordinate -
    // origin) * unit (see Origin() and Unit()), and `pixel` is the size of a
    // pixel in drawing units.
    Pt origin;
    double unit = 1.0;
    double pixel = 1.0;

    Svg& Raw(std::string_view s) {
        out += s;
        return *this;
    }
    Svg& N(double v) {
        out += Num(v);
        return *this;
    }
    // name="number"
    Svg& A(const char* name, double v) {
        out += ' ';
        out += name;
        out += "=\"";
        out += Num(v);
        out += '"';
        return *this;
    }
    // name="text" (text already safe for an attribute)
    Svg& A(const char* name, std::string_view v) {
        out += ' ';
        out += name;
        out += "=\"";
        out += v;
        out += '"';
        return *this;
    }
    // A point of the drawing, "x y".
    Svg& P(Pt p) {
        out += Num((p.x - origin.x) * unit);
        out += ' ';
        out += Num((p.y - origin.y) * unit);
        return *this;
    }
    // Coordinate attributes of the drawing.
    Svg& X(const char* name, double x) { return A(name, (x - origin.x) * unit); }
    Svg& Y(const char* name, double y) { return A(name, (y - origin.y) * unit); }
    // The written number of a length in drawing units, and of one in pixels.
    double Len(double drawing) const { return drawing * unit; }
    double Px(double pixels) const { return pixels * pixel * unit; }
    // Back to the picture's pixels, outside every view.
    void Outside() {
        origin = {};
        unit = 1.0;
        pixel = 1.0;
    }
    // A path's "d", written the same way.
    Svg Path() const {
        Svg d;
        d.origin = origin;
        d.unit = unit;
        d.pixel = pixel;
        return d;
    }
};

// ---- geometry shared by the extent and the drawing ----

// One character of a laid-out text: its code units and its place in the
// text's frame (x along the text's direction, y across it, drawing units,
// from the corner of the text's box): the left end of its base line, or in
// vertical writing the middle of its base line.
struct TextChar {
    std::u16string_view s;
    double x = 0.0, y = 0.0;
};

struct TextLayout {
    Pt corner;            // the box's corner at x = y = 0 of the text's frame
    double angle = 0.0;   // degrees, counterclockwise from +x
    double height = 0.0;  // character height, drawing units
    double sx = 1.0;      // horizontal glyph scale: character width / height
    double w = 0.0, h = 0.0;  // the box, drawing units
    bool vertical = false;
    std::vector<TextChar> chars;
};

// Where the base point code puts the text's box: the point (x1, y1) is, for
// code c, at (c % 3) halves of the box's width and (c / 3) halves of its
// height from its corner; codes outside 0..8 count as 0.
Pt BasePointShare(int32_t cc) {
    if (cc < 0 || cc > 8) cc = 0;
    return {0.5 * (cc % 3), 0.5 * (cc / 3)};
}

Pt TextFramePoint(const TextLayout& lay, double x, double y) {
    const double a = Rad(lay.angle);
    const double c = std::cos(a), s = std::sin(a);
    return {lay.corner.x + x * c - y * s, lay.corner.y + x * s + y * c};
}

bool LayOutText(const TJGdata& g, const TCadEntText& t, TextLayout& lay) {
    if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md})) return false;
    const double s = PaperScale(g, t.att.LGrp);
    lay.angle = (t.x2 == 0.0 && t.y2 == 0.0) ? 0.0 : std::atan2(t.y2, t.x2) * (180.0 / kPi);
    lay.height = std::max(0.0, t.mh * s);  // SVG has no negative font sizes
    lay.sx = (t.mh > 0.0 && t.mw > 0.0) ? t.mw / t.mh : 1.0;
    lay.vertical = t.no == 1;
    const std::u16string& st = t.st;
    lay.chars.clear();
    for (std::size_t i = 0; i < st.size();) {
        std::size_t n = 1;
        if (SurrogateKind(st[i]) == 1 && i + 1 < st.size() && SurrogateKind(st[i + 1]) == 2) n = 2;
        lay.chars.push_back({std::u16string_view(st).substr(i, n)});
        i += n;
    }
    if (lay.vertical) {
        // One column, a character width wide; each character takes its height
        // and the spacing, from the top down.
        const double step = (t.mh + t.md) * s;
        lay.w = std::max(0.0, t.mw * s);
        lay.h = step * static_cast<double>(lay.chars.size());
        for (std::size_t i = 0; i < lay.chars.size(); ++i) {
            lay.chars[i].x = lay.w / 2;
            lay.chars[i].y = lay.h - step * static_cast<double>(i) - lay.height;
        }
    } else {
        // One line: half-width characters take half the width and spacing.
        const double full = (t.mw + t.md) * s;
        double pos = 0.0;
        for (TextChar& c : lay.chars) {
            c.x = pos;
            pos += (c.s.size() == 1 && IsHalfWidth(c.s[0])) ? full / 2 : full;
        }
        lay.w = pos;
        lay.h = lay.height;
    }
    const Pt share = BasePointShare(t.cc);
    lay.corner = {t.x1, t.y1};
    lay.corner = TextFramePoint(lay, -share.x * lay.w, -share.y * lay.h);
    return true;
}

void AddText(Box& box, const TextLayout& lay) {
    for (double x : {0.0, lay.w})
        for (double y : {0.0, lay.h}) box.Add(TextFramePoint(lay, x, y));
}

// Samples of an elliptical arc for the extent.
void AddArc(Box& box, double cx, double cy, double r, double he, double ka, double from, double span) {
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) box.Add(EllipsePoint(cx, cy, r, he, ka, from + span * i / kSteps));
}

double MarkSize(const TJGdata& g, const TCadEntMark& m) {
    return kMarkMm * std::fabs(m.bai) * PaperScale(g, m.att.LGrp);
}

// ---- the extent of an entity ----

template <typename T>
const T* EntAt(const std::vector<T>& arr, int32_t count, int32_t no) {
    if (no < 0 || no >= count || static_cast<std::size_t>(no) >= arr.size()) return nullptr;
    return &arr[static_cast<std::size_t>(no)];
}

// The box around what is drawn of one entity (empty for nothing drawn);
// `bad` when some of it cannot be drawn, so that the entity is left out.
Box EntBox(const TJGdata& g, const TCadEntNo& en) {
    Box box;
    TextLayout lay;
    auto points = [&box](std::initializer_list<Pt> ps) {
        for (Pt p : ps) box.Add(p);
    };
    // Arcs are sampled; the sectors of arc solids reach their centre too.
    auto arc = [&box](double cx, double cy, double r, double he, double ka, double from, double to, bool centre) {
        if (!Finite({he, ka, from, to})) box.bad = true;
        else AddArc(box, cx, cy, r, he, ka, from, ArcSpan(from, to));
        if (centre) box.Add({cx, cy});
    };
    auto text = [&](const TCadEntText& t) {
        if (LayOutText(g, t, lay)) AddText(box, lay);
        else box.bad = true;
    };
    switch (en.yn) {
        case kEntLine:
            if (auto* e = EntAt(g.EntLine, g.EntLineN, en.no)) points({{e->x1, e->y1}, {e->x2, e->y2}});
            break;
        case kEntCirc:
            if (auto* e = EntAt(g.EntCirc, g.EntCircN, en.no)) {
                const double r = std::fabs(e->cr);
                points({{e->cx - r, e->cy - r}, {e->cx + r, e->cy + r}});
            }
            break;
        case kEntArc:
            if (auto* e = EntAt(g.EntArc, g.EntArcN, en.no)) arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->ea, false);
            break;
        case kEntText:
            if (auto* e = EntAt(g.EntText, g.EntTextN, en.no)) text(*e);
            break;
        case kEntPnt:
            if (auto* e = EntAt(g.EntPnt, g.EntPntN, en.no)) points({{e->px, e->py}});
            break;
        case kEntMark:
            if (auto* e = EntAt(g.EntMark, g.EntMarkN, en.no)) {
                const double h = MarkSize(g, *e) / 2;
                if (!Finite({e->bai, e->ang})) box.bad = true;
                points({{e->px - h, e->py - h}, {e->px + h, e->py + h}});
            }
            break;
        case kEntDim:
            if (auto* e = EntAt(g.EntDim, g.EntDimN, en.no)) {
                points({{e->lin.x1, e->lin.y1}, {e->lin.x2, e->lin.y2}});
                text(e->txt);
            }
            break;
        case kEntBlk:
            if (auto* e = EntAt(g.EntBlk, g.EntBlkN, en.no)) points({{e->px, e->py}});
            break;
        case kEntSld2:
            if (auto* e = EntAt(g.EntSld2, g.EntSld2N, en.no)) points({{e->x1, e->y1}, {e->x2, e->y2}});
            break;
        case kEntSld3:
            if (auto* e = EntAt(g.EntSld3, g.EntSld3N, en.no)) points({{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}});
            break;
        case kEntSld4:
            if (auto* e = EntAt(g.EntSld4, g.EntSld4N, en.no))
                points({{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}, {e->x4, e->y4}});
            break;
        case kEntSldC:
            if (auto* e = EntAt(g.EntSldC, g.EntSldCN, en.no)) arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
            break;
        case kEntSldE:
            if (auto* e = EntAt(g.EntSldE, g.EntSldEN, en.no)) arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
            break;
        case kEntSldO:
        case kEntSldG:
            if (auto* e = EntAt(en.yn == kEntSldO ? g.EntSldO : g.EntSldG, en.yn == kEntSldO ? g.EntSldON : g.EntSldGN,
                                en.no)) {
                arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
                arc(e->cx, e->cy, e->ri, e->he, e->ka, e->sa, e->da, false);
            }
            break;
        default: break;
    }
    return box;
}

// Adds the entities that can be drawn to box; returns how many cannot.
int AddExtent(const TJGdata& g, Box& box) {
    int leftOut = 0;
    const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
    for (int32_t i = 0; i < n; ++i) {
        const Box b = EntBox(g, g.EntNo[static_cast<std::size_t>(i)]);
        if (b.bad) ++leftOut;
        if (b.bad || b.Empty()) continue;
        box.Add({b.x1, b.y1});
        box.Add({b.x2, b.y2});
    }
    return leftOut;
}

bool Overlaps(const Box& a, const Box& b) {
    return !a.Empty() && !b.Empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// ---- drawing a file's entities ----

// " A ..." pieces of at most 180 degrees from the angle `from` over `span`
// (negative: clockwise); the current point must be the arc's start.
void ArcTo(Svg& d, double cx, double cy, double r, double he, double ka, double from, double span) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(span) / 180.0 - 1e-9)));
    const bool sweep = (span > 0) == (he > 0);  // counterclockwise in drawing coordinates
    for (int i = 1; i <= pieces; ++i) {
        d.Raw(" A ").N(d.Len(std::fabs(r))).Raw(" ").N(d.Len(std::fabs(r * he))).Raw(" ").N(ka);
        d.Raw(sweep ? " 0 1 " : " 0 0 ").P(EllipsePoint(cx, cy, r, he, ka, from + span * i / pieces));
    }
}

class Painter {
public:
    Painter(const TJGdata& g, const Look& look, Svg& svg) : g_(g), look_(look), svg_(svg) {}

    // Every entity that can be drawn, or (within) only those whose box meets
    // that box.
    void All(const Box* within = nullptr) {
        const int32_t n = std::min<int32_t>(g_.EntN, static_cast<int32_t>(g_.EntNo.size()));
        for (int32_t i = 0; i < n; ++i) {
            const TCadEntNo& en = g_.EntNo[static_cast<std::size_t>(i)];
            const Box box = EntBox(g_, en);
            if (box.bad || (within && !Overlaps(box, *within))) {
                ClosePLine();
                continue;
            }
            One(en);
        }
        ClosePLine();
    }

private:
    const TJGdata& g_;
    Look look_;
    Svg& svg_;
    // The polyline being collected: its number, attributes and path.
    int32_t plNo_ = 0;
    TCadEntAttr plAtt_;
    Pt plEnd_;
    Svg plPath_;

    void One(const TCadEntNo& en) {
        if (en.yn != kEntLine) ClosePLine();
        switch (en.yn) {
            case kEntLine: if (auto* e = EntAt(g_.EntLine, g_.EntLineN, en.no)) Line(*e); break;
            case kEntCirc: if (auto* e = EntAt(g_.EntCirc, g_.EntCircN, en.no)) Circle(*e); break;
            case kEntArc: if (auto* e = EntAt(g_.EntArc, g_.EntArcN, en.no)) Arc(*e); break;
            case kEntText: if (auto* e = EntAt(g_.EntText, g_.EntTextN, en.no)) Text(*e, "text"); break;
            case kEntPnt: if (auto* e = EntAt(g_.EntPnt, g_.EntPntN, en.no)) Point(*e); break;
            case kEntMark: if (auto* e = EntAt(g_.EntMark, g_.EntMarkN, en.no)) Mark(*e); break;
            case kEntDim: if (auto* e = EntAt(g_.EntDim, g_.EntDimN, en.no)) Dim(*e); break;
            case kEntBlk: if (auto* e = EntAt(g_.EntBlk, g_.EntBlkN, en.no)) Block(*e); break;
            case kEntSld2: if (auto* e = EntAt(g_.EntSld2, g_.EntSld2N, en.no)) Solid2(*e); break;
            case kEntSld3:
                if (auto* e = EntAt(g_.EntSld3, g_.EntSld3N, en.no))
                    Polygon("solid3", e->att, e->Color, {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}});
                break;
            case kEntSld4:
                if (auto* e = EntAt(g_.EntSld4, g_.EntSld4N, en.no))
                    Polygon("solid4", e->att, e->Color, {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}, {e->x4, e->y4}});
                break;
            case kEntSldC: if (auto* e = EntAt(g_.EntSldC, g_.EntSldCN, en.no)) Sector(*e, "sldc", false); break;
            case kEntSldE: if (auto* e = EntAt(g_.EntSldE, g_.EntSldEN, en.no)) Sector(*e, "slde", true); break;
            case kEntSldO: if (auto* e = EntAt(g_.EntSldO, g_.EntSldON, en.no)) Ring(*e, "sldo"); break;
            case kEntSldG: if (auto* e = EntAt(g_.EntSldG, g_.EntSldGN, en.no)) Ring(*e, "sldg"); break;
            default: break;  // no such kind: nothing to draw
        }
    }

    // stroke="..." [stroke-dasharray="..."] for the pen of att; the dashes'
    // pixel lengths written in the view's unit, as every length inside it.
    void Stroke(const TCadEntAttr& att) {
        svg_.A("stroke", look_.Pen(att.Col));
        const std::span<const double> dashes = Dashes(att.Ltp);
        if (dashes.empty()) return;
        svg_.Raw(" stroke-dasharray=\"");
        for (std::size_t i = 0; i < dashes.size(); ++i) svg_.Raw(i ? " " : "").N(svg_.Px(dashes[i]));
        svg_.Raw("\"");
    }

    void Line(const TCadEntLine& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        if (e.CrvNo != 0) {
            PLineSegment(e);
            return;
        }
        ClosePLine();
        svg_.Raw("<line class=\"line\"").X("x1", e.x1).Y("y1", e.y1).X("x2", e.x2).Y("y2", e.y2);
        Stroke(e.att);
        svg_.Raw("/>\n");
    }

    // Lines of one polyline, one after the other in the store, make one path.
    void PLineSegment(const TCadEntLine& e) {
        const bool same = plNo_ == e.CrvNo && plAtt_.Col == e.att.Col && plAtt_.Ltp == e.att.Ltp;
        if (!same) {
            ClosePLine();
            plNo_ = e.CrvNo;
            plAtt_ = e.att;
            plPath_ = svg_.Path();
        }
        if (!same || plEnd_.x != e.x1 || plEnd_.y != e.y1) plPath_.Raw(plPath_.out.empty() ? "M " : " M ").P({e.x1, e.y1});
        plPath_.Raw(" L ").P({e.x2, e.y2});
        plEnd_ = {e.x2, e.y2};
    }

    void ClosePLine() {
        if (plNo_ == 0) return;
        svg_.Raw("<path class=\"pline\"").A("d", plPath_.out);
        Stroke(plAtt_);
        svg_.Raw("/>\n");
        plNo_ = 0;
        plPath_.out.clear();
    }

    void Circle(const TCadEntCircle& e) {
        if (!Finite({e.cx, e.cy, e.cr})) return;
        svg_.Raw("<circle class=\"circle\"").X("cx", e.cx).Y("cy", e.cy).A("r", svg_.Len(std::fabs(e.cr)));
        Stroke(e.att);
        svg_.Raw("/>\n");
    }

    void Arc(const TCadEntArc& e) {
        if (!Finite({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka})) return;
        Svg d = svg_.Path();
        d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.ea));
        svg_.Raw("<path class=\"arc\"").A("d", d.out);
        Stroke(e.att);
        svg_.Raw("/>\n");
    }

    // A text in its frame: the transform puts the corner of the text's box
    // at its place, turns the frame's x axis onto the text's direction and
    // flips y back down, so the glyphs stand upright. Each character is
    // placed on its own: along one base line, or centred down one column.
    void Text(const TCadEntText& e, const char* cls) {
        TextLayout lay;
        if (!LayOutText(g_, e, lay)) return;
        svg_.Raw("<text class=\"").Raw(cls).Raw("\"").A("data-kind", static_cast<double>(e.no))
            .Raw(" xml:space=\"preserve\" transform=\"translate(").P(lay.corner).Raw(") rotate(").N(lay.angle)
            .Raw(") scale(").N(lay.sx).Raw(" -1)\"")
            .A("font-size", svg_.Len(lay.height))
            .A("fill", look_.Pen(e.att.Col));
        if (lay.vertical) svg_.A("text-anchor", "middle");
        svg_.Raw(">");
        for (const TextChar& c : lay.chars) {
            svg_.Raw("<tspan").A("x", svg_.Len(c.x / lay.sx));
            if (lay.vertical) svg_.A("y", svg_.Len(-c.y));
            svg_.Raw(">").Raw(XmlText(c.s)).Raw("</tspan>");
        }
        svg_.Raw("</text>\n");
    }

    void Point(const TCadEntPnt& e) {
        if (!Finite({e.px, e.py})) return;
        svg_.Raw("<circle class=\"point\"").X("cx", e.px).Y("cy", e.py).A("r", svg_.Px(2.5))
            .A("fill", look_.Pen(e.att.Col)).A("stroke", "none").Raw("/>\n");
    }

    void Mark(const TCadEntMark& e) {
        if (!Finite({e.px, e.py, e.bai, e.ang})) return;
        const double size = MarkSize(g_, e);
        const std::u16string ch = MarkChar(e.cod);
        const std::string col = look_.Pen(e.att.Col);
        if (ch.empty()) {
            const double h = size / 2;
            svg_.Raw("<path class=\"mark\"").A("data-code", static_cast<double>(e.cod))
                .Raw(" transform=\"translate(").P({e.px, e.py}).Raw(") rotate(").N(e.ang).Raw(")\"");
            const double w = svg_.Len(h);
            svg_.Raw(" d=\"M ").N(-w).Raw(" 0 L ").N(w).Raw(" 0 M 0 ").N(-w).Raw(" L 0 ").N(w).Raw("\"");
            svg_.A("stroke", col).Raw("/>\n");
            return;
        }
        // The triangles stand on their base with the tip up: turned a quarter
        // less, they point along the mark's angle as the other marks do.
        const bool tipUp = e.cod == 1 || e.cod == 6 || e.cod == 11;
        svg_.Raw("<text class=\"mark\"").A("data-code", static_cast<double>(e.cod))
            .Raw(" transform=\"translate(").P({e.px, e.py}).Raw(") rotate(").N(tipUp ? e.ang - 90 : e.ang)
            .Raw(") scale(1 -1)\"")
            .A("font-size", svg_.Len(size)).A("text-anchor", "middle").A("dominant-baseline", "central").A("fill", col)
            .Raw(">").Raw(XmlText(ch)).Raw("</text>\n");
    }

    void Dim(const TCadEntDim& e) {
        svg_.Raw("<g class=\"dim\">\n");
        if (Finite({e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2})) {
            svg_.Raw("<line class=\"dimline\"").X("x1", e.lin.x1).Y("y1", e.lin.y1).X("x2", e.lin.x2).Y("y2", e.lin.y2);
            Stroke(e.lin.att);
            svg_.Raw("/>\n");
        }
        Text(e.txt, "dimtext");
        svg_.Raw("</g>\n");
    }

    // A block insertion: a small diamond at its point and the block's name.
    void Block(const TCadEntBlk& e) {
        if (!Finite({e.px, e.py})) return;
        const double h = 5 * svg_.pixel;
        svg_.Raw("<g class=\"block\">\n<path class=\"blockmark\" d=\"M ").P({e.px - h, e.py}).Raw(" L ").P({e.px, e.py + h})
            .Raw(" L ").P({e.px + h, e.py}).Raw(" L ").P({e.px, e.py - h}).Raw(" Z\"");
        Stroke(e.att);
        svg_.Raw("/>\n<text class=\"blockname\" transform=\"translate(").P({e.px + 1.4 * h, e.py + 1.4 * h})
            .Raw(") scale(1 -1)\"").A("font-size", svg_.Px(11)).A("fill", look_.Pen(e.att.Col)).Raw(">")
            .Raw(XmlText(e.nam)).Raw("</text>\n</g>\n");
    }

    // A two-point solid has no area: a thick line in the solid's colour.
    void Solid2(const TCadEntSld2& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        svg_.Raw("<line class=\"solid2\"").X("x1", e.x1).Y("y1", e.y1).X("x2", e.x2).Y("y2", e.y2)
            .A("stroke", look_.Solid(e.att.Col, e.Color)).A("stroke-width", svg_.Px(3)).Raw("/>\n");
    }

    void Polygon(const char* cls, const TCadEntAttr& att, int32_t color, std::initializer_list<Pt> pts) {
        for (Pt p : pts)
            if (!Finite({p.x, p.y})) return;
        svg_.Raw("<polygon class=\"").Raw(cls).Raw("\" points=\"");
        bool first = true;
        for (Pt p : pts) {
            if (!first) svg_.Raw(" ");
            svg_.N((p.x - svg_.origin.x) * svg_.unit).Raw(",").N((p.y - svg_.origin.y) * svg_.unit);
            first = false;
        }
        svg_.Raw("\"").A("fill", look_.Solid(att.Col, color)).A("stroke", "none").Raw("/>\n");
    }

    // "sc": sector to the centre; "se": segment closed by its chord.
    void Sector(const TCadEntSldC& e, const char* cls, bool chord) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
        const double span = ArcSpan(e.sa, e.da);
        Svg d = svg_.Path();
        if (chord || span >= 360.0)
            d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        else
            d.Raw("M ").P({e.cx, e.cy}).Raw(" L ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, span);
        d.Raw(" Z");
        svg_.Raw("<path class=\"").Raw(cls).Raw("\"").A("d", d.out).A("fill", look_.Solid(e.att.Col, e.Color))
            .A("stroke", "none").Raw("/>\n");
    }

    // "so", "sg": the ring between the inner radius ri and cr over the span.
    void Ring(const TCadEntSldD& e, const char* cls) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri})) return;
        const double span = ArcSpan(e.sa, e.da);
        Svg d = svg_.Path();
        d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, span);
        if (span >= 360.0)
            d.Raw(" Z M ").P(EllipsePoint(e.cx, e.cy, e.ri, e.he, e.ka, e.sa));
        else
            d.Raw(" L ").P(EllipsePoint(e.cx, e.cy, e.ri, e.he, e.ka, e.sa + span));
        ArcTo(d, e.cx, e.cy, e.ri, e.he, e.ka, e.sa + span, -span);
        d.Raw(" Z");
        svg_.Raw("<path class=\"").Raw(cls).Raw("\"").A("d", d.out).A("fill-rule", "evenodd")
            .A("fill", look_.Solid(e.att.Col, e.Color)).A("stroke", "none").Raw("/>\n");
    }
};

// A marked indicated point: a ring with four ticks that leave its centre
// free for whatever lies there, and its label below it.
void IndicatedPoint(Svg& svg, int no, const TCadIndPoint& p) {
    if (!Drawable({p.x, p.y})) return;
    const double upx = svg.pixel, r = 9 * upx, t = 15 * upx;
    svg.Raw("<g class=\"ipoint\"").A("data-no", static_cast<double>(no)).A("stroke", kPointMarkColor).Raw(">\n");
    svg.Raw("<circle class=\"ipoint-ring\"").X("cx", p.x).Y("cy", p.y).A("r", svg.Px(9)).A("stroke-width", svg.Px(1.5)).Raw("/>\n");
    svg.Raw("<path class=\"ipoint-ticks\" d=\"");
    for (Pt dir : {Pt{1, 0}, Pt{0, 1}, Pt{-1, 0}, Pt{0, -1}})
        svg.Raw("M ").P({p.x + dir.x * r, p.y + dir.y * r}).Raw(" L ").P({p.x + dir.x * t, p.y + dir.y * t}).Raw(" ");
    svg.Raw("\"/>\n");
    svg.Raw("<text class=\"ipoint-label\" transform=\"translate(").P({p.x, p.y - t - 13 * upx})
        .Raw(") scale(1 -1)\"").A("font-size", svg.Px(15)).A("font-weight", "bold").A("text-anchor", "middle")
        .A("fill", kPointMarkColor).A("stroke", "none").Raw(">P").Raw(std::to_string(no)).Raw("</text>\n</g>\n");
}

struct Layer {
    const TJGdata* g;
    std::string_view label;
    const char* role;  // "file" (a picture of one file), "host" or "answer"
    Look look;
};

using Points = std::vector<std::pair<int, TCadIndPoint>>;

std::string Utf8Label(std::string_view label) { return XmlText(platform::Utf8ToUtf16(label)); }

// 10 to the power n, exact where it can be (a library's pow need not be):
// infinity above the range of a double.
double PowerOfTen(double n) {
    if (!(n <= 400.0)) return std::numeric_limits<double>::infinity();
    if (n < -400.0) return 0.0;
    const std::string text = "1e" + std::to_string(static_cast<int>(n));
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) return n > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return v;
}

// The point to which a view's coordinates are written: a round number near
// its box (a multiple of a power of ten at least ten times the box's size).
// The numbers then stay within some fifty times the box's size wherever the
// drawing lies, which a renderer's single precision holds well, and a
// drawing around (0, 0) keeps its own coordinates (in the view's unit).
Pt Origin(const Box& b) {
    const double span = std::max(b.x2 - b.x1, b.y2 - b.y1);
    const Pt centre{b.x1 / 2 + b.x2 / 2, b.y1 / 2 + b.y2 / 2};
    const double step = PowerOfTen(std::ceil(std::log10(span)) + 1);
    if (!std::isfinite(step) || !(step > 0.0)) return centre;
    return {std::round(centre.x / step) * step, std::round(centre.y / step) * step};
}

// The unit of the numbers written in a view shown at k pixels per drawing
// unit: the power of ten at or just above k, so that a written unit is at
// most a pixel. Renderers that flatten curves by their written size then
// draw them as smoothly as at any scale, and the numbers still read as the
// drawing's own with the decimal point moved.
double Unit(double k) {
    const double u = PowerOfTen(std::ceil(std::log10(k)));
    return std::isfinite(u) && u > 0.0 ? u : 1.0;
}

// A drawing box shown at k pixels per drawing unit, its top left corner at
// the pixel (left, top), y up; inside, the drawing's coordinates are written
// as (coordinate - origin) * unit.
struct View {
    Box box;
    double k = 1.0;
    double left = 0.0, top = 0.0;
    Pt origin;
    double unit = 1.0;
};

// Drawing units per pixel of a view.
double UnitsPerPixel(const View& v) { return v.k > 0.0 ? 1.0 / v.k : 1.0; }

// Opens the group of one view and draws into it every layer (only what meets
// `within`, if given) and the indicated points; the caller closes the group.
// Every length inside is in drawing units, stroke widths included, so that
// the picture does not depend on how a renderer scales strokes.
void DrawView(Svg& svg, const char* cls, const View& v, const std::vector<Layer>& layers, const Points& points,
              const Box* within) {
    const double s = v.k / v.unit;  // pixels per written unit
    svg.Outside();
    svg.Raw("<g class=\"").Raw(cls).Raw("\" transform=\"matrix(").N(s).Raw(" 0 0 ").N(-s).Raw(" ")
        .N(v.left - v.k * (v.box.x1 - v.origin.x)).Raw(" ").N(v.top + v.k * (v.box.y2 - v.origin.y))
        .Raw(")\"").Raw(" data-origin=\"").N(v.origin.x).Raw(" ").N(v.origin.y).Raw("\"").A("data-unit", v.unit)
        .Raw(" fill=\"none\" stroke-linecap=\"round\">\n");
    svg.origin = v.origin;
    svg.unit = v.unit;
    svg.pixel = UnitsPerPixel(v);
    auto drawPoints = [&] {
        if (points.empty()) return;
        svg.Raw("<g class=\"ipoints\"").A("stroke-width", svg.Px(1)).Raw(">\n");
        for (const auto& p : points) IndicatedPoint(svg, p.first, p.second);
        svg.Raw("</g>\n");
    };
    for (const Layer& l : layers) {
        // The points go over the host's drawing and under the answer.
        if (l.role == std::string_view("answer")) drawPoints();
        svg.Raw("<g class=\"").Raw(l.role).Raw("\"").A("stroke-width", svg.Px(l.look.strokePx))
            .A("data-file", Utf8Label(l.label)).Raw(">\n");
        Painter(*l.g, l.look, svg).All(within);
        svg.Raw("</g>\n");
    }
    if (layers.empty() || layers.back().role != std::string_view("answer")) drawPoints();
}

// Whether anything but a solid is in pen (or text, or point) colour 10.
bool UsesColour10(const TJGdata& g) {
    auto any = [](const auto& arr, int32_t count, auto col) {
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), arr.size());
        for (std::size_t i = 0; i < n; ++i)
            if (col(arr[i]) == 10) return true;
        return false;
    };
    auto att = [](const auto& e) { return e.att.Col; };
    return any(g.EntLine, g.EntLineN, att) || any(g.EntCirc, g.EntCircN, att) || any(g.EntArc, g.EntArcN, att) ||
           any(g.EntText, g.EntTextN, att) || any(g.EntPnt, g.EntPntN, att) || any(g.EntMark, g.EntMarkN, att) ||
           any(g.EntBlk, g.EntBlkN, att) ||
           any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.lin.att.Col; }) ||
           any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.txt.att.Col; });
}

// A box that is not empty and not a single point.
Box Widened(Box b) {
    if (b.Empty()) return Box{0.0, 0.0, 100.0, 100.0};
    if (!(std::max(b.x2 - b.x1, b.y2 - b.y1) > 0.0)) {
        const double pad = std::max(1.0, 1e-9 * std::max(std::fabs(b.x1), std::fabs(b.y1)));
        return Box{b.x1 - pad, b.y1 - pad, b.x2 + pad, b.y2 + pad};
    }
    return b;
}

// focus: the part that a detail view below the picture shows enlarged, when
// it is small in the whole picture (the answer and its points in an overlay).
std::string Picture(const std::vector<Layer>& layers, const Points& points, const Box* focus) {
    Box all;
    std::vector<int> leftOut;
    for (const Layer& l : layers) leftOut.push_back(AddExtent(*l.g, all));
    for (const auto& p : points) all.Add({p.second.x, p.second.y});
    View main;
    main.box = Widened(all);
    main.origin = Origin(main.box);
    const double dx = main.box.x2 - main.box.x1, dy = main.box.y2 - main.box.y1;
    const double span = std::max(dx, dy);
    main.k = std::isfinite(span) ? kExtentPx / span : 0.0;
    main.unit = Unit(main.k);
    const double drawW = dx * main.k, drawH = dy * main.k;
    const double width = std::ceil(std::max(drawW + 2 * kMarginPx, kMinWidthPx));
    main.left = (width - drawW) / 2;
    main.top = kMarginPx;
    double bottom = drawH + 2 * kMarginPx;

    // The detail: the focus with a little room around it, at least twice as
    // large as in the whole picture.
    View detail;
    bool withDetail = false;
    double captionY = 0.0;
    if (focus && !focus->Empty() && main.k > 0.0) {
        Box f = Widened(*focus);
        const double pad = 0.12 * std::max(f.x2 - f.x1, f.y2 - f.y1);
        f = Box{f.x1 - pad, f.y1 - pad, f.x2 + pad, f.y2 + pad};
        const double fdx = f.x2 - f.x1, fdy = f.y2 - f.y1;
        const double k = std::min((width - 2 * kMarginPx) / fdx, kDetailMaxPx / fdy);
        if (std::isfinite(k) && k >= 2 * main.k) {
            withDetail = true;
            detail.box = f;
            detail.origin = Origin(f);
            detail.k = k;
            detail.unit = Unit(k);
            detail.left = (width - fdx * k) / 2;
            captionY = bottom + 8;
            detail.top = captionY + 12 + kMarginPx / 2;
            bottom = detail.top + fdy * k + kMarginPx / 2;
        }
    }
    bool colour10 = false;
    for (const Layer& l : layers) colour10 = colour10 || (!l.look.grey && UsesColour10(*l.g));
    const double legendTop = bottom;
    const std::size_t legendLines = layers.size() + (points.empty() ? 0 : 1) + (colour10 ? 1 : 0);
    const double legendH = kLegendLinePx * static_cast<double>(legendLines) + 16.0;
    const double height = std::ceil(legendTop + legendH);

    Svg svg;
    svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"")
        .A("width", width).A("height", height).Raw(" viewBox=\"0 0 ").N(width).Raw(" ").N(height).Raw("\"")
        .A("font-family", "IPAGothic, 'IPA Gothic', 'MS Gothic', 'Noto Sans CJK JP', monospace").Raw(">\n");
    svg.Raw("<rect class=\"background\" x=\"0\" y=\"0\"").A("width", width).A("height", height)
        .A("fill", "#ffffff").A("stroke", "none").Raw("/>\n");
    svg.Raw("<rect class=\"frame\"").A("x", main.left - kMarginPx / 2).A("y", kMarginPx / 2)
        .A("width", drawW + kMarginPx).A("height", drawH + kMarginPx).A("fill", "none").A("stroke", "#808080")
        .Raw("/>\n");
    DrawView(svg, "drawing", main, layers, points, nullptr);
    if (withDetail) {
        const Box& f = detail.box;
        svg.Raw("<rect class=\"detail-box\"").X("x", f.x1).Y("y", f.y1).A("width", svg.Len(f.x2 - f.x1))
            .A("height", svg.Len(f.y2 - f.y1)).A("stroke", kPointMarkColor).A("stroke-width", svg.Px(1))
            .Raw(" stroke-dasharray=\"").N(svg.Px(4)).Raw(" ").N(svg.Px(3)).Raw("\"/>\n");
    }
    svg.Raw("</g>\n");
    svg.Outside();

    if (withDetail) {
        const Box& f = detail.box;
        const double fx = detail.left - kMarginPx / 2, fy = detail.top - kMarginPx / 2;
        const double fw = (f.x2 - f.x1) * detail.k + kMarginPx, fh = (f.y2 - f.y1) * detail.k + kMarginPx;
        svg.Raw("<text class=\"detail-caption\"").A("x", fx).A("y", captionY + 6).A("font-size", 13.0)
            .A("fill", "#202020").Raw(">detail (dashed box above), ").N(std::round(detail.k / main.k * 10) / 10)
            .Raw(" times larger</text>\n");
        svg.Raw("<clipPath id=\"detail-clip\"><rect").A("x", fx).A("y", fy).A("width", fw).A("height", fh)
            .Raw("/></clipPath>\n");
        svg.Raw("<rect class=\"frame\"").A("x", fx).A("y", fy).A("width", fw).A("height", fh).A("fill", "none")
            .A("stroke", "#808080").Raw("/>\n");
        svg.Raw("<g class=\"detail\" clip-path=\"url(#detail-clip)\">\n");
        DrawView(svg, "detail-drawing", detail, layers, points, &detail.box);
        svg.Raw("</g>\n</g>\n");
        svg.Outside();
    }

    // Legend, in pixels below the frames.
    svg.Raw("<g class=\"legend\" font-size=\"13\" fill=\"#202020\">\n");
    double y = legendTop + 4;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        y += kLegendLinePx;
        const bool plain = l.role == std::string_view("file");
        const std::string what = plain ? "" : std::string(l.role) + ": ";
        if (!plain) {
            svg.Raw("<rect class=\"legend-swatch\"").A("x", 12.0).A("y", y - 10).A("width", 16.0).A("height", 10.0)
                .A("fill", l.look.grey ? kGreyStroke : "#00c0c0").Raw("/>\n");
        }
        svg.Raw("<text class=\"legend-text\"").A("x", 34.0).A("y", y).Raw(">").Raw(what).Raw(Utf8Label(l.label))
            .Raw(" (").Raw(std::to_string(std::max(l.g->EntN, 0))).Raw(l.g->EntN == 1 ? " entity)" : " entities)")
            .Raw(l.look.grey ? ", in grey" : "");
        if (leftOut[i] > 0)
            svg.Raw("; left out, as they cannot be drawn (coordinates not finite or beyond \u00b11e307): ")
                .Raw(std::to_string(leftOut[i]));
        svg.Raw("</text>\n");
    }
    if (colour10) {
        y += kLegendLinePx;
        svg.Raw("<rect class=\"legend-swatch\"").A("x", 12.0).A("y", y - 10).A("width", 16.0).A("height", 10.0)
            .A("fill", kColour10).Raw("/>\n");
        svg.Raw("<text class=\"legend-text\"").A("x", 34.0).A("y", y)
            .Raw(">colour 10 on other than solids (its RGB value is kept only with solids)</text>\n");
    }
    if (!points.empty()) {
        y += kLegendLinePx;
        svg.Raw("<circle class=\"legend-swatch\"").A("cx", 20.0).A("cy", y - 5).A("r", 5.0).A("fill", "none")
            .A("stroke", kPointMarkColor).A("stroke-width", 1.5).Raw("/>\n");
        svg.Raw("<text class=\"legend-text\"").A("x", 34.0).A("y", y)
            .Raw(">P1, P2: the points indicated in the host's file</text>\n");
    }
    svg.Raw("</g>\n</svg>\n");
    return std::move(svg.out);
}


}  // namespace

std::string CssColor(int32_t rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    const uint32_t v = static_cast<uint32_t>(rgb);
    std::string s = "#";
    for (int shift : {0, 8, 16}) {  // r, g, b
        const uint32_t c = (v >> shift) & 0xFF;
        s += kHex[c >> 4];
        s += kHex[c & 0xF];
    }
    return s;
}

Pt EllipsePoint(double cx, double cy, double r, double he, double ka, double t) {
    const double u = r * std::cos(Rad(t)), v = r * he * std::sin(Rad(t));
    const double c = std::cos(Rad(ka)), s = std::sin(Rad(ka));
    return {cx + u * c - v * s, cy + u * s + v * c};
}

double ArcSpan(double sa, double ea) {
    double span = std::fmod(ea - sa, 360.0);
    if (span < 0) span += 360.0;
    if (!(span > 1e-9) || span > 360.0 - 1e-9) span = 360.0;
    return span;
}

std::u16string MarkChar(int32_t cod) {
    static constexpr char16_t kMarks[] = u"△□Ｏ○■▲●～＞／△";
    if (cod < 1 || cod > 11) return {};
    return std::u16string(1, kMarks[cod - 1]);
}

std::string XmlText(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out += c;
            out += s[++i];
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
            (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)) {
            out += u'\uFFFD';  // not allowed in XML
            continue;
        }
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            case u'\'': out += u"&apos;"; break;
            default: out += c; break;
        }
    }
    return platform::Utf16ToUtf8(out);
}

std::string Num(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

bool LoadExchangeFile(const std::u16string& path, TJGdata& g, std::string& error) {
    if (!FileExistsZ(path)) {
        error = "no such file: " + platform::Utf16ToUtf8(path);
        return false;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        error = "cannot read: " + platform::Utf16ToUtf8(path);
        return false;
    }
    g.OpenTempFile(path);
    return true;
}

void TakeHostSettings(const TJGdata& host, TJGdata& answer) {
    answer.Mojisyu = host.Mojisyu;
    answer.LGrpScale = host.LGrpScale;
}

std::string DrawingSvg(const TJGdata& g, std::string_view label) {
    std::vector<std::pair<int, TCadIndPoint>> points;
    for (int i = 1; i < static_cast<int>(g.IPoints.size()); ++i)
        if (g.IPoints[static_cast<std::size_t>(i)].flg) points.emplace_back(i, g.IPoints[static_cast<std::size_t>(i)]);
    return Picture({{&g, label, "file", Look{false, 1.2}}}, points, nullptr);
}

std::string OverlaySvg(const TJGdata& host, std::string_view hostLabel, const TJGdata& answer,
                       std::string_view answerLabel) {
    // The answer is built from points 1 and 2 whether or not the host sent them.
    std::vector<std::pair<int, TCadIndPoint>> points;
    for (int i = 1; i <= 2; ++i)
        points.emplace_back(i, static_cast<std::size_t>(i) < host.IPoints.size() ? host.IPoints[static_cast<std::size_t>(i)]
                                                                                 : TCadIndPoint{});
    // The detail shows the answer and the points it was built from.
    Box focus;
    AddExtent(answer, focus);
    if (!focus.Empty())
        for (const auto& p : points) focus.Add({p.second.x, p.second.y});
    return Picture({{&host, hostLabel, "host", Look{true, 1.0}}, {&answer, answerLabel, "answer", Look{false, 1.8}}},
                   points, &focus);
}

}  // namespace exview
