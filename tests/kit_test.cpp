// What the kit gives a command beyond reading and writing: a text's box in
// drawing units, the used part of each array, attributes for the adders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>

#include "TestSupport.h"

namespace {

void Feed(TJGdata& g, std::initializer_list<const char*> lines) {
    for (const char* l : lines) g.ParseTempLine(U16(l));
}

constexpr double kTol = 1e-9;

// One text's box: where its lower left corner and its centre lie, and its size.
TEST(TextBox, Geometry) {
    struct Case {
        const char* what;
        int32_t no, cc;
        double x2, y2;  // direction
        std::u16string st;
        double w, h;    // expected size
        double x0, y0;  // expected lower left corner
        double angle;
    };
    // Character width 2, height 3, spacing 1 (paper mm), scale 1, at (100, 50).
    const Case cases[] = {
        // One line: half-width characters half of (2 + 1), full-width ones all of it, the
        // spacing after the last one included.
        {"half-width, base left", 0, 0, 1, 0, u"AB", 3, 3, 100, 50, 0},
        {"full-width", 0, 0, 1, 0, u"日本", 6, 3, 100, 50, 0},
        {"mixed", 0, 0, 1, 0, u"aあb", 6, 3, 100, 50, 0},
        {"base centre", 0, 1, 1, 0, u"日本", 6, 3, 97, 50, 0},
        {"base right", 0, 2, 1, 0, u"日本", 6, 3, 94, 50, 0},
        {"middle left", 0, 3, 1, 0, u"日本", 6, 3, 100, 48.5, 0},
        {"centre", 0, 4, 1, 0, u"日本", 6, 3, 97, 48.5, 0},
        {"top right", 0, 8, 1, 0, u"日本", 6, 3, 94, 47, 0},
        {"code 9 counts as 0", 0, 9, 1, 0, u"日本", 6, 3, 100, 50, 0},
        {"code -1 counts as 0", 0, -1, 1, 0, u"日本", 6, 3, 100, 50, 0},
        // Only the direction of the vector counts.
        {"long direction", 0, 0, 1000, 0, u"日本", 6, 3, 100, 50, 0},
        {"short direction", 0, 0, 1e-6, 0, u"日本", 6, 3, 100, 50, 0},
        {"zero direction as +x", 0, 0, 0, 0, u"日本", 6, 3, 100, 50, 0},
        {"upward, base right", 0, 2, 0, 5, u"日本", 6, 3, 100, 44, 90},
        {"backward, centre", 0, 4, -2, 0, u"日本", 6, 3, 103, 51.5, 180},
        // Every kind but 1 is one line.
        {"kind 2 (cs)", 2, 0, 1, 0, u"日本", 6, 3, 100, 50, 0},
        {"kind 9 (c2)", 9, 0, 1, 0, u"日本", 6, 3, 100, 50, 0},
        // Vertical writing: a column 2 wide, each character 3 + 1 high.
        {"vertical, base left", 1, 0, 1, 0, u"日本語", 2, 12, 100, 50, 0},
        {"vertical, top left", 1, 6, 1, 0, u"日本語", 2, 12, 100, 38, 0},
        {"vertical, centre", 1, 4, 1, 0, u"日本語", 2, 12, 99, 44, 0},
        {"vertical half-width", 1, 0, 1, 0, u"ab", 2, 8, 100, 50, 0},
        // What S_Text writes: control characters out, a surrogate pair one character.
        {"control characters", 0, 0, 1, 0, u"A\tB\x01", 3, 3, 100, 50, 0},
        {"surrogate pair", 0, 0, 1, 0, u"\U00020B9F", 3, 3, 100, 50, 0},
        {"pair split by a control", 0, 0, 1, 0, u"\xD842\t\xDF9F", 3, 3, 100, 50, 0},
        {"lone surrogates", 0, 0, 1, 0, u"\xDF9F\xD842", 6, 3, 100, 50, 0},
        {"blank", 0, 0, 1, 0, u"", 0, 3, 100, 50, 0},
    };
    TJGdata g;
    for (const Case& c : cases) {
        TCadEntText t;
        t.no = c.no;
        t.cc = c.cc;
        t.mw = 2;
        t.mh = 3;
        t.md = 1;
        t.x1 = 100;
        t.y1 = 50;
        t.x2 = c.x2;
        t.y2 = c.y2;
        t.st = c.st;
        const std::optional<TCadTextBox> b = g.TextBox(t);
        ASSERT_TRUE(b) << c.what;
        EXPECT_NEAR(b->w, c.w, kTol) << c.what;
        EXPECT_NEAR(b->h, c.h, kTol) << c.what;
        EXPECT_NEAR(b->x[0], c.x0, kTol) << c.what;
        EXPECT_NEAR(b->y[0], c.y0, kTol) << c.what;
        EXPECT_NEAR(b->angle, c.angle, kTol) << c.what;
        EXPECT_EQ(b->vertical, c.no == 1) << c.what;
        // The other corners and the centre follow in the text's frame.
        const double ux = std::cos(c.angle * std::numbers::pi / 180),
                     uy = std::sin(c.angle * std::numbers::pi / 180);
        EXPECT_NEAR(b->x[1], c.x0 + c.w * ux, kTol) << c.what;
        EXPECT_NEAR(b->y[1], c.y0 + c.w * uy, kTol) << c.what;
        EXPECT_NEAR(b->x[2], c.x0 + c.w * ux - c.h * uy, kTol) << c.what;
        EXPECT_NEAR(b->y[2], c.y0 + c.w * uy + c.h * ux, kTol) << c.what;
        EXPECT_NEAR(b->x[3], c.x0 - c.h * uy, kTol) << c.what;
        EXPECT_NEAR(b->y[3], c.y0 + c.h * ux, kTol) << c.what;
        EXPECT_NEAR(b->cx, (b->x[0] + b->x[2]) / 2, kTol) << c.what;
        EXPECT_NEAR(b->cy, (b->y[0] + b->y[2]) / 2, kTol) << c.what;
    }
}

// Sizes are paper millimetres: times the layer group's scale (LGrpPaperScale), or
// as they are in a file of paper millimetres ("bz").
TEST(TextBox, LayerGroupScale) {
    struct Case {
        const char* what;
        const char* hs;  // the scale of layer group 2
        bool bz;
        double scale;
    };
    const Case cases[] = {
        {"scale 50", "50", false, 50}, {"scale 0.5", "0.5", false, 0.5}, {"sent as 0", "0", false, 1},
        {"negative", "-5", false, 1},  {"malformed", "x", false, 1},     {"bz", "50", true, 1},
    };
    for (const Case& c : cases) {
        TJGdata g;
        const std::string hs = std::string("hs 1 1 ") + c.hs + " 1 1 1 1 1 1 1 1 1 1 1 1 1";
        g.ParseTempLine(U16(hs));
        if (c.bz) g.ParseTempLine(u"bz");
        Feed(g, {"lg2", "cn0 2 3 1 1", "cc4", "ch 10 20 1 0 \"日本"});
        ASSERT_EQ(g.EntTextN, 1) << c.what;
        EXPECT_EQ(g.LGrpPaperScale(2), c.bz ? 50.0 : c.scale) << c.what;
        const std::optional<TCadTextBox> b = g.TextBox(g.EntText[0]);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->scale, c.scale) << c.what;
        EXPECT_DOUBLE_EQ(b->w, 6 * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(b->h, 3 * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(b->advance, 3 * c.scale) << c.what;
        EXPECT_DOUBLE_EQ(b->cx, 10) << c.what;  // code 4: the point is the centre
        EXPECT_DOUBLE_EQ(b->cy, 20) << c.what;
    }
}

// A text that cannot be placed has no box; a style number outside 1..10 keeps
// the sizes the text was read with; a dimension's text is measured alike.
TEST(TextBox, NoBoxStyleOutsideAndDimensionText) {
    TJGdata g;
    TCadEntText t;
    t.mw = t.mh = 2;
    t.x2 = 1;
    t.st = u"1";
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (double TCadEntText::*f : {&TCadEntText::x1, &TCadEntText::y1, &TCadEntText::x2, &TCadEntText::y2,
                                   &TCadEntText::mw, &TCadEntText::mh, &TCadEntText::md})
        for (double bad : {inf, -inf, nan}) {
            TCadEntText u = t;
            u.*f = bad;
            EXPECT_FALSE(g.TextBox(u));
        }

    // cn12 after a free size of 4 x 5: the text keeps 4 x 5 and its box follows them.
    Feed(g,
         {"hcw 9 9 9 9 9 9 9 9 9 9", "cn0 4 5 0 3", "cn12", "ch 0 0 1 0 \"日", "msg", "0 0 10 0",
          "cs 5 0 1 0 \"10"});
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].cn, 12);
    const std::optional<TCadTextBox> b = g.TextBox(g.EntText[0]);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->w, 4);
    EXPECT_EQ(b->h, 5);
    ASSERT_EQ(g.EntDimN, 1);
    const std::optional<TCadTextBox> d = g.TextBox(g.EntDim[0].txt);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->w, 4);  // "10": two half-width characters of (4 + 0) / 2
    EXPECT_EQ(d->x[0], 5);
}

