// The scene painter through a recording canvas: dashes along a line and
// across its corners, what the clip box cuts off, texts and marks with their
// anchor, angle and size, fills, and the order of the layers and points.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <leadernote/Scene.h>
#include <leadernote/ScenePaint.h>
#include "TestSupport.h"

namespace {

using leadernote::scene::Pt;

// Everything the painter hands over, in order.
struct Recorder final : leadernote::scene::Canvas {
    struct Line {
        std::vector<Pt> pts;
        int32_t rgb;
        double width;
    };
    struct Fill {
        std::vector<std::vector<Pt>> contours;
        int32_t rgb;
    };
    struct Text {
        std::u16string text;
        Pt at;
        double angle, size, sx;
        leadernote::scene::Anchor anchor;
        int32_t rgb;
    };
    std::vector<Line> lines;
    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<char> order;  // 'l', 'f', 't'
    int clips = 0, unclips = 0;

    void Clip(const leadernote::scene::Box* b) override { ++(b ? clips : unclips); }
    void Line(std::span<const Pt> pts, int32_t rgb, double width) override {
        lines.push_back({{pts.begin(), pts.end()}, rgb, width});
        order.push_back('l');
    }
    void Fill(std::span<const std::vector<Pt>> contours, int32_t rgb) override {
        fills.push_back({{contours.begin(), contours.end()}, rgb});
        order.push_back('f');
    }
    void Text(std::u16string_view text, Pt at, double angle, double size, double sx,
              leadernote::scene::Anchor anchor, int32_t rgb) override {
        texts.push_back({std::u16string(text), at, angle, size, sx, anchor, rgb});
        order.push_back('t');
    }
};

double Length(const std::vector<Pt>& pts) {
    double n = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        n += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    return n;
}

// A fit of one drawing unit per pixel, the drawing's (0, 0) at the pixel
// (0, 100): x to the right, y up.
leadernote::scene::Fit UnitFit() {
    leadernote::scene::Fit f;
    f.box = leadernote::scene::Box{0, 0, 100, 100};
    f.k = 1;
    return f;
}

const leadernote::scene::Box kPane{0, 0, 100, 100};

leadernote::scene::Scene OneLayer(std::vector<leadernote::scene::Primitive> items,
                                  leadernote::scene::Role role = leadernote::scene::Role::File) {
    leadernote::scene::Scene sc;
    sc.layers.push_back({});
    sc.layers.back().role = role;
    sc.layers.back().items = std::move(items);
    return sc;
}

leadernote::scene::Primitive Prim(leadernote::scene::Shape shape, int32_t lineType = 1,
                                  int32_t rgb = 0x123456) {
    leadernote::scene::Primitive p;
    p.shape = std::move(shape);
    p.lineType = lineType;
    p.rgb = rgb;
    return p;
}

bool Within(const std::vector<Pt>& pts, double lo, double hi) {
    for (Pt p : pts)
        if (!(p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi)) return false;
    return true;
}

// A dashed polyline: its pieces follow the pattern along the whole line,
// across the corner, and a piece that spans the corner is one line through
// it; a solid one is one line.
TEST(ScenePaint, DashesAlongTheLine) {
    // From (10, 50) 30 units to the right, then 30 up; line type 2 is 8 on, 4 off.
    leadernote::scene::Polyline pl;
    pl.runs.push_back({{10, 50}, {40, 50}, {40, 80}});
    Recorder dashed, solid;
    leadernote::scene::Paint(OneLayer({Prim(pl, 2)}), UnitFit(), kPane, dashed);
    leadernote::scene::Paint(OneLayer({Prim(pl, 1)}), UnitFit(), kPane, solid);
    ASSERT_EQ(dashed.lines.size(), 5u);  // on at 0, 12, 24, 36, 48 of 60
    for (std::size_t i = 0; i < dashed.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Length(dashed.lines[i].pts), 8, 1e-9);
        EXPECT_EQ(dashed.lines[i].rgb, 0x123456);
    }
    EXPECT_NEAR(dashed.lines[0].pts.front().x, 10, 1e-9);
    EXPECT_NEAR(dashed.lines[0].pts.front().y, 50, 1e-9);  // y up: 100 - 50
    ASSERT_EQ(dashed.lines[2].pts.size(), 3u);             // 24..32 spans the corner at 30
    EXPECT_NEAR(dashed.lines[2].pts[1].x, 40, 1e-9);
    EXPECT_NEAR(dashed.lines[2].pts[1].y, 50, 1e-9);
    EXPECT_NEAR(dashed.lines[4].pts.back().y, 50 - 26, 1e-9);  // ends at 56: 26 up the second leg
    ASSERT_EQ(solid.lines.size(), 1u);
    EXPECT_EQ(solid.lines[0].pts.size(), 3u);
    EXPECT_EQ(dashed.clips, 1);
    EXPECT_EQ(dashed.unclips, 1);
}

