// Appending: setters of the current attributes, the adders' checks and
// normalisations, the text, dimension, four-point and style rules, the forms
// with an explicit attribute record, and the pen colour table.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"

using P = TJGdataInternals;

namespace {

// Every ordered comparison with NaN is false, so the way a size check is phrased decides the
// result: "reject when r <= 1e-10" lets NaN in, "accept when r > 1e-10" keeps it out. The adder
// cases pin both outcomes, a stored circle and a refused ring.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seven int32_t in a row, so two swapped arguments still compile. The order is IPNo, LGrp, Lay,
// Col, Ltp, Wid, Attr; callers that pass different numbers for each field make a mix-up visible.
TCadEntAttr Attr(int32_t ipno, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid, int32_t at) {
    TCadEntAttr a;
    a.IPNo = ipno;
    a.LGrp = lg;
    a.Lay = ly;
    a.Col = col;
    a.Ltp = ltp;
    a.Wid = wid;
    a.Attr = at;
    return a;
}

// Compares field by field; a field added to TCadEntAttr has to be added here too, or a difference
// in it goes unnoticed. Inside EXPECT_TRUE a mismatch is reported only as false, without naming
// the field.
bool SameAttr(const TCadEntAttr& a, const TCadEntAttr& b) {
    return a.IPNo == b.IPNo && a.LGrp == b.LGrp && a.Lay == b.Lay && a.Col == b.Col && a.Ltp == b.Ltp &&
        a.Wid == b.Wid && a.Attr == b.Attr;
}

// The att of the stored entity that index entry k names.
TCadEntAttr AttOf(const TJGdata& g, int32_t k) {
    // An index entry is a pair: yn selects the array of one kind, no is the position inside that
    // array. k has to be below EntN, because the index array is grown ahead of its count and later
    // slots name no stored entity.
    const TCadEntNo e = g.EntNo[static_cast<std::size_t>(k)];
    const auto i = static_cast<std::size_t>(e.no);
    switch (e.yn) {
    case kEntLine: return g.EntLine[i].att;
    case kEntCirc: return g.EntCirc[i].att;
    case kEntArc: return g.EntArc[i].att;
    case kEntText: return g.EntText[i].att;
    case kEntPnt: return g.EntPnt[i].att;
    case kEntMark: return g.EntMark[i].att;
    case kEntDim: return g.EntDim[i].att;
    case kEntSld2: return g.EntSld2[i].att;
    case kEntSld3: return g.EntSld3[i].att;
    case kEntSld4: return g.EntSld4[i].att;
    case kEntSldC: return g.EntSldC[i].att;
    case kEntSldE: return g.EntSldE[i].att;
    case kEntSldO: return g.EntSldO[i].att;
    case kEntSldG: return g.EntSldG[i].att;
    default: ADD_FAILURE() << "kind " << e.yn; return {};
    }
}

// Reads the counter of a kind, not the size of its array, which is larger while there are spare
// slots. An unknown kind gives -1, a value that cannot match the count of 1 the adder checks
// expect.
int32_t CountOf(const TJGdata& g, int32_t yn) {
    switch (yn) {
    case kEntLine: return g.EntLineN;
    case kEntCirc: return g.EntCircN;
    case kEntArc: return g.EntArcN;
    case kEntText: return g.EntTextN;
    case kEntPnt: return g.EntPntN;
    case kEntMark: return g.EntMarkN;
    case kEntDim: return g.EntDimN;
    case kEntSld2: return g.EntSld2N;
    case kEntSld3: return g.EntSld3N;
    case kEntSld4: return g.EntSld4N;
    case kEntSldC: return g.EntSldCN;
    case kEntSldE: return g.EntSldEN;
    case kEntSldO: return g.EntSldON;
    case kEntSldG: return g.EntSldGN;
    default: return -1;
    }
}

}  // namespace

// The pen colour table, row by row: every number that has a colour, the
// numbers around the two ranges and the ends of the integers.
TEST(ColRGB, Table) {
    // clang-format off
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 12632064}, {2, 0},        {3, 49152},    {4, 49344},    {5, 12583104},  {6, 16711680},
        {7, 8421376},  {8, 8388863},  {9, 16744703}, {101, 0},      {102, 255},     {103, 65280},
        {104, 16711680}, {105, 65535}, {106, 16711935}, {107, 16776960}, {108, 0},  {109, 8388800},
        {110, 4227264}, {111, 33023}, {112, 8437888}, {113, 16744448}, {114, 16728192}, {115, 12632256},
        {116, 8421504}, {0, 0},       {10, 0},       {100, 0},      {117, 0},       {-1, 0},
        {INT32_MIN, 0}, {INT32_MAX, 0},
    };
    // clang-format on
    for (auto [col, rgb] : cases) EXPECT_EQ(TJGdata::ColRGB(col), rgb) << "colour " << col;
}

// The source holds seven different values, so a field that is skipped or copied into its neighbour
// shows up.
TEST(AppendTest, CopyEntAttrCopiesAllSevenFields) {
    TJGdata g;
    TCadEntAttr a;
    g.CopyEntAttr(a, Attr(1, 2, 3, 4, 5, 6, 7));
    EXPECT_TRUE(SameAttr(a, Attr(1, 2, 3, 4, 5, 6, 7)));
}

