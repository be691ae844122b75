// Scene: a drawing context's entities as primitives (see Scene.h for how each
// record is drawn).
#include <leadernote/Scene.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>

namespace leadernote::scene {

namespace {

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
        return col == 10 ? kColour10 : TJGdata::ColRGB(col);
    }
    // Solids: their stored RGB value in pen colour 10, else their pen colour.
    int32_t Solid(int32_t col, int32_t rgb) const {
        if (grey) return kGreyFill;
        return col == 10 ? rgb : TJGdata::ColRGB(col);
    }
};

// ---- geometry shared by the extent and the primitives ----

// A text's run in the box the library gives it (TJGdata::TextBox): the
// characters as written, each at its place along the line or down the column.
bool LayOutText(const TJGdata& g, const TCadEntText& t, TextRun& lay) {
    const std::optional<TCadTextBox> box = g.TextBox(t);
    if (!box) return false;
    lay.angle = box->angle;
    lay.height = std::max(0.0, t.mh * box->scale);  // no negative font sizes
    lay.sx = (t.mh > 0.0 && t.mw > 0.0) ? t.mw / t.mh : 1.0;
    lay.vertical = box->vertical;
    lay.textKind = t.no;
    lay.text = TJGdata::OneLine(t.st);
    lay.w = box->w;
    lay.h = box->h;
    lay.corner = {box->x[0], box->y[0]};
    const std::u16string& st = lay.text;
    lay.chars.clear();
    for (std::size_t i = 0; i < st.size();) {
        std::size_t n = 1;
        if (SurrogateKind(st[i]) == 1 && i + 1 < st.size() && SurrogateKind(st[i + 1]) == 2) n = 2;
        lay.chars.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(n)});
        i += n;
    }
    const double step = box->advance;
    if (lay.vertical) {
        // Centred in the column, from the top down.
        for (std::size_t i = 0; i < lay.chars.size(); ++i) {
            lay.chars[i].x = lay.w / 2;
            lay.chars[i].y = lay.h - step * static_cast<double>(i) - lay.height;
        }
    } else {
        double pos = 0.0;
        for (TextChar& c : lay.chars) {
            c.x = pos;
            pos += (c.len == 1 && IsHalfWidth(st[c.pos])) ? step / 2 : step;
        }
    }
    return true;
}

void AddText(Box& box, const TextRun& lay) {
    const TextRun::Turn turn = lay.Turned();
    for (double x : {0.0, lay.w})
        for (double y : {0.0, lay.h}) box.Add(lay.FramePoint(x, y, turn));
}

// Samples of an elliptical arc for the extent.
void AddArc(Box& box, double cx, double cy, double r, double he, double ka, double from, double span) {
    constexpr int kSteps = 64;
    // Both ends are included, so 65 points are added. A full turn has steps of 5.625 degrees,
    // which can miss an extreme by about 0.12 % of the curve's reach in that direction.
    for (int i = 0; i <= kSteps; ++i) box.Add(EllipsePoint(cx, cy, r, he, ka, from + span * i / kSteps));
}

// Used for both the extent and the glyph, so the two agree. The sign of bai has no effect on the
// size.
double MarkSize(const TJGdata& g, const TCadEntMark& m) {
    return kMarkMm * std::fabs(m.bai) * PaperScale(g, m.att.LGrp);
}

template <typename T>
const T* EntAt(const std::vector<T>& arr, int32_t count, int32_t no) {
    // The stated count and the real array length both limit the number. A null result means that
    // nothing is drawn; such an entity has an empty box and is not counted as left out.
    if (no < 0 || no >= count || static_cast<std::size_t>(no) >= arr.size()) return nullptr;
    return &arr[static_cast<std::size_t>(no)];
}

// Whether anything but a solid is in pen (or text, or point) colour 10.
bool UsesColour10(const TJGdata& g) {
    auto any = [](const auto& arr, int32_t count, auto col) {
        // A negative count is raised to 0 before the cast, which would otherwise make it a huge
        // unsigned number.
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), arr.size());
        for (std::size_t i = 0; i < n; ++i)
            if (col(arr[i]) == 10) return true;
        return false;
    };
    auto att = [](const auto& e) { return e.att.Col; };
    // Solids are absent because colour 10 means their own RGB value there. Dimensions are asked
    // twice, as their line and text have separate colours. The stores are searched rather than the
    // index, so entities that end up not being drawn count too.
    return any(g.EntLine, g.EntLineN, att) || any(g.EntCirc, g.EntCircN, att) ||
        any(g.EntArc, g.EntArcN, att) || any(g.EntText, g.EntTextN, att) || any(g.EntPnt, g.EntPntN, att) ||
        any(g.EntMark, g.EntMarkN, att) || any(g.EntBlk, g.EntBlkN, att) ||
        any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.lin.att.Col; }) ||
        any(g.EntDim, g.EntDimN, [](const TCadEntDim& d) { return d.txt.att.Col; });
}

