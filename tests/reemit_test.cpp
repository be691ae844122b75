// Re-emission of the stored entities: overrides, per-kind records, polylines,
// Escape aborts, the equivalence of the linear polyline pass with the plain
// scanning algorithm, and a round trip of the sample drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"

using P = TJGdataInternals;

namespace {

// Counts Escape polls and reports the key down at the chosen poll indices.
struct EscapeScript {
    // The counter is raised at each poll, so its value before the raise is that poll's index: the
    // first poll has index 0. Setting it back to 0 makes the indices in downAt count from the next
    // pass.
    int polls = 0;
    // While this set is empty the hook reports the key as up at every poll, so a test that only
    // declares an EscapeScript runs its passes without an abort.
    std::set<int> downAt;
    EscapeScript() {
        // The lambda holds the address of this object, so the hook must not outlive it. The
        // destructor takes the hook out, and a copied or moved EscapeScript would leave the hook
        // counting in the old object.
        leadernote::platform::SetEscapeKeyHook([this] { return downAt.count(polls++) > 0; });
    }
    ~EscapeScript() { leadernote::platform::SetEscapeKeyHook(nullptr); }
};

// Gives the queue as one string with '|' between the records, for example "lg2|ly3". An empty
// queue gives "", which the abort tests use to show that nothing was left.
std::string Joined(const TJGdata& g) {
    std::string s;
    for (const auto& l : QueuedLines(g)) {
        if (!s.empty()) s += '|';
        s += U8(l);
    }
    return s;
}

// Current attributes of the next appended entity: LGrp 3, Lay 4, Col 5,
// Ltp 6, Wid 7, Attr 4 (written as z3); the output state freshly reset.
void StandardAttrs(TJGdata& g) {
    // With this flag the passes write width records. Tests that leave it alone, such as Polylines,
    // expect no "lw" at all.
    g.WidF = true;
    g.S_Init();
    g.A_LGrp(3);
    g.A_Lay(4);
    g.A_Col(5, 0);
    g.A_Ltp(6, 0);
    g.A_Wid(7);
    // Bit k of the attribute is written as z(k+1): 4 is bit 2 and gives z3, and 1 | 16 gives z1
    // and z5.
    g.A_Attr(4);
    // Points and marks take this colour and not the one of A_Col, which is why their expected
    // records begin with pn8 where a line has lc5.
    g.A_PCol(8, 0);
    g.A_SCol(255);
    // The table entry is filled before style 3 is made current. Text stored afterwards carries the
    // sizes 4, 5 and 0.5, which show up when an override turns the style into "cn0 4 5 0.5 9".
    g.Mojisyu[3] = TCadMojisyu{4.0, 5.0, 0.5, 6};
    g.A_Mjs(3, 0, 0, 0, 1, 0);
    g.A_Mbs(2);
    g.A_Font(u"<F>");
}

// Puts the output state back to its start without touching the store.
void Restart(TJGdata& g) {
    // Both calls are needed. StopCadGaibu drops the queued records but leaves the remembered
    // output state, so without S_Init the next pass would leave out layer or pen records that are
    // no longer in the queue.
    g.StopCadGaibu();
    g.S_Init();
}

void AddBlock(TJGdata& g) {
    // The index is registered before the count goes up, so the entry refers to the slot that the
    // resize creates: with no block yet, it stores index 0 and the array then grows to one
    // element.
    P::AddEntNo(g, kEntBlk, g.EntBlkN);
    g.EntBlk.resize(static_cast<std::size_t>(++g.EntBlkN));
    g.EntBlk.back().px = 1;
}

// The value -1 means "keep what the entity carries" in each of the eight override positions.
constexpr std::array<int32_t, 8> kKeep = {-1, -1, -1, -1, -1, -1, -1, -1};

// What `add` stores after StandardAttrs, with the host's current layer group 3
// and layer 4, written back by each pass with the overrides `a`.
void ExpectBothPasses(const std::string& what, const std::function<void(TJGdata&)>& add,
                      const std::array<int32_t, 8>& a, const std::string& want) {
    // Each pass gets its own context and its own poll script, so neither the queue nor the output
    // state of the first pass can hide a record that the second one should write.
    for (bool polylines : {false, true}) {
        EscapeScript esc;
        TJGdata g;
        StandardAttrs(g);
        g.CurLGrp = 3;
        g.CurLay = 4;
        add(g);
        if (polylines) g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        else g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        EXPECT_EQ(Joined(g), want) << what << (polylines ? " (S_EntAllp)" : " (S_EntAll)");
    }
}

}  // namespace

// With nothing stored, a pass still writes its frame: "bz" when Zusun is set, then the host's
// current layer group and layer. In the second half those two were already queued with the same
// values, so the pass adds nothing.
TEST(ReemitTest, EmptyStore) {
    EscapeScript esc;
    TJGdata g;
    g.S_Init();
    g.Zusun = true;
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Joined(g), "bz|lg0|ly0");

    TJGdata h;
    h.S_Init();
    h.S_LGrp(2);
    h.S_Lay(3);
    h.CurLGrp = 2;
    h.CurLay = 3;
    h.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Joined(h), "lg2|ly3");
}

