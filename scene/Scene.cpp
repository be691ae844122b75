// Scene: a drawing context's entities as primitives (see Scene.h for how each
// record is drawn).
#include <leadernote/Scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>

#include <leadernote/MyFunc.h>

namespace scene {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

double Rad(double deg) { return deg * (kPi / 180.0); }

// Paper millimetres to drawing units for an entity of layer group lgrp.
double PaperScale(const TJGdata& g, int32_t lgrp) { return g.Zusun ? 1.0 : g.LGrpPaperScale(lgrp); }

// The colours of one layer's entities: their own, or all grey.
struct Look {
    bool grey = false;
    // Lines, texts, points and marks: their pen colour.
    int32_t Pen(int32_t col) const {
        if (grey) return kGreyStroke;
        return col == 10 ? kColour10 : PenRGB(col);
    }
    // Solids: their stored RGB value in pen colour 10, else their pen colour.
    int32_t Solid(int32_t col, int32_t rgb) const {
        if (grey) return kGreyFill;
        return col == 10 ? rgb : PenRGB(col);
    }
};

// ---- geometry shared by the extent and the primitives ----

// Where the base point code puts the text's box: the point (x1, y1) is, for
// code c, at (c % 3) halves of the box's width and (c / 3) halves of its
// height from its corner; codes outside 0..8 count as 0.
Pt BasePointShare(int32_t cc) {
    if (cc < 0 || cc > 8) cc = 0;
    return {0.5 * (cc % 3), 0.5 * (cc / 3)};
}

bool LayOutText(const TJGdata& g, const TCadEntText& t, TextRun& lay) {
    if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md})) return false;
    const double s = PaperScale(g, t.att.LGrp);
    lay.angle = (t.x2 == 0.0 && t.y2 == 0.0) ? 0.0 : std::atan2(t.y2, t.x2) * (180.0 / kPi);
    lay.height = std::max(0.0, t.mh * s);  // no negative font sizes
    lay.sx = (t.mh > 0.0 && t.mw > 0.0) ? t.mw / t.mh : 1.0;
    lay.vertical = t.no == 1;
    lay.textKind = t.no;
    lay.text = t.st;
    const std::u16string& st = lay.text;
    lay.chars.clear();
    for (std::size_t i = 0; i < st.size();) {
        std::size_t n = 1;
        if (SurrogateKind(st[i]) == 1 && i + 1 < st.size() && SurrogateKind(st[i + 1]) == 2) n = 2;
        lay.chars.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(n)});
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
            pos += (c.len == 1 && IsHalfWidth(st[c.pos])) ? full / 2 : full;
        }
        lay.w = pos;
        lay.h = lay.height;
    }
    const Pt share = BasePointShare(t.cc);
    lay.corner = {t.x1, t.y1};
    lay.corner = lay.FramePoint(-share.x * lay.w, -share.y * lay.h);
    return true;
}

void AddText(Box& box, const TextRun& lay) {
    for (double x : {0.0, lay.w})
        for (double y : {0.0, lay.h}) box.Add(lay.FramePoint(x, y));
}

// Samples of an elliptical arc for the extent.
void AddArc(Box& box, double cx, double cy, double r, double he, double ka, double from, double span) {
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) box.Add(EllipsePoint(cx, cy, r, he, ka, from + span * i / kSteps));
}

double MarkSize(const TJGdata& g, const TCadEntMark& m) {
    return kMarkMm * std::fabs(m.bai) * PaperScale(g, m.att.LGrp);
}

template <typename T>
const T* EntAt(const std::vector<T>& arr, int32_t count, int32_t no) {
    if (no < 0 || no >= count || static_cast<std::size_t>(no) >= arr.size()) return nullptr;
    return &arr[static_cast<std::size_t>(no)];
}