// ---- the primitives of one context ----

// Calls f with the record that the index entry en names, if there is one:
// the one place that maps an entity kind to its array.
template <class F>
void WithEntity(const TJGdata& g, const TCadEntNo& en, F&& f) {
    auto with = [&](const auto& arr, int32_t count) {
        if (const auto* e = EntAt(arr, count, en.no)) f(*e);
    };
    switch (en.yn) {
    case kEntLine: with(g.EntLine, g.EntLineN); break;
    case kEntCirc: with(g.EntCirc, g.EntCircN); break;
    case kEntArc: with(g.EntArc, g.EntArcN); break;
    case kEntText: with(g.EntText, g.EntTextN); break;
    case kEntPnt: with(g.EntPnt, g.EntPntN); break;
    case kEntMark: with(g.EntMark, g.EntMarkN); break;
    case kEntDim: with(g.EntDim, g.EntDimN); break;
    case kEntBlk: with(g.EntBlk, g.EntBlkN); break;
    case kEntSld2: with(g.EntSld2, g.EntSld2N); break;
    case kEntSld3: with(g.EntSld3, g.EntSld3N); break;
    case kEntSld4: with(g.EntSld4, g.EntSld4N); break;
    case kEntSldC: with(g.EntSldC, g.EntSldCN); break;
    case kEntSldE: with(g.EntSldE, g.EntSldEN); break;
    case kEntSldO: with(g.EntSldO, g.EntSldON); break;
    case kEntSldG: with(g.EntSldG, g.EntSldGN); break;
    default: break;  // no such kind: nothing to draw
    }
}

// Entity by entity: the box around what is drawn of it, and its primitives
// when the box can be drawn and meets `within` (if given). A polyline's line
// joins the polyline being collected.
class Builder {
public:
    Builder(const TJGdata& g, bool grey, const Box* within, std::vector<Primitive>& out)
        : g_(g), look_{grey}, within_(within), out_(out) {}

    // The entity of the index at position i: the box around what is drawn of
    // it (empty for nothing drawn), `bad` when some of it cannot be drawn.
    const Box& One(int32_t i, const TCadEntNo& en) {
        entity_ = i;
        box_ = Box{};
        drawn_ = false;
        WithEntity(g_, en, [&](const auto& e) { Lay(e, en.yn); });
        if (!drawn_) ClosePLine();
        return box_;
    }

