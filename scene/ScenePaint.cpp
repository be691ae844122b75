// ScenePaint: the scene's primitives as pixel lines, fills and texts.
#include <leadernote/ScenePaint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>

#include <leadernote/Trig.h>

namespace leadernote::scene {

namespace {

// What the pane draws at a fixed size.
constexpr const PanePixelSizes& kPx = kPanePixels;
// A text's box is kept free this far around it, pixels, for the glyphs that
// reach beyond the estimated box.
constexpr double kTextKeepOutPx = 2.0;
// The ring is drawn in this many pieces, the ticks in pieces of about a pixel,
// so that the parts within what they keep out of can be left out.
constexpr int kRingPieces = 64;
// Lines are cut this far outside the clip box, so that their ends stay out of sight.
constexpr double kCutMarginPx = 8.0;
// A curve becomes pieces of about this length, in at least 8 and at most kMaxSteps pieces.
constexpr double kStepPx = 3.0;
constexpr double kMaxSteps = 2048.0;
// A visible piece of a dashed line longer than this many periods of its
// pattern (a clip box far larger than any screen) is drawn solid.
constexpr double kMaxDashPeriods = 1e5;
// The points of a solid line closer than this to the last one kept, pixels,
// are left out (its last point is always kept): a curve or polyline far
// smaller than the pane, seen whole, becomes a few points instead of
// thousands that fall on the same pixel.
constexpr double kMergePx = 0.25;
// Texts smaller than this are not legible and not drawn; larger ones would
// only make a canvas build a huge font.
constexpr double kMinTextPx = 1.0;
constexpr double kMaxTextPx = 10000.0;
// A host's text lower than this is drawn as a bar over its box: its glyphs
// could not be read at that size, and a bar costs a canvas a line where the
// glyphs cost it a font's outlines, which decides how long a pane full of
// small texts takes to draw.
constexpr double kBarTextPx = 4.0;
// The bar's width, a share of the box's height, so that it reads as grey.
constexpr double kBarShare = 0.6;

bool Finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Pt Along(Pt a, Pt b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

// a b - c d, to about one rounding of the result (Kahan): the products of
// far coordinates cancel without losing the digits of what is left.
double DiffOfProducts(double a, double b, double c, double d) {
    const double cd = c * d;
    return std::fma(a, b, -cd) + std::fma(-c, d, cd);
}

// Where the line through (au, av) and (bu, bv) crosses u = edge: its v, as
// (av bu - au bv + edge (bv - av)) / (bu - au), which keeps the digits near
// the box however far out the ends lie. Far ends are scaled by a power of two
// first, so that their products cannot overflow.
double CrossingAt(double au, double av, double bu, double bv, double edge) {
    if (av == bv) return av;
    int e = 0;
    std::frexp(std::max({std::fabs(au), std::fabs(av), std::fabs(bu), std::fabs(bv), std::fabs(edge)}), &e);
    const int shift = e > 500 ? 500 - e : 0;
    au = std::ldexp(au, shift), av = std::ldexp(av, shift), bu = std::ldexp(bu, shift);
    bv = std::ldexp(bv, shift), edge = std::ldexp(edge, shift);
    return std::ldexp((DiffOfProducts(av, bu, au, bv) + edge * (bv - av)) / (bu - au), -shift);
}

// The part of the segment a-b inside the box (Liang-Barsky): its ends, and
// their parameters t0 <= t1 of a + t (b - a); false when nothing of it is
// inside. An end cut off lies on the side of the box that cuts it, so that
// it is as exact near the box as the numbers allow, however long the line.
bool ClipSegment(Pt a, Pt b, const Box& box, Pt& from, Pt& to, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    int in = -1, out = -1;  // the sides that cut the ends off
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x1, box.x2 - a.x, a.y - box.y1, box.y2 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t0) t0 = r, in = i;
        } else if (r < t1) {
            t1 = r, out = i;
        }
        if (!(t0 <= t1)) return false;
    }
    const auto onSide = [&](int side, double t) {
        const double edge[4] = {box.x1, box.x2, box.y1, box.y2};
        const Pt near = Along(a, b, t);  // where the crossing cannot be found better
        if (side < 2) {
            const double y = CrossingAt(a.x, a.y, b.x, b.y, edge[side]);
            return Pt{edge[side], std::clamp(std::isfinite(y) ? y : near.y, box.y1, box.y2)};
        }
        const double x = CrossingAt(a.y, a.x, b.y, b.x, edge[side]);
        return Pt{std::clamp(std::isfinite(x) ? x : near.x, box.x1, box.x2), edge[side]};
    };
    from = in < 0 ? a : onSide(in, t0);
    to = out < 0 ? b : onSide(out, t1);
    return true;
}

