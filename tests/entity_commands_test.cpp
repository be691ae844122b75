// Entity output commands: degenerate shapes dropped, accepted shapes written
// as exact record texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"

namespace {
using Lines = std::vector<std::string>;
// A comparison with this value is false, so a bound written as "reject when at most the tolerance"
// lets it through. The rows that use it expect a record with NAN in it, not an empty queue.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One table row: the calls run on a fresh object, and lines is the whole queue expected
// afterwards, in order. An empty list means that every call in the row must be dropped.
struct Row {
    const char* what;
    std::function<void(TJGdata&)> calls;
    Lines lines;
};

class EntityCommands : public ::testing::Test {
protected:
    // The expected texts are written with a point. Without the override they would depend on the
    // decimal separator of the machine that runs the tests.
    void SetUp() override { leadernote::platform::OverrideDecimalSeparator(u'.'); }
    // The override belongs to no TJGdata object, so it has to be lifted here or it would reach the
    // tests that run later in the same process.
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }
    // Each row gets its own TJGdata, so buffered polyline segments and queued records cannot carry
    // over into the next one. The whole queue is compared, so a record too many fails as surely as
    // a missing one. The check is not fatal, and the remaining rows still run.
    static void Check(const std::vector<Row>& rows) {
        for (const auto& r : rows) {
            TJGdata g;
            // Nothing may be queued by this call itself: the rows with an empty list expect an
            // empty queue after it.
            g.S_Init();
            r.calls(g);
            Lines out;
            for (const auto& l : QueuedLines(g)) out.push_back(U8(l));
            EXPECT_EQ(out, r.lines) << r.what;
        }
    }
};

// A line is dropped when both coordinate differences are below 1e-10; a difference of exactly
// 1e-10 on one axis keeps it. For marks the bound is inclusive and corrects instead of dropping: a
// scale of -1e-10 becomes 1, while -2e-10 stays. Mark codes -7 and 11 are the outermost ones kept;
// -8 and 12 are written as -3.
TEST_F(EntityCommands, LinesPointsAndMarks) {
    // clang-format off
    Check({
        {"line", [](TJGdata& g) { g.S_Line(1.5, -2, 3, 4); }, {"1.5 -2 3 4"}},
        {"zero length", [](TJGdata& g) { g.S_Line(0, 0, 0, 0); }, {}},
        {"below tolerance", [](TJGdata& g) { g.S_Line(0, 0, 5e-11, -5e-11); g.S_Line(1, 1, 1 + 9.9e-11, 1); }, {}},
        {"one coordinate apart", [](TJGdata& g) { g.S_Line(0, 0, 1e-9, 0); g.S_Line(0, 0, 1e-10, 0); g.S_Line(0, 0, 0, -1e-10); },
         {"0 0 1E-9 0", "0 0 1E-10 0", "0 0 0 -1E-10"}},
        {"point", [](TJGdata& g) { g.S_Ten(1.5, -2); g.S_Ten(0, 0); }, {"pt 1.5 -2", "pt 0 0"}},
        {"mark zero scale, bad code", [](TJGdata& g) { g.S_Mark(0, 0, 0, 90, 12); }, {"pt 0 0 1 90 -3"}},
        {"mark code bounds", [](TJGdata& g) { g.S_Mark(5, 5, 2, 0, -7); g.S_Mark(5, 5, 2, 0, 11); g.S_Mark(5, 5, 2, 0, -8); },
         {"pt 5 5 2 0 -7", "pt 5 5 2 0 11", "pt 5 5 2 0 -3"}},
        {"mark scale bound", [](TJGdata& g) { g.S_Mark(0, 0, -1e-10, 0, 1); g.S_Mark(0, 0, -2e-10, 0, 1); },
         {"pt 0 0 1 0 1", "pt 0 0 -2E-10 0 1"}},
    });
    // clang-format on
}