    // One entity of each record type; `kind` tells the arc solids apart.
    void Lay(const TCadEntLine& e, int32_t) { Line(e); }
    void Lay(const TCadEntCircle& e, int32_t) { Circ(e); }
    void Lay(const TCadEntArc& e, int32_t) { Arc(e); }
    void Lay(const TCadEntText& e, int32_t) { Text(e); }
    void Lay(const TCadEntPnt& e, int32_t) { Point(e); }
    void Lay(const TCadEntMark& e, int32_t) { Mark(e); }
    void Lay(const TCadEntDim& e, int32_t) { Dim(e); }
    void Lay(const TCadEntBlk& e, int32_t) { Block(e); }
    void Lay(const TCadEntSld2& e, int32_t) { Solid2(e); }
    void Lay(const TCadEntSld3& e, int32_t) {
        Poly(kEntSld3, e.att, e.Color, {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
    }
    void Lay(const TCadEntSld4& e, int32_t) {
        Poly(kEntSld4, e.att, e.Color, {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
    }
    void Lay(const TCadEntSldC& e, int32_t kind) { Sect(e, kind, kind == kEntSldE); }
    void Lay(const TCadEntSldD& e, int32_t kind) { RingOf(e, kind); }

    // Ends the polyline being collected, if any.
    void ClosePLine() {
        // Number 0 can stand for "none collected" because a line with CrvNo 0 is a plain segment
        // and never gets into PLineSegment.
        if (plNo_ == 0) return;
        out_.push_back(std::move(pl_));
        plNo_ = 0;
        pl_ = Primitive{};
    }

private:
    const TJGdata& g_;
    Look look_;
    const Box* within_;
    std::vector<Primitive>& out_;
    // The entity: its position, its box, and whether it is drawn.
    int32_t entity_ = 0;
    Box box_;
    bool drawn_ = false;
    // The polyline being collected: its number, pen and primitive.
    int32_t plNo_ = 0;
    TCadEntAttr plAtt_;
    // End of the last line collected; meaningful only while plNo_ is not 0.
    Pt plEnd_;
    Primitive pl_;

    // Once the entity's box is complete: whether it is drawn.
    bool Drawn() {
        drawn_ = !box_.bad && (within_ == nullptr || Overlaps(box_, *within_));
        return drawn_;
    }
    void Put(int32_t kind, int32_t rgb, int32_t lineType, Shape shape) {
        ClosePLine();
        out_.push_back(Primitive{kind, entity_, rgb, lineType, std::move(shape)});
    }
    void Points(std::initializer_list<Pt> ps) {
        for (Pt p : ps) box_.Add(p);
    }
    // Arcs are sampled; the sectors of arc solids reach their centre too.
    void ArcBox(double cx, double cy, double r, double he, double ka, double from, double to, bool centre) {
        if (!Finite({he, ka, from, to})) box_.bad = true;
        else AddArc(box_, cx, cy, r, he, ka, from, ArcSpan(from, to));
        if (centre) box_.Add({cx, cy});
    }

    // A text's layout, its box added; false (the box bad) when it cannot be drawn.
    bool Lay(const TCadEntText& t, TextRun& lay) {
        if (!LayOutText(g_, t, lay)) {
            box_.bad = true;
            return false;
        }
        AddText(box_, lay);
        return true;
    }

    void Line(const TCadEntLine& e) {
        Points({{e.x1, e.y1}, {e.x2, e.y2}});
        if (!Drawn()) return;
        if (e.CrvNo != 0) PLineSegment(e);
        else Put(kEntLine, look_.Pen(e.att.Col), e.att.Ltp, Segment{{e.x1, e.y1}, {e.x2, e.y2}});
    }

    // Lines of one polyline, one after the other in the store, make one
    // primitive; a run ends where the next line does not start.
    void PLineSegment(const TCadEntLine& e) {
        // A primitive has a single pen colour and line type, so a change of either starts a new
        // one even within the same polyline number.
        const bool same = plNo_ == e.CrvNo && plAtt_.Col == e.att.Col && plAtt_.Ltp == e.att.Ltp;
        if (!same) {
            ClosePLine();
            plNo_ = e.CrvNo;
            plAtt_ = e.att;
            // The primitive carries the index position of its first line; later lines of the
            // polyline do not change it.
            pl_ = Primitive{kEntLine, entity_, look_.Pen(e.att.Col), e.att.Ltp, Polyline{}};
        }
        auto& runs = std::get<Polyline>(pl_.shape).runs;
        // A new primitive has no runs yet, so the !same case must add one before back() is used.
        // The end points are compared exactly. Lines (0,0)-(1,0), (1,0)-(1,1) and (5,5)-(6,5) of
        // one polyline give two runs, of three and of two points.
        if (!same || plEnd_.x != e.x1 || plEnd_.y != e.y1) runs.push_back(std::vector<Pt>{Pt{e.x1, e.y1}});
        runs.back().push_back({e.x2, e.y2});
        plEnd_ = {e.x2, e.y2};
    }

    void Circ(const TCadEntCircle& e) {
        const double r = std::fabs(e.cr);
        Points({{e.cx - r, e.cy - r}, {e.cx + r, e.cy + r}});
        if (Drawn()) Put(kEntCirc, look_.Pen(e.att.Col), e.att.Ltp, Circle{{e.cx, e.cy}, r});
    }

    void Arc(const TCadEntArc& e) {
        ArcBox(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.ea, false);
        if (Drawn())
            Put(kEntArc, look_.Pen(e.att.Col), e.att.Ltp,
                EllipseArc{{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.ea)});
    }

    void Text(const TCadEntText& e) {
        TextRun lay;
        if (Lay(e, lay) && Drawn()) Put(kEntText, look_.Pen(e.att.Col), 1, std::move(lay));
    }

    void Point(const TCadEntPnt& e) {
        Points({{e.px, e.py}});
        if (Drawn()) Put(kEntPnt, look_.Pen(e.att.Col), 1, Dot{{e.px, e.py}});
    }

    void Mark(const TCadEntMark& e) {
        const double size = MarkSize(g_, e), h = size / 2;
        if (!Finite({e.bai, e.ang})) box_.bad = true;
        Points({{e.px - h, e.py - h}, {e.px + h, e.py + h}});
        if (!Drawn()) return;
        // The triangles stand on their base with the tip up: turned a quarter
        // less, they point along the mark's angle as the other marks do.
        const bool tipUp = e.cod == 1 || e.cod == 6 || e.cod == 11;
        Put(kEntMark, look_.Pen(e.att.Col), 1,
            MarkGlyph{{e.px, e.py}, size, e.ang, tipUp ? e.ang - 90 : e.ang, e.cod, MarkChar(e.cod)});
    }

    void Dim(const TCadEntDim& e) {
        Points({{e.lin.x1, e.lin.y1}, {e.lin.x2, e.lin.y2}});
        TextRun lay;
        if (!Lay(e.txt, lay) || !Drawn()) return;
        Put(kEntDim, look_.Pen(e.lin.att.Col), e.lin.att.Ltp,
            Segment{{e.lin.x1, e.lin.y1}, {e.lin.x2, e.lin.y2}});
        Put(kEntDim, look_.Pen(e.txt.att.Col), 1, std::move(lay));
    }

    void Block(const TCadEntBlk& e) {
        Points({{e.px, e.py}});
        if (Drawn()) Put(kEntBlk, look_.Pen(e.att.Col), e.att.Ltp, BlockInsert{{e.px, e.py}, e.nam});
    }

    void Solid2(const TCadEntSld2& e) {
        Points({{e.x1, e.y1}, {e.x2, e.y2}});
        if (Drawn()) Put(kEntSld2, look_.Solid(e.att.Col, e.Color), 1, SolidLine{{e.x1, e.y1}, {e.x2, e.y2}});
    }

    void Poly(int32_t kind, const TCadEntAttr& att, int32_t color, std::initializer_list<Pt> pts) {
        Points(pts);
        if (Drawn()) Put(kind, look_.Solid(att.Col, color), 1, Polygon{std::vector<Pt>(pts)});
    }

    void Sect(const TCadEntSldC& e, int32_t kind, bool chord) {
        ArcBox(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, true);
        if (Drawn())
            Put(kind, look_.Solid(e.att.Col, e.Color), 1,
                Sector{{e.cx, e.cy}, e.cr, e.he, e.ka, e.sa, ArcSpan(e.sa, e.da), chord});
    }

    void RingOf(const TCadEntSldD& e, int32_t kind) {
        ArcBox(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, true);
        ArcBox(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, false);
        if (Drawn())
            Put(kind, look_.Solid(e.att.Col, e.Color), 1,
                Ring{{e.cx, e.cy}, e.cr, e.ri, e.he, e.ka, e.sa, ArcSpan(e.sa, e.da)});
    }
};

// The layer group of the entity that an index entry names; -1 for none.
int32_t EntLGrp(const TJGdata& g, const TCadEntNo& en) {
    int32_t lgrp = -1;
    WithEntity(g, en, [&lgrp](const auto& e) { lgrp = e.att.LGrp; });
    return lgrp;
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
// `within` is met by the boxes as stored: it goes with no `unit`.
Layer BuildLayer(const TJGdata& g, Role role, const Box* within, const std::array<double, 16>* unit) {
    Layer layer;
    layer.role = role;
    layer.grey = role == Role::Host;
    layer.strokePx = role == Role::Host ? 1.0 : role == Role::Answer ? 1.8 : 1.2;
    layer.entities = std::max(g.EntN, 0);
    layer.colour10 = !layer.grey && UsesColour10(g);
    std::vector<Primitive> items;
    Builder b(g, layer.grey, within, items);
    // The items from `scaled` on were made under the factor kMade; a polyline
    // being collected ends where the factor changes.
    std::size_t scaled = 0;
    double kMade = 1.0;
    auto scaleMade = [&] {
        if (kMade != 1.0)
            for (std::size_t j = scaled; j < items.size(); ++j) ScaleShape(items[j].shape, kMade);
        scaled = items.size();
    };
    const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
    for (int32_t i = 0; i < n; ++i) {
        const TCadEntNo& en = g.EntNo[static_cast<std::size_t>(i)];
        double k = 1.0;
        if (unit) {
            const int32_t lgrp = EntLGrp(g, en);
            k = lgrp >= 0 && lgrp <= 15 ? (*unit)[static_cast<std::size_t>(lgrp)] : 1.0;
        }
        if (k != kMade) {
            b.ClosePLine();
            scaleMade();
            kMade = k;
        }
        Box box = b.One(i, en);
        if (k != 1.0 && !box.bad && !box.Empty()) {
            const Box at = box;
            box = Box{};
            box.Add({at.x1 * k, at.y1 * k});
            box.Add({at.x2 * k, at.y2 * k});
        }
        if (box.bad) ++layer.leftOut;
        if (!box.bad && !box.Empty()) {
            layer.extent.Add({box.x1, box.y1});
            layer.extent.Add({box.x2, box.y2});
        }
    }
    b.ClosePLine();
    scaleMade();
    layer.items = std::move(items);
    return layer;
}

// A float at or below x (down) or at or above it (!down).
float Rounded(double x, bool down) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (x > kMax) return down ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    if (x < -kMax) return down ? -std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::max();
    float f = static_cast<float>(x);
    if (down && static_cast<double>(f) > x) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    if (!down && static_cast<double>(f) < x) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

// A box spanning more cells than this is kept apart and checked on every query.
constexpr int64_t kMaxCellsPerEntity = 16;

}  // namespace

HostIndex::HostIndex(const TJGdata& g) {
    entities_ = std::max(g.EntN, 0);
    // The boxes as DrawLayer finds them; a box that meets nothing draws nothing.
    std::vector<Primitive> none;
    const Box nowhere;
    Builder b(g, true, &nowhere, none);
    const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
    for (int32_t i = 0; i < n; ++i) {
        const Box& box = b.One(i, g.EntNo[static_cast<std::size_t>(i)]);
        if (box.bad) ++leftOut_;
        if (box.bad || box.Empty()) continue;
        extent_.Add({box.x1, box.y1});
        extent_.Add({box.x2, box.y2});
        ids_.push_back(i);
        boxes_.push_back(
            {Rounded(box.x1, true), Rounded(box.y1, true), Rounded(box.x2, false), Rounded(box.y2, false)});
    }
    if (ids_.empty()) return;
    // About two entities a cell, the cells as square as the extent allows.
    const double w = extent_.x2 - extent_.x1, h = extent_.y2 - extent_.y1;
    const double target = std::clamp(static_cast<double>(ids_.size()) / 2.0, 1.0, double{1 << 20});
    if (!(w > 0.0)) {
        nx_ = 1;
        ny_ = static_cast<int32_t>(std::min(target, 4096.0));
    } else if (!(h > 0.0)) {
        ny_ = 1;
        nx_ = static_cast<int32_t>(std::min(target, 4096.0));
    } else {
        const double ratio = std::clamp(w / h, 1e-6, 1e6);
        nx_ = static_cast<int32_t>(std::clamp(std::round(std::sqrt(target * ratio)), 1.0, 4096.0));
        ny_ = static_cast<int32_t>(std::clamp(std::round(target / nx_), 1.0, 4096.0));
    }
    cellW_ = w > 0.0 && std::isfinite(w) ? w / nx_ : 1.0;
    cellH_ = h > 0.0 && std::isfinite(h) ? h / ny_ : 1.0;
    const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
    cellStart_.assign(cells + 1, 0);
    // Counted, then filled: each cell's members in the store's order.
    const auto each = [&](auto&& put) {
        for (std::size_t j = 0; j < ids_.size(); ++j) {
            const Cell& c = boxes_[j];
            const int32_t cx1 = CellX(c.x1), cx2 = CellX(c.x2), cy1 = CellY(c.y1), cy2 = CellY(c.y2);
            if (int64_t{cx2 - cx1 + 1} * int64_t{cy2 - cy1 + 1} > kMaxCellsPerEntity) {
                put(-1, j);
                continue;
            }
            for (int32_t y = cy1; y <= cy2; ++y)
                for (int32_t x = cx1; x <= cx2; ++x) put(static_cast<int64_t>(y) * nx_ + x, j);
        }
    };
    each([&](int64_t cell, std::size_t) {
        if (cell >= 0) ++cellStart_[static_cast<std::size_t>(cell) + 1];
    });
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    members_.resize(static_cast<std::size_t>(cellStart_[cells]));
    std::vector<int32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    each([&](int64_t cell, std::size_t j) {
        if (cell < 0) large_.push_back(static_cast<int32_t>(j));
        else
            members_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cell)]++)] =
                static_cast<int32_t>(j);
    });
}