// One entity of each kind, written with the overrides kept (all -1) and with
// overrides given. The host's current layer is group 3, layer 4, so the
// closing records add nothing unless an override changed them.
TEST(ReemitTest, PerKindRecordsAndOverrides) {
    const std::array<int32_t, 8> keep = kKeep;
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> add;
        // The overrides stand in argument order: layer group, layer, colour, line type, width,
        // text colour, text base point, and the RGB value that goes with solid colour 10. A kind
        // ignores those it has no use for, so a circle is unaffected by the last three.
        std::array<int32_t, 8> a;
        // Pen, layer and text style records appear only when their value changes, but z records
        // are repeated for each entity. That is why a solid followed by a line on the same
        // attributes gives "lt6|z3|1 2 3 4" for the line: only the line type is new, since the
        // solid wrote none.
        const char* want;
    };
    // clang-format off
    const Case cases[] = {
        {"line", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); }, keep, "lg3|ly4|lc5|lt6|lw7|z3|1 2 3 4"},
        {"line, layer overrides out of range", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); },
         {16, -1, -1, -1, -1, -1, -1, -1}, "lg3|ly4|lc5|lt6|lw7|z3|1 2 3 4"},
        {"line, layer overrides", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); },
         {0, 15, -1, -1, -1, -1, -1, -1}, "lg0|lyF|lc5|lt6|lw7|z3|1 2 3 4|lg3|ly4"},
        {"line, colour -2 passes", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); },
         {-1, -1, -2, 9, 30001, 1, 1, 1}, "lg3|ly4|lc-2|lt9|lw0|z3|1 2 3 4"},
        {"zero-length line keeps its attribute records",
         [](TJGdata& g) { g.A_Line(1, 2, 3, 4); g.EntLine[0].x2 = 1; g.EntLine[0].y2 = 2; }, keep, "lg3|ly4|lc5|lt6|lw7|z3"},
        {"circle", [](TJGdata& g) { g.A_Circle(0, 0, 1); }, {-1, -1, 2, 3, 4, 9, 9, 9},
         "lg3|ly4|lc2|lt3|lw4|z3|ci 0 0 1"},
        {"arc", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 1, 0); }, keep, "lg3|ly4|lc5|lt6|lw7|z3|ci 0 0 1 0 90 1 0"},
        {"point", [](TJGdata& g) { g.A_Ten(1, 2); }, keep, "lg3|ly4|pn8|lw7|z3|pt 1 2"},
        {"point, overrides", [](TJGdata& g) { g.A_Ten(1, 2); }, {-1, -1, 2, 9, 11, 9, 9, 9},
         "lg3|ly4|pn2|lw11|z3|pt 1 2"},
        {"mark", [](TJGdata& g) { g.A_Mark(1, 2, 2, 90, 3); }, keep, "lg3|ly4|pn8|lw7|z3|pt 1 2 2 90 3"},
        {"text", [](TJGdata& g) { g.A_Text(1, 0, 0, 1, 0, u" ab"); }, keep,
         "lg3|ly4|cn3|cc2|cn\"$<F>|z3|cv 0 0 1 0 \" ab"},
        {"text, colour override writes style 0", [](TJGdata& g) { g.A_Text(1, 0, 0, 1, 0, u"ab"); },
         {-1, -1, 1, 1, 1, 9, 5, 1}, "lg3|ly4|cn0 4 5 0.5 9|cc5|cn\"$<F>|z3|cv 0 0 1 0 \"ab"},
        {"text, base point 12 clamps", [](TJGdata& g) { g.A_Text(1, 0, 0, 1, 0, u"ab"); },
         {-1, -1, -1, -1, -1, -1, 12, -1}, "lg3|ly4|cn3|cc0|cn\"$<F>|z3|cv 0 0 1 0 \"ab"},
        {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u""); }, keep,
         "lg3|ly4|lc5|lt6|lw7|cn3|cc2|cn\"$<F>|z3|msg|0 0 3 4|cs 0 0 1 0 \"5"},
        {"dimension, overrides", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"x"); },
         {-1, -1, 2, 8, 9, 7, 1, -1}, "lg3|ly4|lc2|lt8|lw9|cn0 4 5 0.5 7|cc1|cn\"$<F>|z3|msg|0 0 3 4|cs 0 0 1 0 \"x"},
        {"solid 2, stored colour 5", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); }, keep, "lg3|ly4|lc5|lw7|z3|sl 0 0 1 1"},
        {"solid 2, stored colour 10", [](TJGdata& g) { g.A_Col(10, 0); g.A_Solid2(0, 0, 1, 1); }, keep,
         "lg3|ly4|lc10 255|lw7|z3|sl 0 0 1 1"},
        {"solid 2, colour 10 override", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); },
         {-1, -1, 10, -1, 9, -1, -1, 77}, "lg3|ly4|lc10 77|lw9|z3|sl 0 0 1 1"},
        {"solid 2, colour 3 override", [](TJGdata& g) { g.A_Col(10, 0); g.A_Solid2(0, 0, 1, 1); },
         {-1, -1, 3, -1, -1, -1, -1, 77}, "lg3|ly4|lc3|lw7|z3|sl 0 0 1 1"},
        {"solid 3, no width", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); }, {-1, -1, -1, -1, 9, -1, -1, -1},
         "lg3|ly4|lc5|z3|sl 0 0 1 0 0 1"},
        {"solid 4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, keep, "lg3|ly4|lc5|z3|sl 0 0 1 0 1 1 0 1"},
        {"sc", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 2, 3, 4, 5); }, {-1, -1, 10, -1, 9, -1, -1, 7},
         "lg3|ly4|lc10 7|z3|sc 0 0 1 1 2 3 4 5"},
        {"se, with width", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 2, 3, 4, 100); }, {-1, -1, -1, -1, 9, -1, -1, -1},
         "lg3|ly4|lc5|lw9|z3|se 0 0 1 1 2 3 4 100"},
        {"so", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 2, 3, 4, 1); }, keep, "lg3|ly4|lc5|z3|so 0 0 2 1 2 3 4 1"},
        {"sg", [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 2, 3, 4, 1); }, keep, "lg3|ly4|lc5|z3|sg 0 0 2 1 2 3 4 1"},
        {"solid then line, colour 10", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); g.A_Line(1, 2, 3, 4); },
         {-1, -1, 10, -1, -1, -1, -1, 255}, "lg3|ly4|lc10 255|lw7|z3|sl 0 0 1 1|lt6|z3|1 2 3 4"},
        {"block insertion and unknown kinds", [](TJGdata& g) {
             // None of these four entries leads to a record. The expected "lg3|ly4" comes from the
             // closing records alone, which are written here because no entity has set the layers
             // before.
             AddBlock(g);
             P::AddEntNo(g, 0, 0);
             P::AddEntNo(g, 16, 0);
             P::AddEntNo(g, -1, 0);
         }, keep, "lg3|ly4"},
    };
    // clang-format on
    for (const Case& c : cases) ExpectBothPasses(c.what, c.add, c.a, c.want);
}

namespace {

// Markers for the curve lists passed to Store. They share the list with curve numbers, so they
// must stay clear of the numbers in use there, the lowest of which is -1.
constexpr int32_t kPoint = -100;
constexpr int32_t kCircle = -200;

// Entities at consecutive positions k with common attributes: a line from
// (k, 0) to (k, 1) carrying the given curve number, or a point or a circle at
// (k, 0).
void Store(TJGdata& g, std::initializer_list<int32_t> curves) {
    // The position is also the x coordinate, so the expected strings show which entry a record
    // came from: "3 0 3 1" is the line at position 3.
    int k = 0;
    for (int32_t c : curves) {
        if (c == kPoint) {
            g.A_Ten(k, 0);
        } else if (c == kCircle) {
            g.A_Circle(k, 0, 1);
        } else {
            g.A_Line(k, 0, k, 1);
            // A_Line takes no curve number, so it is set afterwards in the line just added, which
            // is the last one in EntLine.
            g.EntLine[static_cast<std::size_t>(g.EntLineN) - 1].CrvNo = c;
        }
        ++k;
    }
}

}  // namespace