// A closed contour cut to the box, one side of the box after the other
// (Sutherland-Hodgman). Even-odd filling of contours cut one by one covers
// the same pixels inside the box as of the whole contours.
std::vector<Pt> ClipContour(std::vector<Pt> pts, const Box& box) {
    for (int side = 0; side < 4 && !pts.empty(); ++side) {
        const auto over = [&](Pt p) {  // how far inside this side, negative outside
            switch (side) {
            case 0: return p.x - box.x1;
            case 1: return box.x2 - p.x;
            case 2: return p.y - box.y1;
            default: return box.y2 - p.y;
            }
        };
        std::vector<Pt> out;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
            const double da = over(a), db = over(b);
            if (da >= 0.0) out.push_back(a);
            if ((da >= 0.0) != (db >= 0.0)) out.push_back(Along(a, b, da / (da - db)));
        }
        pts = std::move(out);
    }
    return pts;
}

// A box of `reach` pixels around a point.
Box Around(Pt p, double reach) { return Box{p.x - reach, p.y - reach, p.x + reach, p.y + reach}; }

class Painter {
public:
    Painter(const Fit& fit, const Box& clip, Canvas& canvas)
        : fit_(fit),
          canvas_(canvas),
          cut_{clip.x1 - kCutMarginPx, clip.y1 - kCutMarginPx, clip.x2 + kCutMarginPx,
               clip.y2 + kCutMarginPx},
          cutDrawing_{fit.box.x1 + (cut_.x1 - fit.left) / fit.k, fit.box.y2 - (cut_.y2 - fit.top) / fit.k,
                      fit.box.x1 + (cut_.x2 - fit.left) / fit.k, fit.box.y2 - (cut_.y1 - fit.top) / fit.k} {}

    // hostLayer: small texts become bars (kBarTextPx).
    void Draw(const Primitive& p, double strokePx, bool hostLayer);
    // What the indicated points keep out of: the answer's marks and texts.
    void KeepOutOf(const Layer& answer);
    void Indicated(const IndicatedPoint& ip);

private:
    const Fit& fit_;
    Canvas& canvas_;
    Box cut_;
    Box cutDrawing_;  // the same box in drawing units
    std::vector<Pt> run_;
    // The answer's marks (centre and reach, pixels) and texts (their boxes'
    // corners, pixels, widened by kTextKeepOutPx), which the points keep out of.
    struct MarkSpot {
        Pt at;
        double reach;
    };
    std::vector<MarkSpot> marks_;
    std::vector<std::vector<Pt>> keepOut_;
    bool KeptOut(Pt px) const;
    bool KeptOut(const std::vector<Pt>& box) const;
    void StrokeOutside(std::span<const Pt> pts, double width);

    Pt Px(Pt p) const { return fit_.ToPixel(p); }
    double Len(double d) const { return std::fabs(d) * fit_.k; }
    bool Near(Pt px, double reach) const { return Finite(px) && Overlaps(Around(px, reach), cut_); }

    // Where a stroke's points are given: drawing units (mapped through the fit) or pixels.
    enum class Units { Drawing, Pixels };
    void Stroke(std::span<const Pt> pts, Units units, int32_t rgb, double width,
                std::span<const double> dashes = {});
    void FillContours(std::vector<std::vector<Pt>> contours, int32_t rgb);
    std::vector<Pt> Curve(Pt centre, double r, double he, double ka, double from, double span) const;
    std::vector<Pt> Disc(Pt px, double r) const;
    void Text(const TextRun& t, int32_t rgb, bool bar);
    void Mark(const MarkGlyph& m, int32_t rgb, double strokePx);
};