// The scene draws a text in the box the kit gives it, to the last bit.
TEST(TextBox, TheSceneDrawsInIt) {
    TJGdata g;
    Feed(g,
         {"hs 37.5 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "cn0 2.2 3.3 0.7 2", "cc5",
          "ch 10.1 20.3 3 7 \"aあ\U00020B9Fb", "cc7", "cv -4.4 8.8 -1 2 \"縦書き", "cc8", "msg", "0 0 10 0",
          "cs 5 1 1 1 \"12.5"});
    const leadernote::scene::Layer l = leadernote::scene::DrawLayer(g, leadernote::scene::Role::File);
    std::vector<const TCadEntText*> texts = {&g.EntText[0], &g.EntText[1], &g.EntDim[0].txt};
    std::vector<const leadernote::scene::TextRun*> runs;
    for (const auto& p : l.items)
        if (const auto* r = std::get_if<leadernote::scene::TextRun>(&p.shape)) runs.push_back(r);
    ASSERT_EQ(runs.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<TCadTextBox> b = g.TextBox(*texts[i]);
        ASSERT_TRUE(b);
        const leadernote::scene::TextRun& r = *runs[i];
        EXPECT_EQ(r.corner.x, b->x[0]) << i;
        EXPECT_EQ(r.corner.y, b->y[0]) << i;
        EXPECT_EQ(r.w, b->w) << i;
        EXPECT_EQ(r.h, b->h) << i;
        EXPECT_EQ(r.angle, b->angle) << i;
        EXPECT_EQ(r.vertical, b->vertical) << i;
        EXPECT_EQ(r.chars.size(), static_cast<std::size_t>(b->chars)) << i;
        const leadernote::scene::Pt far = r.FramePoint(r.w, r.h);
        EXPECT_EQ(far.x, b->x[2]) << i;
        EXPECT_EQ(far.y, b->y[2]) << i;
    }
}