TEST(ReemitTest, Polylines) {
    struct Case {
        const char* what;
        std::initializer_list<int32_t> curves;
        const char* wantP;    // S_EntAllp
        const char* wantAll;  // S_EntAll
        // Written as a sum: the polls of the first pass, one for every started hundred of
        // entities, plus one for each curve number that occurs. Curves 4 and 1 on four lines give
        // 1 + 2.
        int polls;            // S_EntAllp
    };
    // clang-format off
    const Case cases[] = {
        {"curve 2 at 0 and 5, circle at 3", {2, kPoint, kPoint, kCircle, kPoint, 2},
         "lg0|ly0|pn1|pt 1 0|pt 2 0|lc1|lt1|ci 3 0 1|pt 4 0|pl|0 0 0 1|5 0 5 1|#",
         "lg0|ly0|lc1|lt1|0 0 0 1|pn1|pt 1 0|pt 2 0|ci 3 0 1|pt 4 0|5 0 5 1", 1 + 1},
        {"curves 4 and 1 interleaved", {4, 1, 4, 1},
         "lg0|ly0|lc1|lt1|pl|1 0 1 1|3 0 3 1|#|pl|0 0 0 1|2 0 2 1|#",
         "lg0|ly0|lc1|lt1|0 0 0 1|1 0 1 1|2 0 2 1|3 0 3 1", 1 + 2},
        {"single-line polyline", {1}, "lg0|ly0|lc1|lt1|pl|0 0 0 1|#", "lg0|ly0|lc1|lt1|0 0 0 1", 1 + 1},
        {"curve numbers 0 and -1 are plain lines", {0, -1, 3}, "lg0|ly0|lc1|lt1|0 0 0 1|1 0 1 1|pl|2 0 2 1|#",
         "lg0|ly0|lc1|lt1|0 0 0 1|1 0 1 1|2 0 2 1", 1 + 1},
        // The highest curve number costs one poll, not one per number below it.
        {"curve number 2^31-1", {2147483647}, "lg0|ly0|lc1|lt1|pl|0 0 0 1|#", "lg0|ly0|lc1|lt1|0 0 0 1", 1 + 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        EscapeScript esc;
        TJGdata g;
        g.S_Init();
        Store(g, c.curves);
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Joined(g), c.wantP) << c.what;
        // The count is compared before S_EntAll runs, because that pass polls through the same
        // script and would raise it.
        EXPECT_EQ(esc.polls, c.polls) << c.what;
        // The store is kept and only the output starts over, so the second expected string begins
        // with "lg0|ly0|" again.
        Restart(g);
        g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_EQ(Joined(g), c.wantAll) << c.what;
    }
}

// Inside a polyline the attribute records of a later line come between the
// lines; the first line's come before "pl", its z records after it.
TEST(ReemitTest, AttributesInsideAPolyline) {
    EscapeScript esc;
    TJGdata g;
    g.S_Init();
    g.A_Attr(1);
    g.A_Line(0, 0, 1, 0);
    // Without attribute bits the second line writes no z record, so its new colour is the one
    // record expected between the two lines.
    g.A_Attr(0);
    g.A_Col(2, 0);
    g.A_Line(1, 0, 1, 1);
    // Both lines must carry the same number. The second is then found as the continuation of the
    // first, and "#" comes only after it.
    g.EntLine[0].CrvNo = 1;
    g.EntLine[1].CrvNo = 1;
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(Joined(g), "lg0|ly0|lc1|lt1|pl|z1|0 0 1 0|lc2|1 0 1 1|#");
}

// Editing the store between reading and re-emission: each pass writes the
// entities as they then are. Both passes give the same records here.
TEST(ReemitTest, EditedStoreIsWrittenAsEdited) {
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> edit;
        const char* want;
    };
    // Adds one text and returns a reference into the store, so the edits have to be made before
    // another text is added. Kind 0 is written as "ch", kind 1 as "cv".
    auto text = [](TJGdata& g) -> TCadEntText& {
        g.A_Text(0, 0, 0, 1, 0, u"ab");
        return g.EntText[0];
    };
    // clang-format off
    const Case cases[] = {
        {"text to numbered style 7, with that style's values", [&](TJGdata& g) {
             TCadEntText& t = text(g);
             // Number, sizes and colour are taken over together, so the edited text agrees with
             // entry 7 of the table and "cn7" is enough to describe it.
             const TCadMojisyu& m = g.Mojisyu[7];
             t.cn = 7, t.mw = m.W, t.mh = m.H, t.md = m.D, t.att.Col = m.C;
         }, "lg3|ly4|cn7|cc2|cn\"$<F>|z3|ch 0 0 1 0 \"ab"},
        {"text to the free size", [&](TJGdata& g) {
             TCadEntText& t = text(g);
             // Style number 0 stands for a free size: the sizes and the colour are then written
             // out in the record itself, here as "cn0 2.5 3 0.25 4".
             t.cn = 0, t.mw = 2.5, t.mh = 3, t.md = 0.25, t.att.Col = 4;
         }, "lg3|ly4|cn0 2.5 3 0.25 4|cc2|cn\"$<F>|z3|ch 0 0 1 0 \"ab"},
        {"text kind, base point, font and content", [&](TJGdata& g) {
             TCadEntText& t = text(g);
             t.no = 1, t.cc = 5, t.fo = u"<G>", t.st = u"注 記";
         }, "lg3|ly4|cn3|cc5|cn\"$<G>|z3|cv 0 0 1 0 \"注 記"},
        {"line moved to another layer, other attribute bits", [](TJGdata& g) {
             g.A_Line(1, 2, 3, 4);
             TCadEntLine& e = g.EntLine[0];
             // Layer 15 is written as the digit F. As the line now lies on group 1, layer F, the
             // closing records have to lead back to the host's group 3 and layer 4.
             e.x1 = 10, e.att.LGrp = 1, e.att.Lay = 15, e.att.Attr = 1 | 16;
         }, "lg1|lyF|lc5|lt6|lw7|z1|z5|10 2 3 4|lg3|ly4"},
        {"circle: colour, line type, width, radius", [](TJGdata& g) {
             g.A_Circle(0, 0, 1);
             TCadEntCircle& e = g.EntCirc[0];
             e.att.Col = 2, e.att.Ltp = 3, e.att.Wid = 0, e.cr = 2;
         }, "lg3|ly4|lc2|lt3|lw0|z3|ci 0 0 2"},
        {"mark kind and angle", [](TJGdata& g) {
             g.A_Mark(1, 2, 2, 90, 3);
             g.EntMark[0].cod = 5, g.EntMark[0].ang = 45;
         }, "lg3|ly4|pn8|lw7|z3|pt 1 2 2 45 5"},
        {"solid's RGB colour", [](TJGdata& g) {
             g.A_Col(10, 0);
             g.A_Solid2(0, 0, 1, 1);
             // The RGB value is written only because the solid's colour is 10. With another stored
             // colour the record would be a plain "lc" with that number.
             g.EntSld2[0].Color = 65280;
         }, "lg3|ly4|lc10 65280|lw7|z3|sl 0 0 1 1"},
        {"dimension text", [](TJGdata& g) {
             // Stored with an empty text, this dimension would be written with its length, the
             // square root of 3 * 3 + 4 * 4, as "5". The text set in the next step takes the place
             // of that number.
             g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"");
             g.EntDim[0].txt.st = std::u16string(u"L");  // moved in: mingw g++ 12 warns wrongly on the literal
         }, "lg3|ly4|lc5|lt6|lw7|cn3|cc2|cn\"$<F>|z3|msg|0 0 3 4|cs 0 0 1 0 \"L"},
    };
    // clang-format on
    for (const Case& c : cases) ExpectBothPasses(c.what, c.edit, kKeep, c.want);
}