// A line through the points, cut to the box, dashed by the pattern (pixels
// on, off, on, ...) along its whole length. Each piece is cut to the box in
// the units of its points before it becomes pixels, and dashed from where it
// enters the box: the dashing walks only the visible part, at most the box's
// size, whatever the line's length.
void Painter::Stroke(std::span<const Pt> pts, Units units, int32_t rgb, double width,
                     std::span<const double> dashes) {
    double period = 0.0;
    for (double d : dashes) period += d;
    const bool drawing = units == Units::Drawing;
    const Box& box = drawing ? cutDrawing_ : cut_;
    const double perUnit = drawing ? fit_.k : 1.0;  // pixels per unit of the points
    std::vector<Pt>& run = run_;                    // kept between calls: no allocation per line
    run.clear();
    Pt merged{};  // the last point left out of the run, kept for its end
    bool pending = false;
    const auto flush = [&] {
        if (pending) run.push_back(merged);
        pending = false;
        if (run.size() >= 2) canvas_.Line(run, rgb, width);
        run.clear();
    };
    double along = 0.0;  // length of the line before this segment, pixels (dashed lines only)
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Pt a = pts[i - 1], b = pts[i];
        const double len = period > 0.0 ? std::hypot(b.x - a.x, b.y - a.y) * perUnit : 0.0;
        Pt from, to;
        double t0 = 0.0, t1 = 0.0;
        if (Finite(a) && Finite(b) && ClipSegment(a, b, box, from, to, t0, t1)) {
            if (drawing) from = Px(from), to = Px(to);
        } else {
            t1 = -1.0;  // nothing of it is drawn
        }
        if (t1 < 0.0 || !Finite(from) || !Finite(to)) {
            flush();
            along += len;
            continue;
        }
        if (t0 > 0.0) flush();
        const double shown = period > 0.0 ? std::hypot(to.x - from.x, to.y - from.y) : 0.0;
        if (shown == 0.0 || shown > kMaxDashPeriods * period) {
            // Solid, a point, or dashes too fine to tell from a solid line.
            if (run.empty()) run.push_back(from);
            if (period == 0.0 && std::hypot(to.x - run.back().x, to.y - run.back().y) < kMergePx) {
                merged = to;
                pending = true;
            } else {
                run.push_back(to);
                pending = false;
            }
        } else {
            // The pattern's piece k where the line enters the box, and how much of it is used.
            const double start = along + t0 * len;
            double phase = std::isfinite(start) ? std::fmod(start, period) : 0.0;
            std::size_t k = 0;
            while (k + 1 < dashes.size() && phase >= dashes[k]) phase -= dashes[k++];
            double s = 0.0;  // from `from`, pixels
            while (s < shown) {
                const double left = std::max(dashes[k] - phase, 0.0);
                const bool whole = left <= shown - s;
                const double next = whole ? s + left : shown;
                if (k % 2 == 0) {
                    if (run.empty()) run.push_back(Along(from, to, s / shown));
                    run.push_back(Along(from, to, next / shown));
                }
                if (whole) {
                    if (k % 2 == 0) flush();
                    k = (k + 1) % dashes.size();
                    phase = 0.0;
                } else {
                    phase += next - s;
                }
                if (next == s && left > 0.0) break;  // a step that no longer advances
                s = next;
            }
        }
        if (t1 < 1.0) flush();
        along += len;
    }
    flush();
}

void Painter::FillContours(std::vector<std::vector<Pt>> contours, int32_t rgb) {
    std::vector<std::vector<Pt>> cut;
    for (std::vector<Pt>& c : contours) {
        if (!std::all_of(c.begin(), c.end(), Finite)) continue;
        std::vector<Pt> part = ClipContour(std::move(c), cut_);
        if (part.size() >= 3) cut.push_back(std::move(part));
    }
    if (!cut.empty()) canvas_.Fill(cut, rgb);
}