// The box around what is drawn of one entity (empty for nothing drawn);
// `bad` when some of it cannot be drawn, so that the entity is left out.
Box EntBox(const TJGdata& g, const TCadEntNo& en) {
    Box box;
    TextRun lay;
    auto points = [&box](std::initializer_list<Pt> ps) {
        for (Pt p : ps) box.Add(p);
    };
    // Arcs are sampled; the sectors of arc solids reach their centre too.
    auto arc = [&box](double cx, double cy, double r, double he, double ka, double from, double to,
                      bool centre) {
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
        if (auto* e = EntAt(g.EntArc, g.EntArcN, en.no))
            arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->ea, false);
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
        if (auto* e = EntAt(g.EntSld3, g.EntSld3N, en.no))
            points({{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}});
        break;
    case kEntSld4:
        if (auto* e = EntAt(g.EntSld4, g.EntSld4N, en.no))
            points({{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}, {e->x4, e->y4}});
        break;
    case kEntSldC:
        if (auto* e = EntAt(g.EntSldC, g.EntSldCN, en.no))
            arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
        break;
    case kEntSldE:
        if (auto* e = EntAt(g.EntSldE, g.EntSldEN, en.no))
            arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
        break;
    case kEntSldO:
    case kEntSldG:
        if (auto* e = EntAt(en.yn == kEntSldO ? g.EntSldO : g.EntSldG,
                            en.yn == kEntSldO ? g.EntSldON : g.EntSldGN, en.no)) {
            arc(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, true);
            arc(e->cx, e->cy, e->ri, e->he, e->ka, e->sa, e->da, false);
        }
        break;
    default: break;
    }
    return box;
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
    return any(g.EntLine, g.EntLineN, att) || any(g.EntCirc, g.EntCircN, att) ||
        any(g.EntArc, g.EntArcN, att) || any(g.EntText, g.EntTextN, att) || any(g.EntPnt, g.EntPntN, att) ||
        any(g.EntMark, g.EntMarkN, att) || any(g.EntBlk, g.EntBlkN, att) ||
        any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.lin.att.Col; }) ||
        any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.txt.att.Col; });
}

// ---- the primitives of one context ----

class Builder {
public:
    Builder(const TJGdata& g, bool grey, std::vector<Primitive>& out) : g_(g), look_{grey}, out_(out) {}

    // One entity of the index, at position i.
    void One(int32_t i, const TCadEntNo& en) {
        entity_ = i;
        if (en.yn != kEntLine) ClosePLine();
        switch (en.yn) {
        case kEntLine:
            if (auto* e = EntAt(g_.EntLine, g_.EntLineN, en.no)) Line(*e);
            break;
        case kEntCirc:
            if (auto* e = EntAt(g_.EntCirc, g_.EntCircN, en.no)) Circ(*e);
            break;
        case kEntArc:
            if (auto* e = EntAt(g_.EntArc, g_.EntArcN, en.no)) Arc(*e);
            break;
        case kEntText:
            if (auto* e = EntAt(g_.EntText, g_.EntTextN, en.no)) Text(*e, kEntText);
            break;
        case kEntPnt:
            if (auto* e = EntAt(g_.EntPnt, g_.EntPntN, en.no)) Point(*e);
            break;
        case kEntMark:
            if (auto* e = EntAt(g_.EntMark, g_.EntMarkN, en.no)) Mark(*e);
            break;
        case kEntDim:
            if (auto* e = EntAt(g_.EntDim, g_.EntDimN, en.no)) Dim(*e);
            break;
        case kEntBlk:
            if (auto* e = EntAt(g_.EntBlk, g_.EntBlkN, en.no)) Block(*e);
            break;
        case kEntSld2:
            if (auto* e = EntAt(g_.EntSld2, g_.EntSld2N, en.no)) Solid2(*e);
            break;
        case kEntSld3:
            if (auto* e = EntAt(g_.EntSld3, g_.EntSld3N, en.no))
                Poly(kEntSld3, e->att, e->Color, {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}});
            break;
        case kEntSld4:
            if (auto* e = EntAt(g_.EntSld4, g_.EntSld4N, en.no))
                Poly(kEntSld4, e->att, e->Color,
                     {{e->x1, e->y1}, {e->x2, e->y2}, {e->x3, e->y3}, {e->x4, e->y4}});
            break;
        case kEntSldC:
            if (auto* e = EntAt(g_.EntSldC, g_.EntSldCN, en.no)) Sect(*e, kEntSldC, false);
            break;
        case kEntSldE:
            if (auto* e = EntAt(g_.EntSldE, g_.EntSldEN, en.no)) Sect(*e, kEntSldE, true);
            break;
        case kEntSldO:
            if (auto* e = EntAt(g_.EntSldO, g_.EntSldON, en.no)) RingOf(*e, kEntSldO);
            break;
        case kEntSldG:
            if (auto* e = EntAt(g_.EntSldG, g_.EntSldGN, en.no)) RingOf(*e, kEntSldG);
            break;
        default: break;  // no such kind: nothing to draw
        }
    }

    // Ends the polyline being collected, if any.
    void ClosePLine() {
        if (plNo_ == 0) return;
        out_.push_back(std::move(pl_));
        plNo_ = 0;
        pl_ = Primitive{};
    }