// A stored entity that its entity command drops (read so, or edited so)
// writes its attribute records but no record of its own: the point after it
// is the only entity record of the pass.
TEST(ReemitTest, DroppedEntityWritesNoEntityRecord) {
    struct Case {
        const char* what;
        std::function<void(TJGdata&)> add;
    };
    // clang-format off
    const Case cases[] = {
        {"arc of flatness 0, as read", [](TJGdata& g) {
             g.ParseTempLine(u"ci 0 0 5 0 90 0 0");
             g.A_Attr(4);  // the reader has set the bits back to 0 after the arc
         }},
        {"arc of radius 0", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 1, 0); g.EntArc[0].cr = 0; }},
        {"line of length 0", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); g.EntLine[0].x1 = 3, g.EntLine[0].y1 = 4; }},
        {"circle of radius 1e-10", [](TJGdata& g) { g.A_Circle(0, 0, 1); g.EntCirc[0].cr = 1e-10; }},
        {"text of spaces", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u"a"); g.EntText[0].st = u" 　"; }},
        {"text without direction", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u"a"); g.EntText[0].x2 = 0; }},
        {"dimension line of length 0", [](TJGdata& g) {
             g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u"");
             g.EntDim[0].lin.x2 = 0, g.EntDim[0].lin.y2 = 0;
         }},
        {"2-point solid", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); g.EntSld2[0].x2 = 0, g.EntSld2[0].y2 = 0; }},
        {"3-point solid", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); g.EntSld3[0].x3 = 1, g.EntSld3[0].y3 = 0; }},
        {"4-point solid, opposite corners meet", [](TJGdata& g) {
             g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
             // Corner 3 now lies on corner 1, both at (0, 0), while corners 2 and 4 stay where
             // they were.
             g.EntSld4[0].x3 = 0, g.EntSld4[0].y3 = 0;
         }},
        {"4-point solid whose three corners left are two", [](TJGdata& g) {
             g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
             TCadEntSld4& e = g.EntSld4[0];
             e.x2 = 0, e.y2 = 0, e.x4 = 1, e.y4 = 1;  // corners 1 = 2 and 3 = 4
         }},
        {"sc of kind 7", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 2, 3, 4, 5); g.EntSldC[0].fl = 7; }},
        {"se of kind 5", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 2, 3, 4, 100); g.EntSldE[0].fl = 5; }},
        {"so with the inner radius not inside", [](TJGdata& g) {
             g.A_SolidO(0, 0, 2, 1, 2, 3, 4, 1);
             // The outer radius is 2, so an inner radius of 2 leaves no ring between them.
             g.EntSldO[0].ri = 2;
         }},
        {"sg of flatness 0", [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 2, 3, 4, 1); g.EntSldG[0].he = 0; }},
    };
    // clang-format on
    // The records that only set the host's current values.
    auto isAttribute = [](const std::string& r) {
        // Compares the start of the record. "msg", "pl" and "#" are not in the list, so a dropped
        // dimension that still wrote its "msg" record would be counted as an entity and fail the
        // test.
        for (const char* k : {"lg", "ly", "lc", "lt", "lw", "pn", "cn", "cc", "z", "bz"})
            if (r.rfind(k, 0) == 0) return true;
        return false;
    };
    for (const Case& c : cases) {
        for (bool polylines : {false, true}) {
            EscapeScript esc;
            TJGdata g;
            StandardAttrs(g);
            c.add(g);
            // Without this check a case could pass for the wrong reason: an entity refused while
            // being stored would also leave the point as the only entity record.
            EXPECT_EQ(g.EntN, 1) << c.what << ": not stored";
            g.A_Ten(1, 2);
            if (polylines) g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
            else g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
            std::vector<std::string> entities;
            for (int32_t i = 0; i < g.t_MemN; ++i) {
                const std::string r = leadernote::platform::Utf16ToUtf8(g.t_Mem[i]);
                // Leaves out the attribute records of the dropped entity as well as the layer
                // records that close the pass, so just the entity records are compared.
                if (!isAttribute(r)) entities.push_back(r);
            }
            EXPECT_EQ(entities, std::vector<std::string>{"pt 1 2"})
                << c.what << (polylines ? " (S_EntAllp)" : "");
        }
    }
}

TEST(ReemitTest, EscapeAborts) {
    // Held down from the start: everything queued before is dropped too.
    for (bool polylines : {false, true}) {
        EscapeScript esc;
        esc.downAt = {0};
        TJGdata g;
        g.S_Init();
        g.Zusun = true;
        g.S_Comment(u"before");
        // Group 0 and layer 0 are the host's current ones here. Having been written already, they
        // are not repeated after the abort, and the queue can be expected to be empty.
        g.S_LGrp(0);
        g.S_Lay(0);
        Store(g, {1, 0, 0});
        const bool done = polylines ? g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1)
                                    : g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        EXPECT_FALSE(done) << polylines;
        EXPECT_EQ(g.t_MemN, 0) << polylines;
        EXPECT_EQ(esc.polls, 1) << polylines;
    }

    // Polled before entities 0, 100 and 200; a press at the third poll drops
    // the first 200 entities, and the closing records follow.
    {
        EscapeScript esc;
        TJGdata g;
        g.S_Init();
        for (int k = 0; k < 250; ++k) g.A_Circle(k, 0, 1);
        EXPECT_TRUE(g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1));
        EXPECT_EQ(esc.polls, 3);
        // The four extra records are the layer group, the layer, the colour and the line type. All
        // 250 circles share them, so they are written once.
        EXPECT_EQ(g.t_MemN, 4 + 250);
        Restart(g);
        esc.polls = 0;
        // Index 2 is the poll before entity 200. The counter was put back to 0 just above;
        // otherwise it would go on from 3 and the press would never be reached.
        esc.downAt = {2};
        EXPECT_FALSE(g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1));
        EXPECT_EQ(esc.polls, 3);
        EXPECT_EQ(Joined(g), "");  // layer group and layer were written before
    }

    // In the second pass of S_EntAllp: once before each curve that a line
    // carries (absent numbers cost nothing); a press there drops the whole
    // output.
    {
        EscapeScript esc;
        TJGdata g;
        g.S_Init();
        // Makes the closing records visible after an abort. The entities lie on group 0, so group
        // 5 has to be written, and the layer record follows it although layer 0 itself has not
        // changed.
        g.CurLGrp = 5;
        Store(g, {kCircle, 3, 6});
        EXPECT_TRUE(g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1));
        // One poll for the first pass over three entities, then one each for curves 3 and 6. The
        // numbers 1, 2, 4 and 5 are not polled for.
        EXPECT_EQ(esc.polls, 1 + 2);
        Restart(g);
        esc.polls = 0;
        esc.downAt = {2};  // before curve 6, after curve 3 was written
        EXPECT_FALSE(g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1));
        EXPECT_EQ(esc.polls, 3);
        EXPECT_EQ(Joined(g), "lg5|ly0");
    }
}