int32_t HostIndex::CellX(double x) const {
    const double d = (x - extent_.x1) / cellW_;
    if (!(d >= 0.0)) return 0;
    return d >= nx_ ? nx_ - 1 : static_cast<int32_t>(d);
}

int32_t HostIndex::CellY(double y) const {
    const double d = (y - extent_.y1) / cellH_;
    if (!(d >= 0.0)) return 0;
    return d >= ny_ ? ny_ - 1 : static_cast<int32_t>(d);
}

std::vector<int32_t> HostIndex::Near(const Box& within) const {
    std::vector<int32_t> out;
    if (ids_.empty() || !Overlaps(within, extent_)) return out;
    const auto meets = [&](const Cell& c) {
        return c.x1 <= within.x2 && within.x1 <= c.x2 && c.y1 <= within.y2 && within.y1 <= c.y2;
    };
    const int32_t qx1 = CellX(within.x1), qx2 = CellX(within.x2), qy1 = CellY(within.y1),
                  qy2 = CellY(within.y2);
    // The members of the cells met, counted row by row.
    int64_t members = 0;
    for (int32_t y = qy1; y <= qy2; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_);
        members += cellStart_[row + static_cast<std::size_t>(qx2) + 1] -
            cellStart_[row + static_cast<std::size_t>(qx1)];
    }
    if (members * 8 >= static_cast<int64_t>(ids_.size())) {
        // Much of the drawing: every box in order is quicker than the cells.
        for (std::size_t j = 0; j < ids_.size(); ++j)
            if (meets(boxes_[j])) out.push_back(ids_[j]);
        return out;
    }
    // The entities met, marked once each however many cells hold them, read
    // out in order.
    std::vector<uint64_t> marked((ids_.size() + 63) / 64, 0);
    const auto mark = [&](int32_t j) {
        if (meets(boxes_[static_cast<std::size_t>(j)]))
            marked[static_cast<std::size_t>(j) / 64] |= uint64_t{1} << (j % 64);
    };
    for (int32_t y = qy1; y <= qy2; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_);
        const std::size_t from = static_cast<std::size_t>(cellStart_[row + static_cast<std::size_t>(qx1)]),
                          to = static_cast<std::size_t>(cellStart_[row + static_cast<std::size_t>(qx2) + 1]);
        for (std::size_t m = from; m < to; ++m) mark(members_[m]);
    }
    for (const int32_t j : large_) mark(j);
    for (std::size_t w = 0; w < marked.size(); ++w)
        for (uint64_t bits = marked[w]; bits != 0; bits &= bits - 1)
            out.push_back(ids_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    return out;
}

