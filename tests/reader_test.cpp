// Reading the host's exchange file: the tokeniser, the record table in its
// order, the reading state, the encodings, and the sample drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ContextInternals.h"
#include "PlatformInternal.h"
#include "TestSupport.h"

namespace {
using P = TJGdataInternals;
namespace fs = std::filesystem;

// TEST_DATA_DIR must be a string macro set by the build; the name is appended under its reader
// folder. The result is UTF-16 because OpenTempFile takes its path in that form.
std::u16string DataFile(const std::string& name) {
    return U16(std::string(TEST_DATA_DIR) + "/reader/" + name);
}
// The samples are found by climbing two levels from the test data folder, so moving either folder
// breaks SampleDrawing even though DataFile still works.
std::u16string SampleFile(const std::string& name) {
    return U16(std::string(TEST_DATA_DIR) + "/../../samples/" + name);
}
// Probes the conversion itself instead of asking for a code page number: only when あ comes out as
// the bytes 82 A0 can the cp932 files be read as meant. The tests that need such files ask this
// first.
bool AnsiIsCp932() { return leadernote::platform::Utf16ToAnsi(u"あ") == "\x82\xA0"; }

// Bypasses file reading and decoding: each line goes straight to the parser. The reading state
// stays in the context, so a second Feed on the same context goes on where the first stopped,
// which the Dimensions test relies on.
void Feed(TJGdata& g, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) g.ParseTempLine(U16(l));
}

// Entities of each kind: lines, circles, arcs, texts, points, marks, dims,
// blocks, 2-, 3-, 4-point solids, sc, se, so, sg.
std::vector<int> Counts(const TJGdata& g) {
    // The order is fixed, since the tests compare against plain lists of 15 numbers. A new kind
    // must be added here and in each of those lists.
    return {g.EntLineN, g.EntCircN, g.EntArcN,  g.EntTextN, g.EntPntN,  g.EntMarkN, g.EntDimN, g.EntBlkN,
            g.EntSld2N, g.EntSld3N, g.EntSld4N, g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN};
}
// Folds the order table into one number per entity: the kind times 1000 plus the index in that
// kind's own array. The second line gives 1 * 1000 + 1 = 1001 and the first circle 2000, so one
// comparison checks order, kinds and indices together.
std::vector<int> Kinds(const TJGdata& g) {
    std::vector<int> k;
    for (int i = 0; i < g.EntN; ++i) k.push_back(g.EntNo[i].yn * 1000 + g.EntNo[i].no);
    return k;
}
// IPNo, LGrp, Lay, Col, Ltp, Wid, Attr
std::vector<int> Att(const TCadEntAttr& a) { return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}; }
// The vectors built here are compared exactly, with no tolerance, so a coordinate must be parsed
// to the very double that the compiler makes of the literal.
std::vector<double> LineXY(const TCadEntLine& l) { return {l.x1, l.y1, l.x2, l.y2}; }

// ---------------------------------------------------------------------------

TEST(Reader, WorkedExample) {
    // One file drives all the checks below. The Cur fields hold what the first record of a sort
    // set, while the w_ values hold what the latest one set, so the two may differ, as the colour
    // does here with 3 against 5.
    TJGdata g;
    g.OpenTempFile(DataFile("worked_example.txt"));
    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(g.Jikukaku, 30.0);
    EXPECT_EQ(P::w_LGrp(g), 2);
    EXPECT_EQ(g.CurLGrp, 2);
    EXPECT_EQ(g.LGrpStat[2], 1);
    EXPECT_EQ(P::w_Lay(g), 5);
    EXPECT_EQ(g.CurLay, 5);
    // Layer states lie in one flat table indexed by group * 16 + layer: group 2, layer 5 gives 2 *
    // 16 + 5 = 37.
    EXPECT_EQ(g.LayStat[37], 2);
    EXPECT_EQ(P::w_Col(g), 5);
    EXPECT_EQ(g.CurCol, 3);
    EXPECT_EQ(P::w_Ltp(g), 1);
    EXPECT_EQ(g.CurLtp, 1);
    EXPECT_EQ(P::w_Wid(g), 0);
    EXPECT_EQ(g.CurWid, 0);
    EXPECT_TRUE(g.WidF);
    EXPECT_EQ(g.CurMjs, 0);
    EXPECT_EQ(std::vector<double>({g.CurMjsW, g.CurMjsH, g.CurMjsD}), std::vector<double>({2.5, 2.5, 0.5}));
    EXPECT_EQ(g.CurMjsC, 4);
    EXPECT_EQ(P::w_Mjs(g), 0);
    EXPECT_EQ(std::vector<double>({P::w_MjsW(g), P::w_MjsH(g), P::w_MjsD(g)}),
              std::vector<double>({2.5, 2.5, 0.5}));
    EXPECT_EQ(P::w_MjsC(g), 4);
    EXPECT_FALSE(P::w_FlgLGrp(g) || P::w_FlgLay(g) || P::w_FlgCol(g) || P::w_FlgLtp(g) || P::w_FlgWid(g) ||
                 P::w_FlgMjs(g));

    // The number in the record is the index in IPoints, so points 1 and 2 fill slots 1 and 2.
    // Slots 0 and 3 are checked further down to show that nothing is shifted or spilled.
    EXPECT_EQ(g.IPointN, 2);
    EXPECT_TRUE(g.IPoints[1].flg);
    EXPECT_EQ(std::vector<double>({g.IPoints[1].x, g.IPoints[1].y}), std::vector<double>({100, 50}));
    EXPECT_EQ(g.IPoints[1].sta, 0);
    EXPECT_TRUE(g.IPoints[2].flg);
    EXPECT_EQ(std::vector<double>({g.IPoints[2].x, g.IPoints[2].y}), std::vector<double>({130, 70}));
    EXPECT_EQ(g.IPoints[2].sta, 2);
    EXPECT_FALSE(g.IPoints[0].flg);
    EXPECT_FALSE(g.IPoints[3].flg);

    ASSERT_EQ(g.EntN, 6);
    // The numbers stand in file order: two lines, a circle, a text, a dimension and a two-point
    // solid. The dimension's own line and text have no entries here, because they live inside the
    // EntDim record.
    EXPECT_EQ(Kinds(g), std::vector<int>({1000, 1001, 2000, 4000, 7000, 9000}));
    EXPECT_EQ(Counts(g), std::vector<int>({2, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}));

    // Both lines carry 1 because they belong to the same polyline; a line outside a polyline
    // carries 0.
    EXPECT_EQ(g.EntLine[0].CrvNo, 1);
    EXPECT_EQ(Att(g.EntLine[0].att), std::vector<int>({0, 2, 5, 3, 1, 0, 0}));
    EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({0, 0, 10, 0}));
    EXPECT_EQ(g.EntLine[1].CrvNo, 1);
    EXPECT_EQ(LineXY(g.EntLine[1]), std::vector<double>({10, 0, 10, 10}));

    const TCadEntCircle& c = g.EntCirc[0];
    EXPECT_EQ(std::vector<double>({c.cx, c.cy, c.cr}), std::vector<double>({0, 0, 5}));
    // The last value is the mark set by a z record before the circle. The entity uses it up, which
    // is why the reading state is back at 0 in the next check.
    EXPECT_EQ(Att(c.att), std::vector<int>({0, 2, 5, 5, 1, 0, 1}));
    EXPECT_EQ(P::w_Attr(g), 0);

    const TCadEntText& t = g.EntText[0];
    EXPECT_EQ(std::vector<int>({t.no, t.cc, t.cn}), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(std::vector<double>({t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2}),
              std::vector<double>({2.5, 2.5, 0.5, 1, 2, 1, 0}));
    // The text's colour is 4, the fourth value of the free text size, and not the drawing colour 5
    // that the circle before it took.
    EXPECT_EQ(Att(t.att), std::vector<int>({0, 2, 5, 4, 1, 0, 0}));
    EXPECT_EQ(U8(t.fo), "<ＭＳ ゴシック>");
    EXPECT_EQ(U8(t.st), "AB C");

    const TCadEntDim& d = g.EntDim[0];
    EXPECT_EQ(LineXY(d.lin), std::vector<double>({0, 20, 50, 20}));
    EXPECT_EQ(d.lin.att.Col, 5);
    EXPECT_EQ(d.lin.CrvNo, 0);
    // The number 2 is what a "cs" record gives its text, so the dimension's text is stored as any
    // other "cs" text would be.
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(U8(d.txt.st), "50");
    EXPECT_EQ(std::vector<double>({d.txt.x1, d.txt.y1, d.txt.x2, d.txt.y2}),
              std::vector<double>({25, 21, 1, 0}));
    EXPECT_FALSE(P::w_DimFl(g));

    const TCadEntSld2& s = g.EntSld2[0];
    EXPECT_EQ(std::vector<double>({s.x1, s.y1, s.x2, s.y2}), std::vector<double>({0, 0, 5, 5}));
    EXPECT_EQ(s.Color, 0);
    EXPECT_FALSE(P::w_CrvFl(g));
    EXPECT_EQ(P::w_CrvNo(g), 1);
}