// The drawing points of an arc (see Scene.h) from the angle `from` over `span`
// degrees (negative: clockwise); none when it lies wholly outside the box.
std::vector<Pt> Painter::Curve(Pt centre, double r, double he, double ka, double from, double span) const {
    const double size = Len(r) * std::max(1.0, std::fabs(he));
    if (!Near(Px(centre), size)) return {};
    const double pieces = std::fabs(span) / 360.0 * 2.0 * kPi * size / kStepPx;
    const int n =
        static_cast<int>(std::isfinite(pieces) ? std::clamp(std::ceil(pieces), 8.0, kMaxSteps) : kMaxSteps);
    std::vector<Pt> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        pts.push_back(EllipsePoint(centre.x, centre.y, r, he, ka, from + span * i / n));
    return pts;
}

// A small round spot of radius r pixels around a pixel point.
std::vector<Pt> Painter::Disc(Pt px, double r) const {
    std::vector<Pt> pts;
    for (int i = 0; i < 16; ++i) {
        double s = 0.0, c = 1.0;
        SinCosZ(i * kPi / 8, s, c);
        pts.push_back({px.x + r * c, px.y + r * s});
    }
    return pts;
}

// Each character at its place in the text's frame, upright in it; where
// `bar` allows it and the text is lower than kBarTextPx, a bar along the
// middle of its box instead.
void Painter::Text(const TextRun& t, int32_t rgb, bool bar) {
    const double size = Len(t.height);
    if (!(size >= kMinTextPx && size <= kMaxTextPx)) return;
    if (bar && size < kBarTextPx) {
        const bool along = t.w >= t.h;  // the bar runs along the box's longer side
        const TextRun::Turn turn = t.Turned();
        const Pt ends[2] = {along ? t.FramePoint(0, t.h / 2, turn) : t.FramePoint(t.w / 2, 0, turn),
                            along ? t.FramePoint(t.w, t.h / 2, turn) : t.FramePoint(t.w / 2, t.h, turn)};
        Stroke(ends, Units::Drawing, rgb, kBarShare * Len(along ? t.h : t.w));
        return;
    }
    const double reach = size * (1.0 + std::fabs(t.sx));
    const TextRun::Turn turn = t.Turned();
    for (const TextChar& c : t.chars) {
        const Pt at = Px(t.FramePoint(c.x, c.y, turn));
        if (!Near(at, reach)) continue;
        canvas_.Text(t.Char(c), at, t.angle, size, t.sx, t.vertical ? Anchor::BaseCentre : Anchor::BaseLeft,
                     rgb);
    }
}

// A mark's character centred on its point; a cross where it has none.
void Painter::Mark(const MarkGlyph& m, int32_t rgb, double strokePx) {
    const double size = Len(m.size);
    const Pt at = Px(m.at);
    if (!Near(at, size)) return;
    if (!m.glyph.empty()) {
        if (size >= kMinTextPx && size <= kMaxTextPx)
            canvas_.Text(m.glyph, at, m.glyphAngle, size, 1.0, Anchor::Centre, rgb);
        return;
    }
    const double h = m.size / 2;
    double sa = 0.0, ca = 1.0;
    SinCosZ(m.angle * kPi / 180.0, sa, ca);
    const double c = h * ca, s = h * sa;
    const Pt along[2] = {{m.at.x - c, m.at.y - s}, {m.at.x + c, m.at.y + s}};
    const Pt across[2] = {{m.at.x + s, m.at.y - c}, {m.at.x - s, m.at.y + c}};
    Stroke(along, Units::Drawing, rgb, strokePx);
    Stroke(across, Units::Drawing, rgb, strokePx);
}

