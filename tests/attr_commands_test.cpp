// Attribute output commands: the records written and the change tracking.
// Every row starts from a fresh context right after S_Init.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"

namespace {
using P = TJGdataInternals;
using Lines = std::vector<std::string>;

// One case: a label for the failure message, the calls to make, and the exact records expected.
// The comparison takes in the whole queue, so a superfluous record fails the row just as a lost
// one does, and an empty list means that nothing may be written.
struct Row {
    const char* what;
    std::function<void(TJGdata&)> calls;
    Lines lines;
};

// Runs the calls on a context of its own, so tracking from one row can't silence a record in the
// next. S_Init itself queues nothing, which is why the expected lists begin with the first call's
// record. Lines are turned into UTF-8 so that a mismatch prints readably.
Lines Written(const std::function<void(TJGdata&)>& calls) {
    TJGdata g;
    g.S_Init();
    calls(g);
    Lines out;
    for (const auto& l : QueuedLines(g)) out.push_back(U8(l));
    return out;
}

class AttrCommands : public ::testing::Test {
protected:
    // Expected records such as "cn0 2.5 2.5 0 1" contain a decimal point, so the separator is
    // pinned for the test and the override is reset to 0 afterwards.
    void SetUp() override { leadernote::platform::OverrideDecimalSeparator(u'.'); }
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }
    // EXPECT_EQ lets the remaining rows run after a mismatch; the label tells which row failed.
    static void Check(const std::vector<Row>& rows) {
        for (const auto& r : rows) EXPECT_EQ(Written(r.calls), r.lines) << r.what;
    }
};

// The font that a new context already tracks. The font test sends it first to show that the first
// record goes out even when the name equals the tracked one.
const std::u16string kGothic = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// Numbers go out as upper-case hex, negatives as their 32-bit pattern: -16 becomes FFFFFFF0. The
// first call after S_Init is written even for the tracked default 0, and after that only changes
// are. A written lg also forces the next ly, so layer 3 is sent again after a group change; an lg
// that was suppressed as a repeat leaves the layer tracking alone.
TEST_F(AttrCommands, LayerGroupAndLayer) {
    // clang-format off
    Check({
        {"first lg forced", [](TJGdata& g) { g.S_LGrp(0); g.S_LGrp(0); }, {"lg0"}},
        {"hex digits", [](TJGdata& g) { g.S_LGrp(10); g.S_Lay(15); }, {"lgA", "lyF"}},
        {"beyond one digit", [](TJGdata& g) { g.S_LGrp(16); g.S_Lay(255); }, {"lg10", "lyFF"}},
        {"negative", [](TJGdata& g) { g.S_LGrp(-1); g.S_Lay(-16); }, {"lgFFFFFFFF", "lyFFFFFFF0"}},
        {"first ly forced", [](TJGdata& g) { g.S_Lay(0); g.S_Lay(0); }, {"ly0"}},
        {"lg re-arms ly", [](TJGdata& g) { g.S_Lay(3); g.S_LGrp(1); g.S_Lay(3); g.S_Lay(3); },
         {"ly3", "lg1", "ly3"}},
        {"new group re-arms ly",
         [](TJGdata& g) { g.S_LGrp(1); g.S_Lay(3); g.S_LGrp(2); g.S_Lay(3); },
         {"lg1", "ly3", "lg2", "ly3"}},
        {"silent lg does not", [](TJGdata& g) { g.S_LGrp(1); g.S_Lay(3); g.S_LGrp(1); g.S_Lay(3); },
         {"lg1", "ly3"}},
    });
    // clang-format on
}