// Whatever the drawing's coordinates, the canvas gets only what lies near
// the clip box: lines and fills cut a few pixels outside it, dashes only
// there, curves and texts wholly outside left out, and texts too large to
// build a font for.
TEST(ScenePaint, ClipBoxCutsOff) {
    leadernote::scene::TextRun far;
    far.text = u"X";
    far.chars = {{0, 1, 0, 0}};
    far.corner = {5000, 5000};
    far.height = 5;
    leadernote::scene::TextRun huge = far;  // in the box, but no canvas should build a font of that size
    huge.corner = {50, 50};
    huge.height = 20000;
    // clang-format off
    const leadernote::scene::Primitive items[] = {
        Prim(leadernote::scene::Segment{{-1e9, 50}, {1e9, 50}}),
        Prim(leadernote::scene::Segment{{-1e9, 60}, {1e9, 60}}, 4),
        Prim(leadernote::scene::Polygon{{{-1e9, -1e9}, {50, -1e9}, {50, 50}, {-1e9, 50}}}),
        Prim(leadernote::scene::Circle{{1e6, 1e6}, 10}),
        Prim(leadernote::scene::Segment{{-1e9, 500}, {1e9, 500}}),
        Prim(far),
        Prim(leadernote::scene::Segment{{-1e17, 40}, {1e17, 40}}, 2),
        Prim(huge),
    };
    // clang-format on
    Recorder r;
    leadernote::scene::Paint(OneLayer({std::begin(items), std::end(items)}), UnitFit(), kPane, r);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.front().pts.size(), 2u);
    for (const auto& l : r.lines) EXPECT_TRUE(Within(l.pts, -8, 108));
    // Line type 4: 2 on, 3 off; line type 2: 8 on, 4 off.
    EXPECT_LE(r.lines.size(), 1u + (116 / 5 + 1) + (116 / 12 + 1));
    ASSERT_EQ(r.fills.size(), 1u);
    EXPECT_TRUE(Within(r.fills[0].contours[0], -8, 108));
    EXPECT_TRUE(r.texts.empty());
}

// A dashed line of any line type far longer than the picture: drawn where
// it crosses the box, as exactly there as for a short line, its pieces the
// pattern's, and no more of them than the box holds.
TEST(ScenePaint, FarDashedLinesCutToTheBox) {
    // The pane's box shown at 4 pixels a unit: (0, 0)-(25, 25) in drawing units.
    leadernote::scene::Fit fit = UnitFit();
    fit.box = leadernote::scene::Box{0, 0, 25, 25};
    fit.k = 4;
    for (const int32_t type : {2, 3, 4, 5, 6, 7, 8, 9}) {
        const std::span<const double> dashes = leadernote::scene::DashPattern(type);
        double period = 0, longest = 0, onShare = 0;
        for (std::size_t i = 0; i < dashes.size(); ++i) period += dashes[i];
        for (std::size_t i = 0; i < dashes.size(); i += 2)
            longest = std::max(longest, dashes[i]), onShare += dashes[i] / period;
        for (const double far : {1e9, 1e16, 1e17, 3e17, 1e18, 1e100, 1e300, 1e307}) {
            SCOPED_TRACE(testing::Message() << "line type " << type << ", ends at " << far);
            // Across at y = 10 (pixel 60), and along x = y: the pane's diagonal from its lower left.
            for (const leadernote::scene::Segment s :
                 {leadernote::scene::Segment{{-far, 10}, {far, 10}},
                  leadernote::scene::Segment{{-far, -far}, {far, far}}}) {
                Recorder r;
                leadernote::scene::Paint(OneLayer({Prim(s, type)}), fit, kPane, r);
                ASSERT_FALSE(r.lines.empty());
                EXPECT_LE(r.lines.size(), (116 * std::sqrt(2.0) / period + 2) * (dashes.size() / 2));
                double on = 0;
                for (const auto& l : r.lines) {
                    EXPECT_TRUE(Within(l.pts, -8, 108));
                    EXPECT_LE(Length(l.pts), longest + 1e-9);  // no piece longer than a dash
                    for (Pt p : l.pts) EXPECT_NEAR(s.a.y == 10 ? p.y - 60 : p.x + p.y - 100, 0, 1e-6);
                    on += Length(l.pts);
                }
                const double shown = s.a.y == 10 ? 116 : 116 * std::sqrt(2.0);
                EXPECT_NEAR(on, shown * onShare, 2 * period);
            }
        }
    }
}