// Each row runs one setter on a fresh context and reads back one value. The rows sit at the edges
// of the accepted ranges (30000 and 30001, 8 and 9) and at the top of int32_t, where adding the
// mapping offset would overflow.
TEST(AppendTest, SettersClampAndMap) {
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> set;
        std::function<int32_t(TJGdata&)> get;
        int32_t want;
    };
    // Widths 0 to 30000 are kept and others become 0. -1 stands for CurWid, and the range check
    // applies to that value as well: with CurWid 30001 the result is 0, not 30001.
    auto wid = [](TJGdata& g) { return P::w_Wid(g); };
    auto mbs = [](TJGdata& g) { return P::w_Mbs(g); };
    // The expected values follow from keeping the low five bits and letting 16 drive out 8: 24 is
    // 16 + 8 and becomes 16, 33 loses its 32 and becomes 1, and -1 gives 31 and then 23. 8 without
    // 16 stays, as in 15.
    auto attr = [](TJGdata& g) { return P::w_Attr(g); };
    // Mode 1 maps the number: 12 + 91 = 103, while 0 takes CurCol. 2147483557 + 91 would be one
    // above the largest int32_t, so the result stops at 2147483647. Mode 0 stores the number as
    // given, even -5.
    auto col = [](TJGdata& g) { return P::w_Col(g); };
    // The offset depends on the number: 10 becomes 11, but 19 becomes 19 + 12 = 31. 2147483636 +
    // 12 would pass the largest int32_t by one and is held at 2147483647. With mode 1, 0 takes
    // CurLtp.
    auto ltp = [](TJGdata& g) { return P::w_Ltp(g); };
    // The point colour is kept apart from the pen colour but uses the same mapping: 25 + 91 = 116.
    auto pcol = [](TJGdata& g) { return P::w_PtCol(g); };
    // A solid colour is an RGB value from 0 to 0xFFFFFF; anything outside becomes 0. A_SColRGB
    // puts red in the low byte and counts a component outside 0..255 as 0, so (255, 128, 300)
    // gives 255 + 128 * 256 = 33023.
    auto scol = [](TJGdata& g) { return P::w_SlCol(g); };
    // aCol holds the RGB value of the last colour set, and A_Col, A_PCol and A_Mjs all write it.
    // It therefore follows whichever of them ran last, not the pen colour alone.
    auto acol = [](TJGdata& g) { return g.aCol; };
    auto ascol = [](TJGdata& g) { return g.aSCol; };
    // The host's current values: colour 4, line type 3, width 7.
    // clang-format off
    const Case cases[] = {
        {"A_Wid(-1) takes CurWid", [](TJGdata& g) { g.A_Wid(-1); }, wid, 7},
        {"A_Wid(-1), CurWid out of range", [](TJGdata& g) { g.CurWid = 30001; g.A_Wid(-1); }, wid, 0},
        {"A_Wid(30000)", [](TJGdata& g) { g.A_Wid(30000); }, wid, 30000},
        {"A_Wid(30001)", [](TJGdata& g) { g.A_Wid(30001); }, wid, 0},
        {"A_Wid(-2)", [](TJGdata& g) { g.A_Wid(-2); }, wid, 0},
        {"A_Mbs(8)", [](TJGdata& g) { g.A_Mbs(8); }, mbs, 8},
        {"A_Mbs(9)", [](TJGdata& g) { g.A_Mbs(9); }, mbs, 0},
        {"A_Mbs(-1)", [](TJGdata& g) { g.A_Mbs(-1); }, mbs, 0},
        {"A_Attr(24)", [](TJGdata& g) { g.A_Attr(24); }, attr, 16},
        {"A_Attr(8)", [](TJGdata& g) { g.A_Attr(8); }, attr, 8},
        {"A_Attr(33)", [](TJGdata& g) { g.A_Attr(33); }, attr, 1},
        {"A_Attr(15)", [](TJGdata& g) { g.A_Attr(15); }, attr, 15},
        {"A_Attr(-1)", [](TJGdata& g) { g.A_Attr(-1); }, attr, 23},
        {"A_Col(12, 1)", [](TJGdata& g) { g.A_Col(12, 1); }, col, 103},
        {"A_Col(12, 1) RGB", [](TJGdata& g) { g.A_Col(12, 1); }, acol, 65280},
        {"A_Col(0, 1) takes CurCol", [](TJGdata& g) { g.A_Col(0, 1); }, col, 4},
        {"A_Col(12, 0) unmapped", [](TJGdata& g) { g.A_Col(12, 0); }, col, 12},
        {"A_Col(10, 0) RGB", [](TJGdata& g) { g.A_Col(3, 0); g.A_Col(10, 0); }, acol, 0},
        {"A_Col(-5, 0) unchecked", [](TJGdata& g) { g.A_Col(-5, 0); }, col, -5},
        {"A_Ltp(10, 1)", [](TJGdata& g) { g.A_Ltp(10, 1); }, ltp, 11},
        {"A_Ltp(19, 1)", [](TJGdata& g) { g.A_Ltp(19, 1); }, ltp, 31},
        {"A_Ltp(0, 1) takes CurLtp", [](TJGdata& g) { g.A_Ltp(0, 1); }, ltp, 3},
        {"A_Ltp(19, 0)", [](TJGdata& g) { g.A_Ltp(19, 0); }, ltp, 19},
        {"A_PCol(25, 1)", [](TJGdata& g) { g.A_PCol(25, 1); }, pcol, 116},
        {"A_PCol(25, 1) RGB", [](TJGdata& g) { g.A_PCol(25, 1); }, acol, 8421504},
        {"A_Col at the top", [](TJGdata& g) { g.A_Col(2147483557, 1); }, col, 2147483647},
        {"A_Ltp at the top", [](TJGdata& g) { g.A_Ltp(2147483636, 1); }, ltp, 2147483647},
        {"A_PCol at the top", [](TJGdata& g) { g.A_PCol(2147483647, 1); }, pcol, 2147483647},
        {"A_SCol(-5)", [](TJGdata& g) { g.A_SCol(-5); }, scol, 0},
        {"A_SCol(0x1000000)", [](TJGdata& g) { g.A_SCol(0x1000000); }, scol, 0},
        {"A_SCol(0xFFFFFF)", [](TJGdata& g) { g.A_SCol(0xFFFFFF); }, scol, 0xFFFFFF},
        {"A_SCol(3) keeps the RGB value", [](TJGdata& g) { g.A_SCol(3); }, ascol, 3},
        {"A_SCol(-5) RGB", [](TJGdata& g) { g.A_SCol(-5); }, ascol, 0},
        {"A_SColRGB(255, 128, 300)", [](TJGdata& g) { g.A_SColRGB(255, 128, 300); }, scol, 33023},
        {"A_SColRGB(255, 128, 300) RGB", [](TJGdata& g) { g.A_SColRGB(255, 128, 300); }, ascol, 33023},
        {"A_SColRGB(-1, 256, 255)", [](TJGdata& g) { g.A_SColRGB(-1, 256, 255); }, scol, 16711680},
        {"A_LGrp(20) unchecked", [](TJGdata& g) { g.A_LGrp(20); }, [](TJGdata& g) { return P::w_LGrp(g); }, 20},
        {"A_Lay(-1) unchecked", [](TJGdata& g) { g.A_Lay(-1); }, [](TJGdata& g) { return P::w_Lay(g); }, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new context for each row, since a setter's value would otherwise carry over into the
        // next one.
        TJGdata g;
        g.CurCol = 4;
        g.CurLtp = 3;
        g.CurWid = 7;
        // Runs after the defaults are in place, because a row may replace one of them first, as
        // the CurWid 30001 row does.
        c.set(g);
        EXPECT_EQ(c.get(g), c.want) << c.what;
    }
}