// The host's layer drawn from the entities that the index finds near `within`:
// what BuildLayer(g, Role::Host, &within, nullptr) draws, since an entity that
// the index leaves out is one whose box does not meet `within`, and a polyline
// being collected ends at such an entity.
struct HostLayerBuild::State {
    State(const TJGdata& host, const HostIndex& index, const Box& box)
        : g(host), within(box), near(index.Near(box)), b(host, true, &within, items) {
        layer.role = Role::Host;
        layer.grey = true;
        layer.strokePx = 1.0;
        layer.entities = std::max(g.EntN, 0);
        layer.extent = index.Extent();
        layer.leftOut = index.LeftOut();
        // Only entities in the index of the store are drawn.
        const int32_t n = std::min<int32_t>(g.EntN, static_cast<int32_t>(g.EntNo.size()));
        end = static_cast<std::size_t>(std::lower_bound(near.begin(), near.end(), n) - near.begin());
        // At most one primitive an entity: no step moves those drawn before.
        items.reserve(end);
    }
    const TJGdata& g;
    const Box within;
    const std::vector<int32_t> near;  // the entities to visit, ascending
    std::size_t at = 0;               // the next of them
    std::size_t end = 0;              // and where they end
    int32_t next = -1;                // the entity that continues a polyline
    bool done = false;
    std::vector<Primitive> items;
    Builder b;
    Layer layer;
};