// The number of buffered segments, degenerate ones included, decides the form. One gives a bare
// line record, more give a "pl" to "#" block. Degenerate segments are left out only while writing,
// so two of them still give an empty block. S_PLine leaves the buffer as it is; only S_PLineReset
// empties it.
TEST_F(EntityCommands, Polyline) {
    // clang-format off
    Check({
        {"empty", [](TJGdata& g) { g.S_PLine(); }, {}},
        {"one segment", [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0); g.S_PLine(); }, {"0 0 1 0"}},
        {"middle segment degenerate",
         [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0); g.S_PLineSet(1, 0, 1, 0); g.S_PLineSet(1, 0, 1, 1); g.S_PLine(); },
         {"pl", "0 0 1 0", "1 0 1 1", "#"}},
        {"only degenerate", [](TJGdata& g) { g.S_PLineSet(2, 2, 2, 2); g.S_PLineSet(3, 3, 3, 3); g.S_PLine(); },
         {"pl", "#"}},
        {"written twice, then reset",
         [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0); g.S_PLine(); g.S_PLine(); g.S_PLineReset(); g.S_PLine();
                          // The S_PLine just after the reset finds no segments and writes nothing,
                          // so five calls of S_PLine and S_PLineReset before this point leave only
                          // two records, and the new segment adds the third.
                          g.S_PLineSet(5, 5, 6, 6); g.S_PLine(); },
         {"0 0 1 0", "0 0 1 0", "5 5 6 6"}},
        {"start and end", [](TJGdata& g) { g.S_PLineStart(); g.S_PLineEnd(); }, {"pl", "#"}},
    });
    // clang-format on
}

// The vector's size and t_PLineN must agree after each added segment. The checks in the loop are
// fatal, so a mismatch stops at the first wrong step, and back() below is never called on an empty
// vector.
TEST_F(EntityCommands, PolylineBufferGrowsByOne) {
    TJGdata g;
    for (int i = 1; i <= 1001; ++i) {
        g.S_PLineSet(i, 0, i + 1, 0);
        ASSERT_EQ(g.t_PLine.size(), static_cast<std::size_t>(i));
        ASSERT_EQ(g.t_PLineN, i);
    }
    EXPECT_EQ(g.t_PLine.back().x1, 1001);
    // S_PLineSet only buffers: 1001 segments leave the output queue empty until S_PLine is called.
    EXPECT_EQ(g.t_MemN, 0);
    g.S_PLineReset();
    EXPECT_EQ(g.t_PLineN, 0);
    EXPECT_TRUE(g.t_PLine.empty());
}

// Sign matters differently for the two sizes. A radius must be greater than 1e-10, so a negative
// one is dropped. A ratio is judged by its magnitude, so -0.5 is written and -1e-10 is not.
TEST_F(EntityCommands, CirclesAndArcs) {
    // clang-format off
    Check({
        {"circle", [](TJGdata& g) { g.S_Circle(10, 20, 5); }, {"ci 10 20 5"}},
        {"radius bound", [](TJGdata& g) { g.S_Circle(0, 0, -1); g.S_Circle(0, 0, 0); g.S_Circle(0, 0, 5e-11);
                                          g.S_Circle(0, 0, 1e-10); g.S_Circle(0, 0, 2e-10); },
         {"ci 0 0 2E-10"}},
        {"arc", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, 1, 30); }, {"ci 1 2 3 0 90 1 30"}},
        {"arc negative ratio", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, -0.5, 0); }, {"ci 1 2 3 0 90 -0.5 0"}},
        // A radius must not be at most the tolerance: one that is not a number passes.
        {"radius not a number", [](TJGdata& g) { g.S_Circle(0, 0, kNaN); }, {"ci 0 0 NAN"}},
        {"arc degenerate", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, 0, 0); g.S_Arc(1, 2, 3, 0, 90, -1e-10, 0);
                                            // The ratio is fine here and the radius is 0: one bad
                                            // size is enough to drop the arc.
                                            g.S_Arc(1, 2, 0, 0, 90, 1, 0); }, {}},
    });
    // clang-format on
}