// Curves of any size are a bounded number of pieces: a dashed circle far
// larger than the picture, through it or around it, and a huge arc's solid.
TEST(ScenePaint, HugeCurvesStayBounded) {
    // clang-format off
    const leadernote::scene::Primitive items[] = {
        Prim(leadernote::scene::Circle{{50, -1e20}, 1e20 + 40}, 2),
        Prim(leadernote::scene::Circle{{50, 50}, 1e300}, 9),
        Prim(leadernote::scene::EllipseArc{{-1e307, 50}, 1e307, 1, 0, -90, 180}, 4),
        Prim(leadernote::scene::Sector{{50, -1e200}, 1e200, 1, 0, 0, 180, false}),
    };
    // clang-format on
    Recorder r;
    leadernote::scene::Paint(OneLayer({std::begin(items), std::end(items)}), UnitFit(), kPane, r);
    for (const auto& l : r.lines) EXPECT_TRUE(Within(l.pts, -8, 108));
    EXPECT_LE(r.lines.size(), 3 * (116 * 2 / 5 + 2049));
    for (const auto& f : r.fills)
        for (const auto& c : f.contours) EXPECT_TRUE(Within(c, -8, 108));
}

// Texts character by character at their frame's points, turned, sized and
// stretched as the run says; vertical writing centred on its column; marks
// centred on their point, a cross where the code has no character; texts
// too small to read left out.
TEST(ScenePaint, TextsAndMarks) {
    leadernote::scene::TextRun line;
    line.text = u"A\u6CE8";
    line.chars = {{0, 1, 0, 0}, {1, 1, 2.5, 0}};
    line.corner = {20, 30};
    line.angle = 30;
    line.height = 5;
    line.sx = 0.5;
    leadernote::scene::TextRun column = line;
    column.vertical = true;
    leadernote::scene::TextRun tiny = line;
    tiny.height = 0.4;
    leadernote::scene::MarkGlyph glyph{{50, 50}, 4, 213.7, 93.7, 1, u"\u25B3"};
    leadernote::scene::MarkGlyph cross{{60, 60}, 4, 90, 90, 12, u""};
    Recorder r;
    leadernote::scene::Paint(OneLayer({Prim(line), Prim(column), Prim(tiny), Prim(glyph), Prim(cross)}),
                             UnitFit(), kPane, r);
    ASSERT_EQ(r.texts.size(), 5u);
    const leadernote::scene::Fit fit = UnitFit();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const leadernote::scene::TextRun& t = i < 2 ? line : column;
        const Pt want = fit.ToPixel(t.FramePoint(t.chars[i % 2].x, 0));
        EXPECT_EQ(r.texts[i].text, std::u16string(1, t.text[i % 2]));
        EXPECT_NEAR(r.texts[i].at.x, want.x, 1e-9);
        EXPECT_NEAR(r.texts[i].at.y, want.y, 1e-9);
        EXPECT_EQ(r.texts[i].angle, 30);
        EXPECT_EQ(r.texts[i].size, 5);
        EXPECT_EQ(r.texts[i].sx, 0.5);
        EXPECT_EQ(r.texts[i].anchor,
                  i < 2 ? leadernote::scene::Anchor::BaseLeft : leadernote::scene::Anchor::BaseCentre);
    }
    EXPECT_EQ(r.texts[4].text, u"\u25B3");
    EXPECT_EQ(r.texts[4].anchor, leadernote::scene::Anchor::Centre);
    EXPECT_EQ(r.texts[4].angle, 93.7);
    EXPECT_EQ(r.texts[4].size, 4);
    EXPECT_NEAR(r.texts[4].at.y, 50, 1e-9);
    // The cross: two strokes of the mark's size through its point, along and across its angle.
    ASSERT_EQ(r.lines.size(), 2u);
    for (const auto& l : r.lines) {
        EXPECT_NEAR(Length(l.pts), 4, 1e-9);
        EXPECT_NEAR((l.pts[0].x + l.pts[1].x) / 2, 60, 1e-9);
        EXPECT_NEAR((l.pts[0].y + l.pts[1].y) / 2, 40, 1e-9);
    }
    EXPECT_NEAR(r.lines[0].pts[0].x, r.lines[0].pts[1].x, 1e-9);  // at 90 degrees: upright
}