// A pair of brackets with nothing inside counts as no font, just like the empty string: both fall
// back to CurFont. A blank within the name is kept.
TEST(AppendTest, FontSetter) {
    TJGdata g;
    g.CurFont = u"<Cur>";
    g.A_Font(u"<A B>");
    EXPECT_EQ(U8(P::w_Font(g)), "<A B>");
    g.A_Font(u"<>");
    EXPECT_EQ(U8(P::w_Font(g)), "<Cur>");
    // Moves the font away from the fallback first; otherwise the empty string would find "<Cur>"
    // already there and the last check could not fail.
    g.A_Font(u"<A>");
    g.A_Font(u"");
    EXPECT_EQ(U8(P::w_Font(g)), "<Cur>");
}

// Style numbers 0 to 10 are taken as given, and -1 and 11 fall back to CurMjs. If that fallback
// yields 0, the free style, the sizes and colour come from the host's CurMjsW and its companions
// instead of the arguments.
TEST(AppendTest, StyleRule) {
    struct Case {
        // curMjs is the host's style; mjs, col and mode go to A_Mjs. wantW tells where the sizes
        // came from: 4.0 is the argument, 2.5 the host's free style.
        const char* what;
        int32_t curMjs;
        int32_t mjs;
        int32_t col;
        int32_t mode;
        int32_t wantMjs;
        double wantW;
        int32_t wantC;
        int32_t wantRGB;
    };
    // Arguments other than mjs, col, mode: mw 4, mh 5, md 0.5. The host's free
    // style is 2.5 x 2.6 spacing 0.7 colour 6; its current colour 9.
    // clang-format off
    const Case cases[] = {
        {"numbered style keeps the given sizes", 1, 3, 2, 0, 3, 4.0, 2, 0},
        {"free style", 1, 0, 5, 0, 0, 4.0, 5, 12583104},
        {"colour mapped with mode 1", 1, 0, 12, 1, 0, 4.0, 103, 65280},
        {"colour 0 mode 1 takes CurCol", 1, 0, 0, 1, 0, 4.0, 9, 16744703},
        {"colour mapped at the top", 1, 0, 2147483557, 1, 0, 4.0, 2147483647, 0},
        {"style 11 takes CurMjs", 4, 11, 5, 0, 4, 4.0, 5, 12583104},
        {"style -1, CurMjs 0 takes the free style", 0, -1, 5, 0, 0, 2.5, 6, 16711680},
        {"style 10", 1, 10, 1, 0, 10, 4.0, 1, 12632064},
    };
    // clang-format on
    for (const Case& c : cases) {
        TJGdata g;
        g.CurCol = 9;
        g.CurMjs = c.curMjs;
        g.CurMjsW = 2.5;
        g.CurMjsH = 2.6;
        g.CurMjsD = 0.7;
        g.CurMjsC = 6;
        // Mode 1 maps the text colour by the same rule as A_Col, so 12 becomes 103 and 0 takes
        // CurCol, here 9.
        g.A_Mjs(c.mjs, 4.0, 5.0, 0.5, c.col, c.mode);
        EXPECT_EQ(P::w_Mjs(g), c.wantMjs) << c.what;
        EXPECT_EQ(P::w_MjsW(g), c.wantW) << c.what;
        EXPECT_EQ(P::w_MjsC(g), c.wantC) << c.what;
        // The RGB value is derived from the colour after mapping and fallback: 103 gives 65280,
        // and 6, taken from CurMjsC, gives 16711680.
        EXPECT_EQ(g.aCol, c.wantRGB) << c.what;
    }
}

