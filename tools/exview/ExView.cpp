// exview: the SVG picture of exchange files (see ExView.h for how each record
// is drawn).
#include "ExView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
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

struct Box {
    double x1 = std::numeric_limits<double>::infinity();
    double y1 = std::numeric_limits<double>::infinity();
    double x2 = -std::numeric_limits<double>::infinity();
    double y2 = -std::numeric_limits<double>::infinity();
    void Add(Pt p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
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
    std::string Pen(int32_t col) const { return grey ? kGreyStroke : CssColor(PenRGB(col)); }
    std::string Fill(int32_t rgb) const { return grey ? kGreyFill : CssColor(rgb); }
};

// Dash pattern of a line type, in pixels (approximate patterns; 1 and
// unknown numbers are solid).
const char* Dashes(int32_t ltp) {
    switch (ltp) {
        case 2: return "8 4";
        case 3: return "16 4";
        case 4: return "2 3";
        case 5: return "14 3 3 3";
        case 6: return "14 3 3 3 3 3";
        case 7: return "3 3 3 3 12 3";
        case 8: return "18 3 3 3 3 3";
        case 9: return "20 4 8 4";
        default: return nullptr;
    }
}

// ---- SVG text writer ----

class Svg {
public:
    std::string out;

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
    Svg& P(Pt p) {
        out += Num(p.x);
        out += ' ';
        out += Num(p.y);
        return *this;
    }
};

// ---- geometry shared by the extent and the drawing ----

// One character of a laid-out text: its code units and where it starts along
// the text line, in drawing units.
struct TextChar {
    std::u16string_view s;
    double pos = 0.0;
};

struct TextLayout {
    Pt origin;
    double angle = 0.0;   // degrees, counterclockwise from +x
    double height = 0.0;  // drawing units
    double sx = 1.0;      // horizontal glyph scale: character width / height
    double width = 0.0;   // drawing units, spacing after the last character included
    std::vector<TextChar> chars;
};

bool LayOutText(const TJGdata& g, const TCadEntText& t, TextLayout& lay) {
    if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md})) return false;
    const double s = PaperScale(g, t.att.LGrp);
    lay.origin = {t.x1, t.y1};
    lay.angle = (t.x2 == 0.0 && t.y2 == 0.0) ? 0.0 : std::atan2(t.y2, t.x2) * (180.0 / kPi);
    lay.height = std::max(0.0, t.mh * s);  // SVG has no negative font sizes
    lay.sx = (t.mh > 0.0 && t.mw > 0.0) ? t.mw / t.mh : 1.0;
    const double full = (t.mw + t.md) * s;
    const std::u16string& st = t.st;
    double pos = 0.0;
    lay.chars.clear();
    for (std::size_t i = 0; i < st.size();) {
        std::size_t n = 1;
        if (SurrogateKind(st[i]) == 1 && i + 1 < st.size() && SurrogateKind(st[i + 1]) == 2) n = 2;
        lay.chars.push_back({std::u16string_view(st).substr(i, n), pos});
        pos += (n == 1 && IsHalfWidth(st[i])) ? full / 2 : full;
        i += n;
    }
    lay.width = pos;
    return true;
}

Pt TextFramePoint(const TextLayout& lay, double along, double up) {
    const double a = Rad(lay.angle);
    const double c = std::cos(a), s = std::sin(a);
    return {lay.origin.x + along * c - up * s, lay.origin.y + along * s + up * c};
}