// Kinds 0 to 9 each have their own record name, and -1 and 10 fall back to "ch", hence twelve
// records from the loop. Spaces around a text and quotation marks in it are written unchanged, but
// a text of blanks alone, the full-width space included, is dropped. The direction counts as
// missing only when both components are within 1e-10 of zero.
TEST_F(EntityCommands, Texts) {
    // clang-format off
    Check({
        {"kinds", [](TJGdata& g) { for (int no = -1; no <= 10; ++no) g.S_Text(no, 0, 0, 1, 0, u"A"); },
         {"ch 0 0 1 0 \"A", "ch 0 0 1 0 \"A", "cv 0 0 1 0 \"A", "cs 0 0 1 0 \"A", "cr 0 0 1 0 \"A",
          "co 0 0 1 0 \"A", "cp 0 0 1 0 \"A", "ct 0 0 1 0 \"A", "ck 0 0 1 0 \"A", "cz 0 0 1 0 \"A",
          "c2 0 0 1 0 \"A", "ch 0 0 1 0 \"A"}},
        {"spaces kept", [](TJGdata& g) { g.S_Text(0, 130, 70.5, 10, 0, u"  注釈 \"x\"  "); },
         {"ch 130 70.5 10 0 \"  注釈 \"x\"  "}},
        {"blank", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u" \u3000 "); g.S_Text(0, 0, 0, 1, 0, u""); }, {}},
        {"no direction", [](TJGdata& g) { g.S_Text(0, 0, 0, 0, 0, u"A"); g.S_Text(0, 0, 0, 1e-10, -1e-10, u"A"); }, {}},
        {"direction on one axis", [](TJGdata& g) { g.S_Text(0, 0, 0, 0, 1, u"A"); g.S_Text(0, 0, 0, 2e-10, 0, u"A"); },
         {"ch 0 0 0 1 \"A", "ch 0 0 2E-10 0 \"A"}},
    });
    // clang-format on
}

// A dimension is three records: "msg", the line and its text. A blank text does not drop it, as it
// would in S_Text, but is replaced by the length: from (0, 0) to (3, 4) that is 5.
TEST_F(EntityCommands, Dimensions) {
    // clang-format off
    Check({
        {"blank text is the length", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1.5, 2.5, 1, 0, u" "); },
         {"msg", "0 0 3 4", "cs 1.5 2.5 1 0 \"5"}},
        {"length rounded to 1e-10", [](TJGdata& g) { g.S_Dim(0, 0, 1, 1, 0, 0, 1, 0, u""); },
         {"msg", "0 0 1 1", "cs 0 0 1 0 \"1.4142135624"}},
        {"text kept", [](TJGdata& g) { g.S_Dim(0, 0, 100, 0, 50, 1, 0, 1, u" 100 mm"); },
         {"msg", "0 0 100 0", "cs 50 1 0 1 \" 100 mm"}},
        {"degenerate", [](TJGdata& g) { g.S_Dim(1, 1, 1, 1 + 5e-11, 0, 0, 1, 0, u"x");
                                        // The line is good and only the text direction is too
                                        // short, yet all three records are held back, so no
                                        // dimension is written in part.
                                        g.S_Dim(0, 0, 1, 0, 0, 0, 1e-10, 0, u"x"); }, {}},
    });
    // clang-format on
}