// The setters write nothing and leave the forced-write flags alone, but the
// output commands compare against the values they leave.
TEST(AppendTest, SettersShareTheOutputState) {
    // Setters and output commands share one "last value" per attribute. S_Init raises the
    // forced-write flags, so S_Col(3, 0) writes lc3 although A_Col has already left 3 there. That
    // write uses up the force, and S_Col(5, 0) then finds 5 already set and writes nothing. Code
    // that mixes both families can thus leave a colour unwritten.
    TJGdata g;
    g.S_Init();
    g.A_Col(3, 0);
    g.A_LGrp(2);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_TRUE(P::w_FlgCol(g));
    EXPECT_TRUE(P::w_FlgLGrp(g));
    g.S_Col(3, 0);  // forced by S_Init
    g.A_Col(5, 0);
    g.S_Col(5, 0);  // the setter already left 5 as the last value
    EXPECT_EQ(QueuedLines(g), std::vector<std::u16string>{u"lc3"});
}

// Which adder calls store an entity, and of which kind (0: nothing).
TEST(AppendTest, AdderChecks) {
    // Coordinates and sizes are compared with a tolerance of 1e-10: a line of 1e-9 is stored and
    // one of 5e-11 is not, and a circle needs a radius above 1e-10. A three-point solid needs
    // three distinct points but may be collinear. The four-point form drops one of two equal
    // neighbouring corners, yet stores nothing when opposite corners coincide or when two pairs
    // are equal, since the remaining triangle would again have two equal points.
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> add;
        // The expected kind can differ from the adder's own: A_Solid4 with one doubled corner is
        // expected as kEntSld3.
        int32_t yn;
    };
    // clang-format off
    const Case cases[] = {
        {"line", [](TJGdata& g) { g.A_Line(0, 0, 1e-9, 0); }, kEntLine},
        {"line, equal ends", [](TJGdata& g) { g.A_Line(1, 1, 1, 1); }, 0},
        {"line, ends within 1e-10", [](TJGdata& g) { g.A_Line(0, 0, 5e-11, -5e-11); }, 0},
        {"point", [](TJGdata& g) { g.A_Ten(0, 0); }, kEntPnt},
        {"mark", [](TJGdata& g) { g.A_Mark(0, 0, 0, 0, 99); }, kEntMark},
        {"circle", [](TJGdata& g) { g.A_Circle(0, 0, 2e-10); }, kEntCirc},
        {"circle, radius 1e-10", [](TJGdata& g) { g.A_Circle(0, 0, 1e-10); }, 0},
        {"circle, radius 0", [](TJGdata& g) { g.A_Circle(0, 0, 0); }, 0},
        {"circle, negative radius", [](TJGdata& g) { g.A_Circle(0, 0, -1); }, 0},
        {"circle, radius not a number", [](TJGdata& g) { g.A_Circle(0, 0, kNaN); }, kEntCirc},
        {"arc", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 0, 0); }, kEntArc},
        {"arc, radius 0", [](TJGdata& g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }, 0},
        {"text", [](TJGdata& g) { g.A_Text(0, 0, 0, 0, 1, u"a"); }, kEntText},
        {"text, no direction", [](TJGdata& g) { g.A_Text(0, 0, 0, 1e-10, -1e-10, u"a"); }, 0},
        {"text, blanks only", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u" \u3000\t "); }, 0},
        {"text, empty", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u""); }, 0},
        {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); }, kEntDim},
        {"dimension, zero line", [](TJGdata& g) { g.A_Dim(0, 0, 5e-11, 0, 0, 0, 1, 0, u"x"); }, 0},
        {"dimension, no text direction", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 0, 0, u"x"); }, 0},
        {"solid 2", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); }, kEntSld2},
        {"solid 2, coinciding", [](TJGdata& g) { g.A_Solid2(1, 1, 1, 1 + 5e-11); }, 0},
        {"solid 3, collinear", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 2, 0); }, kEntSld3},
        {"solid 3, p1 = p2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 2, 0); }, 0},
        {"solid 3, p2 = p3", [](TJGdata& g) { g.A_Solid3(0, 0, 2, 0, 2, 0); }, 0},
        {"solid 3, p3 = p1", [](TJGdata& g) { g.A_Solid3(0, 0, 2, 0, 0, 0); }, 0},
        {"solid 4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, kEntSld4},
        {"solid 4, p2 = p1", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 1, 1, 0, 1); }, kEntSld3},
        {"solid 4, p3 = p1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, 0},
        {"solid 4, p4 = p1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 0); }, kEntSld3},
        {"solid 4, p3 = p2", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 0, 0, 1); }, kEntSld3},
        {"solid 4, p4 = p2", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, 0},
        {"solid 4, p4 = p3", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, kEntSld3},
        {"solid 4, p2 = p1 and p4 = p3", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 1, 1, 1, 1); }, 0},
        {"sc, code -1", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, -1); }, kEntSldC},
        {"sc, code 0", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 0); }, kEntSldC},
        {"sc, code 5", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 5); }, kEntSldC},
        {"sc, code 100", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 100); }, kEntSldC},
        {"sc, code 1", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 1); }, 0},
        {"sc, ratio 0", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 0, 0, 0, 90, 0); }, 0},
        {"sc, radius 0", [](TJGdata& g) { g.A_SolidC(0, 0, 0, 1, 0, 0, 90, 0); }, 0},
        {"se, code 0", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0); }, kEntSldE},
        {"se, code 100", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 100); }, kEntSldE},
        {"se, code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 5); }, 0},
        {"se, code -1", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, -1); }, 0},
        {"se, ratio 1e-10", [](TJGdata& g) { g.A_SolidD(0, 0, 1, -1e-10, 0, 0, 90, 0); }, 0},
        {"so", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1); }, kEntSldO},
        {"so, inner = outer", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 2); }, 0},
        {"so, inner above outer", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 3); }, 0},
        {"so, inner 0", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 0); }, 0},
        {"so, ratio 0", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 0, 0, 0, 90, 1); }, 0},
        {"sg", [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 90, 1); }, kEntSldG},
        {"sg, inner within 1e-10 of outer", [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 90, 2 - 5e-11); }, 0},
        {"sg, outer 0", [](TJGdata& g) { g.A_SolidG(0, 0, 0, 1, 0, 0, 90, 1); }, 0},
        // Unlike the writer's ring test, the adders' lets no size through that is not a number.
        {"so, outer not a number", [](TJGdata& g) { g.A_SolidO(0, 0, kNaN, 1, 0, 0, 90, 1); }, 0},
        {"so, inner not a number", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 90, kNaN); }, 0},
        {"sg, ratio not a number", [](TJGdata& g) { g.A_SolidG(0, 0, 2, kNaN, 0, 0, 90, 1); }, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        TJGdata g;
        c.add(g);
        // A refused call must leave the index empty as well. The checks further down read
        // EntNo[0], which means nothing in that case.
        if (c.yn == 0) {
            EXPECT_EQ(g.EntN, 0) << c.what;
            continue;
        }
        // ASSERT, not EXPECT: without a stored entity the following lines would read an entry that
        // may not exist. A failure here ends the whole test, so the rows after it do not run.
        ASSERT_EQ(g.EntN, 1) << c.what;
        EXPECT_EQ(g.EntNo[0].yn, c.yn) << c.what;
        EXPECT_EQ(g.EntNo[0].no, 0) << c.what;
        // The entity has to be counted under its own kind too, not just listed in the index.
        EXPECT_EQ(CountOf(g, c.yn), 1) << c.what;
    }
}