void Painter::Draw(const Primitive& p, double strokePx, bool hostLayer) {
    const std::span<const double> dashes = DashPattern(p.lineType);
    const auto px = [&](std::span<const Pt> pts) {
        std::vector<Pt> out;
        out.reserve(pts.size());
        for (Pt q : pts) out.push_back(Px(q));
        return out;
    };
    if (auto* s = std::get_if<Segment>(&p.shape)) {
        const Pt pts[2] = {s->a, s->b};
        Stroke(pts, Units::Drawing, p.rgb, strokePx, dashes);
    } else if (auto* pl = std::get_if<Polyline>(&p.shape)) {
        for (const std::vector<Pt>& r : pl->runs) Stroke(r, Units::Drawing, p.rgb, strokePx, dashes);
    } else if (auto* c = std::get_if<Circle>(&p.shape)) {
        Stroke(Curve(c->centre, c->r, 1.0, 0.0, 0.0, 360.0), Units::Drawing, p.rgb, strokePx, dashes);
    } else if (auto* e = std::get_if<EllipseArc>(&p.shape)) {
        Stroke(Curve(e->centre, e->r, e->he, e->ka, e->from, e->span), Units::Drawing, p.rgb, strokePx,
               dashes);
    } else if (auto* t = std::get_if<TextRun>(&p.shape)) {
        Text(*t, p.rgb, hostLayer);
    } else if (auto* m = std::get_if<MarkGlyph>(&p.shape)) {
        Mark(*m, p.rgb, strokePx);
    } else if (auto* d = std::get_if<Dot>(&p.shape)) {
        const Pt at = Px(d->at);
        if (Near(at, kPx.dot)) FillContours({Disc(at, kPx.dot)}, p.rgb);
    } else if (auto* b = std::get_if<BlockInsert>(&p.shape)) {
        const Pt at = Px(b->at);
        if (!Near(at, kPx.blockMark)) return;
        const double h = kPx.blockMark;
        const Pt diamond[5] = {
            {at.x - h, at.y}, {at.x, at.y - h}, {at.x + h, at.y}, {at.x, at.y + h}, {at.x - h, at.y}};
        Stroke(diamond, Units::Pixels, p.rgb, strokePx, dashes);
        canvas_.Text(b->name, {at.x + kPx.blockNameAt, at.y - kPx.blockNameAt}, 0.0, kPx.blockName, 1.0,
                     Anchor::BaseLeft, p.rgb);
    } else if (auto* s2 = std::get_if<SolidLine>(&p.shape)) {
        const Pt pts[2] = {s2->a, s2->b};
        Stroke(pts, Units::Drawing, p.rgb, kPx.solidLine);
    } else if (auto* pg = std::get_if<Polygon>(&p.shape)) {
        FillContours({px(pg->pts)}, p.rgb);
    } else if (auto* sc = std::get_if<Sector>(&p.shape)) {
        std::vector<Pt> contour;
        if (!sc->chord && sc->span < 360.0) contour.push_back(Px(sc->centre));
        const std::vector<Pt> arc = px(Curve(sc->centre, sc->r, sc->he, sc->ka, sc->from, sc->span));
        if (arc.empty()) return;
        contour.insert(contour.end(), arc.begin(), arc.end());
        FillContours({std::move(contour)}, p.rgb);
    } else if (auto* r = std::get_if<Ring>(&p.shape)) {
        std::vector<Pt> outer = px(Curve(r->centre, r->r, r->he, r->ka, r->from, r->span));
        if (outer.empty()) return;
        std::vector<Pt> inner = px(Curve(r->centre, r->ri, r->he, r->ka, r->from + r->span, -r->span));
        if (r->span >= 360.0) {
            FillContours({std::move(outer), std::move(inner)}, p.rgb);
        } else {
            outer.insert(outer.end(), inner.begin(), inner.end());
            FillContours({std::move(outer)}, p.rgb);
        }
    }
}

// Whether a convex polygon holds the point (either orientation; its edge counts).
bool InConvex(const std::vector<Pt>& poly, Pt p) {
    bool neg = false, pos = false;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        neg = neg || c < 0.0;
        pos = pos || c > 0.0;
        if (neg && pos) return false;
    }
    return true;
}

// Whether two convex polygons meet: no edge of either separates them.
bool ConvexMeet(const std::vector<Pt>& a, const std::vector<Pt>& b) {
    for (const std::vector<Pt>* poly : {&a, &b})
        for (std::size_t i = 0; i < poly->size(); ++i) {
            const Pt p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
            const Pt n{q.y - p.y, p.x - q.x};
            double amin = HUGE_VAL, amax = -HUGE_VAL, bmin = HUGE_VAL, bmax = -HUGE_VAL;
            for (Pt v : a)
                amin = std::min(amin, n.x * v.x + n.y * v.y), amax = std::max(amax, n.x * v.x + n.y * v.y);
            for (Pt v : b)
                bmin = std::min(bmin, n.x * v.x + n.y * v.y), bmax = std::max(bmax, n.x * v.x + n.y * v.y);
            if (amax < bmin || bmax < amin) return false;
        }
    return true;
}