// The second argument 1 marks an own number, which is mapped before it is compared and written; 0
// passes the number through. Tracking holds the mapped value, so S_PCol(12, 1) writes pn103 and
// S_PCol(103, 0) is then a repeat. An own number of 0 or less takes CurCol or CurLtp, while a host
// 0 stays 0. Mapped numbers that would overflow stop at 2147483647, so neighbouring inputs at the
// top count as repeats.
TEST_F(AttrCommands, LineColourTypeAndPointColour) {
    // clang-format off
    Check({
        {"own colour 12", [](TJGdata& g) { g.S_Col(12, 1); g.S_Col(12, 1); }, {"lc103"}},
        {"own colours 9, 25", [](TJGdata& g) { g.S_Col(9, 1); g.S_Col(25, 1); }, {"lc9", "lc116"}},
        {"own 0 is CurCol", [](TJGdata& g) { g.CurCol = 7; g.S_Col(0, 1); g.S_Col(-3, 1); }, {"lc7"}},
        {"host 0", [](TJGdata& g) { g.S_Col(0, 0); }, {"lc0"}},
        {"host 10 bare", [](TJGdata& g) { g.S_Col(10, 0); }, {"lc10"}},
        {"first lc forced", [](TJGdata& g) { g.S_Col(1, 0); g.S_Col(1, 0); g.S_Col(5, 1); g.S_Col(5, 0); },
         {"lc1", "lc5"}},
        {"line types", [](TJGdata& g) { g.S_Ltp(10, 1); g.S_Ltp(18, 1); g.S_Ltp(19, 1); g.S_Ltp(20, 1); },
         {"lt11", "lt19", "lt31", "lt32"}},
        {"line type repeat", [](TJGdata& g) { g.S_Ltp(9, 1); g.S_Ltp(9, 0); g.S_Ltp(10, 0); },
         {"lt9", "lt10"}},
        {"own type 0 is CurLtp", [](TJGdata& g) { g.CurLtp = 5; g.S_Ltp(0, 1); }, {"lt5"}},
        {"point colour", [](TJGdata& g) { g.S_PCol(12, 1); g.S_PCol(103, 0); g.S_PCol(0, 0); },
         {"pn103", "pn0"}},
        {"first pn forced", [](TJGdata& g) { g.CurCol = 1; g.S_PCol(0, 1); g.S_PCol(1, 0); }, {"pn1"}},
        {"own colours at the top",
         [](TJGdata& g) { g.S_Col(2147483556, 1); g.S_Col(2147483557, 1); g.S_Col(2147483647, 1); },
         {"lc2147483647"}},
        {"own line types at the top", [](TJGdata& g) { g.S_Ltp(2147483635, 1); g.S_Ltp(2147483636, 1); },
         {"lt2147483647"}},
        {"own point colour at the top", [](TJGdata& g) { g.S_PCol(2147483647, 1); }, {"pn2147483647"}},
    });
    // clang-format on
}

// Valid widths are 0 to 30000 and -1 stands for CurWid, which is range-checked too: 40000 gives
// lw0. In the bounds row 30001 turns into 0 and is written, -2 also turns into 0 and is therefore
// a repeat, and 7 is written again.
TEST_F(AttrCommands, Width) {
    // Wraps a row's calls so that WidF is on, because S_Wid writes nothing while it is off.
    auto wid = [](std::function<void(TJGdata&)> f) {
        // The callable is captured by value: the returned lambda runs long after wid's parameter
        // is gone.
        return [f](TJGdata& g) {
            // Set before f, since S_Wid looks at the flag on each call.
            g.WidF = true;
            f(g);
        };
    };
    // clang-format off
    Check({
        {"no width record from host", [](TJGdata& g) { g.S_Wid(5); g.S_Wid(0); }, {}},
        {"first lw forced", wid([](TJGdata& g) { g.S_Wid(0); g.S_Wid(0); }), {"lw0"}},
        {"-1 is CurWid", wid([](TJGdata& g) { g.CurWid = 3; g.S_Wid(-1); g.S_Wid(3); }), {"lw3"}},
        {"CurWid out of range", wid([](TJGdata& g) { g.CurWid = 40000; g.S_Wid(-1); }), {"lw0"}},
        {"bounds", wid([](TJGdata& g) { g.S_Wid(30000); g.S_Wid(30001); g.S_Wid(-2); g.S_Wid(7); }),
         {"lw30000", "lw0", "lw7"}},
    });
    // clang-format on
}