void AddText(Box& box, const TextLayout& lay) {
    for (double along : {0.0, lay.width})
        for (double up : {0.0, lay.height}) box.Add(TextFramePoint(lay, along, up));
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

// The box around what is drawn of one entity (empty for nothing drawn).
Box EntBox(const TJGdata& g, const TCadEntNo& en) {
    Box box;
    TextLayout lay;
    auto arcSolid = [&box](const auto& e) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
        box.Add({e.cx, e.cy});
        AddArc(box, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.da));
    };
    switch (en.yn) {
        case kEntLine:
            if (auto* e = EntAt(g.EntLine, g.EntLineN, en.no); e && Finite({e->x1, e->y1, e->x2, e->y2})) {
                box.Add({e->x1, e->y1});
                box.Add({e->x2, e->y2});
            }
            break;
        case kEntCirc:
            if (auto* e = EntAt(g.EntCirc, g.EntCircN, en.no)) {
                const double r = std::fabs(e->cr);
                box.Add({e->cx - r, e->cy - r});
                box.Add({e->cx + r, e->cy + r});
            }
            break;
        case kEntArc:
            if (auto* e = EntAt(g.EntArc, g.EntArcN, en.no); e && Finite({e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka}))
                AddArc(box, e->cx, e->cy, e->cr, e->he, e->ka, e->sa, ArcSpan(e->sa, e->ea));
            break;
        case kEntText:
            if (auto* e = EntAt(g.EntText, g.EntTextN, en.no); e && LayOutText(g, *e, lay)) AddText(box, lay);
            break;
        case kEntPnt:
            if (auto* e = EntAt(g.EntPnt, g.EntPntN, en.no)) box.Add({e->px, e->py});
            break;
        case kEntMark:
            if (auto* e = EntAt(g.EntMark, g.EntMarkN, en.no)) {
                const double h = MarkSize(g, *e) / 2;
                box.Add({e->px - h, e->py - h});
                box.Add({e->px + h, e->py + h});
            }
            break;
        case kEntDim:
            if (auto* e = EntAt(g.EntDim, g.EntDimN, en.no)) {
                if (Finite({e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2})) {
                    box.Add({e->lin.x1, e->lin.y1});
                    box.Add({e->lin.x2, e->lin.y2});
                }
                if (LayOutText(g, e->txt, lay)) AddText(box, lay);
            }
            break;
        case kEntBlk:
            if (auto* e = EntAt(g.EntBlk, g.EntBlkN, en.no)) box.Add({e->px, e->py});
            break;
        case kEntSld2:
            if (auto* e = EntAt(g.EntSld2, g.EntSld2N, en.no); e && Finite({e->x1, e->y1, e->x2, e->y2})) {
                box.Add({e->x1, e->y1});
                box.Add({e->x2, e->y2});
            }
            break;
        case kEntSld3:
            if (auto* e = EntAt(g.EntSld3, g.EntSld3N, en.no); e && Finite({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3})) {
                box.Add({e->x1, e->y1});
                box.Add({e->x2, e->y2});
                box.Add({e->x3, e->y3});
            }
            break;
        case kEntSld4:
            if (auto* e = EntAt(g.EntSld4, g.EntSld4N, en.no);
                e && Finite({e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4})) {
                box.Add({e->x1, e->y1});
                box.Add({e->x2, e->y2});
                box.Add({e->x3, e->y3});
                box.Add({e->x4, e->y4});
            }
            break;
        case kEntSldC: if (auto* e = EntAt(g.EntSldC, g.EntSldCN, en.no)) arcSolid(*e); break;
        case kEntSldE: if (auto* e = EntAt(g.EntSldE, g.EntSldEN, en.no)) arcSolid(*e); break;
        case kEntSldO:
            if (auto* e = EntAt(g.EntSldO, g.EntSldON, en.no); e && std::isfinite(e->ri)) arcSolid(*e);
            break;
        case kEntSldG:
            if (auto* e = EntAt(g.EntSldG, g.EntSldGN, en.no); e && std::isfinite(e->ri)) arcSolid(*e);
            break;
        default: break;
    }
    return box;
}

void AddExtent(const TJGdata& g, Box& box) {
    const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
    for (int32_t i = 0; i < n; ++i) {
        const Box b = EntBox(g, g.EntNo[static_cast<std::size_t>(i)]);
        if (b.Empty()) continue;
        box.Add({b.x1, b.y1});
        box.Add({b.x2, b.y2});
    }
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
        d.Raw(" A ").N(std::fabs(r)).Raw(" ").N(std::fabs(r * he)).Raw(" ").N(ka);
        d.Raw(sweep ? " 0 1 " : " 0 0 ").P(EllipsePoint(cx, cy, r, he, ka, from + span * i / pieces));
    }
}

class Painter {
public:
    Painter(const TJGdata& g, const Look& look, double upx, Svg& svg) : g_(g), look_(look), upx_(upx), svg_(svg) {}