HostLayerBuild::HostLayerBuild(const TJGdata& g, const HostIndex& index, const Box& within)
    : s_(std::make_unique<State>(g, index, within)) {}
HostLayerBuild::~HostLayerBuild() = default;
HostLayerBuild::HostLayerBuild(HostLayerBuild&&) noexcept = default;
HostLayerBuild& HostLayerBuild::operator=(HostLayerBuild&&) noexcept = default;

bool HostLayerBuild::Step(std::size_t budget) {
    if (!s_) return true;
    State& s = *s_;
    std::size_t spent = 0;
    while (s.at < s.end && spent < budget) {
        const int32_t i = s.near[s.at++];
        if (i != s.next) s.b.ClosePLine();
        const TCadEntNo& en = s.g.EntNo[static_cast<std::size_t>(i)];
        s.b.One(i, en);
        s.next = i + 1;
        spent += en.yn == kEntText || en.yn == kEntDim ? kHostTextCost : 1;
    }
    if (s.at == s.end && !s.done) {
        s.b.ClosePLine();
        s.done = true;
    }
    return s.done;
}

bool HostLayerBuild::Done() const { return !s_ || s_->done; }

const Box& HostLayerBuild::Within() const {
    static const Box none;
    return s_ ? s_->within : none;
}

Layer HostLayerBuild::Take() {
    if (!s_ || !s_->done) return Layer{};
    Layer layer = std::move(s_->layer);
    layer.items = std::move(s_->items);
    s_.reset();
    return layer;
}