// Four points with two neighbours in one place shrink to a triangle: with P1=P2 the points P1, P3
// and P4 remain. When opposite corners meet (P1=P3 or P4=P2), or three points coincide, nothing is
// written. The codes accepted differ by command: S_SolidC writes 5 and -1, which S_SolidD drops.
TEST_F(EntityCommands, Solids) {
    // clang-format off
    Check({
        {"two points", [](TJGdata& g) { g.S_Solid2(0, 0, 1, 2); g.S_Solid2(1, 1, 1, 1); }, {"sl 0 0 1 2"}},
        {"three points", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
        {"three with a pair", [](TJGdata& g) { g.S_Solid3(0, 0, 0, 0, 0, 1); g.S_Solid3(0, 0, 1, 0, 1, 0);
                                               // This is P3 on P1; with the two calls above, each
                                               // of the three possible pairs is tried once.
                                               g.S_Solid3(0, 0, 1, 0, 0, 0); }, {}},
        {"four distinct", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
        {"P1=P2", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1); }, {"sl 0 0 1 1 0 1"}},
        {"P1=P3", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, {}},
        {"P4=P1", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0); }, {"sl 0 0 1 0 1 1"}},
        {"P3=P2", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
        {"P3 within 1e-10 of P2", [](TJGdata& g) { g.S_Solid4(0, 0, 10, 0, 10.00000000005, 0, 0, 10); },
         {"sl 0 0 10 0 0 10"}},
        {"P4=P2", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, {}},
        {"P4=P3", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, {"sl 0 0 1 0 1 1"}},
        {"P1=P2=P3", [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, 0, 0, 0, 1); }, {}},
        {"sc codes", [](TJGdata& g) { for (int c : {100, 5, 0, -1, 1, 4}) g.S_SolidC(0, 0, 2, 1, 0, 10, 20, c); },
         {"sc 0 0 2 1 0 10 20 100", "sc 0 0 2 1 0 10 20 5", "sc 0 0 2 1 0 10 20 0", "sc 0 0 2 1 0 10 20 -1"}},
        {"sc degenerate", [](TJGdata& g) { g.S_SolidC(0, 0, 1e-10, 1, 0, 0, 0, 0); g.S_SolidC(0, 0, 1, -1e-10, 0, 0, 0, 0); }, {}},
        {"se codes", [](TJGdata& g) { for (int c : {100, 0, 5, -1}) g.S_SolidD(1, 2, 3, 0.5, 15, 0, 90, c); },
         {"se 1 2 3 0.5 15 0 90 100", "se 1 2 3 0.5 15 0 90 0"}},
        {"se degenerate", [](TJGdata& g) { g.S_SolidD(0, 0, -2, 1, 0, 0, 0, 0); g.S_SolidD(0, 0, 2, 0, 0, 0, 0, 0); }, {}},
        {"so and sg", [](TJGdata& g) { g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 2); g.S_SolidG(0, 0, 5, -1, 0, 0, 90, 4.5); },
         {"so 0 0 5 1 0 0 90 2", "sg 0 0 5 -1 0 0 90 4.5"}},
        {"ring degenerate",
         [](TJGdata& g) {
             g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 5);            // inner = outer
             g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 0);            // no inner
             g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 5 - 1e-10);    // inside by the tolerance only
             g.S_SolidG(0, 0, 5, 0, 0, 0, 90, 2);            // ratio 0
             g.S_SolidG(0, 0, 0, 1, 0, 0, 90, -1);           // radius 0
         },
         {}},
        // Each bound rejects what it names; a size that is not a number meets none of them
        // (the adders store no such ring solid).
        {"ring sizes not a number",
         [](TJGdata& g) { g.S_SolidO(0, 0, kNaN, 1, 0, 0, 90, 2); g.S_SolidO(0, 0, 5, 1, 0, 0, 90, kNaN);
                          g.S_SolidG(0, 0, 5, kNaN, 0, 0, 90, 2); },
         {"so 0 0 NAN 1 0 0 90 2", "so 0 0 5 1 0 0 90 NAN", "sg 0 0 5 NAN 0 0 90 2"}},
    });
    // clang-format on
}

// A caller's text with line breaks or tabs would split the record and put
// the remainder into the host's drawing as records of its own.
TEST_F(EntityCommands, ControlCharactersDroppedFromTexts) {
    // clang-format off
    Check({
        {"text", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"a\r\nlc5\tb"); }, {"ch 0 0 1 0 \"alc5b"}},
        {"text of controls only", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"\r\n\t"); }, {}},
        {"dimension", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"5\n0 0 9 9"); },
         {"msg", "0 0 3 4", "cs 0 0 1 0 \"50 0 9 9"}},
        {"dimension of controls only", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"\n"); },
         {"msg", "0 0 3 4", "cs 0 0 1 0 \"5"}},
    });
    // clang-format on
}