// The host's layer first, then the indicated points (ring, ticks, label),
// then the answer over them; the points go on top without an answer.
TEST(ScenePaint, LayersAndPointsInOrder) {
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "host and answer" : "host only");
        leadernote::scene::Scene sc = OneLayer({Prim(leadernote::scene::Segment{{0, 0}, {10, 10}}, 1, 1)},
                                               leadernote::scene::Role::Host);
        if (answer) {
            sc.layers.push_back({});
            sc.layers.back().role = leadernote::scene::Role::Answer;
            sc.layers.back().items.push_back(Prim(leadernote::scene::Segment{{20, 20}, {30, 30}}, 1, 2));
        }
        sc.points = {{1, {40, 40}}, {2, {1e308, 0}}};  // the second cannot be drawn
        Recorder r;
        leadernote::scene::Paint(sc, UnitFit(), kPane, r);
        const std::vector<char> want = answer ? std::vector<char>{'l', 'l', 'l', 'l', 'l', 'l', 't', 'l'}
                                              : std::vector<char>{'l', 'l', 'l', 'l', 'l', 'l', 't'};
        EXPECT_EQ(r.order, want);
        EXPECT_EQ(r.lines.front().rgb, 1);
        EXPECT_EQ(r.lines[1].rgb, leadernote::scene::kIndicatedRGB);
        // The ring round the whole point: half way round it lies left of the point.
        const std::vector<leadernote::scene::Pt>& ring = r.lines[1].pts;
        ASSERT_EQ(ring.size() % 2, 1u);
        ASSERT_GE(ring.size(), 9u);
        EXPECT_NEAR(ring[ring.size() / 2].x, 40 - leadernote::scene::kPanePixels.ring, 1e-9);
        EXPECT_NEAR(ring[ring.size() / 2].y, 60, 1e-9);
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_EQ(r.texts[0].text, u"P1");
        EXPECT_EQ(r.texts[0].anchor, leadernote::scene::Anchor::BaseCentre);
        if (answer) { EXPECT_EQ(r.lines.back().rgb, 2); }
        // The host's part, then the part over it, hand over the same, each clipped.
        Recorder parts;
        leadernote::scene::Paint(sc, UnitFit(), kPane, parts, leadernote::scene::PaintPart::Host);
        EXPECT_EQ(parts.order, std::vector<char>{'l'});
        leadernote::scene::Paint(sc, UnitFit(), kPane, parts, leadernote::scene::PaintPart::OverHost);
        EXPECT_EQ(parts.order, r.order);
        ASSERT_EQ(parts.lines.size(), r.lines.size());
        for (std::size_t i = 0; i < r.lines.size(); ++i) {
            ASSERT_EQ(parts.lines[i].pts.size(), r.lines[i].pts.size());
            for (std::size_t j = 0; j < r.lines[i].pts.size(); ++j) {
                EXPECT_EQ(parts.lines[i].pts[j].x, r.lines[i].pts[j].x);
                EXPECT_EQ(parts.lines[i].pts[j].y, r.lines[i].pts[j].y);
            }
            EXPECT_EQ(parts.lines[i].rgb, r.lines[i].rgb);
        }
        EXPECT_EQ(parts.clips, 2);
        EXPECT_EQ(parts.unclips, 2);
    }
}