// A width that can't be written must not be tracked either. If S_Wid(12) had updated the value or
// cleared the first-record flag, later suppression would rest on a record the host never received.
TEST_F(AttrCommands, WidthWithoutHostRecordChangesNothing) {
    TJGdata g;
    g.S_Init();
    g.S_Wid(12);
    EXPECT_EQ(P::w_Wid(g), 0);
    EXPECT_TRUE(P::w_FlgWid(g));
    g.WidF = true;
    g.S_Wid(0);  // still the first record: forced
    // at() throws when nothing was queued, so a suppressed record fails the test instead of
    // reading past the end.
    EXPECT_EQ(U8(QueuedLines(g).at(0)), "lw0");
}

// Styles 1 to 10 write only their number and ignore the other values. Style 0 writes width,
// height, spacing and colour, and a change in one of them, or in the style number, is enough for a
// new record. Other numbers fall back to CurMjs. The last argument 1 maps the colour as for lines,
// so 12 becomes 103.
TEST_F(AttrCommands, TextStyle) {
    // The smallest double above 2.5. It prints as 2.5 too, so the two identical records in that
    // row prove that the raw values are compared, not their text or a rounded form.
    const double next25 = std::nextafter(2.5, 3.0);
    // clang-format off
    Check({
        {"numbered style", [](TJGdata& g) { g.S_Mjs(3, 9, 9, 9, 9, 0); g.S_Mjs(3, 1, 1, 1, 1, 1); }, {"cn3"}},
        {"style 10", [](TJGdata& g) { g.S_Mjs(10, 0, 0, 0, 0, 0); }, {"cn10"}},
        {"free style",
         [](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); },
         {"cn0 2.5 2.5 0 1"}},
        {"free style forced at defaults", [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 1, 0); }, {"cn0 2 2 0 1"}},
        {"colour only",
         [](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); g.S_Mjs(0, 2.5, 2.5, 0, 2, 0); },
         {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0 2"}},
        {"spacing only",
         [](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); g.S_Mjs(0, 2.5, 2.5, 0.25, 1, 0); },
         {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0.25 1"}},
        {"exact comparison",
         [next25](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0, 1, 0); g.S_Mjs(0, next25, 2.5, 0, 1, 0); },
         {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0 1"}},
        {"own colour mapped", [](TJGdata& g) { g.S_Mjs(0, 3, 4, 0.5, 12, 1); }, {"cn0 3 4 0.5 103"}},
        {"own colour at the top", [](TJGdata& g) { g.S_Mjs(0, 3, 4, 0.5, 2147483557, 1); },
         {"cn0 3 4 0.5 2147483647"}},
        {"numbered then free then numbered",
         [](TJGdata& g) { g.S_Mjs(0, 3, 3, 0, 1, 0); g.S_Mjs(5, 0, 0, 0, 0, 0); g.S_Mjs(0, 3, 3, 0, 1, 0);
                          // Going back to style 5 is written again because tracking holds only the
                          // latest style, not the ones sent earlier.
                          g.S_Mjs(5, 0, 0, 0, 0, 0); },
         {"cn0 3 3 0 1", "cn5", "cn0 3 3 0 1", "cn5"}},
        {"out of range is CurMjs", [](TJGdata& g) { g.CurMjs = 4; g.S_Mjs(11, 0, 0, 0, 0, 0); g.S_Mjs(-1, 0, 0, 0, 0, 0); },
         {"cn4"}},
        {"CurMjs 0 takes the host's free style unmapped",
         [](TJGdata& g) {
             // With CurMjs 0 the four CurMjs values replace the call's own arguments. Colour 12
             // stays 12 although the call passes 1 as its last argument, because the host's value
             // needs no mapping.
             g.CurMjs = 0; g.CurMjsW = 3.5; g.CurMjsH = 4; g.CurMjsD = 0.5; g.CurMjsC = 12;
             g.S_Mjs(11, 1, 1, 1, 12, 1);
         },
         {"cn0 3.5 4 0.5 12"}},
    });
    // clang-format on
}

// The 9s passed along with style 3 must not reach the tracked free values, which still hold the
// defaults 2 and 1. Otherwise a later free style would be compared with values that were never
// sent.
TEST_F(AttrCommands, NumberedStyleKeepsFreeValues) {
    TJGdata g;
    g.S_Init();
    g.S_Mjs(3, 9, 9, 9, 9, 0);
    EXPECT_EQ(P::w_MjsW(g), 2.0);
    EXPECT_EQ(P::w_MjsC(g), 1);
    g.S_Mjs(0, 2, 2, 0, 1, 0);  // style changed: written although the free values match
    // The two records are cn3 and the free style; a comparison of the free values alone would have
    // dropped the second.
    EXPECT_EQ(QueuedLines(g).size(), 2u);
}

// Base points run from 0 to 8 and anything else becomes 0 before the comparison. So 9 gives the
// forced cc0, and the 0 and -1 after it are repeats.
TEST_F(AttrCommands, BasePoint) {
    // clang-format off
    Check({
        {"out of range is 0", [](TJGdata& g) { g.S_Mbs(9); g.S_Mbs(0); g.S_Mbs(-1); }, {"cc0"}},
        {"in range", [](TJGdata& g) { g.S_Mbs(8); g.S_Mbs(4); g.S_Mbs(4); }, {"cc8", "cc4"}},
    });
    // clang-format on
}

// Names are compared exactly, case included. Both "<>" and an empty name are replaced by CurFont
// before the comparison, so naming <X> outright afterwards writes nothing. With CurFont empty as
// well, the record goes out once without a name.
TEST_F(AttrCommands, Font) {
    // clang-format off
    Check({
        {"name", [](TJGdata& g) { g.S_Font(u"<ＭＳ 明朝>"); g.S_Font(u"<ＭＳ 明朝>"); }, {"cn\"$<ＭＳ 明朝>"}},
        {"first forced at default", [](TJGdata& g) { g.S_Font(kGothic); g.S_Font(kGothic); },
         {"cn\"$<ＭＳ ゴシック>"}},
        {"case-sensitive", [](TJGdata& g) { g.S_Font(u"<a>"); g.S_Font(u"<A>"); }, {"cn\"$<a>", "cn\"$<A>"}},
        {"<> and empty use CurFont",
         [](TJGdata& g) { g.CurFont = u"<X>"; g.S_Font(u"<>"); g.S_Font(u""); g.S_Font(u"<X>"); },
         {"cn\"$<X>"}},
        {"no CurFont either", [](TJGdata& g) { g.S_Font(u""); g.S_Font(u"<>"); }, {"cn\"$"}},
    });
    // clang-format on
}

// S_SCol takes 0 to 16777215, else 0, and makes 10 the line colour; it writes again once another
// line colour came between. S_SColRGB packs red + 256 * green + 65536 * blue, so 255, 128, 0 gives
// 255 + 32768 = 33023, and a component outside 0 to 255 counts as 0. It neither checks nor changes
// the tracked line colour. A line colour record also clears the solid colour's first-record flag,
// so a following value equal to the tracked one is not written.
TEST_F(AttrCommands, SolidColour) {
    // clang-format off
    Check({
        {"out of range", [](TJGdata& g) { g.S_SCol(-5); g.S_SCol(16777216); }, {"lc10 0"}},
        {"max", [](TJGdata& g) { g.S_SCol(16777215); g.S_SCol(16777215); }, {"lc10 16777215"}},
        {"line colour changed in between",
         [](TJGdata& g) { g.S_SCol(100); g.S_Col(1, 0); g.S_SCol(100); },
         {"lc10 100", "lc1", "lc10 100"}},
        {"S_SCol made 10 the line colour", [](TJGdata& g) { g.S_SCol(100); g.S_Col(10, 0); }, {"lc10 100"}},
        {"lc10 counts for the solid colour", [](TJGdata& g) { g.S_Col(10, 0); g.S_SCol(0); g.S_SCol(7); },
         {"lc10", "lc10 7"}},
        {"other line colour", [](TJGdata& g) { g.S_Col(3, 0); g.S_SCol(0); }, {"lc3", "lc10 0"}},
        {"rgb", [](TJGdata& g) { g.S_SColRGB(255, 128, 0); g.S_SColRGB(255, 128, 0); }, {"lc10 33023"}},
        {"rgb components", [](TJGdata& g) { g.S_SColRGB(300, 0, 0); g.S_SColRGB(-1, 256, 1); },
         {"lc10 0", "lc10 65536"}},
        {"lc clears the rgb flag", [](TJGdata& g) { g.S_Col(1, 0); g.S_SColRGB(0, 0, 0); g.S_SColRGB(0, 0, 1); },
         {"lc1", "lc10 65536"}},
        {"rgb ignores the line colour",
         [](TJGdata& g) { g.S_SColRGB(1, 2, 3); g.S_Col(1, 0); g.S_SColRGB(1, 2, 3); g.S_Col(1, 0); },
         {"lc10 197121", "lc1"}},
        {"rgb leaves the line colour",
         [](TJGdata& g) { g.S_Col(1, 0); g.S_SColRGB(5, 0, 0); g.S_Col(1, 0); g.S_Col(10, 0); },
         {"lc1", "lc10 5", "lc10"}},
    });
    // clang-format on
}

TEST_F(AttrCommands, BareTenLeavesSolidColour) {
    TJGdata g;
    g.S_Init();
    g.S_SCol(500);
    // Needed because S_SCol already made 10 the line colour: without a different colour here, the
    // next call would be a repeat and the test would prove nothing.
    g.S_Col(3, 0);
    g.S_Col(10, 0);
    EXPECT_EQ(P::w_SlCol(g), 500);
}

// Bits 1, 2 and 4 give z1, z2 and z3; bit 8 gives z4 unless bit 16 asks for z5, so 24 writes z5
// alone. Higher bits are ignored and 0 writes nothing: in the row with 8 | 64 the z4 comes from
// the 8. The five-argument forms follow the same rule, with nonzero integers as true. Neither
// attributes nor areas are tracked, so repeats are written again.
TEST_F(AttrCommands, AttributeFlagsAndArea) {
    // clang-format off
    Check({
        {"bits 8+16", [](TJGdata& g) { g.S_Attr(24); }, {"z5"}},
        {"all bits", [](TJGdata& g) { g.S_Attr(31); }, {"z1", "z2", "z3", "z5"}},
        {"other bits", [](TJGdata& g) { g.S_Attr(0); g.S_Attr(8 | 64); g.S_Attr(-1); }, {"z4", "z1", "z2", "z3", "z5"}},
        {"untracked", [](TJGdata& g) { g.S_Attr(4); g.S_Attr(4); }, {"z3", "z3"}},
        {"booleans", [](TJGdata& g) { g.S_Attr(true, false, true, true, false); g.S_Attr(false, true, false, true, true); },
         {"z1", "z3", "z4", "z2", "z5"}},
        {"integers", [](TJGdata& g) { g.S_Attr(5, 0, -1, 2, 0); g.S_Attr(0, 0, 0, 1, 7); }, {"z1", "z3", "z4", "z5"}},
        {"area default", [](TJGdata& g) { g.S_Area(); g.S_Area(); }, {"hn 0 0 0 0", "hn 0 0 0 0"}},
        {"area", [](TJGdata& g) { g.AreaX1 = -1.5; g.AreaY1 = 2; g.AreaX2 = 1189; g.AreaY2 = 1e-5; g.S_Area(); },
         {"hn -1.5 2 1189 1E-5"}},
    });
    // clang-format on
}

// Running the same setters twice writes one set of records; S_Init in between sets the
// first-record flags again, so the second set is written in full.
TEST_F(AttrCommands, InitAgainForcesEveryRecord) {
    auto all = [](TJGdata& g) {
        g.S_LGrp(1);
        g.S_Lay(2);
        g.S_Col(3, 0);
        g.S_Ltp(4, 0);
        // Leaves no record in the expected list because WidF is off.
        g.S_Wid(5);
        g.S_Mjs(6, 0, 0, 0, 0, 0);
        g.S_Mbs(7);
        g.S_Font(u"<F>");
        g.S_PCol(8, 0);
        // S_SCol would not do here: it makes 10 the line colour, so S_Col(3, 0) in the second
        // round would count as a change and be written.
        g.S_SColRGB(9, 0, 0);
    };
    const Lines once = {"lg1", "ly2", "lc3", "lt4", "cn6", "cc7", "cn\"$<F>", "pn8", "lc10 9"};
    Lines twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Written([&](TJGdata& g) {
                  all(g);
                  all(g);
              }),
              once);
    // The expected list holds both rounds, so S_Init must also leave the lines already queued in
    // place.
    EXPECT_EQ(Written([&](TJGdata& g) {
                  all(g);
                  g.S_Init();
                  all(g);
              }),
              twice);
}