private:
    const TJGdata& g_;
    Look look_;
    std::vector<Primitive>& out_;
    int32_t entity_ = 0;
    // The polyline being collected: its number, pen and primitive.
    int32_t plNo_ = 0;
    TCadEntAttr plAtt_;
    Pt plEnd_;
    Primitive pl_;

    void Add(int32_t kind, int32_t rgb, int32_t lineType, Shape shape) {
        out_.push_back(Primitive{kind, entity_, rgb, lineType, std::move(shape)});
    }

    void Line(const TCadEntLine& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        if (e.CrvNo != 0) {
            PLineSegment(e);
            return;
        }
        ClosePLine();
        Add(kEntLine, look_.Pen(e.att.Col), e.att.Ltp, Segment{{e.x1, e.y1}, {e.x2, e.y2}});
    }

    // Lines of one polyline, one after the other in the store, make one
    // primitive; a run ends where the next line does not start.
    void PLineSegment(const TCadEntLine& e) {
        const bool same = plNo_ == e.CrvNo && plAtt_.Col == e.att.Col && plAtt_.Ltp == e.att.Ltp;
        if (!same) {
            ClosePLine();
            plNo_ = e.CrvNo;
            plAtt_ = e.att;
            pl_ = Primitive{kEntLine, entity_, look_.Pen(e.att.Col), e.att.Ltp, Polyline{}};
        }
        auto& runs = std::get<Polyline>(pl_.shape).runs;
        if (!same || plEnd_.x != e.x1 || plEnd_.y != e.y1) runs.push_back(std::vector<Pt>{Pt{e.x1, e.y1}});
        runs.back().push_back({e.x2, e.y2});
        plEnd_ = {e.x2, e.y2};
    }

    void Circ(const TCadEntCircle& e) {
        if (!Finite({e.cx, e.cy, e.cr})) return;
        Add(kEntCirc, look_.Pen(e.att.Col), e.att.Ltp, Circle{{e.cx, e.cy}, std::fabs(e.cr)});
    }

    void Arc(const TCadEntArc& e) {
        if (!Finite({e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka})) return;
        Add(kEntArc, look_.Pen(e.att.Col), e.att.Ltp,
            EllipseArc{{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.ea)});
    }

    void Text(const TCadEntText& e, int32_t kind) {
        TextRun lay;
        if (!LayOutText(g_, e, lay)) return;
        Add(kind, look_.Pen(e.att.Col), 1, std::move(lay));
    }

    void Point(const TCadEntPnt& e) {
        if (!Finite({e.px, e.py})) return;
        Add(kEntPnt, look_.Pen(e.att.Col), 1, Dot{{e.px, e.py}});
    }

    void Mark(const TCadEntMark& e) {
        if (!Finite({e.px, e.py, e.bai, e.ang})) return;
        // The triangles stand on their base with the tip up: turned a quarter
        // less, they point along the mark's angle as the other marks do.
        const bool tipUp = e.cod == 1 || e.cod == 6 || e.cod == 11;
        Add(kEntMark, look_.Pen(e.att.Col), 1,
            MarkGlyph{
                {e.px, e.py}, MarkSize(g_, e), e.ang, tipUp ? e.ang - 90 : e.ang, e.cod, MarkChar(e.cod)});
    }

    void Dim(const TCadEntDim& e) {
        if (Finite({e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2}))
            Add(kEntDim, look_.Pen(e.lin.att.Col), e.lin.att.Ltp,
                Segment{{e.lin.x1, e.lin.y1}, {e.lin.x2, e.lin.y2}});
        Text(e.txt, kEntDim);
    }

    void Block(const TCadEntBlk& e) {
        if (!Finite({e.px, e.py})) return;
        Add(kEntBlk, look_.Pen(e.att.Col), e.att.Ltp, BlockInsert{{e.px, e.py}, e.nam});
    }

    void Solid2(const TCadEntSld2& e) {
        if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
        Add(kEntSld2, look_.Solid(e.att.Col, e.Color), 1, SolidLine{{e.x1, e.y1}, {e.x2, e.y2}});
    }

    void Poly(int32_t kind, const TCadEntAttr& att, int32_t color, std::initializer_list<Pt> pts) {
        for (Pt p : pts)
            if (!Finite({p.x, p.y})) return;
        Add(kind, look_.Solid(att.Col, color), 1, Polygon{std::vector<Pt>(pts)});
    }

    void Sect(const TCadEntSldC& e, int32_t kind, bool chord) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da})) return;
        Add(kind, look_.Solid(e.att.Col, e.Color), 1,
            Sector{{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.da), chord});
    }

    void RingOf(const TCadEntSldD& e, int32_t kind) {
        if (!Finite({e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri})) return;
        Add(kind, look_.Solid(e.att.Col, e.Color), 1,
            Ring{{e.cx, e.cy}, e.cr, e.ri, e.he, e.ka, e.sa, ArcSpan(e.sa, e.da)});
    }
};