Layer DrawLayer(const TJGdata& g, const HostIndex& index, const Box& within) {
    HostLayerBuild build(g, index, within);
    build.Step(std::numeric_limits<std::size_t>::max());
    return build.Take();
}

bool Drawable(Pt p) { return std::fabs(p.x) <= kMaxCoord && std::fabs(p.y) <= kMaxCoord; }  // false for NaN

// An undrawable point leaves the bounds as they are but marks the box bad, and no later point
// clears that mark.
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

// Touching edges count as overlap, so the flat box of a horizontal line or the single point of a
// dot can still match. An empty box overlaps nothing.
bool Overlaps(const Box& a, const Box& b) {
    return !a.Empty() && !b.Empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Returns a box with at least one side longer than zero, which FitBox needs for its division. A
// box flat in one direction only is returned unchanged.
Box Widened(Box b) {
    if (b.Empty()) return Box{0.0, 0.0, 100.0, 100.0};
    if (!(std::max(b.x2 - b.x1, b.y2 - b.y1) > 0.0)) {
        // A point at (500, 20) becomes 499..501 by 19..21. For very large coordinates the pad
        // grows with them, as adding 1 could be lost in rounding.
        const double pad = std::max(1.0, 1e-9 * std::max(std::fabs(b.x1), std::fabs(b.y1)));
        return Box{b.x1 - pad, b.y1 - pad, b.x2 + pad, b.y2 + pad};
    }
    return b;
}

TextRun::Turn TextRun::Turned() const {
    Turn t;
    SinCosZ(Rad(angle), t.s, t.c);
    return t;
}

Pt TextRun::FramePoint(double x, double y) const { return FramePoint(x, y, Turned()); }

// Lengths in pixels, alternately on and off, starting with on: type 2 draws 8 and skips 4. A
// pattern needs an even number of entries, because Stroke tells on from off by the index and wraps
// from the last entry to the first. The spans point into static arrays and stay valid. Other types
// give an empty span, an unbroken line.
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

// Slot 0 is not used, so a point's number is its slot. Only slots with flg set are returned.
std::vector<IndicatedPoint> GivenPoints(const TJGdata& g) {
    std::vector<IndicatedPoint> points;
    for (std::size_t i = 1; i < g.IPoints.size(); ++i)
        if (g.IPoints[i].flg) points.push_back({static_cast<int32_t>(i), {g.IPoints[i].x, g.IPoints[i].y}});
    return points;
}

// Returns points 1 and 2 in every case, whatever their flg says; a slot the host does not have
// gives a default point.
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
    // Reads s.layers, as the parameter has been moved from. The two opposite corners are enough to
    // join a layer's extent, and empty extents are passed over.
    for (const Layer& l : s.layers)
        if (!l.extent.Empty()) {
            s.extent.Add({l.extent.x1, l.extent.y1});
            s.extent.Add({l.extent.x2, l.extent.y2});
        }
    // Indicated points widen the extent too, so that fitting the scene keeps them in view. One
    // beyond kMaxCoord only marks the extent bad.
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
    return OverlayScene(host, AnswerLayer(host, answer), hostWithin);
}

Scene OverlayScene(const TJGdata& host, Layer answer, const Box* hostWithin) {
    std::vector<Layer> layers;
    layers.push_back(DrawLayer(host, Role::Host, hostWithin));
    layers.push_back(std::move(answer));
    return Assemble(std::move(layers), LeaderPoints(host));
}