void Painter::KeepOutOf(const Layer& answer) {
    for (const Primitive& p : answer.items) {
        if (const auto* m = std::get_if<MarkGlyph>(&p.shape)) {
            const Pt at = Px(m->at);
            const double reach = kMarkReach * Len(m->size);
            if (Finite(at) && std::isfinite(reach)) marks_.push_back({at, reach});
        } else if (const auto* t = std::get_if<TextRun>(&p.shape)) {
            const double size = Len(t->height);
            if (!(size >= kMinTextPx && size <= kMaxTextPx)) continue;  // not drawn
            const double m = kTextKeepOutPx / fit_.k;
            std::vector<Pt> box = {Px(t->FramePoint(-m, -m)), Px(t->FramePoint(t->w + m, -m)),
                                   Px(t->FramePoint(t->w + m, t->h + m)), Px(t->FramePoint(-m, t->h + m))};
            if (std::all_of(box.begin(), box.end(), Finite)) keepOut_.push_back(std::move(box));
        }
    }
}

bool Painter::KeptOut(Pt px) const {
    for (const MarkSpot& m : marks_)
        if (std::hypot(px.x - m.at.x, px.y - m.at.y) < m.reach) return true;
    for (const std::vector<Pt>& box : keepOut_)
        if (InConvex(box, px)) return true;
    return false;
}

bool Painter::KeptOut(const std::vector<Pt>& box) const {
    for (const std::vector<Pt>& k : keepOut_)
        if (ConvexMeet(k, box)) return true;
    for (const MarkSpot& m : marks_) {
        // The mark as the square around its reach.
        const std::vector<Pt> sq = {{m.at.x - m.reach, m.at.y - m.reach},
                                    {m.at.x + m.reach, m.at.y - m.reach},
                                    {m.at.x + m.reach, m.at.y + m.reach},
                                    {m.at.x - m.reach, m.at.y + m.reach}};
        if (ConvexMeet(sq, box)) return true;
    }
    return false;
}

// A line of pixel points, without the pieces whose middle lies in what the
// points keep out of.
void Painter::StrokeOutside(std::span<const Pt> pts, double width) {
    std::vector<Pt> run;
    const auto flush = [&] {
        if (run.size() >= 2) Stroke(run, Units::Pixels, kIndicatedRGB, width);
        run.clear();
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (KeptOut(Along(pts[i - 1], pts[i], 0.5))) {
            flush();
            continue;
        }
        if (run.empty()) run.push_back(pts[i - 1]);
        run.push_back(pts[i]);
    }
    flush();
}