// The layer group of the entity that an index entry names; -1 for none.
int32_t EntLGrp(const TJGdata& g, const TCadEntNo& en) {
    auto of = [&en](const auto& arr, int32_t count) -> int32_t {
        const auto* e = EntAt(arr, count, en.no);
        return e ? e->att.LGrp : -1;
    };
    switch (en.yn) {
    case kEntLine: return of(g.EntLine, g.EntLineN);
    case kEntCirc: return of(g.EntCirc, g.EntCircN);
    case kEntArc: return of(g.EntArc, g.EntArcN);
    case kEntText: return of(g.EntText, g.EntTextN);
    case kEntPnt: return of(g.EntPnt, g.EntPntN);
    case kEntMark: return of(g.EntMark, g.EntMarkN);
    case kEntDim: return of(g.EntDim, g.EntDimN);
    case kEntBlk: return of(g.EntBlk, g.EntBlkN);
    case kEntSld2: return of(g.EntSld2, g.EntSld2N);
    case kEntSld3: return of(g.EntSld3, g.EntSld3N);
    case kEntSld4: return of(g.EntSld4, g.EntSld4N);
    case kEntSldC: return of(g.EntSldC, g.EntSldCN);
    case kEntSldE: return of(g.EntSldE, g.EntSldEN);
    case kEntSldO: return of(g.EntSldO, g.EntSldON);
    case kEntSldG: return of(g.EntSldG, g.EntSldGN);
    default: return -1;
    }
}