namespace {

// One line of the plain pass, through the public commands: its pen records,
// "pl" when it opens curve o, its z records and the line; the polyline is
// closed ("#") unless the entry after the look-ahead position p is a line of
// the open curve.
void LookAheadLine(TJGdata& g, int32_t no, int32_t p, int32_t& o, int32_t lg, int32_t ly, int32_t col,
                   int32_t ltp, int32_t wid) {
    const TCadEntLine& e = g.EntLine[static_cast<std::size_t>(no)];
    // An override counts only from 0 to 15. With 16 or -1 the line's own layer group is used. The
    // pen values below differ: there -1 alone means "keep", and a value such as -2 is passed on.
    g.S_LGrp(lg >= 0 && lg <= 15 ? lg : e.att.LGrp);
    g.S_Lay(ly >= 0 && ly <= 15 ? ly : e.att.Lay);
    g.S_Col(col != -1 ? col : e.att.Col, 0);
    g.S_Ltp(ltp != -1 ? ltp : e.att.Ltp, 0);
    g.S_Wid(wid != -1 ? wid : e.att.Wid);
    // The variable o holds the open curve between calls, 0 when none is open. "pl" is written only
    // on entering another curve, after the pen records and before the z records, so the first
    // line's pen lies outside the polyline.
    if (e.CrvNo > 0 && e.CrvNo != o) {
        g.S_PLineStart();
        o = e.CrvNo;
    }
    g.S_Attr(e.att.Attr);
    g.S_Line(e.x1, e.y1, e.x2, e.y2);
    // The caller chooses p so that p + 1 is the entry to look at. The sum is formed in 64 bits, so
    // it cannot overflow before the range check that follows.
    const int64_t next = static_cast<int64_t>(p) + 1;
    bool stays = false;
    if (next >= 0 && next <= static_cast<int64_t>(g.EntN) - 1 && o > 0) {
        const TCadEntNo nx = g.EntNo[static_cast<std::size_t>(next)];
        stays = nx.yn == kEntLine && g.EntLine[static_cast<std::size_t>(nx.no)].CrvNo == o;
    }
    if (!stays) {
        // A plain line arrives here with o at 0 and must not write "#", since no polyline was
        // opened for it.
        if (o > 0) g.S_PLineEnd();
        o = 0;
    }
}

// One entry of any other kind, through the public commands, step by step as
// the records of one entity are listed: layer group and layer, the pen (or
// point colour, or the solid colour step), the width for the kinds that carry
// one, the text's style, base point and font, the z records, the entity.
void PlainEntOne(TJGdata& g, int32_t yn, int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                 int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
    const std::size_t i = static_cast<std::size_t>(no);
    auto layers = [&](const TCadEntAttr& at) {
        g.S_LGrp(a1 >= 0 && a1 <= 15 ? a1 : at.LGrp);
        g.S_Lay(a2 >= 0 && a2 <= 15 ? a2 : at.Lay);
    };
    auto pen = [&](const TCadEntAttr& at) {
        g.S_Col(a3 != -1 ? a3 : at.Col, 0);
        g.S_Ltp(a4 != -1 ? a4 : at.Ltp, 0);
        g.S_Wid(a5 != -1 ? a5 : at.Wid);
    };
    auto style = [&](const TCadEntText& t) {
        // A text colour override cannot be combined with a numbered style, whose colour is its
        // own. The text is therefore written with style 0, its stored sizes and the new colour:
        // style 3 with override 9 becomes "cn0 4 5 0.5 9".
        if (a6 == -1) g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
        else g.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
        g.S_Mbs(a7 != -1 ? a7 : t.cc);
        g.S_Font(t.fo);
    };
    auto solidColour = [&](const TCadEntAttr& at, int32_t color) {
        // Colour 10 is the one that brings an RGB value with it: the stored one if the colour is
        // kept, a8 if 10 is the override. A stored colour 10 overridden by 3 gives "lc3", and the
        // stored RGB value is not used.
        if (a3 == -1 && at.Col == 10) g.S_SCol(color);
        else if (a3 == -1) g.S_Col(at.Col, 0);
        else if (a3 == 10) g.S_SCol(a8);
        else g.S_Col(a3, 0);
    };
    switch (yn) {
    case kEntCirc: {
        const TCadEntCircle& e = g.EntCirc[i];
        layers(e.att);
        pen(e.att);
        g.S_Attr(e.att.Attr);
        g.S_Circle(e.cx, e.cy, e.cr);
        break;
    }
    case kEntArc: {
        const TCadEntArc& e = g.EntArc[i];
        layers(e.att);
        pen(e.att);
        g.S_Attr(e.att.Attr);
        g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
        break;
    }
    case kEntText: {
        const TCadEntText& e = g.EntText[i];
        layers(e.att);
        style(e);
        g.S_Attr(e.att.Attr);
        g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
        break;
    }
    case kEntPnt:
    case kEntMark: {
        const TCadEntAttr& at = yn == kEntPnt ? g.EntPnt[i].att : g.EntMark[i].att;
        layers(at);
        // Points and marks have a colour and a width but no line type, so the line type override
        // has no effect on them.
        g.S_PCol(a3 != -1 ? a3 : at.Col, 0);
        g.S_Wid(a5 != -1 ? a5 : at.Wid);
        g.S_Attr(at.Attr);
        if (yn == kEntPnt) g.S_Ten(g.EntPnt[i].px, g.EntPnt[i].py);
        else {
            const TCadEntMark& m = g.EntMark[i];
            g.S_Mark(m.px, m.py, m.bai, m.ang, m.cod);
        }
        break;
    }
    case kEntDim: {
        const TCadEntDim& e = g.EntDim[i];
        layers(e.att);
        // A dimension has three sets of attributes. Layers and z bits come from the dimension
        // itself, the pen from its line, and the style colour from its text.
        pen(e.lin.att);
        style(e.txt);
        g.S_Attr(e.att.Attr);
        g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
        break;
    }
    case kEntSld2: {
        const TCadEntSld2& e = g.EntSld2[i];
        layers(e.att);
        solidColour(e.att, e.Color);
        // Among the solids, only this kind and kEntSldE write a width. For the others the width
        // override is ignored.
        g.S_Wid(a5 != -1 ? a5 : e.att.Wid);
        g.S_Attr(e.att.Attr);
        g.S_Solid2(e.x1, e.y1, e.x2, e.y2);
        break;
    }
    case kEntSld3: {
        const TCadEntSld3& e = g.EntSld3[i];
        layers(e.att);
        solidColour(e.att, e.Color);
        g.S_Attr(e.att.Attr);
        g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
        break;
    }
    case kEntSld4: {
        const TCadEntSld4& e = g.EntSld4[i];
        layers(e.att);
        solidColour(e.att, e.Color);
        g.S_Attr(e.att.Attr);
        g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
        break;
    }
    case kEntSldC:
    case kEntSldE: {
        // Both kinds share one record type and differ in the array they are stored in, the command
        // that writes them, and the width.
        const TCadEntSldC& e = yn == kEntSldC ? g.EntSldC[i] : g.EntSldE[i];
        layers(e.att);
        solidColour(e.att, e.Color);
        if (yn == kEntSldE) g.S_Wid(a5 != -1 ? a5 : e.att.Wid);
        g.S_Attr(e.att.Attr);
        if (yn == kEntSldC) g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
        else g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
        break;
    }
    case kEntSldO:
    case kEntSldG: {
        const TCadEntSldD& e = yn == kEntSldO ? g.EntSldO[i] : g.EntSldG[i];
        layers(e.att);
        solidColour(e.att, e.Color);
        g.S_Attr(e.att.Attr);
        if (yn == kEntSldO) g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
        else g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
        break;
    }
    default: break;  // block insertions and unknown kinds write nothing
    }
}

// The polyline pass as plainly stated: the second pass scans the whole index
// once per curve number that a line carries (polling Escape before it) and
// searches forward from every member for the next one of its curve.
bool PlainEntAllp(TJGdata& g, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8) {
    if (g.Zusun) g.SendMem(u"bz");
    // Entries that are not lines count as curve 0, which never equals a number searched for, as
    // those start at 1.
    auto curveAt = [&](int32_t i) {
        const TCadEntNo e = g.EntNo[static_cast<std::size_t>(i)];
        return e.yn == kEntLine ? g.EntLine[static_cast<std::size_t>(e.no)].CrvNo : 0;
    };
    bool aborted = false;
    int32_t o = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < g.EntN; ++i) {
        // Entry 0 is polled before too, so a pass over 250 entries polls at 0, 100 and 200. An
        // empty store is not polled at all.
        if (i % 100 == 0 && EscPressed()) {
            aborted = true;
            break;
        }
        const TCadEntNo e = g.EntNo[static_cast<std::size_t>(i)];
        if (e.yn == kEntLine) {
            const int32_t c = g.EntLine[static_cast<std::size_t>(e.no)].CrvNo;
            // Lines of a curve are only noted here and written by the second pass. This is why
            // polylines come after all other entities, whatever their place in the store.
            if (c > 0) n = std::max(n, c);
            else LookAheadLine(g, e.no, i, o, a1, a2, a3, a4, a5);
        } else {
            PlainEntOne(g, e.yn, e.no, a1, a2, a3, a4, a5, a6, a7, a8);
        }
    }
    if (!aborted && n > 0) {
        for (int32_t j = 1; j <= n; ++j) {
            bool present = false;
            // The presence check comes before the poll, so that a number no line carries costs no
            // poll. S_EntAllp must count the same way, because the comparison below includes the
            // number of polls.
            for (int32_t i = 0; i < g.EntN && !present; ++i) present = curveAt(i) == j;
            if (!present) continue;
            if (EscPressed()) {
                aborted = true;
                break;
            }
            o = 0;
            for (int32_t i = 0; i < g.EntN; ++i) {
                const TCadEntNo e = g.EntNo[static_cast<std::size_t>(i)];
                if (e.yn != kEntLine || curveAt(i) != j) continue;
                // Stands for "no further member": p + 1 is then beyond the last entry, and
                // LookAheadLine closes the polyline.
                int32_t p = g.EntN + 1;
                for (int32_t k = i + 1; k < g.EntN; ++k) {
                    if (g.EntNo[static_cast<std::size_t>(k)].yn == kEntLine && curveAt(k) == j) {
                        // LookAheadLine looks at p + 1, so the entry before the next member is
                        // passed. With curves 4, 1, 4, 1 the line at 1 gets p = 2 and sees
                        // position 3; the line at 3 finds none and ends the polyline.
                        p = k - 1;
                        break;
                    }
                }
                LookAheadLine(g, e.no, p, o, a1, a2, a3, a4, a5);
            }
        }
    }
    // The queue is dropped before the closing layer records are written. In the other order they
    // would be lost, and the host would not be led back to its current layer.
    if (aborted) g.StopCadGaibu();
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
    return !aborted;
}