// S_Dim and S_SolidC are included so that commands writing several records or a colour code are
// held to the same rule: they queue records and leave these four values alone.
TEST_F(EntityCommands, NoAttributeStateTouched) {
    TJGdata g;
    g.S_Init();
    g.S_Line(0, 0, 1, 1);
    g.S_Text(0, 0, 0, 1, 0, u"x");
    g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
    g.S_SolidC(0, 0, 1, 1, 0, 0, 0, 0);
    EXPECT_TRUE(TJGdataInternals::w_FlgCol(g));
    EXPECT_TRUE(TJGdataInternals::w_FlgSCol(g));
    EXPECT_FALSE(TJGdataInternals::w_DimFl(g));
    EXPECT_EQ(TJGdataInternals::w_CrvNo(g), 0);
}
// Records written as bytes straight into the output buffer (a line after
// the last, numbers in ASCII) against the plain path, which makes the record
// as text and queues it: taken for a line queued at a lower count, and for
// every record when the decimal separator is not ASCII. Every line must come
// out the same, its exact text included (a lone surrogate in a text).
TEST(EntityCommandsPaths, BytesInPlaceAsThePlainPath) {
    using Command = std::function<void(TJGdata&)>;
    // Each command queues one record except S_Dim, which queues three. The values reach for the
    // edges of number formatting: a third, 1e300, the smallest denormal and negative zero. The
    // literal with the lone surrogate is split because the "b" after \xD800 would be read as
    // another hex digit.
    const std::vector<Command> commands = {
        [](TJGdata& g) { g.S_Line(0, 0.5, -1.25, 1e-5); },
        [](TJGdata& g) { g.S_Line(1.0 / 3, 123456789012345, 1e300, -4.9406564584124654e-324); },
        [](TJGdata& g) { g.S_Ten(-0.0, 99999999999999.99); },
        [](TJGdata& g) { g.S_Mark(1, 2, 0.5, 45, 3); },
        [](TJGdata& g) { g.S_Circle(1, 2, 2.5); },
        [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, 1, 0.1); },
        [](TJGdata& g) { g.S_Text(3, 130, 70.5, 10, 0, u"  注釈 \"x\"  "); },
        [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, std::u16string(u"a\xD800" u"b\xDC00") + u"\U0001F600"); },
        [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); },
        [](TJGdata& g) { g.S_Solid2(0, 0, 1, 1); },
        [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 0, 1); },
        [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
        [](TJGdata& g) { g.S_SolidC(0, 0, 2, 1, 0, 10, 20, 5); },
        [](TJGdata& g) { g.S_SolidD(1, 2, 3, 0.5, 15, 0, 90, 100); },
        [](TJGdata& g) { g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 2); },
        [](TJGdata& g) { g.S_SolidG(0, 0, 5, -1, 0, 0, 90, 4.5); },
    };
    // Brings every run to a comma so that they can be compared. No text in the commands holds a
    // comma or U+066B, so the replacement touches decimal separators only.
    auto lines = [](const TJGdata& g, char16_t sep) {
        std::vector<std::u16string> out;
        for (std::size_t i = 0; i < g.t_Mem.count(); ++i) {
            std::u16string l = g.t_Mem[i];
            std::replace(l.begin(), l.end(), sep, u',');
            out.push_back(l);
            // Compares the stored line, not the copy changed above, in both of its forms.
            EXPECT_EQ(g.t_Mem.Utf8(i), leadernote::platform::Utf16ToUtf8(g.t_Mem[i])) << "line " << i;
        }
        return out;
    };
    TJGdata fast, lower, wide;
    // A comma is ASCII but not the usual point, so the byte path has to put the separator in
    // itself to pass.
    leadernote::platform::OverrideDecimalSeparator(u',');
    for (const Command& c : commands) c(fast);
    for (const Command& c : commands) {
        // If the next record were appended instead of replacing this line, "dropped" would show up
        // in the comparison. Of a dimension's three records, the first takes its place and the
        // others follow.
        lower.SendMem(u"dropped");
        --lower.t_MemN;  // the next record replaces the line just queued
        c(lower);
    }
    leadernote::platform::OverrideDecimalSeparator(u'\u066B');
    for (const Command& c : commands) c(wide);
    // This test has no fixture to lift the override, so it is done here, once the last record has
    // been made.
    leadernote::platform::OverrideDecimalSeparator(0);
    const std::vector<std::u16string> want = lines(fast, u',');
    // Sixteen commands make 18 lines. Without this count, three equally empty stores would pass
    // the comparisons below.
    EXPECT_EQ(want.size(), commands.size() + 2);  // the dimension makes three lines
    EXPECT_EQ(lines(lower, u','), want);
    EXPECT_EQ(lines(wide, u'\u066B'), want);
    // The raw blocks are compared as well, so that remains of a replaced line between records
    // would be noticed. The third store is left out: its separator takes two bytes in UTF-8, so
    // its bytes differ by design.
    std::string bytes, lowerBytes;
    fast.t_Mem.ForEachBlock([&bytes](std::string_view b) { bytes += b; });
    lower.t_Mem.ForEachBlock([&lowerBytes](std::string_view b) { lowerBytes += b; });
    EXPECT_EQ(lowerBytes, bytes);
}
}  // namespace