    // Every entity, or (within) only those whose box meets that box.
    void All(const Box* within = nullptr) {
        const int32_t n = std::min<int32_t>(g_.EntN, static_cast<int32_t>(g_.EntNo.size()));
        for (int32_t i = 0; i < n; ++i) {
            const TCadEntNo& en = g_.EntNo[static_cast<std::size_t>(i)];
            if (within && !Overlaps(EntBox(g_, en), *within)) {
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
    double upx_;  // drawing units per pixel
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
                    Polygon("solid3", e->Color, {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}});
                break;
            case kEntSld4:
                if (auto* e = EntAt(g_.EntSld4, g_.EntSld4N, en.no))
                    Polygon("solid4", e->Color, {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}, {e->x4, e->y4}});
                break;
            case kEntSldC: if (auto* e = EntAt(g_.EntSldC, g_.EntSldCN, en.no)) Sector(*e, "sldc", false); break;
            case kEntSldE: if (auto* e = EntAt(g_.EntSldE, g_.EntSldEN, en.no)) Sector(*e, "slde", true); break;
            case kEntSldO: if (auto* e = EntAt(g_.EntSldO, g_.EntSldON, en.no)) Ring(*e, "sldo"); break;
            case kEntSldG: if (auto* e = EntAt(g_.EntSldG, g_.EntSldGN, en.no)) Ring(*e, "sldg"); break;
            default: break;  // no such kind: nothing to draw
        }
    }

    // stroke="..." [stroke-dasharray="..."] for the pen of att.
    void Stroke(const TCadEntAttr& att) {
        svg_.A("stroke", look_.Pen(att.Col));
        if (const char* d = Dashes(att.Ltp)) svg_.A("stroke-dasharray", d);
    }

    void Line(const TCadEntLine& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        if (e.CrvNo != 0) {
            PLineSegment(e);
            return;
        }
        ClosePLine();
        svg_.Raw("<line class=\"line\"").A("x1", e.x1).A("y1", e.y1).A("x2", e.x2).A("y2", e.y2);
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
        svg_.Raw("<circle class=\"circle\"").A("cx", e.cx).A("cy", e.cy).A("r", std::fabs(e.cr));
        Stroke(e.att);
        svg_.Raw("/>\n");
    }

    void Arc(const TCadEntArc& e) {
        if (!Finite({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka})) return;
        Svg d;
        d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.ea));
        svg_.Raw("<path class=\"arc\"").A("d", d.out);
        Stroke(e.att);
        svg_.Raw("/>\n");
    }

    // A text along its direction: the group turns the text line onto +x and
    // flips y back down, so the glyphs stand upright above the base line.
    void Text(const TCadEntText& e, const char* cls) {
        TextLayout lay;
        if (!LayOutText(g_, e, lay)) return;
        svg_.Raw("<text class=\"").Raw(cls).Raw("\" xml:space=\"preserve\" transform=\"translate(")
            .P(lay.origin).Raw(") rotate(").N(lay.angle).Raw(") scale(").N(lay.sx).Raw(" -1)\"")
            .A("font-size", lay.height)
            .A("fill", look_.Pen(e.att.Col))
            .Raw(">");
        for (const TextChar& c : lay.chars) svg_.Raw("<tspan").A("x", c.pos / lay.sx).Raw(">").Raw(XmlText(c.s)).Raw("</tspan>");
        svg_.Raw("</text>\n");
    }

    void Point(const TCadEntPnt& e) {
        if (!Finite({e.px, e.py})) return;
        svg_.Raw("<circle class=\"point\"").A("cx", e.px).A("cy", e.py).A("r", 2.5 * upx_)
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
            svg_.Raw(" d=\"M ").P({-h, 0}).Raw(" L ").P({h, 0}).Raw(" M ").P({0, -h}).Raw(" L ").P({0, h}).Raw("\"");
            svg_.A("stroke", col).Raw("/>\n");
            return;
        }
        svg_.Raw("<text class=\"mark\"").A("data-code", static_cast<double>(e.cod))
            .Raw(" transform=\"translate(").P({e.px, e.py}).Raw(") rotate(").N(e.ang).Raw(") scale(1 -1)\"")
            .A("font-size", size).A("text-anchor", "middle").A("dominant-baseline", "central").A("fill", col)
            .Raw(">").Raw(XmlText(ch)).Raw("</text>\n");
    }

    void Dim(const TCadEntDim& e) {
        svg_.Raw("<g class=\"dim\">\n");
        if (Finite({e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2})) {
            svg_.Raw("<line class=\"dimline\"").A("x1", e.lin.x1).A("y1", e.lin.y1).A("x2", e.lin.x2).A("y2", e.lin.y2);
            Stroke(e.lin.att);
            svg_.Raw("/>\n");
        }
        Text(e.txt, "dimtext");
        svg_.Raw("</g>\n");
    }

    // A block insertion: a small diamond at its point and the block's name.
    void Block(const TCadEntBlk& e) {
        if (!Finite({e.px, e.py})) return;
        const double h = 5 * upx_;
        svg_.Raw("<g class=\"block\">\n<path class=\"blockmark\" d=\"M ").P({e.px - h, e.py}).Raw(" L ").P({e.px, e.py + h})
            .Raw(" L ").P({e.px + h, e.py}).Raw(" L ").P({e.px, e.py - h}).Raw(" Z\"");
        Stroke(e.att);
        svg_.Raw("/>\n<text class=\"blockname\" transform=\"translate(").P({e.px + 1.4 * h, e.py + 1.4 * h})
            .Raw(") scale(1 -1)\"").A("font-size", 11 * upx_).A("fill", look_.Pen(e.att.Col)).Raw(">")
            .Raw(XmlText(e.nam)).Raw("</text>\n</g>\n");
    }

    // A two-point solid has no area: a thick line in the solid's colour.
    void Solid2(const TCadEntSld2& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        svg_.Raw("<line class=\"solid2\"").A("x1", e.x1).A("y1", e.y1).A("x2", e.x2).A("y2", e.y2)
            .A("stroke", look_.Fill(e.Color)).A("stroke-width", 3.0).Raw("/>\n");
    }

    void Polygon(const char* cls, int32_t color, std::initializer_list<Pt> pts) {
        for (Pt p : pts)
            if (!Finite({p.x, p.y})) return;
        svg_.Raw("<polygon class=\"").Raw(cls).Raw("\" points=\"");
        bool first = true;
        for (Pt p : pts) {
            if (!first) svg_.Raw(" ");
            svg_.N(p.x).Raw(",").N(p.y);
            first = false;
        }
        svg_.Raw("\"").A("fill", look_.Fill(color)).A("stroke", "none").Raw("/>\n");
    }

    // "sc": sector to the centre; "se": segment closed by its chord.
    void Sector(const TCadEntSldC& e, const char* cls, bool chord) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
        const double span = ArcSpan(e.sa, e.da);
        Svg d;
        if (chord || span >= 360.0)
            d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        else
            d.Raw("M ").P({e.cx, e.cy}).Raw(" L ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, span);
        d.Raw(" Z");
        svg_.Raw("<path class=\"").Raw(cls).Raw("\"").A("d", d.out).A("fill", look_.Fill(e.Color))
            .A("stroke", "none").Raw("/>\n");
    }

    // "so", "sg": the ring between the inner radius ri and cr over the span.
    void Ring(const TCadEntSldD& e, const char* cls) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri})) return;
        const double span = ArcSpan(e.sa, e.da);
        Svg d;
        d.Raw("M ").P(EllipsePoint(e.cx, e.cy, e.cr, e.he, e.ka, e.sa));
        ArcTo(d, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, span);
        if (span >= 360.0)
            d.Raw(" Z M ").P(EllipsePoint(e.cx, e.cy, e.ri, e.he, e.ka, e.sa));
        else
            d.Raw(" L ").P(EllipsePoint(e.cx, e.cy, e.ri, e.he, e.ka, e.sa + span));
        ArcTo(d, e.cx, e.cy, e.ri, e.he, e.ka, e.sa + span, -span);
        d.Raw(" Z");
        svg_.Raw("<path class=\"").Raw(cls).Raw("\"").A("d", d.out).A("fill-rule", "evenodd")
            .A("fill", look_.Fill(e.Color)).A("stroke", "none").Raw("/>\n");
    }
};