// A solid line's points closer than a quarter pixel to the last one kept
// are left out, its ends kept: a circle less than half a pixel wide, a
// polyline of crowded points; a line shorter than that stays a dot.
TEST(ScenePaint, SubPixelPointsMerged) {
    struct Case {
        const char* name;
        leadernote::scene::Shape shape;
        int32_t lineType;
        std::size_t most;  // points handed over at most
        Pt first, last;
    };
    leadernote::scene::Polyline crowded;
    crowded.runs.push_back({});
    for (int i = 0; i <= 100; ++i) crowded.runs.back().push_back({10 + i * 0.01, 10});
    crowded.runs.back().push_back({30, 10});
    const Case cases[] = {
        {"tiny circle", leadernote::scene::Circle{{50, 50}, 0.2}, 1, 6, {50.2, 50}, {50.2, 50}},
        {"crowded polyline", crowded, 1, 6, {10, 90}, {30, 90}},
        {"dot", leadernote::scene::Segment{{20, 20}, {20.1, 20}}, 1, 2, {20, 80}, {20.1, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        leadernote::scene::Paint(OneLayer({Prim(c.shape, c.lineType)}), UnitFit(), kPane, r);
        ASSERT_EQ(r.lines.size(), 1u);
        const std::vector<Pt>& pts = r.lines[0].pts;
        EXPECT_GE(pts.size(), 2u);
        EXPECT_LE(pts.size(), c.most);
        EXPECT_NEAR(pts.front().x, c.first.x, 1e-9);
        EXPECT_NEAR(pts.front().y, c.first.y, 1e-9);
        EXPECT_NEAR(pts.back().x, c.last.x, 1e-9);
        EXPECT_NEAR(pts.back().y, c.last.y, 1e-9);
        for (std::size_t i = 1; i + 1 < pts.size(); ++i)
            EXPECT_GE(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 0.25);
    }
}

// Solids: a sector closed at its centre, a segment by its chord, a whole
// ring as two contours filled even-odd, a part of one as one contour (the
// outer arc out, the inner one back), a triangle.
TEST(ScenePaint, ArcSolids) {
    // clang-format off
    const leadernote::scene::Primitive items[] = {
        Prim(leadernote::scene::Sector{{50, 50}, 20, 1, 0, 0, 90, false}),
        Prim(leadernote::scene::Sector{{50, 50}, 20, 1, 0, 0, 90, true}),
        Prim(leadernote::scene::Ring{{50, 50}, 20, 10, 1, 0, 0, 360}),
        Prim(leadernote::scene::Ring{{50, 50}, 20, 10, 1, 0, 0, 90}),
        Prim(leadernote::scene::Polygon{{{30, 30}, {70, 30}, {50, 70}}}),
    };
    // clang-format on
    Recorder r;
    leadernote::scene::Paint(OneLayer({std::begin(items), std::end(items)}), UnitFit(), kPane, r);
    ASSERT_EQ(r.fills.size(), 5u);
    EXPECT_NEAR(r.fills[0].contours[0].front().x, 50, 1e-9);  // from the centre
    EXPECT_NEAR(r.fills[1].contours[0].front().x, 70, 1e-9);  // from the arc's start
    EXPECT_EQ(r.fills[2].contours.size(), 2u);
    EXPECT_EQ(r.fills[3].contours.size(), 1u);
    EXPECT_NEAR(r.fills[3].contours[0].back().x, 60, 1e-9);  // the inner arc back to angle 0
    EXPECT_NEAR(r.fills[3].contours[0].back().y, 50, 1e-9);
    EXPECT_EQ(r.fills[4].contours[0].size(), 3u);
    for (const auto& f : r.fills)
        for (const auto& c : f.contours) EXPECT_TRUE(Within(c, 29.999, 70.001));
}

// The indicated points never cover the answer: P1's ring runs outside a mark
// on it, every piece of P2's ring and ticks that would lie on the answer's
// text is left out, and P2's label goes where it meets neither (here not
// below, where the text lies under the line). Thin lines, under the answer.
TEST(ScenePaint, PointsKeepOutOfTheAnswer) {
    leadernote::scene::MarkGlyph mark;
    mark.at = {20, 50};
    mark.size = 20;  // pixels: the ring grows to 0.71 of it and 2 pixels more
    mark.glyph = u"\u25A0";
    leadernote::scene::TextRun text;  // a box 30 wide and 10 high from P2 to the right, 2 below its line
    text.text = u"AB";
    text.chars = {{0, 1, 0, 0}, {1, 1, 15, 0}};
    text.corner = {70, 48};
    text.height = 10;
    text.w = 30;
    text.h = 10;
    leadernote::scene::Scene sc;
    sc.layers.push_back({});
    sc.layers.back().role = leadernote::scene::Role::Answer;
    sc.layers.back().items = {Prim(mark), Prim(text)};
    sc.points = {{1, {20, 50}}, {2, {70, 50}}};
    const leadernote::scene::Fit fit = UnitFit();
    Recorder r;
    leadernote::scene::Paint(sc, fit, kPane, r);
    const Pt p1 = fit.ToPixel({20, 50});
    const Pt corner = fit.ToPixel(text.corner);  // the text's box in pixels: right and up from here
    const double ring = 0.71 * 20 + leadernote::scene::kPanePixels.ringGap;
    int ringPieces = 0;
    for (const auto& l : r.lines) {
        ASSERT_EQ(l.rgb, leadernote::scene::kIndicatedRGB);  // the answer's mark and text are texts
        EXPECT_LE(l.width, 1.0);
        for (std::size_t i = 1; i < l.pts.size(); ++i) {
            const Pt m{(l.pts[i - 1].x + l.pts[i].x) / 2, (l.pts[i - 1].y + l.pts[i].y) / 2};
            EXPECT_GE(std::hypot(m.x - p1.x, m.y - p1.y), ring - 0.5);
            const bool onText =
                m.x >= corner.x - 1 && m.x <= corner.x + 31 && m.y <= corner.y + 1 && m.y >= corner.y - 11;
            EXPECT_FALSE(onText) << m.x << " " << m.y;
        }
        ringPieces += l.pts.size() > 8;
    }
    EXPECT_GE(ringPieces, 2);       // both rings, P2's in part
    ASSERT_EQ(r.texts.size(), 5u);  // the labels, then the mark and the text's two characters
    EXPECT_EQ(r.texts[0].text, u"P1");
    EXPECT_EQ(r.texts[1].text, u"P2");
    EXPECT_GT(r.texts[0].at.y, p1.y + ring);  // below its larger ring
    const Pt label = r.texts[1].at;           // not on the text's box: beside or above P2
    EXPECT_FALSE(label.x + 7 > corner.x - 2 && label.x - 7 < corner.x + 32 && label.y + 2 > corner.y - 12 &&
                 label.y - 9 < corner.y + 2)
        << label.x << " " << label.y;
    EXPECT_EQ(r.order.back(), 't');
}

// A text of the host's part lower than 4 pixels is one bar along the middle
// of its box, as wide as 0.6 of its height; the answer's text of that size,
// and the host's text at 4 pixels, keep their glyphs.
TEST(ScenePaint, SmallHostTextsAsBars) {
    const auto run = [](double height) {
        leadernote::scene::TextRun t;
        t.text = u"AB";
        t.chars = {{0, 1, 0, 0}, {1, 1, height, 0}};
        t.corner = {20, 30};
        t.height = height;
        t.w = 2 * height;
        t.h = height;
        return t;
    };
    struct Case {
        double height;
        leadernote::scene::Role role;
        std::size_t lines, texts;
    } cases[] = {
        {3.9, leadernote::scene::Role::Host, 1, 0},
        {1.0, leadernote::scene::Role::Host, 1, 0},
        {4.0, leadernote::scene::Role::Host, 0, 2},
        {3.9, leadernote::scene::Role::Answer, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Recorder r;
        leadernote::scene::Paint(OneLayer({Prim(run(c.height))}, c.role), UnitFit(), kPane, r);
        ASSERT_EQ(r.lines.size(), c.lines);
        EXPECT_EQ(r.texts.size(), c.texts);
        if (c.lines == 0) continue;
        const Pt a = UnitFit().ToPixel({20, 30 + c.height / 2}), b = UnitFit().ToPixel({20 + 2 * c.height, 30 + c.height / 2});
        ASSERT_EQ(r.lines[0].pts.size(), 2u);
        EXPECT_NEAR(r.lines[0].pts[0].x, a.x, 1e-9);
        EXPECT_NEAR(r.lines[0].pts[0].y, a.y, 1e-9);
        EXPECT_NEAR(r.lines[0].pts[1].x, b.x, 1e-9);
        EXPECT_NEAR(r.lines[0].pts[1].y, b.y, 1e-9);
        EXPECT_NEAR(r.lines[0].width, 0.6 * c.height, 1e-9);
        EXPECT_EQ(r.lines[0].rgb, 0x123456);
    }
}

// The host's part drawn a slice at a time, over two host layers, hands the
// canvas what one Paint of the host's part does, in the same order, however
// the slices are cut; the answer is never drawn by a slice.
TEST(ScenePaint, HostPartInSlices) {
    leadernote::scene::Scene sc;
    for (int layer = 0; layer < 3; ++layer) {
        sc.layers.push_back({});
        sc.layers.back().role = layer < 2 ? leadernote::scene::Role::Host : leadernote::scene::Role::Answer;
        for (int i = 0; i < 7; ++i) {
            const double x = 5.0 + 10 * i, y = 10.0 + 20 * layer;
            sc.layers.back().items.push_back(
                i % 3 == 2 ? Prim(leadernote::scene::Circle{{x, y}, 3})
                           : Prim(leadernote::scene::Segment{{x, y}, {x + 5, y + 5}}, 1, 0x10 * (layer + 1) + i));
        }
    }
    sc.layers[1].items.clear();  // an empty layer between
    sc.layers[1].items.push_back(Prim(leadernote::scene::Dot{{50, 50}}));
    Recorder whole;
    leadernote::scene::Paint(sc, UnitFit(), kPane, whole, leadernote::scene::PaintPart::Host);
    ASSERT_EQ(whole.lines.size(), 7u);
    for (const int each : {1, 2, 3, 7, 8, 100}) {
        SCOPED_TRACE(each);
        Recorder sliced;
        leadernote::scene::HostProgress progress;
        EXPECT_TRUE(progress.Fresh());
        int slices = 0, asked = 0;
        while (!progress.done && slices < 100) {
            ++slices;
            leadernote::scene::PaintHostSlice(sc, UnitFit(), kPane, sliced, progress,
                                              [&] { return ++asked % each == 0; });
            EXPECT_FALSE(progress.Fresh());
        }
        EXPECT_TRUE(progress.done);
        EXPECT_GE(slices, 8 / each);
        EXPECT_EQ(sliced.order, whole.order);
        ASSERT_EQ(sliced.lines.size(), whole.lines.size());
        for (std::size_t i = 0; i < whole.lines.size(); ++i) {
            EXPECT_EQ(sliced.lines[i].rgb, whole.lines[i].rgb);
            ASSERT_EQ(sliced.lines[i].pts.size(), whole.lines[i].pts.size());
            for (std::size_t j = 0; j < whole.lines[i].pts.size(); ++j) {
                EXPECT_EQ(sliced.lines[i].pts[j].x, whole.lines[i].pts[j].x);
                EXPECT_EQ(sliced.lines[i].pts[j].y, whole.lines[i].pts[j].y);
            }
        }
        EXPECT_EQ(sliced.clips, sliced.unclips);  // every slice gives the clip back
        // Once done, a further slice draws nothing.
        const std::size_t calls = sliced.order.size();
        leadernote::scene::PaintHostSlice(sc, UnitFit(), kPane, sliced, progress, [] { return false; });
        EXPECT_EQ(sliced.order.size(), calls);
    }
}

}  // namespace
