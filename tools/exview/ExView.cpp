// exview: the SVG picture of exchange files. The scene library turns each
// file into primitives (see Scene.h for how each record is drawn); this file
// writes them as SVG, frames the views and writes the legend.
#include "ExView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/Trig.h>

namespace exview {

namespace {

using leadernote::scene::Box;
using leadernote::scene::Widened;

constexpr double kExtentPx = 1000.0;   // longer side of the drawing's extent
constexpr double kMarginPx = 40.0;     // between the extent and the picture's edge
constexpr double kMinWidthPx = 560.0;  // room for the legend
constexpr double kLegendLinePx = 20.0;
constexpr double kDetailMaxPx = 400.0;  // height of the detail view at most
// What the pictures draw at a fixed size.
constexpr const leadernote::scene::PixelSizes& kPx = leadernote::scene::kPicturePixels;

// The colour of the indicated points.
std::string PointMarkColor() { return CssColor(leadernote::scene::kIndicatedRGB); }

// One file of a picture: the context drawn and its name in the legend.
struct Source {
    const TJGdata* g;
    std::string_view label;
};

const char* RoleName(leadernote::scene::Role role) {
    switch (role) {
    case leadernote::scene::Role::Host: return "host";
    case leadernote::scene::Role::Answer: return "answer";
    default: return "file";  // a picture of one file
    }
}

std::string Utf8Label(std::string_view label) { return XmlText(leadernote::platform::Utf8ToUtf16(label)); }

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
    // A coordinate or length (Fixed).
    Svg& N(double v) {
        out += Fixed(v);
        return *this;
    }
    // A number that is not a coordinate or length: an angle, a stretch, the
    // view's scale (Num).
    Svg& E(double v) {
        out += Num(v);
        return *this;
    }
    // name="coordinate or length"
    Svg& A(const char* name, double v) {
        out += ' ';
        out += name;
        out += "=\"";
        out += Fixed(v);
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
        out += Fixed((p.x - origin.x) * unit);
        out += ' ';
        out += Fixed((p.y - origin.y) * unit);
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

// " A ..." pieces of at most 180 degrees from the angle `from` over `span`
// (negative: clockwise); the current point must be the arc's start.
void ArcTo(Svg& d, double cx, double cy, double r, double he, double ka, double from, double span) {
    // At most two: the scene's spans lie within a turn (and a span that is not a number gives one).
    const double halves = std::ceil(std::fabs(span) / 180.0 - 1e-9);
    const int pieces = halves >= 2.0 ? 2 : 1;
    const bool sweep = (span > 0) == (he > 0);  // counterclockwise in drawing coordinates
    for (int i = 1; i <= pieces; ++i) {
        d.Raw(" A ").N(d.Len(std::fabs(r))).Raw(" ").N(d.Len(std::fabs(r * he))).Raw(" ").E(ka);
        d.Raw(sweep ? " 0 1 " : " 0 0 ")
            .P(leadernote::scene::EllipsePoint(cx, cy, r, he, ka, from + span * i / pieces));
    }
}

// ---- drawing the primitives ----

// A renderer draws a dashed line dash by dash: one longer than this many
// periods of its pattern (a line far out, seen in a detail view) is written
// solid, so that no renderer walks billions of dashes.
constexpr double kMaxDashPeriods = 1e5;

// The length of a primitive's stroke, drawing units (an upper bound for arcs).
double StrokeLength(const leadernote::scene::Primitive& p) {
    constexpr double kTurn = 2 * kPi;
    if (auto* s = std::get_if<leadernote::scene::Segment>(&p.shape))
        return std::hypot(s->b.x - s->a.x, s->b.y - s->a.y);
    if (auto* pl = std::get_if<leadernote::scene::Polyline>(&p.shape)) {
        double n = 0;
        for (const std::vector<Pt>& run : pl->runs)
            for (std::size_t i = 1; i < run.size(); ++i)
                n += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
        return n;
    }
    if (auto* c = std::get_if<leadernote::scene::Circle>(&p.shape)) return kTurn * std::fabs(c->r);
    if (auto* a = std::get_if<leadernote::scene::EllipseArc>(&p.shape))
        return std::fabs(a->span) / 360 * kTurn * std::fabs(a->r) * std::max(1.0, std::fabs(a->he));
    return 0;  // drawn at a fixed size in pixels
}

// stroke="..." [stroke-dasharray="..."] for a primitive's pen; the dashes'
// pixel lengths written in the view's unit, as every length inside it.
void Stroke(Svg& svg, const leadernote::scene::Primitive& p) {
    svg.A("stroke", CssColor(p.rgb));
    const std::span<const double> dashes = leadernote::scene::DashPattern(p.lineType);
    if (dashes.empty()) return;
    double period = 0;
    for (double d : dashes) period += d;
    if (!(svg.Len(StrokeLength(p)) <= kMaxDashPeriods * svg.Px(period))) return;
    svg.Raw(" stroke-dasharray=\"");
    for (std::size_t i = 0; i < dashes.size(); ++i) svg.Raw(i ? " " : "").N(svg.Px(dashes[i]));
    svg.Raw("\"");
}

// A text in its frame: the transform puts the corner of the text's box at
// its place, turns the frame's x axis onto the text's direction and flips y
// back down, so the glyphs stand upright. Each character is placed on its
// own: along one base line, or centred down one column.
void Text(Svg& svg, const leadernote::scene::Primitive& p, const leadernote::scene::TextRun& t) {
    svg.Raw("<text class=\"")
        .Raw(p.kind == kEntDim ? "dimtext" : "text")
        .Raw("\"")
        .A("data-kind", static_cast<double>(t.textKind))
        .Raw(" xml:space=\"preserve\" transform=\"translate(")
        .P(t.corner)
        .Raw(") rotate(")
        .E(t.angle)
        .Raw(") scale(")
        .E(t.sx)
        .Raw(" -1)\"")
        .A("font-size", svg.Len(t.height))
        .A("fill", CssColor(p.rgb));
    if (t.vertical) svg.A("text-anchor", "middle");
    svg.Raw(">");
    for (const leadernote::scene::TextChar& c : t.chars) {
        svg.Raw("<tspan").A("x", svg.Len(c.x / t.sx));
        if (t.vertical) svg.A("y", svg.Len(-c.y));
        svg.Raw(">").Raw(XmlText(t.Char(c))).Raw("</tspan>");
    }
    svg.Raw("</text>\n");
}

void Mark(Svg& svg, const leadernote::scene::Primitive& p, const leadernote::scene::MarkGlyph& m) {
    const std::string col = CssColor(p.rgb);
    if (m.glyph.empty()) {
        const double h = m.size / 2;
        svg.Raw("<path class=\"mark\"")
            .A("data-code", static_cast<double>(m.code))
            .Raw(" transform=\"translate(")
            .P(m.at)
            .Raw(") rotate(")
            .E(m.angle)
            .Raw(")\"");
        const double w = svg.Len(h);
        svg.Raw(" d=\"M ").N(-w).Raw(" 0 L ").N(w).Raw(" 0 M 0 ").N(-w).Raw(" L 0 ").N(w).Raw("\"");
        svg.A("stroke", col).Raw("/>\n");
        return;
    }
    svg.Raw("<text class=\"mark\"")
        .A("data-code", static_cast<double>(m.code))
        .Raw(" transform=\"translate(")
        .P(m.at)
        .Raw(") rotate(")
        .E(m.glyphAngle)
        .Raw(") scale(1 -1)\"")
        .A("font-size", svg.Len(m.size))
        .A("text-anchor", "middle")
        .A("dominant-baseline", "central")
        .A("fill", col)
        .Raw(">")
        .Raw(XmlText(m.glyph))
        .Raw("</text>\n");
}

// A block insertion: a small diamond at its point and the block's name.
void Block(Svg& svg, const leadernote::scene::Primitive& p, const leadernote::scene::BlockInsert& b) {
    const Pt at = b.at;
    const double h = kPx.blockMark * svg.pixel, nameAt = kPx.blockNameAt * svg.pixel;
    svg.Raw("<g class=\"block\">\n<path class=\"blockmark\" d=\"M ")
        .P({at.x - h, at.y})
        .Raw(" L ")
        .P({at.x, at.y + h})
        .Raw(" L ")
        .P({at.x + h, at.y})
        .Raw(" L ")
        .P({at.x, at.y - h})
        .Raw(" Z\"");
    Stroke(svg, p);
    svg.Raw("/>\n<text class=\"blockname\" transform=\"translate(")
        .P({at.x + nameAt, at.y + nameAt})
        .Raw(") scale(1 -1)\"")
        .A("font-size", svg.Px(kPx.blockName))
        .A("fill", CssColor(p.rgb))
        .Raw(">")
        .Raw(XmlText(b.name))
        .Raw("</text>\n</g>\n");
}

const char* SolidClass(int32_t kind) {
    switch (kind) {
    case kEntSld3: return "solid3";
    case kEntSld4: return "solid4";
    case kEntSldC: return "sldc";
    case kEntSldE: return "slde";
    case kEntSldO: return "sldo";
    case kEntSldG: return "sldg";
    default: return "solid";
    }
}

void One(Svg& svg, const leadernote::scene::Primitive& p) {
    if (auto* s = std::get_if<leadernote::scene::Segment>(&p.shape)) {
        svg.Raw(p.kind == kEntDim ? "<line class=\"dimline\"" : "<line class=\"line\"")
            .X("x1", s->a.x)
            .Y("y1", s->a.y)
            .X("x2", s->b.x)
            .Y("y2", s->b.y);
        Stroke(svg, p);
        svg.Raw("/>\n");
    } else if (auto* pl = std::get_if<leadernote::scene::Polyline>(&p.shape)) {
        Svg d = svg.Path();
        for (const std::vector<Pt>& run : pl->runs)
            for (std::size_t i = 0; i < run.size(); ++i)
                d.Raw(i > 0 ? " L " : d.out.empty() ? "M " : " M ").P(run[i]);
        svg.Raw("<path class=\"pline\"").A("d", d.out);
        Stroke(svg, p);
        svg.Raw("/>\n");
    } else if (auto* c = std::get_if<leadernote::scene::Circle>(&p.shape)) {
        svg.Raw("<circle class=\"circle\"").X("cx", c->centre.x).Y("cy", c->centre.y).A("r", svg.Len(c->r));
        Stroke(svg, p);
        svg.Raw("/>\n");
    } else if (auto* a = std::get_if<leadernote::scene::EllipseArc>(&p.shape)) {
        Svg d = svg.Path();
        d.Raw("M ").P(leadernote::scene::EllipsePoint(a->centre.x, a->centre.y, a->r, a->he, a->ka, a->from));
        ArcTo(d, a->centre.x, a->centre.y, a->r, a->he, a->ka, a->from, a->span);
        svg.Raw("<path class=\"arc\"").A("d", d.out);
        Stroke(svg, p);
        svg.Raw("/>\n");
    } else if (auto* t = std::get_if<leadernote::scene::TextRun>(&p.shape)) {
        Text(svg, p, *t);
    } else if (auto* m = std::get_if<leadernote::scene::MarkGlyph>(&p.shape)) {
        Mark(svg, p, *m);
    } else if (auto* dot = std::get_if<leadernote::scene::Dot>(&p.shape)) {
        svg.Raw("<circle class=\"point\"")
            .X("cx", dot->at.x)
            .Y("cy", dot->at.y)
            .A("r", svg.Px(kPx.dot))
            .A("fill", CssColor(p.rgb))
            .A("stroke", "none")
            .Raw("/>\n");
    } else if (auto* b = std::get_if<leadernote::scene::BlockInsert>(&p.shape)) {
        Block(svg, p, *b);
    } else if (auto* s2 = std::get_if<leadernote::scene::SolidLine>(&p.shape)) {
        // A two-point solid has no area: a thick line in the solid's colour.
        svg.Raw("<line class=\"solid2\"")
            .X("x1", s2->a.x)
            .Y("y1", s2->a.y)
            .X("x2", s2->b.x)
            .Y("y2", s2->b.y)
            .A("stroke", CssColor(p.rgb))
            .A("stroke-width", svg.Px(kPx.solidLine))
            .Raw("/>\n");
    } else if (auto* pg = std::get_if<leadernote::scene::Polygon>(&p.shape)) {
        svg.Raw("<polygon class=\"").Raw(SolidClass(p.kind)).Raw("\" points=\"");
        bool first = true;
        for (Pt q : pg->pts) {
            if (!first) svg.Raw(" ");
            svg.N((q.x - svg.origin.x) * svg.unit).Raw(",").N((q.y - svg.origin.y) * svg.unit);
            first = false;
        }
        svg.Raw("\"").A("fill", CssColor(p.rgb)).A("stroke", "none").Raw("/>\n");
    } else if (auto* e = std::get_if<leadernote::scene::Sector>(&p.shape)) {
        // "sc": sector to the centre; "se": segment closed by its chord.
        const Pt o = e->centre;
        Svg d = svg.Path();
        if (e->chord || e->span >= 360.0)
            d.Raw("M ").P(leadernote::scene::EllipsePoint(o.x, o.y, e->r, e->he, e->ka, e->from));
        else
            d.Raw("M ").P(o).Raw(" L ").P(
                leadernote::scene::EllipsePoint(o.x, o.y, e->r, e->he, e->ka, e->from));
        ArcTo(d, o.x, o.y, e->r, e->he, e->ka, e->from, e->span);
        d.Raw(" Z");
        svg.Raw("<path class=\"")
            .Raw(SolidClass(p.kind))
            .Raw("\"")
            .A("d", d.out)
            .A("fill", CssColor(p.rgb))
            .A("stroke", "none")
            .Raw("/>\n");
    } else if (auto* r = std::get_if<leadernote::scene::Ring>(&p.shape)) {
        // "so", "sg": the ring between the inner radius ri and r over the span.
        const Pt o = r->centre;
        Svg d = svg.Path();
        d.Raw("M ").P(leadernote::scene::EllipsePoint(o.x, o.y, r->r, r->he, r->ka, r->from));
        ArcTo(d, o.x, o.y, r->r, r->he, r->ka, r->from, r->span);
        if (r->span >= 360.0)
            d.Raw(" Z M ").P(leadernote::scene::EllipsePoint(o.x, o.y, r->ri, r->he, r->ka, r->from));
        else
            d.Raw(" L ").P(leadernote::scene::EllipsePoint(o.x, o.y, r->ri, r->he, r->ka, r->from + r->span));
        ArcTo(d, o.x, o.y, r->ri, r->he, r->ka, r->from + r->span, -r->span);
        d.Raw(" Z");
        svg.Raw("<path class=\"")
            .Raw(SolidClass(p.kind))
            .Raw("\"")
            .A("d", d.out)
            .A("fill-rule", "evenodd")
            .A("fill", CssColor(p.rgb))
            .A("stroke", "none")
            .Raw("/>\n");
    }
}

// A layer's primitives in order; the line and text of a dimension together
// in one group.
void DrawPrimitives(Svg& svg, const leadernote::scene::Primitives& items) {
    int32_t dim = -1;  // the entity of the open dimension group
    for (const leadernote::scene::Primitive& p : items) {
        if (dim >= 0 && (p.kind != kEntDim || p.entity != dim)) {
            svg.Raw("</g>\n");
            dim = -1;
        }
        if (p.kind == kEntDim && dim < 0) {
            svg.Raw("<g class=\"dim\">\n");
            dim = p.entity;
        }
        One(svg, p);
    }
    if (dim >= 0) svg.Raw("</g>\n");
}

// A marked indicated point: a ring with four ticks that leave its centre
// free for whatever lies there, and its label below it.
void IndicatedPoint(Svg& svg, const leadernote::scene::IndicatedPoint& ip) {
    const Pt p = ip.at;
    const int32_t no = ip.no;
    if (!leadernote::scene::Drawable(p)) return;
    const double upx = svg.pixel, r = kPx.ring * upx, t = kPx.tick * upx;
    svg.Raw("<g class=\"ipoint\"")
        .A("data-no", static_cast<double>(no))
        .A("stroke", PointMarkColor())
        .Raw(">\n");
    svg.Raw("<circle class=\"ipoint-ring\"")
        .X("cx", p.x)
        .Y("cy", p.y)
        .A("r", svg.Px(kPx.ring))
        .A("stroke-width", svg.Px(kPx.ringLine))
        .Raw("/>\n");
    svg.Raw("<path class=\"ipoint-ticks\" d=\"");
    for (Pt dir : {Pt{1, 0}, Pt{0, 1}, Pt{-1, 0}, Pt{0, -1}})
        svg.Raw("M ")
            .P({p.x + dir.x * r, p.y + dir.y * r})
            .Raw(" L ")
            .P({p.x + dir.x * t, p.y + dir.y * t})
            .Raw(" ");
    svg.Raw("\"/>\n");
    svg.Raw("<text class=\"ipoint-label\" transform=\"translate(")
        .P({p.x, p.y - t - kPx.labelDrop * upx})
        .Raw(") scale(1 -1)\"")
        .A("font-size", svg.Px(kPx.label))
        .A("font-weight", "bold")
        .A("text-anchor", "middle")
        .A("fill", PointMarkColor())
        .A("stroke", "none")
        .Raw(">P")
        .Raw(std::to_string(no))
        .Raw("</text>\n</g>\n");
}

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

// The exponent of the least power of ten at or above v (v > 0, finite). The
// C library's log10 only guesses it; exact comparisons decide, so that every
// build finds the same.
double TenExponentAtLeast(double v) {
    double n = std::ceil(std::log10(v));
    while (n > -400.0 && PowerOfTen(n - 1) >= v) --n;
    while (n < 400.0 && PowerOfTen(n) < v) ++n;
    return n;
}

// The point to which a view's coordinates are written: a round number near
// its box (a multiple of a power of ten at least ten times the box's size).
// The numbers then stay within some fifty times the box's size wherever the
// drawing lies, which a renderer's single precision holds well, and a
// drawing around (0, 0) keeps its own coordinates (in the view's unit).
Pt Origin(const Box& b) {
    const double span = std::max(b.x2 - b.x1, b.y2 - b.y1);
    const Pt centre{b.x1 / 2 + b.x2 / 2, b.y1 / 2 + b.y2 / 2};
    if (!(span > 0.0 && std::isfinite(span))) return centre;
    const double step = PowerOfTen(TenExponentAtLeast(span) + 1);
    if (!std::isfinite(step) || !(step > 0.0)) return centre;
    return {std::round(centre.x / step) * step, std::round(centre.y / step) * step};
}

// The unit of the numbers written in a view shown at k pixels per drawing
// unit: the power of ten at or just above k, so that a written unit is at
// most a pixel. Renderers that flatten curves by their written size then
// draw them as smoothly as at any scale, and the numbers still read as the
// drawing's own with the decimal point moved.
double Unit(double k) {
    if (!(k > 0.0 && std::isfinite(k))) return 1.0;
    const double u = PowerOfTen(TenExponentAtLeast(k));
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

// Opens the group of one view and draws into it every layer and the
// indicated points; the caller closes the group. Every length inside is in
// drawing units, stroke widths included, so that the picture does not depend
// on how a renderer scales strokes.
void DrawView(Svg& svg, const char* cls, const View& v, const leadernote::scene::Scene& sc,
              const std::vector<Source>& sources) {
    const double s = v.k / v.unit;  // pixels per written unit
    svg.Outside();
    svg.Raw("<g class=\"")
        .Raw(cls)
        .Raw("\" transform=\"matrix(")
        .E(s)
        .Raw(" 0 0 ")
        .E(-s)
        .Raw(" ")
        .N(v.left - v.k * (v.box.x1 - v.origin.x))
        .Raw(" ")
        .N(v.top + v.k * (v.box.y2 - v.origin.y))
        .Raw(")\"")
        .Raw(" data-origin=\"")
        .E(v.origin.x)
        .Raw(" ")
        .E(v.origin.y)
        .Raw("\" data-unit=\"")
        .E(v.unit)
        .Raw("\"")
        .Raw(" fill=\"none\" stroke-linecap=\"round\">\n");
    svg.origin = v.origin;
    svg.unit = v.unit;
    svg.pixel = UnitsPerPixel(v);
    auto drawPoints = [&] {
        if (sc.points.empty()) return;
        svg.Raw("<g class=\"ipoints\"").A("stroke-width", svg.Px(kPx.tickLine)).Raw(">\n");
        for (const leadernote::scene::IndicatedPoint& p : sc.points) IndicatedPoint(svg, p);
        svg.Raw("</g>\n");
    };
    for (std::size_t i = 0; i < sc.layers.size(); ++i) {
        const leadernote::scene::Layer& l = sc.layers[i];
        // The points go over the host's drawing and under the answer.
        if (l.role == leadernote::scene::Role::Answer) drawPoints();
        svg.Raw("<g class=\"")
            .Raw(RoleName(l.role))
            .Raw("\"")
            .A("stroke-width", svg.Px(l.strokePx))
            .A("data-file", Utf8Label(sources[i].label))
            .Raw(">\n");
        DrawPrimitives(svg, l.items);
        svg.Raw("</g>\n");
    }
    if (sc.layers.empty() || sc.layers.back().role != leadernote::scene::Role::Answer) drawPoints();
}

// focus: the part that a detail view below the picture shows enlarged, when
// it is small in the whole picture (the answer and its points in an overlay).
std::string Picture(const leadernote::scene::Scene& sc, const std::vector<Source>& sources,
                    const Box* focus) {
    View main;
    main.box = Widened(sc.extent);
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
    for (const leadernote::scene::Layer& l : sc.layers) colour10 = colour10 || l.colour10;
    const double legendTop = bottom;
    const std::size_t legendLines = sc.layers.size() + (sc.points.empty() ? 0 : 1) + (colour10 ? 1 : 0);
    const double legendH = kLegendLinePx * static_cast<double>(legendLines) + 16.0;
    const double height = std::ceil(legendTop + legendH);

    Svg svg;
    svg.Raw(
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "version=\"1.1\"")
        .A("width", width)
        .A("height", height)
        .Raw(" viewBox=\"0 0 ")
        .N(width)
        .Raw(" ")
        .N(height)
        .Raw("\"")
        .A("font-family", "IPAGothic, 'IPA Gothic', 'MS Gothic', 'Noto Sans CJK JP', monospace")
        .Raw(">\n");
    svg.Raw("<rect class=\"background\" x=\"0\" y=\"0\"")
        .A("width", width)
        .A("height", height)
        .A("fill", "#ffffff")
        .A("stroke", "none")
        .Raw("/>\n");
    svg.Raw("<rect class=\"frame\"")
        .A("x", main.left - kMarginPx / 2)
        .A("y", kMarginPx / 2)
        .A("width", drawW + kMarginPx)
        .A("height", drawH + kMarginPx)
        .A("fill", "none")
        .A("stroke", "#808080")
        .Raw("/>\n");
    DrawView(svg, "drawing", main, sc, sources);
    if (withDetail) {
        const Box& f = detail.box;
        svg.Raw("<rect class=\"detail-box\"")
            .X("x", f.x1)
            .Y("y", f.y1)
            .A("width", svg.Len(f.x2 - f.x1))
            .A("height", svg.Len(f.y2 - f.y1))
            .A("stroke", PointMarkColor())
            .A("stroke-width", svg.Px(1))
            .Raw(" stroke-dasharray=\"")
            .N(svg.Px(4))
            .Raw(" ")
            .N(svg.Px(3))
            .Raw("\"/>\n");
    }
    svg.Raw("</g>\n");
    svg.Outside();

    if (withDetail) {
        const Box& f = detail.box;
        const double fx = detail.left - kMarginPx / 2, fy = detail.top - kMarginPx / 2;
        const double fw = (f.x2 - f.x1) * detail.k + kMarginPx, fh = (f.y2 - f.y1) * detail.k + kMarginPx;
        svg.Raw("<text class=\"detail-caption\"")
            .A("x", fx)
            .A("y", captionY + 6)
            .A("font-size", 13.0)
            .A("fill", "#202020")
            .Raw(">detail (dashed box above), ")
            .N(std::round(detail.k / main.k * 10) / 10)
            .Raw(" times larger</text>\n");
        svg.Raw("<clipPath id=\"detail-clip\"><rect")
            .A("x", fx)
            .A("y", fy)
            .A("width", fw)
            .A("height", fh)
            .Raw("/></clipPath>\n");
        svg.Raw("<rect class=\"frame\"")
            .A("x", fx)
            .A("y", fy)
            .A("width", fw)
            .A("height", fh)
            .A("fill", "none")
            .A("stroke", "#808080")
            .Raw("/>\n");
        svg.Raw("<g class=\"detail\" clip-path=\"url(#detail-clip)\">\n");
        // Only what meets the detail's box.
        leadernote::scene::Scene part;
        for (std::size_t i = 0; i < sc.layers.size(); ++i)
            part.layers.push_back(
                leadernote::scene::DrawLayer(*sources[i].g, sc.layers[i].role, &detail.box));
        part.points = sc.points;
        DrawView(svg, "detail-drawing", detail, part, sources);
        svg.Raw("</g>\n</g>\n");
        svg.Outside();
    }

    // Legend, in pixels below the frames.
    svg.Raw("<g class=\"legend\" font-size=\"13\" fill=\"#202020\">\n");
    double y = legendTop + 4;
    for (std::size_t i = 0; i < sc.layers.size(); ++i) {
        const leadernote::scene::Layer& l = sc.layers[i];
        y += kLegendLinePx;
        const bool plain = l.role == leadernote::scene::Role::File;
        const std::string what = plain ? "" : std::string(RoleName(l.role)) + ": ";
        if (!plain) {
            svg.Raw("<rect class=\"legend-swatch\"")
                .A("x", 12.0)
                .A("y", y - 10)
                .A("width", 16.0)
                .A("height", 10.0)
                .A("fill", l.grey ? CssColor(leadernote::scene::kGreyStroke) : "#00c0c0")
                .Raw("/>\n");
        }
        svg.Raw("<text class=\"legend-text\"")
            .A("x", 34.0)
            .A("y", y)
            .Raw(">")
            .Raw(what)
            .Raw(Utf8Label(sources[i].label))
            .Raw(" (")
            .Raw(std::to_string(l.entities))
            .Raw(l.entities == 1 ? " entity)" : " entities)")
            .Raw(l.grey ? ", in grey" : "");
        if (l.leftOut > 0)
            svg.Raw("; left out, as they cannot be drawn (coordinates not finite or beyond \u00b11e307): ")
                .Raw(std::to_string(l.leftOut));
        svg.Raw("</text>\n");
    }
    if (colour10) {
        y += kLegendLinePx;
        svg.Raw("<rect class=\"legend-swatch\"")
            .A("x", 12.0)
            .A("y", y - 10)
            .A("width", 16.0)
            .A("height", 10.0)
            .A("fill", CssColor(leadernote::scene::kColour10))
            .Raw("/>\n");
        svg.Raw("<text class=\"legend-text\"")
            .A("x", 34.0)
            .A("y", y)
            .Raw(">colour 10 on other than solids (its RGB value is kept only with solids)</text>\n");
    }
    if (!sc.points.empty()) {
        y += kLegendLinePx;
        svg.Raw("<circle class=\"legend-swatch\"")
            .A("cx", 20.0)
            .A("cy", y - 5)
            .A("r", 5.0)
            .A("fill", "none")
            .A("stroke", PointMarkColor())
            .A("stroke-width", 1.5)
            .Raw("/>\n");
        svg.Raw("<text class=\"legend-text\"")
            .A("x", 34.0)
            .A("y", y)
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
    return leadernote::platform::Utf16ToUtf8(out);
}

std::string Num(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Fixed(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[400];  // the largest double has 309 digits before the point
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, kFixedDecimals);
    std::string s(buf, res.ptr);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

bool LoadExchangeFile(const std::u16string& path, TJGdata& g, std::string& error) {
    if (!FileExistsZ(path)) {
        error = "no such file: " + leadernote::platform::Utf16ToUtf8(path);
        return false;
    }
    // OpenTempFile says nothing of a file it cannot read: open it first and
    // read its first byte, which costs nothing for a large file.
    std::string start;
    bool whole = false;
    if (!leadernote::platform::ReadFileStart(path, 1, start, whole)) {
        error = "cannot read: " + leadernote::platform::Utf16ToUtf8(path);
        return false;
    }
    g.OpenTempFile(path);
    return true;
}

std::string DrawingSvg(const TJGdata& g, std::string_view label) {
    return Picture(leadernote::scene::DrawingScene(g), {{&g, label}}, nullptr);
}

std::string OverlaySvg(const TJGdata& host, std::string_view hostLabel, const TJGdata& answer,
                       std::string_view answerLabel) {
    const leadernote::scene::Scene sc = leadernote::scene::OverlayScene(host, answer);
    // The detail shows the answer and the points it was built from.
    Box focus = sc.layers.back().extent;
    if (!focus.Empty())
        for (const leadernote::scene::IndicatedPoint& p : sc.points) focus.Add(p.at);
    return Picture(sc, {{&host, hostLabel}, {&answer, answerLabel}}, &focus);
}

}  // namespace exview