// Calls the mapping functions directly, which covers the edges without the tracking that hides
// repeats.
TEST_F(AttrCommands, Mappings) {
    TJGdata g;
    // CurCol and CurLtp are set away from their default 1, so the results for 0 and negative
    // inputs can only come from these fields.
    g.CurCol = 6;
    g.CurLtp = 4;
    // Numbers beyond the Integer range stay at its top (2147483647).
    const std::pair<int, int> cols[] = {{-5, 6},
                                        {0, 6},
                                        {1, 1},
                                        {9, 9},
                                        {10, 101},
                                        {11, 102},
                                        {25, 116},
                                        {2147483556, 2147483647},
                                        {2147483557, 2147483647},
                                        {2147483647, 2147483647}};
    // Own colours 1 to 9 stay as they are and from 10 on 91 is added: 10 becomes 101, 25 becomes
    // 116. 2147483556 is the last input whose sum still fits.
    for (auto [in, out] : cols) EXPECT_EQ(P::PenColNo(g, in), out) << in;
    // Types 10 to 18 move up by 1 and from 19 on by 12, so 18 gives 19 and 19 gives 31. The last
    // input that fits is 2147483635.
    const std::pair<int, int> ltps[] = {{-1, 4},
                                        {0, 4},
                                        {1, 1},
                                        {9, 9},
                                        {10, 11},
                                        {18, 19},
                                        {19, 31},
                                        {20, 32},
                                        {2147483635, 2147483647},
                                        {2147483636, 2147483647},
                                        {2147483647, 2147483647}};
    for (auto [in, out] : ltps) EXPECT_EQ(P::LtpNo(g, in), out) << in;
}