// ---------------------------------------------------------------------------
// Single records on a fresh context.

struct Case {
    // All lines of a case go to the same context in this order, so earlier ones can set up state
    // for the last.
    std::vector<std::string> lines;
    // Runs once, after the last line. An ASSERT that fails inside it leaves only this function, so
    // the remaining cases are still run.
    std::function<void(TJGdata&)> check;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string what;
        // The trace puts each line in brackets, which keeps leading and trailing spaces visible in
        // a failure message; many cases differ in nothing else.
        for (const std::string& l : c.lines) what.append("[").append(l).append("] ");
        SCOPED_TRACE(what);
        // Made anew for each case: the current values are set by the first record of their sort,
        // so a shared context would let one case decide the results of the next.
        TJGdata g;
        Feed(g, c.lines);
        c.check(g);
    }
}

// The key followed by count numbers from "from" on.
std::string Spaced(const char* key, int from, int count) {
    // Spaced("hs", 1, 3) gives "hs 1 2 3". An empty key leaves a leading space, which the long
    // "lgn" case needs: there the number k is also token k, so cutting after token 400 leaves " 2
    // 3" and so on up to 400, which is 399 numbers.
    std::string s = key;
    for (int i = 0; i < count; ++i) s.append(" ").append(std::to_string(from + i));
    return s;
}

// A header record counts only with enough values. Most keys are therefore tried twice, once
// complete and once short, and the short form must leave the defaults in place: text width 3,
// table colour 0.
TEST(Reader, HeaderRecords) {
    RunCases({
        {{"hk 30.5"}, [](TJGdata& g) { EXPECT_EQ(g.Jikukaku, 30.5); }},
        {{"hk"}, [](TJGdata& g) { EXPECT_EQ(g.Jikukaku, 0.0); }},
        {{Spaced("hs", 1, 16)},
         [](TJGdata& g) {
             // The 16 values go to slots 0 to 15 in order. The entity count is checked as well,
             // because a row of numbers must not also be taken as geometry.
             EXPECT_EQ(g.LGrpScale[0], 1.0);
             EXPECT_EQ(g.LGrpScale[15], 16.0);
             EXPECT_EQ(g.EntN, 0);
         }},
        // Too few values: read as a line, "hs" giving 0.
        {{"hs 1 2 3"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntLineN, 1);
             EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({0, 1, 2, 3}));
             EXPECT_EQ(g.LGrpScale[0], 1.0);
         }},
        {{Spaced("hs", 1, 15)}, [](TJGdata& g) { EXPECT_EQ(g.LGrpScale[0], 1.0); }},
        {{"hzs 420 297"},
         [](TJGdata& g) {
             EXPECT_EQ(g.ZumenXsize, 420.0);
             EXPECT_EQ(g.ZumenYsize, 297.0);
         }},
        {{Spaced("hcw", 11, 10), Spaced("hch", 21, 10), Spaced("hcd", 31, 10), Spaced("hcc", 41, 10)},
         [](TJGdata& g) {
             // Text styles count from 1, so ten values fill slots 1 to 10 and the last width is 11
             // + 9 = 20. Each of the four keys sets its own field and leaves the other three
             // alone.
             EXPECT_EQ(g.Mojisyu[1].W, 11.0);
             EXPECT_EQ(g.Mojisyu[10].W, 20.0);
             EXPECT_EQ(g.Mojisyu[1].H, 21.0);
             EXPECT_EQ(g.Mojisyu[10].D, 40.0);
             EXPECT_EQ(g.Mojisyu[1].C, 41);
             EXPECT_EQ(g.Mojisyu[10].C, 50);
         }},
        {{Spaced("hcw", 11, 9)}, [](TJGdata& g) { EXPECT_EQ(g.Mojisyu[1].W, 3.0); }},
        {{"bz"}, [](TJGdata& g) { EXPECT_TRUE(g.Zusun); }},
        {{"hn -1 -2 3 4"},
         [](TJGdata& g) {
             EXPECT_EQ(std::vector<double>({g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY2}),
                       std::vector<double>({-1, -2, 3, 4}));
         }},
        {{Spaced("hrgb", 1, 8)},
         [](TJGdata& g) {
             // Eight values are the least that is accepted, one goes to each slot from 0, and the
             // slots after them keep 0. With seven the whole record is ignored, as the next case
             // shows.
             EXPECT_EQ(g.RGB[0], 1);
             EXPECT_EQ(g.RGB[7], 8);
             EXPECT_EQ(g.RGB[8], 0);
         }},
        {{Spaced("hrgb", 1, 7)}, [](TJGdata& g) { EXPECT_EQ(g.RGB[0], 0); }},
        // More values than the table holds: the surplus is dropped.
        {{Spaced("hrgb", 1, 380)},
         [](TJGdata& g) {
             // 380 values make 381 tokens, still under the limit of 400, so it is the length of
             // the table and not the tokeniser that cuts this record.
             EXPECT_EQ(g.RGB[0], 1);
             EXPECT_EQ(g.RGB[355], 356);
         }},
        // Tokens after the 400th are dropped.
        {{Spaced("hrgb", 1, 450)}, [](TJGdata& g) { EXPECT_EQ(g.RGB[355], 356); }},
        {{Spaced("ci 1 2 3 4 5 6 7", 8, 500)},
         [](TJGdata& g) {
             // Seven values make an arc and those after them are ignored. Even cut at 400 tokens
             // the record has more than enough, so the seventh value still arrives.
             ASSERT_EQ(g.EntArcN, 1);
             EXPECT_EQ(g.EntArc[0].ka, 7.0);
         }},
        {{"file=C:\\my  dir\\図面 1.zmn"},
         [](TJGdata& g) { EXPECT_EQ(U8(g.ZumenFile), "C:\\my  dir\\図面 1.zmn"); }},
        // Keys are case-sensitive: "Hk" is no key, "CI" reads as 0 in a line.
        {{"Hk 30", "CI 1 2 3"},
         [](TJGdata& g) {
             // "Hk 30" has only two tokens and matches nothing. "CI 1 2 3" has four, which is
             // enough for a line, and its first token is no number and so counts as 0.
             EXPECT_EQ(g.Jikukaku, 0.0);
             EXPECT_EQ(Counts(g), std::vector<int>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
    });
}

TEST(Reader, Tokens) {
    RunCases({
        {{"", "   ", "\t \t", " \x01 "},
         [](TJGdata& g) {
             // A line that holds only separators or control characters does nothing at all, and
             // the polyline flag stays down too.
             EXPECT_EQ(g.EntN, 0);
             EXPECT_FALSE(P::w_CrvFl(g));
         }},
        {{"  ci\t 10  \t20   5"},
         [](TJGdata& g) {
             // Leading separators are skipped, and a mixed run of spaces and tabs between two
             // values counts as one. Only a run at the end of the line is different, as the case
             // after the next one shows.
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(g.EntCirc[0].cr, 5.0);
         }},
        {{"ci\t10\t20\t5"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(g.EntCirc[0].cr, 5.0);
         }},
        // A trailing separator makes an empty fifth token.
        {{"ci 10 20 5 "}, [](TJGdata& g) { EXPECT_EQ(g.EntN, 0); }},
        // Control characters are dropped, inside tokens too.
        {{"c\x01i 1\x02 2 3"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(g.EntCirc[0].cx, 1.0);
         }},
        {{"ci 1234\x1F"
          "5678 2 3"},
         [](TJGdata& g) {
             // The record above is split into two literals on purpose: written as one, the escape
             // \x1F would go on to take in the hex digits 5678.
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(g.EntCirc[0].cx, 12345678.0);
         }},
        // A line longer than the token buffer holds at first, then a short one.
        {{std::string(20000, 'x'), "ci 1 2 3"},
         [](TJGdata& g) {
             // The long line is a single token that matches nothing. The short one after it must
             // be read by its own length, with nothing left over from the 20000 characters before.
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(g.EntCirc[0].cr, 3.0);
         }},
        // Texts keep inner and trailing runs of spaces, quotes and "=".
        {{"ch 1 2 1 0 \"a  b \"c\"=d  "},
         [](TJGdata& g) {
             // The quote that starts the fifth token takes the rest of the line as it stands. That
             // first quote is not part of the text, but the later ones are.
             ASSERT_EQ(g.EntTextN, 1);
             EXPECT_EQ(U8(g.EntText[0].st), "a  b \"c\"=d  ");
         }},
        // Tabs are dropped in the text, a surrogate pair and half-width katakana are kept.
        {{"ch 1 2 1 0 \"\xF0\xA0\xAE\xB7野\tｶﾅ"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntTextN, 1);
             EXPECT_EQ(U8(g.EntText[0].st), "\xF0\xA0\xAE\xB7野ｶﾅ");
         }},
        {{"ch 1 2 1 0 \""},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntTextN, 1);
             // The lone quote still counts as the fifth token, so the record is complete and makes
             // a text with no characters. Without it, "ch 1 2 1 0" would make nothing.
             EXPECT_EQ(g.EntText[0].st, u"");
         }},
        // A quote inside a token joins the rest of the line to it, unstored.
        {{"1 2 3 4\"5 6"},
         [](TJGdata& g) {
             // The line still has four tokens, so it makes a line. The fourth, with the quote
             // inside it, is no valid number, and y2 becomes 0.
             ASSERT_EQ(g.EntLineN, 1);
             EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({1, 2, 3, 0}));
         }},
        // "=" is kept and ends the splitting.
        {{"1 2 3 4=5 6", "1 2 =3 4", "1 2 3 =4 5"},
         [](TJGdata& g) {
             // The first record has four tokens, the last being "4=5 6", which is malformed and
             // gives 0. The second has only three, since "=3 4" is one token, and makes nothing.
             // The third again has four, with "=4 5" read as 0.
             ASSERT_EQ(g.EntLineN, 2);
             EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({1, 2, 3, 0}));
             EXPECT_EQ(LineXY(g.EntLine[1]), std::vector<double>({1, 2, 3, 0}));
         }},
        // Numbers: "." only, anything malformed gives 0.
        {{"1e2 -.5 1,5 x"},
         [](TJGdata& g) {
             // An exponent and a missing leading zero are accepted. A decimal comma is not: "1,5"
             // becomes 0, not 1 and not 1.5, whatever the locale of the machine.
             ASSERT_EQ(g.EntLineN, 1);
             EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({100, -0.5, 0, 0}));
         }},
    });
}