// A marked indicated point: a ring with four ticks that leave its centre
// free for whatever lies there, and its label below it.
void IndicatedPoint(Svg& svg, int no, const TCadIndPoint& p, double upx) {
    if (!Finite({p.x, p.y})) return;
    const double r = 9 * upx, t = 15 * upx;
    svg.Raw("<g class=\"ipoint\"").A("data-no", static_cast<double>(no)).A("stroke", kPointMarkColor).Raw(">\n");
    svg.Raw("<circle class=\"ipoint-ring\"").A("cx", p.x).A("cy", p.y).A("r", r).A("stroke-width", 1.5).Raw("/>\n");
    svg.Raw("<path class=\"ipoint-ticks\" d=\"");
    for (Pt dir : {Pt{1, 0}, Pt{0, 1}, Pt{-1, 0}, Pt{0, -1}})
        svg.Raw("M ").P({p.x + dir.x * r, p.y + dir.y * r}).Raw(" L ").P({p.x + dir.x * t, p.y + dir.y * t}).Raw(" ");
    svg.Raw("\"/>\n");
    svg.Raw("<text class=\"ipoint-label\" transform=\"translate(").P({p.x, p.y - t - 13 * upx})
        .Raw(") scale(1 -1)\"").A("font-size", 15 * upx).A("font-weight", "bold").A("text-anchor", "middle")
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

// A drawing box shown at k pixels per drawing unit, its top left corner at
// the pixel (left, top), y up.
struct View {
    Box box;
    double k = 1.0;
    double left = 0.0, top = 0.0;
};

// The group of one view: every layer (only what meets `within`, if given)
// and the indicated points.
void DrawView(Svg& svg, const char* cls, const View& v, const std::vector<Layer>& layers, const Points& points,
              const Box* within) {
    const double upx = v.k > 0.0 ? 1.0 / v.k : 1.0;  // drawing units per pixel
    svg.Raw("<g class=\"").Raw(cls).Raw("\" transform=\"matrix(").N(v.k).Raw(" 0 0 ").N(-v.k).Raw(" ")
        .N(v.left - v.k * v.box.x1).Raw(" ").N(v.top + v.k * v.box.y2).Raw(")\" fill=\"none\" stroke-linecap=\"round\">\n");
    auto drawPoints = [&] {
        if (points.empty()) return;
        svg.Raw("<g class=\"ipoints\">\n");
        for (const auto& p : points) IndicatedPoint(svg, p.first, p.second, upx);
        svg.Raw("</g>\n");
    };
    for (const Layer& l : layers) {
        // The points go over the host's drawing and under the answer.
        if (l.role == std::string_view("answer")) drawPoints();
        svg.Raw("<g class=\"").Raw(l.role).Raw("\"").A("stroke-width", l.look.strokePx)
            .A("data-file", Utf8Label(l.label)).Raw(">\n");
        Painter(*l.g, l.look, upx, svg).All(within);
        svg.Raw("</g>\n");
    }
    if (layers.empty() || layers.back().role != std::string_view("answer")) drawPoints();
}

// A box that is not empty and not a single point.
Box Widened(Box b) {
    if (b.Empty()) return Box{0.0, 0.0, 100.0, 100.0};
    if (!(std::max(b.x2 - b.x1, b.y2 - b.y1) > 0.0)) return Box{b.x1 - 1.0, b.y1 - 1.0, b.x2 + 1.0, b.y2 + 1.0};
    return b;
}

// focus: the part that a detail view below the picture shows enlarged, when
// it is small in the whole picture (the answer and its points in an overlay).
std::string Picture(const std::vector<Layer>& layers, const Points& points, const Box* focus) {
    Box all;
    for (const Layer& l : layers) AddExtent(*l.g, all);
    for (const auto& p : points) all.Add({p.second.x, p.second.y});
    View main;
    main.box = Widened(all);
    const double dx = main.box.x2 - main.box.x1, dy = main.box.y2 - main.box.y1;
    const double span = std::max(dx, dy);
    main.k = std::isfinite(span) ? kExtentPx / span : 0.0;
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
            detail.k = k;
            detail.left = (width - fdx * k) / 2;
            captionY = bottom + 8;
            detail.top = captionY + 12 + kMarginPx / 2;
            bottom = detail.top + fdy * k + kMarginPx / 2;
        }
    }
    const double legendTop = bottom;
    const double legendH = kLegendLinePx * static_cast<double>(layers.size() + (points.empty() ? 0 : 1)) + 16.0;
    const double height = std::ceil(legendTop + legendH);

    Svg svg;
    svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"")
        .A("width", width).A("height", height).Raw(" viewBox=\"0 0 ").N(width).Raw(" ").N(height).Raw("\"")
        .A("font-family", "IPAGothic, 'IPA Gothic', 'MS Gothic', 'Noto Sans CJK JP', monospace").Raw(">\n");
    svg.Raw("<style>.drawing line, .drawing path, .drawing circle, .drawing polygon, .drawing rect, "
            ".detail-drawing line, .detail-drawing path, .detail-drawing circle, .detail-drawing polygon "
            "{ vector-effect: non-scaling-stroke; }</style>\n");
    svg.Raw("<rect class=\"background\" x=\"0\" y=\"0\"").A("width", width).A("height", height)
        .A("fill", "#ffffff").Raw("/>\n");
    svg.Raw("<rect class=\"frame\"").A("x", main.left - kMarginPx / 2).A("y", kMarginPx / 2)
        .A("width", drawW + kMarginPx).A("height", drawH + kMarginPx).A("fill", "none").A("stroke", "#808080")
        .Raw("/>\n");
    DrawView(svg, "drawing", main, layers, points, nullptr);
    if (withDetail) {
        const Box& f = detail.box;
        svg.Raw("<rect class=\"detail-box\"").A("x", f.x1).A("y", f.y1).A("width", f.x2 - f.x1)
            .A("height", f.y2 - f.y1).A("stroke", kPointMarkColor).A("stroke-dasharray", "4 3").Raw("/>\n");
    }
    svg.Raw("</g>\n");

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
    }

    // Legend, in pixels below the frames.
    svg.Raw("<g class=\"legend\" font-size=\"13\" fill=\"#202020\">\n");
    double y = legendTop + 4;
    for (const Layer& l : layers) {
        y += kLegendLinePx;
        const bool plain = l.role == std::string_view("file");
        const std::string what = plain ? "" : std::string(l.role) + ": ";
        if (!plain) {
            svg.Raw("<rect class=\"legend-swatch\"").A("x", 12.0).A("y", y - 10).A("width", 16.0).A("height", 10.0)
                .A("fill", l.look.grey ? kGreyStroke : "#00c0c0").Raw("/>\n");
        }
        svg.Raw("<text class=\"legend-text\"").A("x", 34.0).A("y", y).Raw(">").Raw(what).Raw(Utf8Label(l.label))
            .Raw(" (").Raw(std::to_string(std::max(l.g->EntN, 0))).Raw(l.g->EntN == 1 ? " entity)" : " entities)")
            .Raw(l.look.grey ? ", in grey" : "").Raw("</text>\n");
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

// The pen colour table of the exchange library (private there), as r, g, b.
int32_t PenRGB(int32_t col) {
    struct Entry {
        int32_t no, r, g, b;
    };
    static constexpr std::array<Entry, 25> kPens{{
        {1, 0, 192, 192},   {2, 0, 0, 0},       {3, 0, 192, 0},     {4, 192, 192, 0},   {5, 192, 0, 192},
        {6, 0, 0, 255},     {7, 0, 128, 128},   {8, 255, 0, 128},   {9, 255, 128, 255}, {101, 0, 0, 0},
        {102, 255, 0, 0},   {103, 0, 255, 0},   {104, 0, 0, 255},   {105, 255, 255, 0}, {106, 255, 0, 255},
        {107, 0, 255, 255}, {108, 0, 0, 0},     {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
        {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192}, {116, 128, 128, 128},
    }};
    for (const Entry& e : kPens)
        if (e.no == col) return e.r + 256 * e.g + 65536 * e.b;
    return 0;
}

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
