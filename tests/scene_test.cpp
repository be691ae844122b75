// The scene's primitives of a context read record by record: colours by
// layer role, polylines as runs, what a box lets through, and what is left
// out. (How each shape lies in the drawing is checked through exview's
// pictures, tests/tools.)
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <leadernote/Scene.h>
#include <leadernote/ScenePaint.h>
#include "TestSupport.h"

namespace {

void Feed(TJGdata& g, std::initializer_list<const char*> lines) {
    for (const char* l : lines) g.ParseTempLine(U16(l));
}

// The colour of each kind of primitive, in the file's own colours and in the
// host's grey.
TEST(SceneLayer, ColoursByRole) {
    struct Case {
        const char* what;
        std::vector<const char*> records;
        int32_t own, grey;
    };
    // clang-format off
    const Case cases[] = {
        {"line in pen 2: black", {"lc2", "0 0 1 1"}, 0, leadernote::scene::kGreyStroke},
        {"line in pen 105", {"lc105", "0 0 1 1"}, 65535, leadernote::scene::kGreyStroke},
        {"line in pen 10", {"lc10 255", "0 0 1 1"}, leadernote::scene::kColour10, leadernote::scene::kGreyStroke},
        {"line in pen 0", {"lc0", "0 0 1 1"}, 0, leadernote::scene::kGreyStroke},
        {"circle", {"lc6", "ci 0 0 5"}, 16711680, leadernote::scene::kGreyStroke},
        {"point", {"pn3", "pt 1 2"}, 49152, leadernote::scene::kGreyStroke},
        {"mark", {"pn4", "pt 1 2 1 0 3"}, 49344, leadernote::scene::kGreyStroke},
        {"solid in pen 10: its RGB", {"lc10 4210752", "sl 0 0 1 0 1 1"}, 4210752, leadernote::scene::kGreyFill},
        {"solid in pen 5", {"lc5", "sl 0 0 1 0 1 1"}, 12583104, leadernote::scene::kGreyFill},
        {"two-point solid", {"lc10 65280", "sl 0 0 1 1"}, 65280, leadernote::scene::kGreyFill},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TJGdata g;
        for (const char* r : c.records) g.ParseTempLine(U16(r));
        const leadernote::scene::Layer own = leadernote::scene::DrawLayer(g, leadernote::scene::Role::File);
        const leadernote::scene::Layer grey = leadernote::scene::DrawLayer(g, leadernote::scene::Role::Host);
        ASSERT_EQ(own.items.size(), 1u);
        ASSERT_EQ(grey.items.size(), 1u);
        EXPECT_EQ(own.items[0].rgb, c.own);
        EXPECT_EQ(grey.items[0].rgb, c.grey);
        EXPECT_FALSE(own.grey);
        EXPECT_TRUE(grey.grey);
    }
}

// Lines of one polyline in a row are one primitive, a run per connected
// stretch (a line that starts off the last one's end, in x or in y alone,
// starts a run); the next polyline is another.
TEST(SceneLayer, PolylinesAsRuns) {
    TJGdata g;
    Feed(g,
         {"lc1", "pl", "0 0 1 0", "1 0 1 1", "5 5 6 5", "#", "pl", "6 5 7 5", "7 5 8 5", "#", "0 0 2 2", "pl",
          "0 0 0 1", "0 5 0 6", "#"});
    const leadernote::scene::Layer l = leadernote::scene::DrawLayer(g, leadernote::scene::Role::File);
    ASSERT_EQ(l.items.size(), 4u);
    const auto* first = std::get_if<leadernote::scene::Polyline>(&l.items[0].shape);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->runs.size(), 2u);
    EXPECT_EQ(first->runs[0].size(), 3u);
    EXPECT_EQ(first->runs[1].size(), 2u);
    EXPECT_EQ(first->runs[1][0].x, 5.0);
    EXPECT_EQ(l.items[0].entity, 0);
    const auto* second = std::get_if<leadernote::scene::Polyline>(&l.items[1].shape);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->runs.size(), 1u);
    EXPECT_EQ(l.items[1].entity, 3);
    EXPECT_NE(std::get_if<leadernote::scene::Segment>(&l.items[2].shape), nullptr);  // a line alone
    const auto* apartInY = std::get_if<leadernote::scene::Polyline>(&l.items[3].shape);
    ASSERT_NE(apartInY, nullptr);
    EXPECT_EQ(apartInY->runs.size(), 2u);
}