// A ring with four ticks that leave the point itself free, and its label
// below. Drawn under the answer, and kept out of it: a ring around a mark on
// the point runs outside the mark, and what would lie on a text of the answer
// is left out; the label goes below, right, left or above the ring, where it
// first meets none of them.
void Painter::Indicated(const IndicatedPoint& ip) {
    if (!Drawable(ip.at)) return;
    const Pt at = Px(ip.at);
    double r = kPx.ring;
    for (const MarkSpot& m : marks_) {
        const double out = m.reach + kPx.ringGap;
        if (std::hypot(at.x - m.at.x, at.y - m.at.y) < r && out > r && out <= kPx.ringMax) r = out;
    }
    const double tickEnd = r + (kPx.tick - kPx.ring);
    if (!Near(at, tickEnd + kPx.labelDrop + kPx.label)) return;
    std::vector<Pt> ring;
    for (int i = 0; i <= kRingPieces; ++i) {
        double s = 0.0, c = 1.0;
        SinCosZ(2 * kPi * (i % kRingPieces) / kRingPieces, s, c);
        ring.push_back({at.x + r * c, at.y + r * s});
    }
    StrokeOutside(ring, kPx.ringLine);
    for (Pt dir : {Pt{1, 0}, Pt{0, 1}, Pt{-1, 0}, Pt{0, -1}}) {
        std::vector<Pt> tick;
        const int pieces = static_cast<int>(std::ceil(tickEnd - r));
        for (int i = 0; i <= pieces; ++i) {
            const double d = r + (tickEnd - r) * i / std::max(pieces, 1);
            tick.push_back({at.x + dir.x * d, at.y + dir.y * d});
        }
        StrokeOutside(tick, kPx.tickLine);
    }
    const std::string no = std::to_string(ip.no);
    std::u16string label = u"P";
    label.append(no.begin(), no.end());
    // The label's box: about half the height wide per character, its glyphs
    // from 0.8 of its height above the base line to 0.2 below.
    const double w = 0.6 * kPx.label * static_cast<double>(label.size()), up = 0.8 * kPx.label;
    const double down = 0.2 * kPx.label, side = tickEnd + 2.0;
    const Pt places[] = {{at.x, at.y + tickEnd + kPx.labelDrop},
                         {at.x + side + w / 2, at.y + up / 2},
                         {at.x - side - w / 2, at.y + up / 2},
                         {at.x, at.y - side - down}};
    Pt place = places[0];
    for (const Pt q : places) {
        const std::vector<Pt> box = {{q.x - w / 2, q.y - up},
                                     {q.x + w / 2, q.y - up},
                                     {q.x + w / 2, q.y + down},
                                     {q.x - w / 2, q.y + down}};
        if (!KeptOut(box)) {
            place = q;
            break;
        }
    }
    canvas_.Text(label, place, 0.0, kPx.label, 1.0, Anchor::BaseCentre, kIndicatedRGB);
}

}  // namespace

namespace {

// The host's part, the layers under the first answer, from `progress` on,
// until all is drawn or `enough`, asked after each primitive, says stop.
void DrawHostPart(const Scene& sc, Painter& painter, HostProgress& progress,
                  const std::function<bool()>& enough) {
    for (; progress.layer < sc.layers.size() && sc.layers[progress.layer].role != Role::Answer;
         ++progress.layer, progress.item = 0) {
        const Layer& l = sc.layers[progress.layer];
        while (progress.item < l.items.size()) {
            painter.Draw(l.items[progress.item++], l.strokePx, true);
            if (enough()) return;
        }
    }
    progress.done = true;
}

// The part over the host's: the points before each answer, the answers and
// what follows them, the points at the end where the last layer is no answer.
void DrawOverHost(const Scene& sc, Painter& painter) {
    for (const Layer& l : sc.layers)
        if (l.role == Role::Answer) painter.KeepOutOf(l);
    const auto points = [&] {
        for (const IndicatedPoint& ip : sc.points) painter.Indicated(ip);
    };
    bool answered = false;
    for (const Layer& l : sc.layers) {
        answered = answered || l.role == Role::Answer;
        if (!answered) continue;
        if (l.role == Role::Answer) points();
        for (const Primitive& p : l.items) painter.Draw(p, l.strokePx, false);
    }
    if (sc.layers.empty() || sc.layers.back().role != Role::Answer) points();
}

// The parts asked for, in one clip.
void PaintLayers(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas, bool host, bool over) {
    canvas.Clip(&clip);
    Painter painter(fit, clip, canvas);
    if (host) {
        HostProgress all;
        DrawHostPart(sc, painter, all, [] { return false; });
    }
    if (over) DrawOverHost(sc, painter);
    canvas.Clip(nullptr);
}

}  // namespace

void Paint(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas) {
    PaintLayers(sc, fit, clip, canvas, true, true);
}

void Paint(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas, PaintPart part) {
    PaintLayers(sc, fit, clip, canvas, part == PaintPart::Host, part == PaintPart::OverHost);
}

void PaintHostSlice(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas, HostProgress& progress,
                    const std::function<bool()>& enough) {
    if (progress.done) return;
    canvas.Clip(&clip);
    Painter painter(fit, clip, canvas);
    DrawHostPart(sc, painter, progress, enough);
    canvas.Clip(nullptr);
}

}  // namespace leadernote::scene