// A random store, the same for the same seed.
void RandomStore(TJGdata& g, uint32_t seed) {
    std::mt19937 rng(seed);
    // Both bounds are included. Every draw moves the one generator on, so adding or reordering a
    // draw changes everything generated after it for the same seed.
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    g.WidF = r(0, 1) != 0;
    g.Zusun = r(0, 3) == 0;
    g.CurLGrp = r(0, 2);
    g.CurLay = r(0, 2);
    // One store in four is very small, possibly empty. The others reach up to 450 entries, which
    // gives as many as five polls in the first pass.
    const int count = r(0, 3) == 0 ? r(0, 5) : r(1, 450);
    // Dense curve numbers, or sparse high ones.
    const bool sparse = r(0, 3) == 0;
    // PlainEntAllp tries each number from 1 to the highest one stored, scanning the index every
    // time, so the bound of 3000 limits how long the comparison takes.
    const int maxCurve = sparse ? r(1, 3000) : r(1, 25);
    // Five of the twenty entries are lines, so about a quarter of the store can belong to
    // polylines. The final 0 is a kind without any entity behind it.
    const int kinds[] = {kEntLine, kEntLine, kEntLine, kEntLine, kEntLine, kEntCirc, kEntArc,  kEntText,
                         kEntPnt,  kEntMark, kEntDim,  kEntSld2, kEntSld3, kEntSld4, kEntSldC, kEntSldE,
                         kEntSldO, kEntSldG, kEntBlk,  0};
    for (int k = 0; k < count; ++k) {
        g.A_LGrp(r(0, 1));
        g.A_Lay(r(0, 1));
        g.A_Col(r(0, 3) == 0 ? 10 : r(1, 2), 0);
        g.A_Ltp(r(1, 2), 0);
        g.A_Wid(r(0, 1));
        g.A_Attr(r(0, 5) == 0 ? r(0, 31) : 0);
        g.A_SCol(r(0, 2));
        g.A_PCol(r(1, 2), 0);
        g.A_Mjs(r(0, 2), 2, 2, 0, r(1, 2), 0);
        const double x = r(0, 3);
        const double d = r(0, 5) == 0 ? 0 : 1;  // sometimes degenerate
        switch (kinds[r(0, static_cast<int>(std::size(kinds)) - 1)]) {
        case kEntLine: {
            g.A_Line(x, 0, x + d, 1);
            // The line runs from y = 0 to y = 1 and so has a length even when d is 0. The last
            // element of EntLine is therefore the line just added; zero length comes only from the
            // edit further down.
            int32_t& c = g.EntLine[static_cast<std::size_t>(g.EntLineN) - 1].CrvNo;
            const int pick = r(0, 9);
            // Picks 0 and 1 give curve 0, pick 2 gives -1, and the other seven give a real curve.
            // Most of those numbers stay at 6 or below, so that curves get several members
            // scattered over the store.
            c = pick < 2 ? 0 : pick == 2 ? -1 : r(1, sparse && r(0, 1) ? maxCurve : std::min(maxCurve, 6));
            if (r(0, 9) == 0) {  // zero length: nothing is written for it
                TCadEntLine& l = g.EntLine[static_cast<std::size_t>(g.EntLineN) - 1];
                l.x2 = l.x1;
                l.y2 = l.y1;
            }
            break;
        }
        case kEntCirc: g.A_Circle(x, 0, d); break;
        case kEntText: g.A_Text(0, x, 0, d, 0, u"t"); break;
        case kEntPnt: g.A_Ten(x, 0); break;
        case kEntMark: g.A_Mark(x, 0, 1, 0, 1); break;
        case kEntDim: g.A_Dim(0, 0, x + d, 0, 0, 0, 1, 0, u""); break;
        case kEntSld2: g.A_Solid2(0, 0, x + d, 1); break;
        case kEntSld3: g.A_Solid3(0, 0, x + d, 0, 0, 1); break;
        case kEntArc: g.A_Arc(x, 0, d, 0, 90, 1, 0); break;
        case kEntSld4: g.A_Solid4(0, 0, x + d, 0, x + d, 1, 0, 1); break;
        case kEntSldC: g.A_SolidC(0, 0, d, 1, 0, 0, 90, 0); break;
        case kEntSldE: g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0); break;
        case kEntSldO: g.A_SolidO(0, 0, 2, 1, 0, 0, 90, d); break;
        case kEntSldG: g.A_SolidG(0, 0, 2, 1, 0, 0, 90, d); break;
        case kEntBlk: AddBlock(g); break;
        default: P::AddEntNo(g, 0, 0); break;
        }
    }
    // The output state is reset after storing. The optional records below then stand in the queue
    // before the pass begins, where an abort has to drop them and a layer group already written
    // must not be repeated.
    g.S_Init();
    if (r(0, 1)) {
        g.S_Comment(u"queued before");
        g.S_LGrp(r(0, 2));
    }
}

}  // namespace