// The views hold the used elements only, however long the arrays are.
TEST(CountedViews, UsedElementsOnly) {
    TJGdata g;
    EXPECT_TRUE(g.Texts().empty());
    EXPECT_TRUE(g.Index().empty());
    EXPECT_TRUE(g.Queued().empty());
    Feed(g,
         {"ch 0 0 1 0 \"a", "ch 0 0 1 0 \"b", "0 0 1 0", "ci 0 0 1", "ci 0 0 1 0 90 1 0", "pt 1 1",
          "pt 1 1 1 0 2", "msg", "0 0 1 0", "cs 0 0 1 0 \"1", "BL 1 2 \"部品 A", "sl 0 0 1 1",
          "sl 0 0 1 0 0 1", "sl 0 0 1 0 1 1 0 1", "sc 0 0 1 1 0 0 90 0", "se 0 0 1 1 0 0 90 0",
          "so 0 0 2 1 0 0 90 1", "sg 0 0 2 1 0 0 90 1"});
    ASSERT_EQ(g.EntText.size(), 1000u);
    ASSERT_EQ(g.Texts().size(), 2u);
    EXPECT_EQ(g.Texts()[1].st, u"b");
    EXPECT_EQ(g.Texts().data(), g.EntText.data());
    const TJGdata& c = g;
    EXPECT_EQ(c.Texts().size(), 2u);
    const std::size_t one[] = {
        g.Lines().size(),   g.Circles().size(), g.Arcs().size(),    g.Points().size(),  g.Marks().size(),
        g.Dims().size(),    g.Blocks().size(),  g.Solids2().size(), g.Solids3().size(), g.Solids4().size(),
        g.SolidsC().size(), g.SolidsE().size(), g.SolidsO().size(), g.SolidsG().size(), c.Lines().size(),
        c.Circles().size(), c.Arcs().size(),    c.Points().size(),  c.Marks().size(),   c.Dims().size(),
        c.Blocks().size(),  c.Solids2().size(), c.Solids3().size(), c.Solids4().size(), c.SolidsC().size(),
        c.SolidsE().size(), c.SolidsO().size(), c.SolidsG().size(),
    };
    for (std::size_t i = 0; i < std::size(one); ++i) EXPECT_EQ(one[i], 1u) << "view " << i;
    EXPECT_EQ(g.Blocks()[0].nam, u"部品 A");
    EXPECT_EQ(g.Index().size(), static_cast<std::size_t>(g.EntN));
    EXPECT_EQ(g.Index().back().yn, kEntSldG);

    // Editing through a view edits the store.
    for (TCadEntText& t : g.Texts()) t.st += u"!";
    EXPECT_EQ(g.EntText[0].st, u"a!");

    // A count above the array's length (never kept by the library) is cut to it.
    g.EntCircN = 5000;
    EXPECT_EQ(g.Circles().size(), g.EntCirc.size());
    g.EntCircN = -3;
    EXPECT_TRUE(g.Circles().empty());

    // The output buffer: the queued lines, as queued.
    g.S_Init();
    g.SendMem(u"lg1");
    g.SendMem(u"注記");
    const TLineView q = g.Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1], u"注記");
    EXPECT_EQ(q.Utf8(1), "注記");
    std::vector<std::u16string> seen;
    for (const std::u16string& line : g.Queued()) seen.push_back(line);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"lg1", u"注記"}));
    g.t_MemN = 1;  // lowered by hand: the view follows the count
    EXPECT_EQ(g.Queued().size(), 1u);
}

// An adder's attributes from another entity: its layer group, layer and
// colour, the rest current; the circle goes out in the text's colour as pen colour.
TEST(AdderAttr, LayerGroupLayerAndColourOfTheOther) {
    TJGdata g;
    Feed(g, {"lg3", "ly5", "cn0 2 2 0 6", "ch 0 0 1 0 \"1"});
    g.S_Init();
    g.A_LGrp(1);
    g.A_Lay(1);
    g.A_Col(2, 0);
    g.A_Ltp(4, 0);
    g.A_Wid(7);
    g.A_Attr(4);
    const TCadEntAttr at = g.AdderAttr(g.EntText[0].att);
    EXPECT_EQ(at.LGrp, 3);
    EXPECT_EQ(at.Lay, 5);
    EXPECT_EQ(at.Col, 6);
    EXPECT_EQ(at.Ltp, 4);
    EXPECT_EQ(at.Wid, 7);
    EXPECT_EQ(at.Attr, 4);
    g.A_Circle(at, 0, 0, 5);
    ASSERT_EQ(g.EntCircN, 1);
    EXPECT_EQ(g.EntCirc[0].att.Col, 6);
    EXPECT_EQ(g.EntCirc[0].att.LGrp, 3);
}

}  // namespace