// A shape scaled by k > 0 about the origin: its places, lengths and sizes.
void ScaleShape(Shape& shape, double k) {
    auto at = [k](Pt& p) {
        p.x *= k;
        p.y *= k;
    };
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Segment> || std::is_same_v<T, SolidLine>) {
                at(v.a);
                at(v.b);
            } else if constexpr (std::is_same_v<T, Polyline>) {
                for (auto& run : v.runs)
                    for (Pt& p : run) at(p);
            } else if constexpr (std::is_same_v<T, Polygon>) {
                for (Pt& p : v.pts) at(p);
            } else if constexpr (std::is_same_v<T, Circle> || std::is_same_v<T, EllipseArc> ||
                                 std::is_same_v<T, Sector>) {
                at(v.centre);
                v.r *= k;
            } else if constexpr (std::is_same_v<T, Ring>) {
                at(v.centre);
                v.r *= k;
                v.ri *= k;
            } else if constexpr (std::is_same_v<T, TextRun>) {
                at(v.corner);
                v.height *= k;
                v.w *= k;
                v.h *= k;
                for (TextChar& c : v.chars) {
                    c.x *= k;
                    c.y *= k;
                }
            } else if constexpr (std::is_same_v<T, MarkGlyph>) {
                at(v.at);
                v.size *= k;
            } else {  // Dot, BlockInsert
                at(v.at);
            }
        },
        shape);
}

// The layer of g, each entity scaled by `unit` of its layer group (none: 1).
Layer BuildLayer(const TJGdata& g, Role role, const Box* within, const std::array<double, 16>* unit) {
    Layer layer;
    layer.role = role;
    layer.grey = role == Role::Host;
    layer.strokePx = role == Role::Host ? 1.0 : role == Role::Answer ? 1.8 : 1.2;
    layer.entities = std::max(g.EntN, 0);
    layer.colour10 = !layer.grey && UsesColour10(g);
    Builder b(g, layer.grey, layer.items);
    // The items from `scaled` on were made under the factor kMade; a polyline
    // being collected ends where the factor changes.
    std::size_t scaled = 0;
    double kMade = 1.0;
    auto scaleMade = [&] {
        if (kMade != 1.0)
            for (std::size_t j = scaled; j < layer.items.size(); ++j) ScaleShape(layer.items[j].shape, kMade);
        scaled = layer.items.size();
    };
    const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
    for (int32_t i = 0; i < n; ++i) {
        const TCadEntNo& en = g.EntNo[static_cast<std::size_t>(i)];
        Box box = EntBox(g, en);
        double k = 1.0;
        if (unit) {
            const int32_t lgrp = EntLGrp(g, en);
            k = lgrp >= 0 && lgrp <= 15 ? (*unit)[static_cast<std::size_t>(lgrp)] : 1.0;
            if (k != 1.0 && !box.bad && !box.Empty()) {
                const Box at = box;
                box = Box{};
                box.Add({at.x1 * k, at.y1 * k});
                box.Add({at.x2 * k, at.y2 * k});
            }
        }
        if (box.bad) ++layer.leftOut;
        if (!box.bad && !box.Empty()) {
            layer.extent.Add({box.x1, box.y1});
            layer.extent.Add({box.x2, box.y2});
        }
        if (box.bad || (within && !Overlaps(box, *within))) {
            b.ClosePLine();
            continue;
        }
        if (k != kMade) {
            b.ClosePLine();
            scaleMade();
            kMade = k;
        }
        b.One(i, en);
    }
    b.ClosePLine();
    scaleMade();
    return layer;
}

}  // namespace

bool Drawable(Pt p) { return std::fabs(p.x) <= kMaxCoord && std::fabs(p.y) <= kMaxCoord; }  // false for NaN

void Box::Add(Pt p) {
    if (!Drawable(p)) {
        bad = true;
        return;
    }
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
}