// A box lets through what meets it, if only at a corner (a polyline is cut
// where a member is left out), while the extent and the count of what cannot
// be drawn are of every entity.
TEST(SceneLayer, WithinABox) {
    TJGdata g;
    Feed(g,
         {"pl", "0 0 1 0", "100 0 101 0", "1 0 2 0", "#", "ci 1e308 0 1", "ci 50 50 1", "10 10 20 20",
          "0 0 1e400 0"});
    const leadernote::scene::Box box{-1, -1, 10, 10};
    const leadernote::scene::Layer all = leadernote::scene::DrawLayer(g, leadernote::scene::Role::Host);
    const leadernote::scene::Layer part =
        leadernote::scene::DrawLayer(g, leadernote::scene::Role::Host, &box);
    EXPECT_EQ(all.items.size(), 3u);   // the polyline, the circle at (50, 50) and the line from (10, 10)
    EXPECT_EQ(part.items.size(), 3u);  // the polyline's two members near the box, apart, and that line
    const auto* touching = std::get_if<leadernote::scene::Segment>(&part.items.back().shape);
    ASSERT_NE(touching, nullptr);
    EXPECT_EQ(touching->a.x, 10.0);
    for (const leadernote::scene::Layer* l : {&all, &part}) {
        EXPECT_EQ(l->leftOut, 2);  // the circle at 1e308, the line to 1e400 (infinite)
        EXPECT_EQ(l->entities, 7);
        EXPECT_EQ(l->extent.x1, 0.0);
        EXPECT_EQ(l->extent.x2, 101.0);
        EXPECT_EQ(l->extent.y2, 51.0);
    }
    const auto* runs = std::get_if<leadernote::scene::Polyline>(&all.items[0].shape);
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->runs.size(), 3u);
}

// Every call a picture gets, with its numbers bit for bit.
struct RecordingCanvas final : leadernote::scene::Canvas {
    std::vector<std::string> calls;
    static std::string Num(double v) { return std::to_string(std::bit_cast<uint64_t>(v)) + " "; }
    void Clip(const leadernote::scene::Box* b) override {
        calls.push_back(b ? "clip " + Num(b->x1) + Num(b->y1) + Num(b->x2) + Num(b->y2) : "clip none");
    }
    void Line(std::span<const leadernote::scene::Pt> pts, int32_t rgb, double width) override {
        std::string s = "line " + std::to_string(rgb) + " " + Num(width);
        for (const leadernote::scene::Pt& q : pts) s += Num(q.x) + Num(q.y);
        calls.push_back(std::move(s));
    }
    void Fill(std::span<const std::vector<leadernote::scene::Pt>> contours, int32_t rgb) override {
        std::string s = "fill " + std::to_string(rgb);
        for (const auto& c : contours) {
            s += "|";
            for (const leadernote::scene::Pt& q : c) s += Num(q.x) + Num(q.y);
        }
        calls.push_back(std::move(s));
    }
    void Text(std::u16string_view text, leadernote::scene::Pt at, double angle, double size, double sx,
              leadernote::scene::Anchor anchor, int32_t rgb) override {
        calls.push_back("text " + U8(std::u16string(text)) + " " + Num(at.x) + Num(at.y) + Num(angle) +
                        Num(size) + Num(sx) + std::to_string(static_cast<int>(anchor)) + " " +
                        std::to_string(rgb));
    }
};