// The setters give each attribute a different value, so an entity that takes one from the wrong
// source is noticed. The adders then run in a fixed order, which the index check at the end relies
// on.
TEST(AppendTest, NormalisationsAndStoredFields) {
    TJGdata g;
    g.A_LGrp(3);
    g.A_Lay(4);
    g.A_Col(5, 0);
    g.A_Ltp(6, 0);
    g.A_Wid(7);
    g.A_Attr(2);
    // Written straight into the context's state, through the test access, so that the IPNo an
    // entity receives differs from the default 0.
    P::w_IPNo(g) = 9;
    g.A_PCol(8, 0);
    g.A_SCol(255);
    const TCadEntAttr cur = Attr(9, 3, 4, 5, 6, 7, 2);

    g.A_Line(1, 2, 3, 4);
    g.A_Ten(5, 6);
    // Scale 0 is stored as 1, and the code 12 as -3. The next call shows values that pass
    // unchanged: scale -2 and code -7.
    g.A_Mark(1, 2, 0, 45, 12);
    g.A_Mark(1, 2, -2, 45, -7);
    // The sixth argument, the ratio, is 0 here and is stored as 1.0; the last one is the tilt,
    // stored as ka.
    g.A_Arc(1, 2, 3, 10, 20, 0, 0.5);
    g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    g.A_SolidC(1, 2, 3, 0.5, 4, 10, 20, 5);
    g.A_SolidO(1, 2, 3, 0.5, 4, 10, 20, 1);
    ASSERT_EQ(g.EntN, 8);

    const TCadEntLine& l = g.EntLine[0];
    EXPECT_TRUE(SameAttr(l.att, cur));
    EXPECT_EQ(l.CrvNo, 0);
    EXPECT_EQ(l.x1, 1);
    EXPECT_EQ(l.y2, 4);

    // Only the colour differs from the other entities; group, layer, line type, width and the rest
    // are the current ones.
    TCadEntAttr pointAttr = cur;
    pointAttr.Col = 8;  // points and marks take the point colour
    EXPECT_TRUE(SameAttr(g.EntPnt[0].att, pointAttr));
    EXPECT_EQ(g.EntPnt[0].px, 5);
    EXPECT_TRUE(SameAttr(g.EntMark[0].att, pointAttr));
    EXPECT_EQ(g.EntMark[0].bai, 1.0);
    EXPECT_EQ(g.EntMark[0].cod, -3);
    EXPECT_EQ(g.EntMark[0].ang, 45);
    EXPECT_EQ(g.EntMark[1].bai, -2.0);
    EXPECT_EQ(g.EntMark[1].cod, -7);

    EXPECT_EQ(g.EntArc[0].he, 1.0);
    EXPECT_EQ(g.EntArc[0].sa, 10);
    EXPECT_EQ(g.EntArc[0].ea, 20);
    EXPECT_EQ(g.EntArc[0].ka, 0.5);

    EXPECT_TRUE(SameAttr(g.EntSld4[0].att, cur));
    EXPECT_EQ(g.EntSld4[0].Color, 255);
    EXPECT_EQ(g.EntSld4[0].y3, 1);
    const TCadEntSldC& sc = g.EntSldC[0];
    // The solid colour lives in Color, next to the attributes, whose Col still holds the pen
    // colour 5.
    EXPECT_EQ(sc.Color, 255);
    EXPECT_EQ(sc.he, 0.5);
    EXPECT_EQ(sc.ka, 4);
    EXPECT_EQ(sc.sa, 10);
    EXPECT_EQ(sc.da, 20);
    EXPECT_EQ(sc.fl, 5);
    EXPECT_EQ(g.EntSldO[0].ri, 1);

    // The index lists kind and position in the order of storing.
    const std::pair<int32_t, int32_t> idx[] = {{1, 0}, {5, 0},  {6, 0},  {6, 1},
                                               {3, 0}, {11, 0}, {12, 0}, {14, 0}};
    // Positions count within a kind, not over all entities: the two marks are {6, 0} and {6, 1},
    // and the arc after them starts again at {3, 0}.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(g.EntNo[static_cast<std::size_t>(k)].yn, idx[k].first) << k;
        EXPECT_EQ(g.EntNo[static_cast<std::size_t>(k)].no, idx[k].second) << k;
    }
}