Scene OverlayScene(const TJGdata& host, const HostIndex& index, Layer answer, const Box& hostWithin) {
    std::vector<Layer> layers;
    layers.push_back(DrawLayer(host, index, hostWithin));
    layers.push_back(std::move(answer));
    return Assemble(std::move(layers), LeaderPoints(host));
}

Scene OverlayScene(const TJGdata& host, Layer hostLayer, Layer answer) {
    std::vector<Layer> layers;
    layers.push_back(std::move(hostLayer));
    layers.push_back(std::move(answer));
    return Assemble(std::move(layers), LeaderPoints(host));
}

Pt EllipsePoint(double cx, double cy, double r, double he, double ka, double t) {
    double st = 0.0, ct = 1.0, s = 0.0, c = 1.0;
    SinCosZ(Rad(t), st, ct);
    SinCosZ(Rad(ka), s, c);
    const double u = r * ct, v = r * he * st;
    return {cx + u * c - v * s, cy + u * s + v * c};
}

// Degrees from sa forward to ea, above 0 and at most 360. From 350 to 10, fmod gives -340 and the
// result is 20; equal angles give a full turn.
double ArcSpan(double sa, double ea) {
    double span = std::fmod(ea - sa, 360.0);
    if (span < 0) span += 360.0;
    // Spans within 1e-9 of none or of a full turn become exactly 360, because the painter compares
    // with 360 to recognise closed shapes. The negated test also catches NaN, so callers check the
    // angles beforehand.
    if (!(span > 1e-9) || span > 360.0 - 1e-9) span = 360.0;
    return span;
}

std::u16string MarkChar(int32_t cod) {
    if (cod < 1 || cod > static_cast<int32_t>(std::size(kMarkGlyphs))) return {};
    return kMarkGlyphs[cod - 1];
}

void TakeHostSettings(const TJGdata& host, TJGdata& g) {
    g.MojiCode = host.MojiCode;
    g.Jikukaku = host.Jikukaku;
    g.ZumenFile = host.ZumenFile;
    g.LGrpScale = host.LGrpScale;
    g.ZumenXsize = host.ZumenXsize;
    g.ZumenYsize = host.ZumenYsize;
    g.Mojisyu = host.Mojisyu;
    g.RGB = host.RGB;
    g.AreaX1 = host.AreaX1;
    g.AreaY1 = host.AreaY1;
    g.AreaX2 = host.AreaX2;
    g.AreaY2 = host.AreaY2;
    g.CurLGrp = host.CurLGrp;
    g.CurLay = host.CurLay;
    g.CurCol = host.CurCol;
    g.CurLtp = host.CurLtp;
    g.CurWid = host.CurWid;
    g.CurMjs = host.CurMjs;
    g.CurMjsW = host.CurMjsW;
    g.CurMjsH = host.CurMjsH;
    g.CurMjsD = host.CurMjsD;
    g.CurMjsC = host.CurMjsC;
    g.CurFont = host.CurFont;
    g.IPoints = host.IPoints;
    g.IPointN = host.IPointN;
    g.WidF = host.WidF;
    g.LGrpStat = host.LGrpStat;
    g.LGrpName = host.LGrpName;
    g.LayStat = host.LayStat;
    g.LayName = host.LayName;
}

Fit FitBox(const Box& box, double width, double height, double margin) {
    Fit f;
    f.box = Widened(box);
    const double dx = f.box.x2 - f.box.x1, dy = f.box.y2 - f.box.y1;
    // A size of 100 with margin 10 leaves 80. A size of 15 is too small for both margins and is
    // used whole, and sizes below 1 count as 1, so the scale stays positive.
    auto room = [margin](double size) { return size > 2 * margin ? size - 2 * margin : std::max(size, 1.0); };
    // The smaller scale lets both directions fit. A flat box divides by zero and gives infinity in
    // one direction, and min then takes the other.
    f.k = std::min(room(width) / dx, room(height) / dy);
    if (!(std::isfinite(f.k) && f.k > 0.0)) f.k = 1.0;
    // Centres the box in the full size: 200 by 100 in 400 by 400 without margin gives k = 2, left
    // 0 and top 100.
    f.left = (width - dx * f.k) / 2;
    f.top = (height - dy * f.k) / 2;
    return f;
}

}  // namespace leadernote::scene