TEST(ReemitTest, LinearPolylinePassWritesWhatThePlainScanWrites) {
    std::mt19937 rng(20240607);
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Four of the ten values keep the stored attribute. 10 selects the RGB path of solids, 16 is
    // out of range for layers, and -2 is an ordinary value everywhere but there.
    const int32_t overrideValues[] = {-1, -1, -1, -1, 0, 1, 2, 10, 16, -2};
    for (int iter = 0; iter < 300; ++iter) {
        // Gives each round its own seed: 1, 7920, 15839 and so on. The seed is printed on failure,
        // and RandomStore called with it builds the same store again.
        const uint32_t seed = static_cast<uint32_t>(iter) * 7919u + 1u;
        std::array<int32_t, 8> a{};
        for (int32_t& v : a) v = overrideValues[r(0, static_cast<int>(std::size(overrideValues)) - 1)];

        // Without a press first, to learn the number of polls, then perhaps a
        // press at a random poll.
        std::set<int> downAt;
        {
            TJGdata probe;
            RandomStore(probe, seed);
            // Lives only in this block. Its destructor clears the hook, so it has to run before
            // escPlain installs its own; later, it would take that one out.
            EscapeScript count;
            PlainEntAllp(probe, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            // The upper bound is included. With 3 polls, the indices 0 to 2 press the key during
            // the pass, while 3 is never reached and leaves the pass undisturbed.
            if (r(0, 2) != 0) downAt = {r(0, count.polls)};
        }
        TJGdata plain;
        RandomStore(plain, seed);
        EscapeScript escPlain;
        escPlain.downAt = downAt;
        const bool plainDone = PlainEntAllp(plain, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        // Read before the second script below takes over the hook, so the number belongs to the
        // plain pass alone.
        const int plainPolls = escPlain.polls;

        TJGdata linear;
        RandomStore(linear, seed);
        EscapeScript esc;
        esc.downAt = downAt;
        const bool done = linear.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);

        ASSERT_EQ(done, plainDone) << "seed " << seed;
        ASSERT_EQ(QueuedLines(linear), QueuedLines(plain)) << "seed " << seed;
        ASSERT_EQ(esc.polls, plainPolls) << "seed " << seed;
        // The remembered colours do not show in the queue, but they decide whether the next
        // command writes a colour record. Both passes must leave them equal.
        ASSERT_EQ(P::w_Col(linear), P::w_Col(plain)) << "seed " << seed;
        ASSERT_EQ(P::w_SlCol(linear), P::w_SlCol(plain)) << "seed " << seed;
    }
}

namespace {
namespace fs = std::filesystem;

std::string Num(double v) {
    char buf[40];
    // Without a format, to_chars gives the shortest text that reads back as the same double. Two
    // numbers therefore print alike only if they are equal, and the comparison needs no tolerance.
    // The buffer has room for the longest such text.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Nums(std::initializer_list<double> vs) {
    std::string s;
    for (double v : vs) s += ' ' + Num(v);
    return s;
}

// Attributes as written back: all but the indicated-point number.
std::string AttStr(const TCadEntAttr& a) {
    return " [" +
        Nums({double(a.LGrp), double(a.Lay), double(a.Col), double(a.Ltp), double(a.Wid), double(a.Attr)}) +
        " ]";
}

std::string TextStr(const TCadEntText& t) {
    return AttStr(t.att) +
        Nums({double(t.no), double(t.cc), double(t.cn), t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2}) + " " +
        U8(t.fo) + " \"" + U8(t.st);
}

// One stored entity as text: kind, attributes and every field.
std::string Describe(const TJGdata& g, int32_t k) {
    const TCadEntNo e = g.EntNo[static_cast<std::size_t>(k)];
    const auto i = static_cast<std::size_t>(e.no);
    std::string s = "kind " + Num(e.yn);
    switch (e.yn) {
    case kEntLine: {
        const auto& v = g.EntLine[i];
        return s + AttStr(v.att) + " curve" + Nums({double(v.CrvNo), v.x1, v.y1, v.x2, v.y2});
    }
    case kEntCirc: {
        const auto& v = g.EntCirc[i];
        return s + AttStr(v.att) + Nums({v.cx, v.cy, v.cr});
    }
    case kEntArc: {
        const auto& v = g.EntArc[i];
        return s + AttStr(v.att) + Nums({v.cx, v.cy, v.cr, v.sa, v.ea, v.he, v.ka});
    }
    case kEntText: return s + TextStr(g.EntText[i]);
    case kEntPnt: {
        const auto& v = g.EntPnt[i];
        return s + AttStr(v.att) + Nums({v.px, v.py});
    }
    case kEntMark: {
        const auto& v = g.EntMark[i];
        return s + AttStr(v.att) + Nums({v.px, v.py, v.bai, v.ang, double(v.cod)});
    }
    case kEntDim: {
        const auto& v = g.EntDim[i];
        // Prints all three attribute sets, so a round trip that mixed up the dimension's own
        // attributes with those of its line or text would be noticed.
        return s + AttStr(v.att) + " line" + AttStr(v.lin.att) +
            Nums({v.lin.x1, v.lin.y1, v.lin.x2, v.lin.y2}) + " text" + TextStr(v.txt);
    }
    case kEntSld2: {
        const auto& v = g.EntSld2[i];
        return s + AttStr(v.att) + Nums({double(v.Color), v.x1, v.y1, v.x2, v.y2});
    }
    case kEntSld3: {
        const auto& v = g.EntSld3[i];
        return s + AttStr(v.att) + Nums({double(v.Color), v.x1, v.y1, v.x2, v.y2, v.x3, v.y3});
    }
    case kEntSld4: {
        const auto& v = g.EntSld4[i];
        return s + AttStr(v.att) + Nums({double(v.Color), v.x1, v.y1, v.x2, v.y2, v.x3, v.y3, v.x4, v.y4});
    }
    case kEntSldC:
    case kEntSldE: {
        const auto& v = (e.yn == kEntSldC ? g.EntSldC : g.EntSldE)[i];
        return s + AttStr(v.att) +
            Nums({double(v.Color), v.cx, v.cy, v.cr, v.he, v.ka, v.sa, v.da, double(v.fl)});
    }
    case kEntSldO:
    case kEntSldG: {
        const auto& v = (e.yn == kEntSldO ? g.EntSldO : g.EntSldG)[i];
        return s + AttStr(v.att) + Nums({double(v.Color), v.cx, v.cy, v.cr, v.he, v.ka, v.sa, v.da, v.ri});
    }
    // Block insertions and unknown kinds are described by their number alone.
    default: return s;
    }
}

// The sample drawing written back with every attribute kept, then read again.
void RoundTrip(bool polylines, TJGdata& src, TJGdata& back) {
    src.OpenTempFile(U16(std::string(TEST_DATA_DIR) + "/../../samples/JWC_TEMP.TXT"));
    // A failed ASSERT leaves only this function, not the test that called it. The test therefore
    // checks the count again before it goes on with src and back.
    ASSERT_EQ(src.EntN, 24);
    src.S_Init();
    if (polylines) src.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else src.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    const fs::path file = fs::temp_directory_path() / (polylines ? "ln_reemit_rt_p.txt" : "ln_reemit_rt.txt");
    src.SaveTempFile(file.u16string());
    // Has to happen before the file is read, so that the table is in place when texts with a
    // numbered style are stored.
    back.Mojisyu = src.Mojisyu;  // the answer carries no text-style table
    back.OpenTempFile(file.u16string());
    fs::remove(file);
}

}  // namespace

TEST(ReemitTest, SampleDrawingRoundTrip) {
    for (bool polylines : {false, true}) {
        SCOPED_TRACE(polylines ? "S_EntAllp" : "S_EntAll");
        EscapeScript esc;
        TJGdata src;
        TJGdata back;
        RoundTrip(polylines, src, back);
        ASSERT_EQ(src.EntN, 24);
        EXPECT_TRUE(back.MojiCode);
        EXPECT_TRUE(back.Zusun);

        // Expected: the stored entities in writing order, without the block
        // insertion. S_EntAll writes the polyline's lines as plain lines;
        // S_EntAllp writes them last, as polyline 1.
        std::vector<std::string> want, members;
        for (int32_t k = 0; k < src.EntN; ++k) {
            const TCadEntNo e = src.EntNo[static_cast<std::size_t>(k)];
            if (e.yn == kEntBlk) continue;
            // Points into src, so setting the curve number to 0 below changes the stored line
            // itself, and Describe then prints what a plain line should look like after the round
            // trip.
            TCadEntLine* line = e.yn == kEntLine ? &src.EntLine[static_cast<std::size_t>(e.no)] : nullptr;
            if (line && line->CrvNo > 0) {
                if (!polylines) line->CrvNo = 0;
                else {
                    members.push_back(Describe(src, k));
                    continue;
                }
            }
            want.push_back(Describe(src, k));
        }
        // Makes sure that the sample really holds a polyline of four lines; without one, the two
        // passes would not be told apart here.
        EXPECT_EQ(members.size(), polylines ? 4u : 0u);
        // Puts the members behind everything else, which is where the second pass of S_EntAllp
        // writes them.
        want.insert(want.end(), members.begin(), members.end());

        std::vector<std::string> got;
        for (int32_t k = 0; k < back.EntN; ++k) got.push_back(Describe(back, k));
        // Stops the test if the counts differ, so the loop below cannot read past the end of the
        // shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
    }
}