// The host's layer found through the index is the one the walk over every
// entity draws, whatever the box: the same primitives of the same entities,
// painted alike, polylines cut where a member is left out, and the extent
// and the counts of the whole drawing. Boxes small and large, at the edges,
// outside, over long lines that cross many cells, over a drawing of no height.
// Built a part at a time (HostLayerBuild, budgets down to one entity a step,
// so that polylines are cut between steps), the layer is the same.
TEST(SceneLayer, IndexedHostLayerIsTheWalksOne) {
    namespace sc = leadernote::scene;
    TJGdata grid, flat;
    // Short lines on a grid, polylines that wind through it, circles, texts,
    // points and marks, long lines across it all, and what cannot be drawn.
    Feed(grid, {"cn1 3 3 0 1", "cc1"});
    for (int i = 0; i < 4000; ++i) {
        const double x = (i % 80) * 2.5, y = (i / 80) * 2.0;
        grid.A_Line(x, y, x + 1.7, y + 0.9);
        if (i % 50 == 0) grid.A_Circle(x, y, 3.0);
        if (i % 97 == 0) grid.A_Text(1, x, y, x + 5.0, y, u"A1");
        if (i % 131 == 0) grid.A_Mark(x + 0.5, y, 1.0, 30.0, 3);
    }
    Feed(grid,
         {"pl",
          "0 0 30 10",
          "30 10 60 0",
          "60 0 90 40",
          "200 90 201 91",
          "201 91 150 20",
          "#",
          "pl",
          "-50 -50 300 200",
          "300 200 -50 150",
          "#",
          "pl",
          "41 31 42 32",
          "120 60 121 61",
          "50 35 51 36",
          "#",
          "1e308 0 1 1",
          "ci 1e308 0 1",
          "pt 40 40 3 45 2",
          "0 100 200 100"});
    for (int i = 0; i < 300; ++i) flat.A_Line(i * 3.0, 7.0, i * 3.0 + 2.0, 7.0);
    struct Case {
        const char* what;
        const TJGdata* g;
        sc::Box box;
    };
    const Case cases[] = {
        {"a few cells", &grid, {40, 30, 55, 41}},
        {"one point", &grid, {33.3, 17.0, 33.3, 17.0}},
        {"at the lower left corner", &grid, {-100, -100, 1, 1}},
        {"across the top edge", &grid, {20, 70, 120, 500}},
        {"over the whole drawing", &grid, {-1e6, -1e6, 1e6, 1e6}},
        {"half of it", &grid, {0, 0, 100, 80}},
        {"outside", &grid, {1000, 1000, 2000, 2000}},
        {"a thin strip", &grid, {99.9, -10, 100.1, 200}},
        {"no height: a part", &flat, {100, 0, 130, 10}},
        {"no height: beside it", &flat, {100, 8, 130, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sc::HostIndex index(*c.g);
        const sc::Layer walk = sc::DrawLayer(*c.g, sc::Role::Host, &c.box);
        for (const std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            SCOPED_TRACE(budget == 0 ? std::string("whole") : "steps of " + std::to_string(budget));
            sc::Layer found;
            if (budget == 0) {
                found = sc::DrawLayer(*c.g, index, c.box);
            } else {
                sc::HostLayerBuild build(*c.g, index, c.box);
                int steps = 1;
                while (!build.Step(budget)) ++steps;
                EXPECT_TRUE(build.Done());
                found = build.Take();
                if (budget == 1) { EXPECT_GE(steps, static_cast<int>(found.items.size())); }
            }
            ASSERT_EQ(found.items.size(), walk.items.size());
            for (std::size_t i = 0; i < walk.items.size(); ++i) {
                EXPECT_EQ(found.items[i].entity, walk.items[i].entity);
                EXPECT_EQ(found.items[i].kind, walk.items[i].kind);
                EXPECT_EQ(found.items[i].shape.index(), walk.items[i].shape.index());
            }
            EXPECT_EQ(found.extent.x1, walk.extent.x1);
            EXPECT_EQ(found.extent.y1, walk.extent.y1);
            EXPECT_EQ(found.extent.x2, walk.extent.x2);
            EXPECT_EQ(found.extent.y2, walk.extent.y2);
            EXPECT_EQ(found.leftOut, walk.leftOut);
            EXPECT_EQ(found.entities, walk.entities);
            EXPECT_EQ(found.grey, walk.grey);
            EXPECT_EQ(found.strokePx, walk.strokePx);
            const auto painted = [&](const sc::Layer& l) {
                sc::Scene scene;
                scene.layers.push_back(l);
                RecordingCanvas canvas;
                const sc::Fit fit = sc::FitBox(c.box, 400, 300, 4);
                sc::Paint(scene, fit, sc::Box{0, 0, 400, 300}, canvas);
                return canvas.calls;
            };
            EXPECT_EQ(painted(found), painted(walk));
        }
    }
}

// A vertical text is a column of upright characters from the top down; a
// horizontal one gives half-width characters half the room.
TEST(SceneLayer, TextRuns) {
    TJGdata g;
    Feed(g, {"cn0 4 5 1 1", "cc0", "ch 10 20 1 0 \"aあb", "cv 10 20 0 -1 \"aあb"});
    const leadernote::scene::Layer l = leadernote::scene::DrawLayer(g, leadernote::scene::Role::File);
    ASSERT_EQ(l.items.size(), 2u);
    const auto& h = std::get<leadernote::scene::TextRun>(l.items[0].shape);
    const auto& v = std::get<leadernote::scene::TextRun>(l.items[1].shape);
    EXPECT_FALSE(h.vertical);
    ASSERT_EQ(h.chars.size(), 3u);
    EXPECT_DOUBLE_EQ(h.chars[1].x, 2.5);  // after a half-width a: (4 + 1) / 2
    EXPECT_DOUBLE_EQ(h.chars[2].x, 7.5);
    EXPECT_DOUBLE_EQ(h.w, 10.0);
    EXPECT_DOUBLE_EQ(h.height, 5.0);
    EXPECT_DOUBLE_EQ(h.sx, 0.8);
    EXPECT_EQ(U8(std::u16string(h.Char(h.chars[1]))), "あ");
    EXPECT_TRUE(v.vertical);
    EXPECT_EQ(v.textKind, 1);
    EXPECT_DOUBLE_EQ(v.angle, -90.0);
    EXPECT_DOUBLE_EQ(v.h, 18.0);  // three characters of 5 + 1
    EXPECT_DOUBLE_EQ(v.chars[0].y, 13.0);
    EXPECT_DOUBLE_EQ(v.chars[2].y, 1.0);
}

// An answer over its host in the host's units: "bz" in the answer and not in
// the host scales each entity by its layer group's scale (group 0 1:50,
// group 2 1:100), places, lengths and sizes alike; the other way round by its
// inverse; with "bz" in both or neither the answer is drawn as it is.
TEST(SceneLayer, AnswerInTheHostsUnits) {
    struct Case {
        const char* what;
        bool hostBz, answerBz;
        double k0, k2;      // the factor of groups 0 and 2
        double text, mark;  // text height and mark size, host units
    };
    // clang-format off
    const Case cases[] = {
        {"paper answer, host in drawing units", false, true, 50, 100, 200, 200},
        {"both in paper", true, true, 1, 1, 2, 2},
        {"both in drawing units", false, false, 1, 1, 200, 200},
        {"answer in drawing units, host in paper", true, false, 1.0 / 50, 1.0 / 100, 2, 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* hs = "hs 50 1 100 1 1 1 1 1 1 1 1 1 1 1 1 1";
        TJGdata host, answer;
        if (c.hostBz) Feed(host, {"bz"});
        Feed(host, {hs});
        leadernote::scene::TakeHostSettings(host, answer);
        if (c.answerBz) Feed(answer, {"bz"});
        Feed(answer,
             {"lg0", "pl", "0 0 1 0", "1 0 1 1", "#", "lg2", "ci 1 1 1", "cn0 2 2 0 1", "cc0",
              "ch 1 1 1 0 \"A", "pt 1 1 1 0 1"});
        const leadernote::scene::Layer l = leadernote::scene::AnswerLayer(host, answer);
        ASSERT_EQ(l.items.size(), 4u);
        const auto& pl = std::get<leadernote::scene::Polyline>(l.items[0].shape);
        ASSERT_EQ(pl.runs.size(), 1u);
        ASSERT_EQ(pl.runs[0].size(), 3u);
        EXPECT_DOUBLE_EQ(pl.runs[0][2].x, c.k0);
        EXPECT_DOUBLE_EQ(pl.runs[0][2].y, c.k0);
        const auto& ci = std::get<leadernote::scene::Circle>(l.items[1].shape);
        EXPECT_DOUBLE_EQ(ci.centre.x, c.k2);
        EXPECT_DOUBLE_EQ(ci.r, c.k2);
        const auto& t = std::get<leadernote::scene::TextRun>(l.items[2].shape);
        EXPECT_DOUBLE_EQ(t.corner.x, c.k2);
        EXPECT_DOUBLE_EQ(t.height, c.text);
        EXPECT_DOUBLE_EQ(t.w, c.text / 2);  // a half-width A, no spacing
        const auto& m = std::get<leadernote::scene::MarkGlyph>(l.items[3].shape);
        EXPECT_DOUBLE_EQ(m.at.y, c.k2);
        EXPECT_DOUBLE_EQ(m.size, c.mark);
        // The extent of what is drawn, in the same units.
        EXPECT_DOUBLE_EQ(l.extent.x1, std::min(0.0, c.k2 - c.mark / 2));
        EXPECT_DOUBLE_EQ(l.extent.y2, std::max({c.k0, c.k2 + c.text, c.k2 + c.mark / 2}));
    }
}

// A layer's primitives are shared by its copies until one of them is
// changed: reading a copy never copies, changing one leaves the others as
// they were, whatever the change.
TEST(SceneLayer, CopiesShareTheirPrimitivesUntilChanged) {
    using leadernote::scene::Primitive;
    using leadernote::scene::Primitives;
    const auto seg = [](double x) {
        Primitive p;
        p.shape = leadernote::scene::Segment{{x, 0}, {x, 1}};
        return p;
    };
    const auto xOf = [](const Primitives& l, std::size_t i) {
        return std::get<leadernote::scene::Segment>(l[i].shape).a.x;
    };
    const std::function<void(Primitives&)> changes[] = {
        [&](Primitives& l) { l.push_back(seg(9)); },
        [&](Primitives& l) { l[0].rgb = 5; },
        [&](Primitives& l) { l.back().rgb = 5; },
        [&](Primitives& l) { l.clear(); },
        [&](Primitives& l) { l = {seg(7)}; },
        [&](Primitives& l) {
            const std::vector<Primitive> more{seg(8), seg(9)};
            l.insert(l.end(), more.begin(), more.end());
        },
        [&](Primitives& l) { (*l.begin()).rgb = 5; },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        SCOPED_TRACE(k);
        Primitives a = std::vector<Primitive>{seg(1), seg(2)};
        const Primitives b = a;
        EXPECT_TRUE(a.SharesWith(b));
        const Primitives& readA = a;
        EXPECT_EQ(xOf(readA, 1), 2);
        for (const Primitive& p : readA) EXPECT_EQ(p.rgb, 0);
        EXPECT_TRUE(a.SharesWith(b));  // read: still shared
        changes[k](a);
        EXPECT_FALSE(a.SharesWith(b));
        ASSERT_EQ(b.size(), 2u);  // the copy as it was
        EXPECT_EQ(xOf(b, 0), 1);
        EXPECT_EQ(xOf(b, 1), 2);
        EXPECT_EQ(b[0].rgb, 0);
        EXPECT_EQ(b.back().rgb, 0);
    }
    // An empty list shares nothing, and one that owns its elements alone is
    // changed in place.
    Primitives e;
    EXPECT_FALSE(e.SharesWith(Primitives()));
    e.push_back(seg(3));
    e.push_back(seg(4));
    e[1].rgb = 1;
    EXPECT_EQ(e.size(), 2u);
    EXPECT_EQ(xOf(e, 0), 3);
    EXPECT_EQ(std::as_const(e)[1].rgb, 1);
}

}  // namespace