bool Overlaps(const Box& a, const Box& b) {
    return !a.Empty() && !b.Empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

Box Widened(Box b) {
    if (b.Empty()) return Box{0.0, 0.0, 100.0, 100.0};
    if (!(std::max(b.x2 - b.x1, b.y2 - b.y1) > 0.0)) {
        const double pad = std::max(1.0, 1e-9 * std::max(std::fabs(b.x1), std::fabs(b.y1)));
        return Box{b.x1 - pad, b.y1 - pad, b.x2 + pad, b.y2 + pad};
    }
    return b;
}

Pt TextRun::FramePoint(double x, double y) const {
    const double a = Rad(angle);
    const double c = std::cos(a), s = std::sin(a);
    return {corner.x + x * c - y * s, corner.y + x * s + y * c};
}

std::span<const double> DashPattern(int32_t lineType) {
    static constexpr double k2[] = {8, 4}, k3[] = {16, 4}, k4[] = {2, 3}, k5[] = {14, 3, 3, 3},
                            k6[] = {14, 3, 3, 3, 3, 3}, k7[] = {3, 3, 3, 3, 12, 3},
                            k8[] = {18, 3, 3, 3, 3, 3}, k9[] = {20, 4, 8, 4};
    switch (lineType) {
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

Layer DrawLayer(const TJGdata& g, Role role, const Box* within) {
    return BuildLayer(g, role, within, nullptr);
}

Layer AnswerLayer(const TJGdata& host, const TJGdata& answer) {
    if (answer.Zusun == host.Zusun) return BuildLayer(answer, Role::Answer, nullptr, nullptr);
    std::array<double, 16> unit{};
    for (std::size_t i = 0; i < unit.size(); ++i) {
        const double s = host.LGrpPaperScale(static_cast<int32_t>(i));
        unit[i] = answer.Zusun ? s : 1.0 / s;
    }
    return BuildLayer(answer, Role::Answer, nullptr, &unit);
}

std::vector<IndicatedPoint> GivenPoints(const TJGdata& g) {
    std::vector<IndicatedPoint> points;
    for (std::size_t i = 1; i < g.IPoints.size(); ++i)
        if (g.IPoints[i].flg) points.push_back({static_cast<int32_t>(i), {g.IPoints[i].x, g.IPoints[i].y}});
    return points;
}

std::vector<IndicatedPoint> LeaderPoints(const TJGdata& host) {
    std::vector<IndicatedPoint> points;
    for (std::size_t i = 1; i <= 2; ++i) {
        const TCadIndPoint p = i < host.IPoints.size() ? host.IPoints[i] : TCadIndPoint{};
        points.push_back({static_cast<int32_t>(i), {p.x, p.y}});
    }
    return points;
}

namespace {

Scene Assemble(std::vector<Layer> layers, std::vector<IndicatedPoint> points) {
    Scene s;
    s.layers = std::move(layers);
    s.points = std::move(points);
    for (const Layer& l : s.layers)
        if (!l.extent.Empty()) {
            s.extent.Add({l.extent.x1, l.extent.y1});
            s.extent.Add({l.extent.x2, l.extent.y2});
        }
    for (const IndicatedPoint& p : s.points) s.extent.Add(p.at);
    return s;
}

}  // namespace

Scene DrawingScene(const TJGdata& g) {
    std::vector<Layer> layers;
    layers.push_back(DrawLayer(g, Role::File));
    return Assemble(std::move(layers), GivenPoints(g));
}

Scene OverlayScene(const TJGdata& host, const TJGdata& answer, const Box* hostWithin) {
    std::vector<Layer> layers;
    layers.push_back(DrawLayer(host, Role::Host, hostWithin));
    layers.push_back(AnswerLayer(host, answer));
    return Assemble(std::move(layers), LeaderPoints(host));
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

void TakeHostSettings(const TJGdata& host, TJGdata& answer) {
    answer.Mojisyu = host.Mojisyu;
    answer.LGrpScale = host.LGrpScale;
}

Fit FitBox(const Box& box, double width, double height, double margin) {
    Fit f;
    f.box = Widened(box);
    const double dx = f.box.x2 - f.box.x1, dy = f.box.y2 - f.box.y1;
    auto room = [margin](double size) { return size > 2 * margin ? size - 2 * margin : std::max(size, 1.0); };
    f.k = std::min(room(width) / dx, room(height) / dy);
    if (!(std::isfinite(f.k) && f.k > 0.0)) f.k = 1.0;
    f.left = (width - dx * f.k) / 2;
    f.top = (height - dy * f.k) / 2;
    return f;
}

}  // namespace scene