TEST(Reader, LayerRecords) {
    RunCases({
        {{"lgA"},
         [](TJGdata& g) {
             // The character after the key is one hexadecimal digit, in either case: A gives 10
             // and f gives 15. Only that one character counts, so "lg10" means group 1.
             EXPECT_EQ(P::w_LGrp(g), 10);
             EXPECT_EQ(g.CurLGrp, 10);
         }},
        {{"lg10"}, [](TJGdata& g) { EXPECT_EQ(P::w_LGrp(g), 1); }},
        {{"lgf"}, [](TJGdata& g) { EXPECT_EQ(P::w_LGrp(g), 15); }},
        {{"lg3", "lgG"},
         [](TJGdata& g) {
             // G is no hexadecimal digit, so the reading group falls back to 0 instead of keeping
             // 3. The current group was settled by the first record and does not move.
             EXPECT_EQ(P::w_LGrp(g), 0);
             EXPECT_EQ(g.CurLGrp, 3);
         }},
        {{"lg3", "lg"}, [](TJGdata& g) { EXPECT_EQ(P::w_LGrp(g), 0); }},
        {{"lg2 7", "lg4"},
         [](TJGdata& g) {
             // A second token stores the state of that group. "lg4" has none, so its state stays
             // 0, but it still becomes the reading group.
             EXPECT_EQ(g.LGrpStat[2], 7);
             EXPECT_EQ(g.LGrpStat[4], 0);
             EXPECT_EQ(g.CurLGrp, 2);
             EXPECT_EQ(P::w_LGrp(g), 4);
         }},
        {{"lgB", "lyC 3", "ly"},
         [](TJGdata& g) {
             // The index is built from the reading group and the layer: B is 11 and C is 12, so 11
             // * 16 + 12 = 188. The group must therefore be read before its layers.
             EXPECT_EQ(g.LayStat[11 * 16 + 12], 3);
             EXPECT_EQ(g.CurLay, 12);
             EXPECT_EQ(P::w_Lay(g), 0);
         }},
        {{"lg3", "lgn基本  図", "ly4", "lyn壁", "lyn"},
         [](TJGdata& g) {
             // A name is put together again from its tokens with one space between them, so the
             // double space shrinks. This differs from quoted text, which keeps its spaces. The
             // bare "lyn" clears the name given just before.
             EXPECT_EQ(U8(g.LGrpName[3]), "基本 図");
             EXPECT_EQ(g.LayName[3 * 16 + 4], u"");
         }},
        {{"lgF", "lyF", "lynA B C"}, [](TJGdata& g) { EXPECT_EQ(U8(g.LayName[255]), "A B C"); }},
        // The name takes tokens 2 to 400; the line's further tokens are dropped.
        {{Spaced("lgn", 2, 401)}, [](TJGdata& g) { EXPECT_EQ(U8(g.LGrpName[0]), Spaced("", 2, 399)); }},
    });
}

// Only the last state counts for entities, while the Cur fields keep the first. Marks add up as
// bits: z1, z3 and z5 give 1 + 4 + 16 = 21, and a repeated z3 changes nothing. "cc" takes one
// digit, so "cc48" gives 4, and "cc9" falls back to 0.
TEST(Reader, AttributeRecords) {
    RunCases({
        {{"lc5", "lc3"},
         [](TJGdata& g) {
             EXPECT_EQ(g.CurCol, 5);
             EXPECT_EQ(P::w_Col(g), 3);
         }},
        {{"lc10 255"},
         [](TJGdata& g) {
             // "lc10" is the one colour record whose second value matters: it sets the colour for
             // solids, which stays until another "lc10" brings a value. The same value after "lc9"
             // is ignored.
             EXPECT_EQ(P::w_Col(g), 10);
             EXPECT_EQ(P::w_SlCol(g), 255);
         }},
        {{"lc10 255", "lc10"}, [](TJGdata& g) { EXPECT_EQ(P::w_SlCol(g), 255); }},
        {{"lc9 255"}, [](TJGdata& g) { EXPECT_EQ(P::w_SlCol(g), 0); }},
        {{"lt2", "lt5"},
         [](TJGdata& g) {
             EXPECT_EQ(g.CurLtp, 2);
             EXPECT_EQ(P::w_Ltp(g), 5);
         }},
        {{"lw"},
         [](TJGdata& g) {
             // WidF tells that a width record was seen at all, which the width alone cannot show,
             // as a bare "lw" means 0.
             EXPECT_TRUE(g.WidF);
             EXPECT_EQ(g.CurWid, 0);
         }},
        {{"lw3", "lw1"},
         [](TJGdata& g) {
             EXPECT_EQ(g.CurWid, 3);
             EXPECT_EQ(P::w_Wid(g), 1);
         }},
        {{"cn5", "cn0 2.5 3 0.5 4"},
         [](TJGdata& g) {
             // The first record is "cn5", so the current style and its size are settled there. The
             // free size that follows changes only the reading state, and CurMjsW keeps its
             // default of 2.
             EXPECT_EQ(g.CurMjs, 5);
             EXPECT_EQ(g.CurMjsW, 2.0);
             EXPECT_EQ(P::w_Mjs(g), 0);
             EXPECT_EQ(std::vector<double>({P::w_MjsW(g), P::w_MjsH(g), P::w_MjsD(g)}),
                       std::vector<double>({2.5, 3, 0.5}));
             EXPECT_EQ(P::w_MjsC(g), 4);
         }},
        // Free size with fewer than four values: the style number only.
        {{"cn0 2.5 3 0.5"},
         [](TJGdata& g) {
             EXPECT_EQ(g.CurMjs, 0);
             EXPECT_EQ(g.CurMjsW, 2.0);
             EXPECT_EQ(P::w_MjsW(g), 2.0);
         }},
        {{"cn-7"}, [](TJGdata& g) { EXPECT_EQ(P::w_Mjs(g), -7); }},
        // A font name with a space, written after a quote; only the first sets CurFont.
        {{"cn\"$<ＭＳ 明朝>", "cn\"$Arial Black"},
         [](TJGdata& g) {
             // The quote is what holds the name together; without it the space would split "Arial
             // Black" into two tokens.
             EXPECT_EQ(U8(g.CurFont), "<ＭＳ 明朝>");
             EXPECT_EQ(U8(P::w_Font(g)), "Arial Black");
         }},
        {{"cc5"}, [](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 5); }},
        {{"cc5", "cc9"}, [](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
        {{"cc5", "cc"}, [](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 0); }},
        {{"cc48"}, [](TJGdata& g) { EXPECT_EQ(P::w_Mbs(g), 4); }},
        {{"z1", "z3", "z3", "z5"}, [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 21); }},
        {{"z6"}, [](TJGdata& g) { EXPECT_EQ(P::w_Attr(g), 0); }},
        {{"pn7", "pt 1 2", "pt 3 4 1 45 2"},
         [](TJGdata& g) {
             // Two values after "pt" make a point and five make a mark. Both take the colour from
             // "pn", not from "lc": in the next case "lc4" leaves the point at colour 1.
             ASSERT_EQ(g.EntPntN, 1);
             EXPECT_EQ(g.EntPnt[0].att.Col, 7);
             ASSERT_EQ(g.EntMarkN, 1);
             const TCadEntMark& m = g.EntMark[0];
             EXPECT_EQ(m.att.Col, 7);
             EXPECT_EQ(std::vector<double>({m.px, m.py, m.bai, m.ang}), std::vector<double>({3, 4, 1, 45}));
             EXPECT_EQ(m.cod, 2);
         }},
        {{"lc4", "pt 1 2"}, [](TJGdata& g) { EXPECT_EQ(g.EntPnt[0].att.Col, 1); }},
        // "z1" and "hhp" apply to the next entity only.
        {{"z1", "0 0 1 0", "0 0 2 0"},
         [](TJGdata& g) {
             EXPECT_EQ(g.EntLine[0].att.Attr, 1);
             EXPECT_EQ(g.EntLine[1].att.Attr, 0);
         }},
        {{"hhp7ln", "0 0 1 0", "ci 0 0 1"},
         [](TJGdata& g) {
             // The digits before the suffix give the number, and the suffix itself is not kept in
             // the entity. The circle after the line gets 0, because the line has used the number
             // up.
             EXPECT_EQ(g.EntLine[0].att.IPNo, 7);
             EXPECT_EQ(g.EntCirc[0].att.IPNo, 0);
         }},
        {{"hhp12ch", "ci 0 0 1"}, [](TJGdata& g) { EXPECT_EQ(g.EntCirc[0].att.IPNo, 12); }},
        {{"hhp5", "ci 0 0 1"}, [](TJGdata& g) { EXPECT_EQ(g.EntCirc[0].att.IPNo, 5); }},
        {{"hhp", "hhp9-", "ci 0 0 1"}, [](TJGdata& g) { EXPECT_EQ(g.EntCirc[0].att.IPNo, 0); }},
    });
}