// Storing some triangle is not enough; the three corners left must be the distinct ones, in their
// original order.
TEST(AppendTest, FourPointRuleKeepsTheRightCorners) {
    struct Case {
        double p[8];
        double want[6];
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 1}},  // p2 = p1: p1 p3 p4
        {{0, 0, 1, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 1, 1}},  // p4 = p1: p1 p2 p3
        {{0, 0, 1, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1}},  // p3 = p2: p1 p2 p4
        {{0, 0, 1, 0, 1, 1, 1, 1}, {0, 0, 1, 0, 1, 1}},  // p4 = p3: p1 p2 p3
    };
    // clang-format on
    for (const Case& c : cases) {
        TJGdata g;
        g.A_Solid4(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        // With one pair of equal neighbours, exactly one triangle is stored and nothing else, so
        // the index also has a single entry.
        ASSERT_EQ(g.EntSld3N, 1);
        ASSERT_EQ(g.EntN, 1);
        EXPECT_EQ(g.EntNo[0].yn, kEntSld3);
        const TCadEntSld3& s = g.EntSld3[0];
        const double got[6] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << k;
    }
}

TEST(AppendTest, TextRule) {
    TJGdata g;
    // Width, height, spacing and colour of style 3. For a numbered style the text takes these when
    // it is added, so the sizes 9 and colour 1 passed to A_Mjs below do not reach it.
    g.Mojisyu[3] = TCadMojisyu{4.0, 5.0, 0.5, 6};
    g.A_Col(5, 0);
    g.A_Mbs(7);
    g.A_Font(u"<F>");
    g.A_Mjs(3, 9, 9, 9, 1, 0);
    g.A_Text(12, 1, 2, 3, 4, u"  a b ");
    // The free style has no table entry: here the sizes and colour given to A_Mjs are what the
    // text gets.
    g.A_Mjs(0, 2.5, 2.6, 0.7, 8, 0);
    g.A_Text(9, 1, 2, 0, 1, u"x");
    g.A_Text(-1, 1, 2, 0, 1, u"y");
    ASSERT_EQ(g.EntTextN, 3);

    const TCadEntText& t = g.EntText[0];
    // The text number 12 is out of range and becomes 0, as does -1 in the third text; 9 is kept.
    EXPECT_EQ(t.no, 0);
    EXPECT_EQ(t.cc, 7);
    EXPECT_EQ(t.cn, 3);
    EXPECT_EQ(t.mw, 4.0);
    EXPECT_EQ(t.mh, 5.0);
    EXPECT_EQ(t.md, 0.5);
    EXPECT_EQ(t.att.Col, 6);  // the style's text colour, not the pen colour
    EXPECT_EQ(U8(t.fo), "<F>");
    // Blanks around the text are kept. They matter only for the check that refuses a text made of
    // nothing else.
    EXPECT_EQ(U8(t.st), "  a b ");
    EXPECT_EQ(t.x1, 1);
    EXPECT_EQ(t.y2, 4);

    const TCadEntText& f = g.EntText[1];
    EXPECT_EQ(f.no, 9);
    EXPECT_EQ(f.cn, 0);
    EXPECT_EQ(f.mw, 2.5);
    EXPECT_EQ(f.mh, 2.6);
    EXPECT_EQ(f.md, 0.7);
    EXPECT_EQ(f.att.Col, 8);
    EXPECT_EQ(g.EntText[2].no, 0);
}