// Control characters would split a record into several host lines: they are
// dropped when the record is written, and the font is tracked as written.
TEST_F(AttrCommands, ControlCharactersDroppedFromFontAndComment) {
    // clang-format off
    Check({
        {"font", [](TJGdata& g) { g.S_Font(u"<A\tB>"); g.S_Font(u"<AB>"); g.S_Font(u"<A\r\nB>"); }, {"cn\"$<AB>"}},
        {"font of controls only is no name", [](TJGdata& g) { g.CurFont = u"<X>"; g.S_Font(u"\r\n"); }, {"cn\"$<X>"}},
        {"CurFont", [](TJGdata& g) { g.CurFont = u"<X\n>"; g.S_Font(u""); g.S_Font(u"<X>"); }, {"cn\"$<X>"}},
        {"comment", [](TJGdata& g) { g.S_Comment(u"a\r\nlc5\tb"); g.S_Comment(u""); }, {"h#alc5b", "h#"}},
    });
    // clang-format on
    TJGdata g;
    g.S_Init();
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x01B"
    // would be one character, not a control character and a B.
    g.S_Font(
        u"<A\x01"
        u"B>");
    // Tracking the raw name instead would make a later <AB> look like a change and write the same
    // record twice.
    EXPECT_EQ(P::w_Font(g), u"<AB>");
}
}  // namespace