// The number is what stands before the chosen suffix. In "hp5ln-" the last match in the search
// order is "ln", so the number is 5 and the code 2. In "hp3-ch" it is "ch", which leaves "3-", no
// valid number, so the point is dropped. Numbers from 1 to 99 are accepted.
TEST(Reader, IndicatedPoints) {
    RunCases({
        {{"hp3 5 6"},
         [](TJGdata& g) {
             EXPECT_TRUE(g.IPoints[3].flg);
             EXPECT_EQ(std::vector<double>({g.IPoints[3].x, g.IPoints[3].y}), std::vector<double>({5, 6}));
             EXPECT_EQ(g.IPoints[3].sta, 0);
             EXPECT_EQ(g.IPointN, 1);
         }},
        {{"hp3- 5 6"}, [](TJGdata& g) { EXPECT_EQ(g.IPoints[3].sta, 1); }},
        {{"hp3ln 5 6"}, [](TJGdata& g) { EXPECT_EQ(g.IPoints[3].sta, 2); }},
        {{"hp3ci 5 6"}, [](TJGdata& g) { EXPECT_EQ(g.IPoints[3].sta, 3); }},
        {{"hp3ch 5 6"},
         [](TJGdata& g) {
             EXPECT_EQ(g.IPoints[3].sta, 4);
             EXPECT_EQ(g.IPoints[3].y, 6.0);
         }},
        // The last suffix found in the order -, ln, ci, ch decides code and number.
        {{"hp5ln- 1 2"}, [](TJGdata& g) { EXPECT_EQ(g.IPoints[5].sta, 2); }},
        {{"hp3-ch 5 6"}, [](TJGdata& g) { EXPECT_EQ(g.IPointN, 0); }},
        {{"hp99 1 2"}, [](TJGdata& g) { EXPECT_TRUE(g.IPoints[99].flg); }},
        {{"hp100 1 2", "hp0 1 2", "hp 1 2", "hp-1 1 2", "hp99999999999 1 2", "hpx 1 2"},
         [](TJGdata& g) { EXPECT_EQ(g.IPointN, 0); }},
        {{"hp1 1 2", "hp1 3 4"},
         [](TJGdata& g) {
             // The later record overwrites the slot, but IPointN goes up both times: it counts
             // records read, not different points.
             EXPECT_EQ(g.IPoints[1].x, 3.0);
             EXPECT_EQ(g.IPointN, 2);
         }},
        // Too few values: not a point.
        {{"hp1 5"},
         [](TJGdata& g) {
             // With a single coordinate the record is neither a point nor, having only two tokens,
             // a line.
             EXPECT_EQ(g.IPointN, 0);
             EXPECT_EQ(g.EntN, 0);
         }},
    });
}