// An empty or blank text is replaced by the length of the dimension line, for example sqrt(3 * 3 +
// 4 * 4) = 5; a full-width blank counts as blank. Any other text is stored as given, with its
// outer blanks.
TEST(AppendTest, DimensionRule) {
    struct Case {
        double lx2, ly2;
        const char16_t* m;
        const char* want;
    };
    // clang-format off
    const Case cases[] = {
        {3, 4, u"", "5"},
        {3, 4, u" \u3000", "5"},
        {1, 1, u"", "1.4142135624"},  // rounded to a multiple of 1e-10
        {3, 4, u" 12 ", " 12 "},
    };
    // clang-format on
    for (const Case& c : cases) {
        TJGdata g;
        g.A_Dim(0, 0, c.lx2, c.ly2, 1, 2, 1, 0, c.m);
        ASSERT_EQ(g.EntDimN, 1);
        EXPECT_EQ(U8(g.EntDim[0].txt.st), c.want);
    }

    TJGdata g;
    g.Mojisyu[2] = TCadMojisyu{4.0, 5.0, 0.5, 6};
    g.A_Col(5, 0);
    g.A_Ltp(3, 0);
    g.A_Attr(1);
    g.A_Mbs(4);
    g.A_Font(u"<F>");
    g.A_Mjs(2, 0, 0, 0, 1, 0);
    // The first four numbers are the ends of the dimension line, the next four the two points of
    // its text.
    g.A_Dim(1, 2, 3, 4, 5, 6, 7, 8, u"d");
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, kEntDim);
    const TCadEntDim& d = g.EntDim[0];
    // The dimension and its line take the pen colour 5. A_Mjs was called in between, so this also
    // shows that setting a style leaves the pen colour alone.
    EXPECT_TRUE(SameAttr(d.att, Attr(0, 0, 0, 5, 3, 0, 1)));
    EXPECT_TRUE(SameAttr(d.lin.att, d.att));
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.x1, 1);
    EXPECT_EQ(d.lin.y2, 4);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cn, 2);
    EXPECT_EQ(d.txt.cc, 4);
    EXPECT_EQ(d.txt.mw, 4.0);
    // The text part copies the current attributes, line type 3 included, and replaces only the
    // colour with that of style 2.
    EXPECT_EQ(d.txt.att.Col, 6);
    EXPECT_EQ(d.txt.att.Ltp, 3);
    EXPECT_EQ(d.txt.x1, 5);
    EXPECT_EQ(d.txt.y2, 8);
    EXPECT_EQ(U8(d.txt.fo), "<F>");
    EXPECT_EQ(g.EntLineN, 0);  // the dimension line is part of the dimension
}

// The arrays are sized in blocks of 1000, so size() is the capacity in use and EntCircN the real
// count. Loops over entities must stop at the counter: after 1001 circles, 999 slots are spare.
TEST(AppendTest, GrowthInStepsOfAThousand) {
    TJGdata g;
    for (int k = 0; k < 1000; ++k) g.A_Circle(k, 0, 1);
    EXPECT_EQ(g.EntCirc.size(), 1000u);
    EXPECT_EQ(g.EntNo.size(), 1000u);
    g.A_Circle(0, 0, 1);
    EXPECT_EQ(g.EntCircN, 1001);
    EXPECT_EQ(g.EntCirc.size(), 2000u);
    EXPECT_EQ(g.EntNo.size(), 2000u);
    EXPECT_EQ(g.EntNo[1000].no, 1000);
    EXPECT_EQ(g.EntCirc[1000].cr, 1);
}