// The number of tokens decides what a record becomes, and a count that fits no form makes nothing:
// "ci" takes three or seven values and more, but not five or six.
TEST(Reader, Entities) {
    RunCases({
        {{"ci 10 20 5"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntCircN, 1);
             EXPECT_EQ(std::vector<double>({g.EntCirc[0].cx, g.EntCirc[0].cy}),
                       std::vector<double>({10, 20}));
             EXPECT_EQ(Kinds(g), std::vector<int>({2000}));
         }},
        {{"ci 1 2 3 4 5 0.5 7"},
         [](TJGdata& g) {
             // The fields follow the order of the record, with the flatness before the last angle:
             // 0.5 goes to he and 7 to ka.
             ASSERT_EQ(g.EntArcN, 1);
             const TCadEntArc& a = g.EntArc[0];
             EXPECT_EQ(std::vector<double>({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
                       std::vector<double>({1, 2, 3, 4, 5, 0.5, 7}));
         }},
        // A flatness of 0 is kept as the host wrote it (re-emission then leaves the arc out).
        {{"ci 0 0 5 0 90 0 0"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntArcN, 1);
             EXPECT_EQ(g.EntArc[0].he, 0.0);
         }},
        {{"ci 1 2 3 4 5", "ci 1 2 3 4 5 6", "pt 1 2 3 4", "sl 1 2 3 4 5 6 7", "BL 1 2"},
         [](TJGdata& g) { EXPECT_EQ(g.EntN, 0); }},
        // Three values after "pt": four tokens, a line.
        {{"pt 1 2 3"},
         [](TJGdata& g) {
             ASSERT_EQ(g.EntLineN, 1);
             EXPECT_EQ(LineXY(g.EntLine[0]), std::vector<double>({0, 1, 2, 3}));
         }},
        {{"BL 1 2 部品 A"},
         [](TJGdata& g) {
             // The name is the third value alone. The "A" after the space is a token of its own
             // and is ignored, unlike in layer names, which take the following tokens too.
             ASSERT_EQ(g.EntBlkN, 1);
             EXPECT_EQ(U8(g.EntBlk[0].nam), "部品");
             EXPECT_EQ(g.EntBlk[0].py, 2.0);
         }},
        {{"cv 1 2 3 4 \"x", "cs 1 2 3 4 \"x", "c2 1 2 3 4 \"x", "cx 1 2 3 4 \"x", "ch 1 2 3 4"},
         [](TJGdata& g) {
             // "cx" is no text key, and the last "ch" lacks its fifth token, so three of the five
             // records make texts. Outside a dimension "cs" is an ordinary text with number 2.
             ASSERT_EQ(g.EntTextN, 3);
             EXPECT_EQ(g.EntText[0].no, 1);
             EXPECT_EQ(g.EntText[1].no, 2);
             EXPECT_EQ(g.EntText[2].no, 9);
         }},
        // Text style 3 supplies size and colour; a style number out of range uses the free size.
        {{"hcw 1 2 3 4 5 6 7 8 9 10", "hcc 11 12 13 14 15 16 17 18 19 20", "lc4", "cn3", "cc2", "cn\"$F",
          "ch 1 2 1 0 \"a", "cn11", "ch 1 2 1 0 \"b"},
         [](TJGdata& g) {
             // Style 3 takes the third value of each header row: width 3 from "hcw" and colour 13
             // from "hcc", ahead of the 4 from "lc4". Height 3 and spacing 0 are the defaults, as
             // no "hch" or "hcd" came before.
             const TCadEntText& a = g.EntText[0];
             EXPECT_EQ(std::vector<double>({a.mw, a.mh, a.md}), std::vector<double>({3, 3, 0}));
             EXPECT_EQ(std::vector<int>({a.cn, a.cc, a.att.Col}), std::vector<int>({3, 2, 13}));
             EXPECT_EQ(a.fo, u"F");
             // Style 11 lies outside the table of 1 to 10. The text keeps the number 11 but takes
             // size and colour from the free size, here still the defaults 2, 2, 0 and colour 1.
             const TCadEntText& b = g.EntText[1];
             EXPECT_EQ(std::vector<double>({b.mw, b.mh, b.md}), std::vector<double>({2, 2, 0}));
             EXPECT_EQ(std::vector<int>({b.cn, b.att.Col}), std::vector<int>({11, 1}));
         }},
        {{"lc10 255", "sc 1 2 3 4 5 6 7 8", "se 1 2 3 4 5 6 7 9", "so 1 2 3 4 5 6 7 8.5",
          "sg 1 2 3 4 5 6 7 9.5", "sc 1 2 3 4 5 6 7"},
         [](TJGdata& g) {
             // Five records but four entities: the last "sc" has only seven values, one short.
             EXPECT_EQ(Kinds(g), std::vector<int>({12000, 13000, 14000, 15000}));
             const TCadEntSldC& c = g.EntSldC[0];
             EXPECT_EQ(std::vector<double>({c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da}),
                       std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
             EXPECT_EQ(c.fl, 8);
             // A solid holds two colours. Color comes from the value after "lc10", while att.Col
             // keeps the pen number 10 itself.
             EXPECT_EQ(c.Color, 255);
             EXPECT_EQ(c.att.Col, 10);
             EXPECT_EQ(g.EntSldE[0].fl, 9);
             EXPECT_EQ(g.EntSldO[0].ri, 8.5);
             EXPECT_EQ(g.EntSldG[0].ri, 9.5);
             EXPECT_EQ(g.EntSldG[0].Color, 255);
         }},
        // Every entity takes the reading attributes of the moment.
        {{"lg2", "ly3", "lc4", "lt5", "lw6", "0 0 1 1", "lc7", "ci 0 0 1"},
         [](TJGdata& g) {
             // The attributes are copied when the entity is made, so "lc7" changes the circle
             // after it and leaves the finished line at 4.
             EXPECT_EQ(Att(g.EntLine[0].att), std::vector<int>({0, 2, 3, 4, 5, 6, 0}));
             EXPECT_EQ(Att(g.EntCirc[0].att), std::vector<int>({0, 2, 3, 7, 5, 6, 0}));
         }},
    });
}

// Solids of three and four corners with repeated corners become smaller ones.
TEST(Reader, SolidReduction) {
    // Corners closer than a small tolerance count as one: 1e-13 apart merges, 1e-11 does not. With
    // four corners a repeat is dropped wherever it stands. With three, only neighbours merge: "0 0
    // 5 5 0 0" stays a three-point solid although its ends meet. Values after the eighth are
    // ignored.
    struct S {
        std::string rec;
        // The kind expected in the order table: 9, 10 or 11 for two, three or four corners left.
        int kind;
        // The corners left, in their original order; where two merge, the first one's place is
        // kept.
        std::vector<double> xy;
    };
    // clang-format off
    const std::vector<S> cases = {
        {"sl 1 2 3 4", 9, {1, 2, 3, 4}},
        {"sl 0 0 0 0 10 10", 9, {0, 0, 10, 10}},
        {"sl 0 0 5 5 5 5", 9, {0, 0, 5, 5}},
        {"sl 0 0 5 5 0 0", 10, {0, 0, 5, 5, 0, 0}},
        {"sl 0 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 1e-13 0 5 5", 9, {0, 0, 5, 5}},
        {"sl 0 0 1e-11 0 5 5", 10, {0, 0, 1e-11, 0, 5, 5}},
        {"sl 0 0 0 0 0 0 7 7", 9, {0, 0, 7, 7}},
        {"sl 0 0 5 5 5 5 5 5", 9, {0, 0, 5, 5}},
        {"sl 0 0 0 0 5 5 5 5", 9, {0, 0, 5, 5}},
        {"sl 0 0 5 0 5 5 0 0", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 5 0 5 5 5 0", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 5 0 5 5 5 5", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 5 0 0 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 5 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 0 0 5 0 5 5", 10, {0, 0, 5, 0, 5, 5}},
        {"sl 0 0 5 0 5 5 0 5", 11, {0, 0, 5, 0, 5, 5, 0, 5}},
        {"sl 0 0 5 0 5 5 0 5 99", 11, {0, 0, 5, 0, 5, 5, 0, 5}},
    };
    // clang-format on
    for (const S& c : cases) {
        SCOPED_TRACE(c.rec);
        TJGdata g;
        // "lc3" comes after "lc10" on purpose: the solid must still get the colour 65280 while its
        // pen is already 3, whichever size it shrinks to.
        Feed(g, {"lc10 65280", "lc3", c.rec});
        ASSERT_EQ(g.EntN, 1);
        EXPECT_EQ(g.EntNo[0].yn, c.kind);
        std::vector<double> xy;
        // Neither colour is ever -1 in these cases, so a value that is not filled in below cannot
        // pass by chance.
        int color = -1, col = -1;
        if (c.kind == 9) {
            const TCadEntSld2& s = g.EntSld2[0];
            xy = {s.x1, s.y1, s.x2, s.y2};
            color = s.Color, col = s.att.Col;
        } else if (c.kind == 10) {
            const TCadEntSld3& s = g.EntSld3[0];
            xy = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            color = s.Color, col = s.att.Col;
        } else {
            const TCadEntSld4& s = g.EntSld4[0];
            xy = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            color = s.Color, col = s.att.Col;
        }
        EXPECT_EQ(xy, c.xy);
        EXPECT_EQ(color, 65280);
        EXPECT_EQ(col, 3);
    }
}

// Which records end an open polyline, and which an open dimension.
TEST(Reader, PolylineAndDimensionState) {
    // A flag tells whether the record leaves the state down, not whether it touched it. "pl" and
    // "msg" each open their own state anew and so show false for it, while each ends the other's.
    struct S {
        std::string rec;
        bool closesPolyline;
        bool closesDimension;
    };
    // clang-format off
    const std::vector<S> cases = {
        {"lg1", true, false},       {"ly1", true, false},      {"lc1", true, false},
        {"lt1", true, false},       {"lw1", true, false},      {"cn\"$F", true, false},
        {"cn1", true, false},       {"cc1", true, false},      {"pn1", true, false},
        {"msg", true, false},       {"#", true, true},         {"pl", false, true},
        {"ci 0 0 1", true, true},   {"pt 0 0", true, true},    {"sl 0 0 1 1", true, true},
        {"ch 0 0 1 0 \"t", true, true},
        {"z1", false, false},       {"hhp1", false, false},    {"hp1 1 2", false, false},
        {"lgnA", false, false},     {"lynA", false, false},    {"bz", false, false},
        {"hk 1", false, false},     {"hn 1 2 3 4", false, false}, {"unknown", false, false},
        {"5 5 6 6", false, false},
    };
    // clang-format on
    for (const S& c : cases) {
        SCOPED_TRACE(c.rec);
        TJGdata g;
        // Opens a polyline with one line in it, then sends the record under test. Attribute
        // changes end the polyline, but marks, point numbers and header records do not.
        Feed(g, {"pl", "0 0 1 0", c.rec});
        EXPECT_EQ(P::w_CrvFl(g), !c.closesPolyline);

        // A second context is needed because "pl" and "msg" end each other, so the two states
        // cannot be open at the same time.
        TJGdata d;
        Feed(d, {"msg", "0 0 9 0", c.rec});
        EXPECT_EQ(P::w_DimFl(d), !c.closesDimension);
    }
}

TEST(Reader, Polylines) {
    TJGdata g;
    Feed(g, {"pl", "0 0 1 0", "1 0 1 1", "1 1 0 1", "#", "0 0 5 5", "pl", "0 0 1 0", "lc2", "1 0 1 1"});
    std::vector<int> crv;
    for (int i = 0; i < g.EntLineN; ++i) crv.push_back(g.EntLine[i].CrvNo);
    // The first three lines share number 1. After "#" a line has 0, the second "pl" gives 2, and
    // "lc2" ends that polyline, so the line after it is back at 0 without any "#".
    EXPECT_EQ(crv, std::vector<int>({1, 1, 1, 0, 2, 0}));
}

TEST(Reader, Dimensions) {
    TJGdata g;
    Feed(g, {"msg", "0 0 100 0", "cs 50 1 1 0 \"100"});
    // The line after "msg" is only held back; the "cs" record joins it with the text into one
    // dimension. That is why the order table grows by one and no plain line appears.
    EXPECT_EQ(std::vector<int>({g.EntDimN, g.EntLineN, g.EntN}), std::vector<int>({1, 0, 1}));
    EXPECT_EQ(LineXY(g.EntDim[0].lin), std::vector<double>({0, 0, 100, 0}));
    EXPECT_EQ(g.EntDim[0].txt.no, 2);
    EXPECT_EQ(g.EntDim[0].txt.st, u"100");

    // A later line replaces the waiting one; "cs" without a line reuses the last.
    Feed(g, {"msg", "1 1 2 2", "z2", "3 3 4 4", "cs 0 0 1 0 \"a", "msg", "cs 0 0 1 0 \"b"});
    ASSERT_EQ(g.EntDimN, 3);
    // The held line is overwritten, so "1 1 2 2" leaves no trace. "z2" was used up by the second
    // line, which is why the mark sits on the dimension's line and the dimension itself has 0.
    EXPECT_EQ(LineXY(g.EntDim[1].lin), std::vector<double>({3, 3, 4, 4}));
    EXPECT_EQ(g.EntDim[1].lin.att.Attr, 2);
    EXPECT_EQ(g.EntDim[1].att.Attr, 0);
    EXPECT_EQ(LineXY(g.EntDim[2].lin), std::vector<double>({3, 3, 4, 4}));
    EXPECT_EQ(g.EntLineN, 0);

    // A new context is needed to see the starting value of the held line, since the one above
    // still holds 3 3 4 4. That value runs from 0,0 to 1,0 with colour and line type 1.
    TJGdata fresh;
    Feed(fresh, {"msg", "cs 0 0 1 0 \"c"});
    ASSERT_EQ(fresh.EntDimN, 1);
    EXPECT_EQ(LineXY(fresh.EntDim[0].lin), std::vector<double>({0, 0, 1, 0}));
    EXPECT_EQ(Att(fresh.EntDim[0].lin.att), std::vector<int>({0, 0, 0, 1, 1, 0, 0}));
}

// Whatever the line, the reader stays inside its tables.
TEST(Reader, HostileInputStaysInBounds) {
    // 2000 tokens, five times the limit of 400. It is used once after "hrgb" and once by itself.
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "x ";
    // All lines go to one context, so their order matters. "lgF 1" must stand before "lyF 1" for
    // the layer to land in the last slot, and "msg" before the "cs" lines for the one dimension.
    const std::vector<std::string> lines = {
        "lg",
        "ly",
        "lc",
        "lt",
        "lw",
        "cn",
        "cc",
        "pn",
        "cn$",
        "lgn",
        "lyn",
        "hp",
        "hp 1",
        "hhp",
        "hhpch",
        "hp-ln-ci-ch 1 2",
        "hpch 1 2",
        "lg\xF0\xA0\xAE\xB7 1",
        "ly\xEF\xBC\xA1 1",
        "lgF 1",
        "lyF 1",
        "hp2147483647 1 2",
        "hp-2147483648 1 2",
        "hp$63 1 2",
        "cn2147483647",
        "ch 0 0 1 0 \"x",
        "cn-2147483648",
        "ch 0 0 1 0 \"y",
        std::string("hrgb ").append(many),
        many,
        "\"",
        "=",
        "\"\"\"",
        "  =  ",
        "z1 z2",
        "hs",
        "hcc",
        "sl",
        "msg",
        "cs",
        "cs 1 2 3 4 5",
    };
    TJGdata g;
    Feed(g, lines);
    EXPECT_EQ(g.IPointN, 1);  // "hp$63": point 99
    EXPECT_TRUE(g.IPoints[99].flg);
    // Group F and layer F give 15 * 16 + 15 = 255, the highest index two hexadecimal digits can
    // reach.
    EXPECT_EQ(g.LayStat[255], 1);
    // A surrogate pair after "lg" is no hexadecimal digit, so the group becomes 0 and the state 1
    // is stored there.
    EXPECT_EQ(g.LGrpStat[0], 1);
    // One text each after the largest and the smallest style number an int can hold. Both are
    // still made, with the free size standing in for a table entry.
    EXPECT_EQ(g.EntTextN, 2);
    // The bare "cs" is incomplete and leaves the dimension open, so the full "cs" after it can
    // still finish it, with "5" as an unquoted text.
    EXPECT_EQ(g.EntDimN, 1);
}

// ---------------------------------------------------------------------------
// Files and encodings.

TEST(ReaderFile, EncodingsReadTheSameTexts) {
    struct E {
        const char* file;
        // The value MojiCode must have after the read; of these four files only the one marked as
        // UTF-8 gives true.
        bool moji;
    };
    // clang-format off
    const std::vector<E> cases = {
        {"texts_utf8bom.txt", true},
        {"texts_utf16le.txt", false},
        {"texts_utf16be.txt", false},
        {"texts_cp932.txt", false},
    };
    // clang-format on
    for (const E& c : cases) {
        SCOPED_TRACE(c.file);
        // Without code page 932 the bytes would decode to other characters. The test then fails
        // with a clear reason instead of passing over the file, and goes on with the next one.
        if (std::string(c.file) == "texts_cp932.txt" && !AnsiIsCp932()) {
            ADD_FAILURE() << "the ANSI code page is not 932: run under a Japanese locale";
            continue;
        }
        TJGdata g;
        // Set to the opposite of what is expected, so the check passes only if the read itself
        // writes the flag.
        g.MojiCode = !c.moji;
        g.OpenTempFile(DataFile(c.file));
        EXPECT_EQ(g.MojiCode, c.moji);
        EXPECT_EQ(U8(g.CurFont), "<ＭＳ 明朝>");
        EXPECT_EQ(U8(g.LGrpName[0]), "基本 図");
        ASSERT_EQ(g.EntTextN, 1);
        EXPECT_EQ(U8(g.EntText[0].st), "日本語の  注釈 ｶﾀｶﾅ");
        EXPECT_EQ(U8(g.EntText[0].fo), "<ＭＳ 明朝>");
        ASSERT_EQ(g.EntBlkN, 1);
        EXPECT_EQ(U8(g.EntBlk[0].nam), "部品Ａ");
    }
}

// The ways OpenTempFile may read a large file: on the reading thread alone,
// or with worker threads preparing its blocks ahead, in blocks small enough
// that a file of a few MiB has many of them (and the workers often fall
// behind, so that the reading thread prepares some itself).
struct Sharing {
    const char* name;
    // In the table below the first number is the count of worker threads and the last the block
    // size in bytes: 64u << 10 is 65536. The row with no worker still prepares blocks, all of them
    // on the reading thread.
    P::ReadSharing with;
};
const Sharing kSharings[] = {
    {"alone", {0, std::numeric_limits<std::size_t>::max(), 0}},
    {"prepared, no worker", {0, 0, 64u << 10}},
    {"one worker", {1, 0, 64u << 10}},
    {"two workers", {2, 0, 64u << 10}},
    {"three workers, small blocks", {3, 0, 4096}},
};
// Reads the file with that sharing, and the default again afterwards.
void OpenWith(TJGdata& g, const fs::path& path, const P::ReadSharing& with) {
    // The setting belongs to no single context, so it must be in place before the file is opened
    // and put back afterwards, or later tests would read with it too.
    P::Sharing() = with;
    g.OpenTempFile(path.u16string());
    P::Sharing() = {};
}

// A file far larger than the pieces the reader decodes at a time, in every
// encoding and with every line end, reads exactly as its lines fed one by one.
// The counts and lengths of the store's arrays.
std::vector<std::size_t> Lengths(const TJGdata& g) {
    // Each count is paired with the size of its array, since the arrays are longer than the
    // entities in them and their growth is part of what must match.
    return {static_cast<std::size_t>(g.EntN), g.EntNo.size(), static_cast<std::size_t>(g.EntLineN),
            g.EntLine.size(), static_cast<std::size_t>(g.EntCircN), g.EntCirc.size(),
            static_cast<std::size_t>(g.EntArcN), g.EntArc.size(), static_cast<std::size_t>(g.EntTextN),
            g.EntText.size(), static_cast<std::size_t>(g.EntDimN), g.EntDim.size(),
            static_cast<std::size_t>(g.EntPntN), g.EntPnt.size()};
}

TEST(ReaderFile, LargeFileReadsAsItsLines) {
    // clang-format off
    const char* const records[] = {
        "lc3", "pl", "0 0 10.5 -2", "1e2 3 4 5", "#", "ch 1 2 1 0 \"注釈  テキスト ｶﾅ", "cn\"$<ＭＳ 明朝>",
        "ci 10 20 5", "ci 1 2 3 0 90 1 0", "msg", "0 20 50 20", "cs 25 21 1 0 \"50", "sl 0 0 1 0 1 1 0 1",
        "pt 1 2", "z1", "hhp3ln", "lg5 1", "lyn壁 外", "BL 1 2 部品", "\t  ", "",
    };
    // clang-format on
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::u16string text;
    // There are 21 records and the line end changes after every third, so within 63 lines each
    // record has met each of the three ends. Every 5000 lines a record of about 109,000 characters
    // is added.
    for (int i = 0; text.size() < 400000; ++i) {
        text += U16(records[i % std::size(records)]);
        text += U16(ends[(i / 3) % 3]);
        if (i % 5000 == 0) text += U16(Spaced("hrgb", 1, 20000)) + u"\r\n";  // longer than a piece
    }
    std::string le = "\xFF\xFE";
    // Writes UTF-16 with the low byte first, to match the FF FE mark: あ, which is 3042, becomes 42
    // 30.
    for (char16_t c : text) le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    struct F {
        std::string bytes;
        bool moji;
    };
    std::vector<F> files = {{"\xEF\xBB\xBF" + U8(text), true}, {le, false}};
    // The ANSI file joins only where the code page can hold these texts; elsewhere the other two
    // still run.
    if (AnsiIsCp932()) files.push_back({leadernote::platform::Utf16ToAnsi(text), false});
    // The random number in the name keeps test runs at the same time from writing to each other's
    // file.
    const fs::path path =
        fs::temp_directory_path() / ("leadernote-large-" + std::to_string(std::random_device()()) + ".txt");
    for (const F& f : files) {
        ASSERT_TRUE(WriteBytes(path, f.bytes));
        for (const Sharing& sharing : kSharings) {
            SCOPED_TRACE(sharing.name);
            TJGdata read;
            OpenWith(read, path, sharing.with);
            TJGdata fed;
            // The comparison context never touches the file: it parses the text in memory, split
            // at the line ends, so decoding and block handling are tested against something
            // independent of them.
            for (const std::u16string& line : leadernote::platform::SplitLines(text)) fed.ParseTempLine(line);
            EXPECT_EQ(read.MojiCode, f.moji);
            EXPECT_EQ(Kinds(read), Kinds(fed));
            // The arrays keep the store's lengths however a file makes them grow,
            // and appends after the read grow them by the same rule.
            EXPECT_EQ(Lengths(read), Lengths(fed));
            // Grows both contexts past what the file left. Both must thus be built anew for each
            // sharing, or the circles would pile up.
            for (TJGdata* g : {&read, &fed})
                for (int k = 0; k < 2500; ++k) g->A_Circle(k, 0, 1);
            EXPECT_EQ(Lengths(read), Lengths(fed));
            EXPECT_EQ(read.RGB, fed.RGB);
            EXPECT_EQ(read.LayName, fed.LayName);
            for (TJGdata* g : {&read, &fed}) {
                g->S_Init();
                g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
            }
            // Compares the queued output of all entities at once. EXPECT_TRUE on the comparison
            // only reports that they differ, where EXPECT_EQ would try to print both lists.
            EXPECT_TRUE(QueuedLines(read) == QueuedLines(fed));
        }
    }
    fs::remove(path);
}

// The reader takes most lines straight from the file's bytes and decodes the
// others; whichever way a line goes, the context must end exactly as when the
// file's decoded text is parsed line by line. Generated lines mix every
// character the splitting treats apart (separators, quote, '=', control
// characters, bytes that are not ASCII, cut or invalid sequences), lines
// longer than a register and than the token limit, in files of several read
// blocks with every line end.
TEST(ReaderFile, BytesReadAsTheDecodedText) {
    // ASCII lines are the same text in both encodings, as the platform decodes them.
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        if (c != '\r' && c != '\n') ascii += static_cast<char>(c);
    // Copying each byte to one UTF-16 unit is right here because ASCII has the same values in
    // both.
    std::u16string widened(ascii.begin(), ascii.end());
    for (const bool utf8 : {true, false}) {
        std::u16string out;
        leadernote::platform::DecodeLines8(ascii, utf8, out);
        EXPECT_TRUE(out == widened) << utf8;
    }

    // clang-format off
    const std::vector<std::string> records = {
        "1 2 3 4", "-1234.56789012345 0.5 1e3 -7", "9007199254740993 -0 .5 5.",
        "-0.123456789012345 12345678.1234567 -9999999999999999 1.",
        "ci 10 20 5", "ci 1 2 3 0 90 1 0", "ch 1 2 1 0 \"note",
        "cs 1 2 1 0 \"50", "pt 1 2", "pt 1 2 1 45 3", "sl 0 0 1 0 1 1 0 1", "sl 0 0 1 1 2 2", "sc 1 2 3 1 0 4 5 6",
        "so 1 2 3 1 0 4 5 6", "BL 1 2 part", "lc3", "lc10 255", "lt2", "lw5", "lg5 1", "ly3 2", "lgnname x",
        "lynwall outer", "cn3", "cn0 1 2 3 4", "cn$<font>", "cc4", "z1", "z5", "pn4", "pl", "#", "msg",
        "hp1 100 50", "hp2ln 3 4", "hhp3ln", "hk 0.5", "hzs 841 594", "hn 0 0 841 594", "bz", "file=C:\\d\\x.dat",
        "hcw 1 2 3 4 5 6 7 8 9 10", "hrgb 1 2 3 4 5 6 7 8", "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "", "  ", "\t",
        "\"file=C:\\d\\y.dat", "ch 1 2 1 0 \"a\tb \"c=d", "BL 1 2 \"part",
    };
    const std::vector<std::string> inserts = {
        " ", "  ", "\t", "\"", "=", "\x01", "\x1F", "\x7F", "x", "0", ".", "-", "e",
        "\xE3\x81\x82", "\xE3\x81", "\x80", "\xFF", "\xEF\xBB\xBF", "\x82\xA0", "\x83\x5C", "\xB1", "\x82",
    };
    // clang-format on
    std::mt19937 rng(31);
    // Gives 0 to n - 1, so n must not be 0; callers that index into a line pass its size plus one,
    // which also covers the empty line.
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto makeLines = [&] {
        std::vector<std::string> lines;
        std::size_t bytes = 0;
        // 3u << 20 is 3,145,728 bytes, about 48 blocks of 64 KiB or 768 of 4096 bytes, so that
        // many lines fall across a block border.
        while (bytes < (3u << 20)) {
            std::string line = records[pick(records.size())];
            const int r = static_cast<int>(pick(100));
            if (r < 30) {  // some characters anywhere
                // Counts from at most 2 down to 0, so each chosen line gets one to three inserts.
                // Each lands at any byte, also inside a multi-byte character put in before.
                for (int k = static_cast<int>(pick(3)); k >= 0; --k)
                    line.insert(pick(line.size() + 1), inserts[pick(inserts.size())]);
            } else if (r < 34) {  // long lines: more than a register, more than the token limit
                // Half of these lines get 30 to 69 extra tokens, the others 390 to 419, a range
                // that lies around the limit of 400 so that both sides of it are met.
                const int count = r < 32 ? 30 + static_cast<int>(pick(40)) : 390 + static_cast<int>(pick(30));
                for (int k = 0; k < count; ++k) line += (pick(5) ? " " : "\t") + std::to_string(pick(100000));
                // Puts a long quoted run behind the many tokens, with its only non-ASCII character
                // at the very end, so a line can look like plain ASCII almost to its last byte.
                if (r == 33) line += " \"" + std::string(pick(3000), 'a') + "\xE3\x81\x82";
            } else if (r == 34 && pick(50) == 0) {  // a line longer than a read block
                // About one line in 5000 comes here. The 1 MiB of spaces is one separator, so the
                // record still has its eight values, but it spans many blocks.
                line = "hrgb" + std::string(1u << 20, ' ') + "1 2 3 4 5 6 7 8";
            }
            bytes += line.size() + 2;
            lines.push_back(std::move(line));
        }
        return lines;
    };
    const char* const ends[] = {"\r\n", "\n", "\r"};
    const fs::path path =
        fs::temp_directory_path() / ("leadernote-bytes-" + std::to_string(std::random_device()()) + ".txt");
    for (const bool mark : {true, false}) {
        std::string bytes = mark ? "\xEF\xBB\xBF" : "";
        // The ends are drawn at random, so "\r" before an empty line ended by "\n" joins into one
        // "\r\n". That does no harm, as both readers work from the same bytes and not from this
        // list.
        for (const std::string& line : makeLines()) bytes += line + ends[pick(3)];
        ASSERT_TRUE(WriteBytes(path, bytes));
        for (const Sharing& sharing : kSharings) {
            SCOPED_TRACE(std::string(mark ? "UTF-8, " : "ANSI, ") + sharing.name);
            TJGdata read;
            OpenWith(read, path, sharing.with);
            TJGdata fed;
            leadernote::platform::TextEncoding enc;
            // Many lines hold bytes that are invalid in the encoding, so no original text exists
            // to compare with. What the platform decodes from the same file is taken as the truth
            // instead. Lines are split within each piece, so a piece must hold whole lines.
            ASSERT_TRUE(leadernote::platform::ReadTextPieces(
                path.u16string(), enc, [&fed](std::u16string_view piece) {
                    leadernote::platform::ForEachLine(
                        piece, [&fed](std::u16string_view line) { fed.ParseTempLine(line); });
                }));
            EXPECT_EQ(read.MojiCode, mark);
            EXPECT_EQ(Kinds(read), Kinds(fed));
            EXPECT_TRUE(read.ZumenFile == fed.ZumenFile);
            EXPECT_TRUE(read.CurFont == fed.CurFont);
            EXPECT_EQ(read.LGrpName, fed.LGrpName);
            EXPECT_EQ(read.LayName, fed.LayName);
            EXPECT_EQ(read.LGrpStat, fed.LGrpStat);
            EXPECT_EQ(read.LayStat, fed.LayStat);
            EXPECT_EQ(read.RGB, fed.RGB);
            EXPECT_EQ(read.IPointN, fed.IPointN);
            for (std::size_t i = 0; i < read.IPoints.size(); ++i) {
                EXPECT_EQ(read.IPoints[i].x, fed.IPoints[i].x);
                EXPECT_EQ(read.IPoints[i].sta, fed.IPoints[i].sta);
            }
            EXPECT_EQ(read.Jikukaku, fed.Jikukaku);
            EXPECT_EQ(read.ZumenXsize, fed.ZumenXsize);
            EXPECT_EQ(read.CurMjs, fed.CurMjs);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(read.LGrpScale[i], fed.LGrpScale[i]);
            for (int k = 1; k <= 10; ++k) EXPECT_EQ(read.Mojisyu[k].W, fed.Mojisyu[k].W);
            // Stops at the first text that differs and names its index, where a loop of EXPECTs
            // could report thousands.
            for (std::size_t i = 0; i < static_cast<std::size_t>(read.EntTextN); ++i)
                ASSERT_TRUE(read.EntText[i].st == fed.EntText[i].st) << i;
            for (std::size_t i = 0; i < static_cast<std::size_t>(read.EntBlkN); ++i)
                ASSERT_TRUE(read.EntBlk[i].nam == fed.EntBlk[i].nam) << i;
            for (TJGdata* g : {&read, &fed}) {
                g->S_Init();
                g->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
            }
            EXPECT_TRUE(QueuedLines(read) == QueuedLines(fed));
        }
    }
    fs::remove(path);
}

TEST(ReaderFile, MissingFileKeepsTheContext) {
    const fs::path dir = fs::temp_directory_path();
    // Three ways to have nothing to read: an empty name, a file that does not exist, and a folder
    // in place of a file.
    for (const std::u16string& fn : {std::u16string(), DataFile("no_such_file.txt"), dir.u16string()}) {
        TJGdata g;
        g.MojiCode = true;
        g.Jikukaku = 12;
        g.OpenTempFile(fn);
        // The encoding flag is the one thing a failed read changes: it falls to false, while the
        // angle set before stays at 12.
        EXPECT_FALSE(g.MojiCode);
        EXPECT_EQ(g.Jikukaku, 12.0);
        EXPECT_EQ(g.EntN, 0);
    }
}

TEST(ReaderFile, SampleDrawing) {
    // The same drawing is stored in two encodings, and every check but the one on MojiCode expects
    // the same result from both.
    for (const char* name : {"JWC_TEMP.TXT", "JWC_TEMP_cp932.TXT"}) {
        SCOPED_TRACE(name);
        const bool cp932 = std::string(name) == "JWC_TEMP_cp932.TXT";
        if (cp932 && !AnsiIsCp932()) {
            ADD_FAILURE() << "the ANSI code page is not 932: run under a Japanese locale";
            continue;
        }
        TJGdata g;
        g.OpenTempFile(SampleFile(name));
        EXPECT_EQ(g.MojiCode, !cp932);
        // The path after "file=" holds a space, and it must come through unsplit.
        EXPECT_EQ(U8(g.ZumenFile), "C:\\drawings\\サンプル\\引出注釈 見本.zmn");
        EXPECT_EQ(g.Jikukaku, 0.0);
        EXPECT_EQ(g.LGrpScale[0], 50.0);
        EXPECT_EQ(g.LGrpScale[2], 100.0);
        EXPECT_EQ(std::vector<double>({g.ZumenXsize, g.ZumenYsize}), std::vector<double>({420, 297}));
        EXPECT_EQ(g.Mojisyu[3].W, 3.0);
        EXPECT_EQ(g.Mojisyu[10].H, 10.0);
        EXPECT_EQ(g.Mojisyu[3].C, 2);
        EXPECT_TRUE(g.Zusun);
        EXPECT_EQ(std::vector<int>({g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp, g.CurWid, g.CurMjs}),
                  std::vector<int>({0, 1, 1, 1, 0, 3}));
        EXPECT_EQ(U8(g.CurFont), "<ＭＳ ゴシック>");
        EXPECT_EQ(g.IPointN, 2);
        EXPECT_EQ(std::vector<double>({g.IPoints[1].x, g.IPoints[1].y, g.IPoints[2].x, g.IPoints[2].y}),
                  std::vector<double>({100, 50, 130, 70}));
        EXPECT_EQ(U8(g.LGrpName[0]), "基本図");
        EXPECT_EQ(U8(g.LayName[1]), "壁");
        // Slot 16 is layer 0 of group 1, the first one after the 16 layers of group 0.
        EXPECT_EQ(U8(g.LayName[16]), "詳細 線");
        EXPECT_EQ(g.LayStat[1], 3);
        EXPECT_EQ(g.EntN, 24);
        // The drawing has at least one entity of each kind. The numbers add up to 7 + 1 + 2 + 3 +
        // 11 = 24, the total checked just above, so a new entity in the sample changes both.
        EXPECT_EQ(Counts(g), std::vector<int>({7, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(g.EntLine[2].att.IPNo, 1);
        EXPECT_EQ(g.EntLine[3].CrvNo, 1);
        EXPECT_EQ(g.EntArc[1].he, 0.5);
        EXPECT_EQ(U8(g.EntText[0].st), "引出注釈のサンプル図面");
        EXPECT_EQ(U8(g.EntText[1].st), "縦書き  見出し");
        EXPECT_EQ(U8(g.EntText[2].st), "ｶﾀｶﾅ 半角 ABC-123");
        EXPECT_EQ(g.EntText[1].att.Col, 2);
        EXPECT_EQ(U8(g.EntDim[0].txt.st), "200");
        // Each solid has its own colour, so the value after "lc10" must be taken anew for each one
        // and not kept from the first.
        EXPECT_EQ(std::vector<int>({g.EntSld2[0].Color, g.EntSld3[0].Color, g.EntSld4[0].Color}),
                  std::vector<int>({255, 65280, 16711680}));
    }
}

}  // namespace