// Every form with an attribute record stores the record whole in place of the
// current attributes; the other fields stay as the plain form sets them.
TEST(AppendTest, AttrFormsStoreTheRecord) {
    // All seven values differ from the current ones set in the loop, so a single field taken from
    // the context instead of the record fails the comparison.
    const TCadEntAttr at = Attr(11, 12, 13, 14, 15, 16, 4);
    // clang-format off
    const std::function<void(TJGdata&)> adds[] = {
        [&](TJGdata& g) { g.A_Line(at, 0, 0, 1, 0); },
        [&](TJGdata& g) { g.A_Ten(at, 0, 0); },
        [&](TJGdata& g) { g.A_Mark(at, 0, 0, 1, 0, 1); },
        [&](TJGdata& g) { g.A_Circle(at, 0, 0, 1); },
        [&](TJGdata& g) { g.A_Arc(at, 0, 0, 1, 0, 90, 1, 0); },
        [&](TJGdata& g) { g.A_Text(at, 0, 0, 0, 1, 0, u"t"); },
        [&](TJGdata& g) { g.A_Solid2(at, 0, 0, 1, 0); },
        [&](TJGdata& g) { g.A_Solid3(at, 0, 0, 1, 0, 0, 1); },
        [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
        [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1); },  // reduced to 3 points
        [&](TJGdata& g) { g.A_SolidC(at, 0, 0, 1, 1, 0, 0, 90, 0); },
        [&](TJGdata& g) { g.A_SolidD(at, 0, 0, 1, 1, 0, 0, 90, 0); },
        [&](TJGdata& g) { g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 1); },
        [&](TJGdata& g) { g.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, 1); },
    };
    // clang-format on
    for (std::size_t k = 0; k < std::size(adds); ++k) {
        // Pen, point, solid and text style colours are set to other values than the record's 14,
        // because each is a source some plain form would use.
        TJGdata g;
        g.A_Col(3, 0);
        g.A_PCol(2, 0);
        g.A_SCol(255);
        g.A_Mjs(3, 0, 0, 0, 1, 0);
        adds[k](g);
        ASSERT_EQ(g.EntN, 1) << k;
        EXPECT_TRUE(SameAttr(AttOf(g, 0), at)) << k;
    }

    // Solids keep the current solid colour; the reduced four-point solid is a
    // three-point one.
    TJGdata g;
    g.A_SCol(255);
    g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1);
    ASSERT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntSld4N, 0);
    EXPECT_EQ(g.EntSld3[0].Color, 255);
    EXPECT_TRUE(SameAttr(g.EntSld3[0].att, at));

    // A rejected call leaves the previous element alone.
    g.A_Solid3(Attr(1, 1, 1, 1, 1, 1, 1), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(g.EntSld3N, 1);
    EXPECT_TRUE(SameAttr(g.EntSld3[0].att, at));
}

TEST(AppendTest, DimensionWithAttrRecordKeepsTheStyleColour) {
    // The text of a dimension is the one part that does not take the record whole: with a numbered
    // style its colour comes from the style table, 7 in place of 14.
    const TCadEntAttr at = Attr(1, 2, 3, 14, 5, 6, 0);
    TJGdata g;
    g.Mojisyu[3].C = 7;
    g.A_Mjs(3, 0, 0, 0, 1, 0);
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"x");
    // The colour 9 passed for the free style is not used for the second dimension.
    g.A_Mjs(0, 2, 2, 0, 9, 0);
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"x");
    ASSERT_EQ(g.EntDimN, 2);
    const TCadEntDim& d = g.EntDim[0];
    EXPECT_TRUE(SameAttr(d.att, at));
    EXPECT_TRUE(SameAttr(d.lin.att, at));
    TCadEntAttr txt = at;
    txt.Col = 7;
    EXPECT_TRUE(SameAttr(d.txt.att, txt));
    // The free style has no colour of its own: the record's colour stays.
    EXPECT_TRUE(SameAttr(g.EntDim[1].txt.att, at));

    // A_Text with a record does not do this.
    g.A_Mjs(3, 0, 0, 0, 1, 0);
    g.A_Text(at, 0, 0, 0, 1, 0, u"t");
    EXPECT_EQ(g.EntText[0].att.Col, 14);
}

// The record and the text may be fields of the store that the append moves
// when it crosses the 1000 boundary.
TEST(AppendTest, RecordTakenFromTheStoreSurvivesGrowth) {
    // The setup fills three stores to exactly 1000 entries, so the next append to each has to grow
    // its array. The arguments are references into that array, and moving it would leave them
    // dangling; the adders must copy what they need before they grow it.
    TJGdata g;
    for (int k = 0; k < 1000; ++k) {
        P::w_IPNo(g) = k;
        // Values 0 to 7 pass A_Attr unchanged, so each entity's Attr can be worked out from its
        // position: entry 9 has 9 & 7 = 1.
        g.A_Attr(k & 7);
        g.A_Line(k, 0, k, 1);
        g.A_Text(0, 0, 0, 1, 0, u"text " + IntStr(k));
        // k + 1 keeps the first line from having zero length, which would be refused. The empty
        // text becomes the length, so entry 9 reads "10".
        g.A_Dim(0, 0, k + 1, 0, 0, 0, 1, 0, u"");
    }
    ASSERT_EQ(g.EntLine.size(), 1000u);
    // Copied by value: a reference to entry 5 would itself dangle once the array has moved.
    const TCadEntAttr want = g.EntLine[5].att;
    g.A_Line(g.EntLine[5].att, 0, 0, 2, 2);
    ASSERT_EQ(g.EntLineN, 1001);
    EXPECT_TRUE(SameAttr(g.EntLine[1000].att, want));

    g.A_Text(g.EntText[7].att, 0, 0, 0, 1, 0, g.EntText[7].st);
    ASSERT_EQ(g.EntTextN, 1001);
    EXPECT_EQ(g.EntText[1000].att.IPNo, 7);
    EXPECT_EQ(U8(g.EntText[1000].st), "text 7");

    // Two arguments come from the same entity here, one of them a string inside its text part;
    // both have to survive the growth.
    g.A_Dim(g.EntDim[9].att, 0, 0, 1, 0, 0, 0, 1, 0, g.EntDim[9].txt.st);
    ASSERT_EQ(g.EntDimN, 1001);
    EXPECT_EQ(g.EntDim[1000].att.IPNo, 9);
    EXPECT_EQ(g.EntDim[1000].lin.att.Attr, 1);
    EXPECT_EQ(U8(g.EntDim[1000].txt.st), "10");
}
