// The dialog's preview: its primitives against the records OK writes, read
// from the answer file by a parser of this test's own; what it leaves alone
// (the host's context, the files); the reasons it gives; the fit into a pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "MemoryView.h"
#include "Preview.h"
#include "TestSupport.h"
#include "Unit1.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>

namespace {

// The shortest text of a number, whatever the locale.
std::string D(double v) {
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Text styles No1..No10 of the test host: width i, height i + 0.5, spacing
// i / 10, colour i.
double StyleW(int s) { return s; }
double StyleH(int s) { return s + 0.5; }
double StyleD(int s) { return s / 10.0; }

// A host file: the axis, the styles, the current attributes (style cur),
// points 1 and 2, and a host line near P1 and one far away.
std::string HostFile(double axis, int cur) {
    std::string s = "\xEF\xBB\xBFhk " + D(axis) + "\r\nhcw";
    for (int i = 1; i <= 10; ++i) (s += ' ') += D(StyleW(i));
    s += "\r\nhch";
    for (int i = 1; i <= 10; ++i) (s += ' ') += D(StyleH(i));
    s += "\r\nhcd";
    for (int i = 1; i <= 10; ++i) (s += ' ') += D(StyleD(i));
    s += "\r\nhcc 1 2 3 4 5 6 7 8 9 10\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\ncn" + std::to_string(cur) +
        "\r\nhp1 100 50\r\nhp2 130 70\r\nlc2\r\n90 45 110 45\r\n5000 5000 5100 5000\r\n";
    return s;
}

// ---- the records of an answer, read here without the library's reader ----

std::vector<double> Numbers(std::u16string_view s) {
    const std::string a = U8(std::u16string(s));
    std::vector<double> v;
    std::size_t i = 0;
    while (i < a.size()) {
        while (i < a.size() && a[i] == ' ') ++i;
        if (i >= a.size()) break;
        double x = 0;
        const auto r = std::from_chars(a.data() + i, a.data() + a.size(), x);
        if (r.ec != std::errc()) throw std::runtime_error("not a number: " + a.substr(i));
        v.push_back(x);
        i = static_cast<std::size_t>(r.ptr - a.data());
    }
    return v;
}

struct Records {
    std::vector<leadernote::scene::Segment> lines;
    struct Mark {
        double x, y, bai, ang;
        int cod;
    };
    std::vector<Mark> marks;
    struct Text {
        double x, y, dx, dy, h;
        std::u16string st;
    };
    std::vector<Text> texts;
    int unknown = 0;
};

bool StartsNumeric(const std::u16string& l) {
    return !l.empty() && (l[0] == u'-' || l[0] == u'.' || (l[0] >= u'0' && l[0] <= u'9'));
}

// The leader's records: lines, the point mark, the text with the height of
// the style written before it ("cnN" a host style, "cn0 w h d c" a free one).
Records ReadAnswer(const std::vector<std::u16string>& lines) {
    Records r;
    double height = 0;
    for (const std::u16string& l : lines) {
        if (StartsNumeric(l)) {
            const auto v = Numbers(l);
            if (v.size() == 4) r.lines.push_back({{v[0], v[1]}, {v[2], v[3]}});
            else ++r.unknown;
        } else if (l.rfind(u"pt ", 0) == 0) {
            const auto v = Numbers(std::u16string_view(l).substr(3));
            if (v.size() == 5) r.marks.push_back({v[0], v[1], v[2], v[3], static_cast<int>(v[4])});
            else ++r.unknown;
        } else if (l.rfind(u"ch ", 0) == 0) {
            const std::size_t q = l.find(u'"');
            const auto v = Numbers(std::u16string_view(l).substr(3, q - 3));
            r.texts.push_back({v.at(0), v.at(1), v.at(2), v.at(3), height, l.substr(q + 1)});
        } else if (l.rfind(u"cn", 0) == 0 && l.size() > 2 && l[2] != u'"') {
            const auto v = Numbers(std::u16string_view(l).substr(2));
            height = v.at(0) == 0 ? v.at(2) : StyleH(static_cast<int>(v.at(0)));
        }
    }
    return r;
}

// ---- the primitives of the preview's leader ----

template <typename T>
std::vector<const T*> Shapes(const leadernote::scene::Layer& l) {
    std::vector<const T*> v;
    for (const leadernote::scene::Primitive& p : l.items)
        if (auto* s = std::get_if<T>(&p.shape)) v.push_back(s);
    return v;
}

#define EXPECT_NEAR_PT(p, ex, ey)             \
    do {                                      \
        EXPECT_NEAR((p).x, (ex), 1e-9) << #p; \
        EXPECT_NEAR((p).y, (ey), 1e-9) << #p; \
    } while (0)

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { leadernote::platform::OverrideDecimalSeparator(u'.'); }
    void TearDown() override { leadernote::platform::OverrideDecimalSeparator(0); }

    // The host's context as the dialog holds it.
    static void Read(const TempDir& dir, TJGdata& g) {
        g.OpenTempFile(dir.TempFile().u16string());
        g.S_Init();
    }
    // What OK writes for v over the host file in dir, read back as lines.
    static std::vector<std::u16string> OkAnswer(const TempDir& dir, const TLeaderValues& v) {
        TJGdata g;
        Read(dir, g);
        BuildLeader(g, v, dir.TempFile().u16string());
        std::vector<std::u16string> lines;
        leadernote::platform::TextEncoding enc{};
        EXPECT_TRUE(leadernote::platform::LoadTextLines(dir.TempFile().u16string(), lines, enc));
        return lines;
    }
};

// Every record OK writes has its primitive and every primitive of the
// leader its record: the leader and shoulder lines, the mark (its place,
// size, angle, code and the dialog's own character), the text (its place,
// direction, height, characters), and the shoulder as long as the text's box.
TEST_F(PreviewTest, PrimitivesAreTheRecordsOkWrites) {
    struct Case {
        const char* what;
        double axis = 0;
        int cur = 3;  // the host's current style
        TLeaderValues v;
    };
    std::vector<Case> cases;
    const std::u16string longText = std::u16string(100, u'\u6CE8') + std::u16string(155, u'A');
    ASSERT_EQ(longText.size(), 255u);
    for (double axis : {0.0, 30.0, 90.0})
        for (int dir : {0, 1})
            cases.push_back({"axis and direction", axis, 3, {1, 1.0, 0, dir, 0.5, u"AB注記"}});
    for (int mark = 1; mark <= 11; ++mark) cases.push_back({"mark", 30, 3, {mark, 1.5, 0, 0, 0.5, u"C1"}});
    for (int style = 0; style <= 10; ++style)
        cases.push_back({"style", 0, 7, {1, 1.0, style, 1, 1.0, u"4-φ6キリ"}});
    cases.push_back({"no style selected", 0, 4, {1, 1.0, -1, 0, 0.5, u"t=2.3"}});
    cases.push_back({"long text", 30, 3, {2, 1.0, 10, 1, 0.5, longText}});
    cases.push_back({"control characters", 0, 3, {1, 1.0, 5, 0, 0.5, u"R\t5\x01"}});
    cases.push_back({"a surrogate pair", 90, 3, {1, 1.0, 2, 1, 0.5, u"\U00020BB7A"}});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " axis " + D(c.axis) + " mark " + std::to_string(c.v.markCode) +
                     " style " + std::to_string(c.v.styleIndex) + " direction " +
                     std::to_string(c.v.direction) + " text " + U8(c.v.text));
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), HostFile(c.axis, c.cur)));
        TJGdata host;
        Read(dir, host);
        const TPreview p = BuildPreview(host, c.v);
        EXPECT_EQ(p.reasons, std::vector<std::u16string>{});
        const Records rec = ReadAnswer(OkAnswer(dir, c.v));
        ASSERT_EQ(rec.unknown, 0);
        ASSERT_EQ(p.scene.layers.size(), 2u);
        const leadernote::scene::Layer& leader = p.scene.layers[1];
        EXPECT_EQ(leader.role, leadernote::scene::Role::Answer);
        EXPECT_EQ(leader.leftOut, 0);

        // Nothing in the leader's layer but the recorded lines, mark and text.
        const auto segs = Shapes<leadernote::scene::Segment>(leader);
        const auto marks = Shapes<leadernote::scene::MarkGlyph>(leader);
        const auto texts = Shapes<leadernote::scene::TextRun>(leader);
        EXPECT_EQ(leader.items.size(), segs.size() + marks.size() + texts.size());
        ASSERT_EQ(segs.size(), rec.lines.size());
        ASSERT_EQ(marks.size(), rec.marks.size());
        ASSERT_EQ(texts.size(), rec.texts.size());
        ASSERT_EQ(rec.lines.size(), 2u);
        ASSERT_EQ(rec.marks.size(), 1u);
        ASSERT_EQ(rec.texts.size(), 1u);

        for (std::size_t i = 0; i < segs.size(); ++i) {
            EXPECT_NEAR_PT(segs[i]->a, rec.lines[i].a.x, rec.lines[i].a.y);
            EXPECT_NEAR_PT(segs[i]->b, rec.lines[i].b.x, rec.lines[i].b.y);
        }
        const auto& m = rec.marks[0];
        EXPECT_NEAR_PT(marks[0]->at, m.x, m.y);
        EXPECT_EQ(marks[0]->code, m.cod);
        EXPECT_NEAR(marks[0]->size, leadernote::scene::kMarkMm * m.bai, 1e-12);  // "bz": paper units
        EXPECT_NEAR(marks[0]->angle, m.ang, 1e-12);
        EXPECT_EQ(U8(marks[0]->glyph), U8(kMarkItems[m.cod - 1]));

        const auto& t = rec.texts[0];
        const leadernote::scene::TextRun& run = *texts[0];
        EXPECT_EQ(U8(run.text), U8(t.st));
        EXPECT_EQ(U8(run.text), U8(TJGdata::OneLine(c.v.text)));
        EXPECT_NEAR_PT(run.corner, t.x, t.y);  // base point 0: the box's lower left corner
        EXPECT_NEAR(run.angle, std::atan2(t.dy, t.dx) * 180 / kPi, 1e-9);
        EXPECT_NEAR(run.angle, c.axis, 1e-9);
        EXPECT_NEAR(run.height, t.h, 1e-12);
        EXPECT_FALSE(run.vertical);

        // The shoulder line (the second line, from P2) is as long as the box.
        const leadernote::scene::Segment& shoulder = *segs[1];
        EXPECT_NEAR(std::hypot(shoulder.b.x - shoulder.a.x, shoulder.b.y - shoulder.a.y), run.w, 1e-9);
        // The box's base line runs parallel to it, the distance above.
        const leadernote::scene::Pt left = run.FramePoint(0, 0), right = run.FramePoint(run.w, 0);
        const leadernote::scene::Pt near = c.v.direction == 1 ? shoulder.b : shoulder.a;
        const leadernote::scene::Pt far = c.v.direction == 1 ? shoulder.a : shoulder.b;
        const double a = c.axis * kPi / 180;
        EXPECT_NEAR_PT(left, near.x - c.v.distance * std::sin(a), near.y + c.v.distance * std::cos(a));
        EXPECT_NEAR_PT(right, far.x - c.v.distance * std::sin(a), far.y + c.v.distance * std::cos(a));

        // P1 and P2 marked where the leader line runs.
        ASSERT_EQ(p.scene.points.size(), 2u);
        EXPECT_NEAR_PT(p.scene.points[0].at, rec.lines[0].a.x, rec.lines[0].a.y);
        EXPECT_NEAR_PT(p.scene.points[1].at, rec.lines[0].b.x, rec.lines[0].b.y);
        // The box shows the whole leader.
        const leadernote::scene::Box& b = p.box;
        for (leadernote::scene::Pt q : {left, right, shoulder.a, shoulder.b, segs[0]->a, segs[0]->b})
            EXPECT_TRUE(b.x1 < q.x && q.x < b.x2 && b.y1 < q.y && q.y < b.y2);
    }
}

// A host in drawing units (no "bz", every layer group 1:100): OK writes the
// leader in paper millimetres, and the preview draws those records back in
// the host's units, on its points and at the size the host gives them.
TEST_F(PreviewTest, HostInDrawingUnitsSeesTheLeaderOnItsPoints) {
    constexpr double k = 100;
    std::string file = HostFile(30, 3);
    std::string hs = "hs";
    for (int i = 0; i < 16; ++i) hs += " 100";
    file.insert(3, hs + "\r\n");  // after the byte-order mark
    for (int dir : {0, 1}) {
        SCOPED_TRACE(dir);
        const TLeaderValues v{6, 1.5, 0, dir, 0.5, u"AB\u6CE8\u8A18"};
        TempDir tmp;
        ASSERT_TRUE(WriteBytes(tmp.TempFile(), file));
        TJGdata host;
        Read(tmp, host);
        const TPreview p = BuildPreview(host, v);
        const Records rec = ReadAnswer(OkAnswer(tmp, v));
        ASSERT_EQ(rec.lines.size(), 2u);
        EXPECT_NEAR_PT(rec.lines[0].a, 1, 0.5);  // P1 (100, 50) in paper millimetres
        const leadernote::scene::Layer& leader = p.scene.layers.at(1);
        const auto segs = Shapes<leadernote::scene::Segment>(leader);
        const auto marks = Shapes<leadernote::scene::MarkGlyph>(leader);
        const auto texts = Shapes<leadernote::scene::TextRun>(leader);
        ASSERT_EQ(segs.size(), 2u);
        ASSERT_EQ(marks.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR_PT(segs[i]->a, k * rec.lines[i].a.x, k * rec.lines[i].a.y);
            EXPECT_NEAR_PT(segs[i]->b, k * rec.lines[i].b.x, k * rec.lines[i].b.y);
        }
        EXPECT_NEAR_PT(segs[0]->a, 100, 50);
        EXPECT_NEAR_PT(segs[0]->b, 130, 70);
        EXPECT_NEAR(marks[0]->size, k * leadernote::scene::kMarkMm * 1.5, 1e-9);
        EXPECT_NEAR_PT(texts[0]->corner, k * rec.texts[0].x, k * rec.texts[0].y);
        EXPECT_NEAR(texts[0]->height, k * StyleH(3), 1e-9);
        // The box shows the leader, text included.
        const leadernote::scene::Box& b = p.box;
        for (leadernote::scene::Pt q :
             {segs[1]->a, segs[1]->b, texts[0]->FramePoint(texts[0]->w, texts[0]->h)})
            EXPECT_TRUE(b.x1 < q.x && q.x < b.x2 && b.y1 < q.y && q.y < b.y2);
    }
}

// Where OK refuses, the preview draws what it can: the mark at scale 1 for
// a scale OK refuses, the text on the shoulder line for a distance it
// refuses, no text (and a shoulder as wide as the blanks) for a blank text.
TEST_F(PreviewTest, RefusedValuesDrawWhatTheyCan) {
    struct Case {
        TLeaderValues v;
        std::vector<std::u16string> reasons;
        TLeaderValues drawnAs;  // what OK would write once corrected so
        std::size_t lines, marks, texts;
    };
    const std::u16string scale = u"端点倍率が正しくありません", distance = u"距離が正しくありません",
                         text = u"注釈文字が空です";
    // clang-format off
    const Case cases[] = {
        {{3, 0.0, 0, 0, 0.5, u"C1"}, {scale}, {3, 1.0, 0, 0, 0.5, u"C1"}, 2, 1, 1},
        {{3, -2.0, 0, 0, 0.5, u"C1"}, {scale}, {3, 1.0, 0, 0, 0.5, u"C1"}, 2, 1, 1},
        {{3, HUGE_VAL, 0, 0, 0.5, u"C1"}, {scale}, {3, 1.0, 0, 0, 0.5, u"C1"}, 2, 1, 1},
        {{3, 1.0, 0, 0, HUGE_VAL, u"C1"}, {distance}, {3, 1.0, 0, 0, 0.0, u"C1"}, 2, 1, 1},
        {{3, 1.0, 0, 1, -HUGE_VAL, u"C1"}, {distance}, {3, 1.0, 0, 1, 0.0, u"C1"}, 2, 1, 1},
        {{3, 1.0, 0, 0, 0.5, u""}, {text}, {3, 1.0, 0, 0, 0.5, u""}, 1, 1, 0},
        {{3, 1.0, 0, 1, 0.5, u"  \u3000\t"}, {text}, {3, 1.0, 0, 1, 0.5, u"  \u3000\t"}, 2, 1, 0},
        {{3, 0.0, 0, 0, HUGE_VAL, u""}, {scale, distance, text}, {3, 1.0, 0, 0, 0.0, u""}, 1, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.reasons.front()));
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), HostFile(0, 3)));
        TJGdata host;
        Read(dir, host);
        const TPreview p = BuildPreview(host, c.v);
        EXPECT_EQ(p.reasons, c.reasons);
        const Records rec = ReadAnswer(OkAnswer(dir, c.drawnAs));
        const leadernote::scene::Layer& leader = p.scene.layers.at(1);
        const auto segs = Shapes<leadernote::scene::Segment>(leader);
        const auto marks = Shapes<leadernote::scene::MarkGlyph>(leader);
        const auto texts = Shapes<leadernote::scene::TextRun>(leader);
        ASSERT_EQ(segs.size(), c.lines);
        ASSERT_EQ(rec.lines.size(), c.lines);
        ASSERT_EQ(marks.size(), c.marks);
        ASSERT_EQ(texts.size(), c.texts);
        ASSERT_EQ(rec.texts.size(), c.texts);
        for (std::size_t i = 0; i < segs.size(); ++i) {
            EXPECT_NEAR_PT(segs[i]->a, rec.lines[i].a.x, rec.lines[i].a.y);
            EXPECT_NEAR_PT(segs[i]->b, rec.lines[i].b.x, rec.lines[i].b.y);
        }
        EXPECT_NEAR(marks.at(0)->size, leadernote::scene::kMarkMm * rec.marks.at(0).bai, 1e-12);
        if (!texts.empty()) EXPECT_NEAR_PT(texts[0]->corner, rec.texts[0].x, rec.texts[0].y);
    }
}

// The reasons name every refusal that holds, in OK's order (scale,
// distance, text), the first being the one OK gives; then what OK accepts
// but the drafter should know: the text under the line for a negative
// distance, and no exchange file from the host.
TEST(PreviewReason, EveryReasonThatHolds) {
    const std::u16string scale = u"端点倍率が正しくありません", distance = u"距離が正しくありません",
                         text = u"注釈文字が空です", under = u"文字が水平線の下になります",
                         noFile = u"CAD本体からの交換ファイルがありません";
    struct Case {
        double scale, distance;
        std::u16string text;
        bool exchangeFile;
        std::vector<std::u16string> reasons;
    };
    // clang-format off
    const Case cases[] = {
        {1, 0.5, u"A", true, {}},
        {1, 0, u"A", true, {}},
        {1.1e-10, -1e308, u" a ", true, {under}},
        {1, -0.5, u"A", true, {under}},
        {1e-10, 0.5, u"A", true, {scale}},
        {0, 0.5, u"A", true, {scale}},
        {-1, 0.5, u"A", true, {scale}},
        {NAN, 0.5, u"A", true, {scale}},
        {HUGE_VAL, 0.5, u"A", true, {scale}},
        {1, NAN, u"A", true, {distance}},
        {1, -HUGE_VAL, u"", true, {distance, text}},
        {1, 0.5, u"", true, {text}},
        {1, 0.5, u"\u3000 \r\n\x01", true, {text}},
        {0, HUGE_VAL, u"", true, {scale, distance, text}},
        {0, -1, u"", true, {scale, text, under}},
        {1, 0.5, u"A", false, {noFile}},
        {0, -1, u"A", false, {scale, under, noFile}},
    };
    // clang-format on
    TJGdata host;
    host.S_Init();
    for (const Case& c : cases) {
        const TLeaderValues v{1, c.scale, 0, 0, c.distance, c.text};
        SCOPED_TRACE(D(c.scale) + " " + D(c.distance) + " [" + U8(c.text) + "]" +
                     (c.exchangeFile ? "" : " no file"));
        const TPreview p = BuildPreview(host, v, c.exchangeFile);
        EXPECT_EQ(p.reasons, c.reasons);
        const TLeaderRefusal first = CheckLeaderValues(host, v);
        if (first != TLeaderRefusal::None) {
            ASSERT_FALSE(p.reasons.empty());
            EXPECT_EQ(U8(p.reasons.front()), U8(RefusalReason(first)));
        }
    }
}

// A host whose text style 1 (the current one) has the given sizes, P1 at
// (100, 50) and P2 at (p2x, 70).
std::string StyleHost(double axis, double w, double h, double d, double p2x) {
    return "\xEF\xBB\xBFhk " + D(axis) + "\r\nhcw " + D(w) + " 2 2 2 2 2 2 2 2 2\r\nhch " + D(h) +
        " 2 2 2 2 2 2 2 2 2\r\nhcd " + D(d) +
        " 0 0 0 0 0 0 0 0 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\ncn1\r\nhp1 100 50\r\nhp2 " + D(p2x) + " 70\r\n";
}

// Every number of an answer's lines (before a text's opening quote) reads
// back as a finite number: no INF, no NAN, none beyond a double's range.
bool AllNumbersFinite(const std::vector<std::u16string>& lines, std::string& bad) {
    for (const std::u16string& l : lines) {
        const std::string a = U8(l.substr(0, l.find(u'"')));
        std::size_t i = 0;
        while (i < a.size()) {
            while (i < a.size() && a[i] == ' ') ++i;
            const std::size_t end = std::min(a.find(' ', i), a.size());
            const std::string tok = a.substr(i, end - i);
            i = end;
            if (tok.find("INF") != std::string::npos || tok.find("NAN") != std::string::npos)
                return bad = a, false;
            double x = 0;
            const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), x);
            if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && !std::isfinite(x)))
                return bad = a, false;
        }
    }
    return true;
}

// Text styles so large that the shoulder line or the text's box would lie
// beyond the numbers OK can write are refused, as is a distance that does
// the same; just below, OK writes finite numbers only. The preview names
// the refusal and draws the leader line and the mark at P1 and P2, nothing
// at infinity or at the origin. A scale is written as it is, so any finite
// one is accepted; one whose mark would overflow is drawn at scale 1.
TEST_F(PreviewTest, SizesThatOverflowAreRefused) {
    const double largest = 1.79769313486231e308;  // the largest number written that reads back finite
    const double max = std::numeric_limits<double>::max();
    const std::u16string kanji = u"注記";
    const std::u16string longKanji(255, u'\u6CE8'), longHalf(255, u'A');
    struct Case {
        const char* name;
        double w, h, d;
        std::u16string text;
        double distance = 0.5, scale = 1, axis = 0;
        int32_t direction = 0;
        double p2x = 130;
        TLeaderRefusal refusal = TLeaderRefusal::None;
    };
    using R = TLeaderRefusal;
    // clang-format off
    const Case cases[] = {
        {"width 1e308", 1e308, 3, 0, kanji, 0.5, 1, 0, 0, 130, R::Style},
        {"width 1e308 to the left at 30 degrees", 1e308, 3, 0, kanji, 0.5, 1, 30, 1, 130, R::Style},
        {"the largest width that fits", largest / 2, 3, 0, kanji},
        {"the largest width that fits, to the left", largest / 2, 3, 0, kanji, 0.5, 1, 0, 1},
        {"just above it", std::nextafter(largest / 2, HUGE_VAL), 3, 0, kanji, 0.5, 1, 0, 0, 130, R::Style},
        {"width 1e300, a long text", 1e300, 3, 0, longKanji},
        {"width 1e306, a long text", 1e306, 3, 0, longKanji, 0.5, 1, 0, 0, 130, R::Style},
        {"width 1e306, a long half-width text", 1e306, 3, 0, longHalf},
        {"spacing 1e308", 3, 3, 1e308, kanji, 0.5, 1, 0, 0, 130, R::Style},
        {"height 1e308", 3, 1e308, 0, kanji},
        {"height 1e308 over a distance of 1e308", 3, 1e308, 0, kanji, 1e308, 1, 0, 0, 130, R::Style},
        {"the largest height", 3, max, 0, kanji, 0.5, 1, 0, 0, 130, R::Style},
        {"distance the largest double", 3, 3, 0, kanji, max, 1, 0, 0, 130, R::Distance},
        {"distance -1e308", 3, 3, 0, kanji, -1e308},
        {"a scale whose mark overflows", 3, 3, 0, kanji, 0.5, 1e308},
        {"the largest scale", 3, 3, 0, kanji, 0.5, largest},
        {"the largest double as scale, written as a number beyond", 3, 3, 0, kanji, 0.5, max, 0, 0, 130, R::Scale},
        {"scale before style", 1e308, 3, 0, kanji, 0.5, 0, 0, 0, 130, R::Scale},
        {"a blank text before style", 1e308, 3, 0, u"  ", 0.5, 1, 0, 0, 130, R::Text},
        {"P2 beyond already, a small style", 3, 3, 0, kanji, 0.5, 1, 0, 0, max},
    };
    // clang-format on
    const std::string reasons[] = {"", "端点倍率が正しくありません", "距離が正しくありません",
                                   "注釈文字が空です", "文字種の大きさが正しくありません"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), StyleHost(c.axis, c.w, c.h, c.d, c.p2x)));
        TJGdata host;
        Read(dir, host);
        const TLeaderValues v{1, c.scale, 0, c.direction, c.distance, c.text};
        EXPECT_EQ(CheckLeaderValues(host, v), c.refusal);
        const TPreview p = BuildPreview(host, v);
        const std::string first = p.reasons.empty() ? "" : U8(p.reasons.front());
        EXPECT_EQ(first,
                  c.refusal == TLeaderRefusal::None && c.distance < 0 ? "文字が水平線の下になります"
                                                                      : reasons[static_cast<int>(c.refusal)]);
        const leadernote::scene::Layer& leader = p.scene.layers.at(1);
        if (c.refusal == TLeaderRefusal::None) {
            // (A host's own point beyond the written range is written as it came.)
            std::string bad;
            if (c.p2x <= largest) { EXPECT_TRUE(AllNumbersFinite(OkAnswer(dir, v), bad)) << bad; }
            continue;
        }
        if (c.refusal == TLeaderRefusal::Style) {
            EXPECT_EQ(leader.leftOut, 0);
            // The leader line and the mark; the shoulder line shrunk to P2.
            EXPECT_EQ(Shapes<leadernote::scene::MarkGlyph>(leader).size(), 1u);
            EXPECT_TRUE(Shapes<leadernote::scene::TextRun>(leader).empty());
            for (const leadernote::scene::Segment* sg : Shapes<leadernote::scene::Segment>(leader))
                for (const leadernote::scene::Pt q : {sg->a, sg->b}) {
                    const bool atP1 = q.x == 100 && q.y == 50, atP2 = q.x == c.p2x && q.y == 70;
                    EXPECT_TRUE(atP1 || atP2) << q.x << " " << q.y;
                }
        }
    }
}

// The preview touches no file and leaves the host's context as it was: OK
// afterwards writes the same bytes as without it, and no settings file
// appears.
TEST_F(PreviewTest, LeavesTheHostAndTheFilesAlone) {
    const TLeaderValues v{4, 2.0, 6, 1, 0.5, u"注記"};
    TempDir dir;
    const std::string hostBytes = HostFile(30, 3);
    ASSERT_TRUE(WriteBytes(dir.TempFile(), hostBytes));
    TJGdata host;
    Read(dir, host);
    for (int i = 0; i < 3; ++i) (void)BuildPreview(host, v);
    EXPECT_EQ(host.t_MemN, 0);
    EXPECT_EQ(ReadBytes(dir.TempFile()), hostBytes);
    EXPECT_FALSE(std::filesystem::exists(dir.DatFile()));
    BuildLeader(host, v, dir.TempFile().u16string());
    const std::string afterPreview = ReadBytes(dir.TempFile());
    ASSERT_TRUE(WriteBytes(dir.TempFile(), hostBytes));
    TJGdata fresh;
    Read(dir, fresh);
    BuildLeader(fresh, v, dir.TempFile().u16string());
    EXPECT_EQ(ReadBytes(dir.TempFile()), afterPreview);
}

// With a decimal comma the answer's numbers carry commas; the preview still
// reads them as the numbers they are, and the text's own commas stay.
TEST_F(PreviewTest, DecimalCommaReadsTheSame) {
    const TLeaderValues v{1, 1.5, 0, 0, 0.25, u"\u03C66,5"};
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.TempFile(), HostFile(30, 3)));
    TJGdata host;
    Read(dir, host);
    const TPreview dot = BuildPreview(host, v);
    leadernote::platform::OverrideDecimalSeparator(u',');
    const TPreview comma = BuildPreview(host, v);
    const auto a = Shapes<leadernote::scene::Segment>(dot.scene.layers.at(1));
    const auto b = Shapes<leadernote::scene::Segment>(comma.scene.layers.at(1));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) { EXPECT_NEAR_PT(b[i]->b, a[i]->b.x, a[i]->b.y); }
    const auto ma = Shapes<leadernote::scene::MarkGlyph>(dot.scene.layers.at(1));
    const auto mb = Shapes<leadernote::scene::MarkGlyph>(comma.scene.layers.at(1));
    ASSERT_EQ(mb.size(), 1u);
    EXPECT_EQ(mb[0]->size, ma.at(0)->size);
    EXPECT_NEAR(mb[0]->angle, ma[0]->angle, 1e-12);
    const auto ta = Shapes<leadernote::scene::TextRun>(dot.scene.layers.at(1));
    const auto tb = Shapes<leadernote::scene::TextRun>(comma.scene.layers.at(1));
    ASSERT_EQ(tb.size(), 1u);
    EXPECT_NEAR_PT(tb[0]->corner, ta.at(0)->corner.x, ta[0]->corner.y);
    EXPECT_EQ(tb[0]->text, u"\u03C66,5");
}

// The host's entities that meet the preview's box are drawn grey behind the
// leader; those far away are not. Where nothing of the leader can be drawn
// (P1 and P2 beyond what the scene takes), the box is the one around the
// origin.
TEST_F(PreviewTest, HostEntitiesNearTheLeaderInGrey) {
    struct Case {
        const char* what;
        std::string host;
        int hostLines;
        leadernote::scene::Pt greyStart;  // of the one grey line
    };
    // clang-format off
    const Case cases[] = {
        {"the line under P1, not the one at (5000, 5000)", HostFile(0, 3), 2, {90, 45}},
        {"P1 and P2 beyond what can be drawn",
         "\xEF\xBB\xBFhp1 -1.7e308 -1.7e308\r\nhp2 1.7e308 1.7e308\r\n10 10 20 20\r\n", 1, {10, 10}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), c.host));
        TJGdata host;
        Read(dir, host);
        ASSERT_EQ(host.EntLineN, c.hostLines);
        const TPreview p = BuildPreview(host, {1, 1.0, 0, 0, 0.5, u"A"});
        EXPECT_FALSE(p.box.Empty());
        const leadernote::scene::Layer& grey = p.scene.layers.at(0);
        EXPECT_EQ(grey.role, leadernote::scene::Role::Host);
        EXPECT_TRUE(grey.grey);
        const auto segs = Shapes<leadernote::scene::Segment>(grey);
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_NEAR_PT(segs[0]->a, c.greyStart.x, c.greyStart.y);
        EXPECT_EQ(grey.items[0].rgb, leadernote::scene::kGreyStroke);
        for (const leadernote::scene::Primitive& q : p.scene.layers.at(1).items)
            EXPECT_NE(q.rgb, leadernote::scene::kGreyStroke);
    }
}

// A host with nothing at all: the leader from (0, 0) to (0, 0) is the mark
// and the text; the preview still has a box to show.
TEST_F(PreviewTest, NoHostFile) {
    TJGdata host;
    host.S_Init();
    const TPreview p = BuildPreview(host, {1, 1.0, 0, 0, 0.5, u"A"});
    EXPECT_EQ(Shapes<leadernote::scene::MarkGlyph>(p.scene.layers.at(1)).size(), 1u);
    EXPECT_EQ(Shapes<leadernote::scene::TextRun>(p.scene.layers.at(1)).size(), 1u);
    EXPECT_FALSE(p.box.Empty());
    EXPECT_GT(p.box.x2 - p.box.x1, 0.0);
    EXPECT_GT(p.box.y2 - p.box.y1, 0.0);
}

// The fit: the box's whole in the pane within the margins, centred, y up.
TEST(PreviewFit, BoxIntoPane) {
    struct Case {
        leadernote::scene::Box box;
        double w, h, margin;
        double k;                                     // pixels per drawing unit
        leadernote::scene::Pt lowerLeft, upperRight;  // pixels of the box's corners
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 100, 50}, 220, 120, 10, 2, {10, 110}, {210, 10}},       // fits both ways
        {{0, 0, 100, 50}, 420, 120, 10, 2, {10 + 100, 110}, {210 + 100, 10}},  // wide pane: centred across
        {{0, 0, 100, 50}, 220, 320, 10, 2, {10, 210}, {210, 110}},       // tall pane: centred down
        {{-50, 20, 50, 30}, 120, 120, 10, 1, {10, 65}, {110, 55}},       // off the origin
        {{0, 0, 100, 100}, 10, 10, 10, 0.1, {0, 10}, {10, 0}},           // no room inside the margins
        {{5, 5, 5, 5}, 120, 120, 10, 50, {10, 110}, {110, 10}},          // a single point: 2 units around it
        {{1e12, 1e12, 1e12, 1e12}, 120, 120, 10, 0.05, {10, 110}, {110, 10}},  // at 1e12: 1000 around it
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(D(c.w) + " x " + D(c.h));
        const leadernote::scene::Fit f = leadernote::scene::FitBox(c.box, c.w, c.h, c.margin);
        EXPECT_NEAR(f.k, c.k, 1e-12);
        const leadernote::scene::Pt ll = f.ToPixel({f.box.x1, f.box.y1}),
                                    ur = f.ToPixel({f.box.x2, f.box.y2});
        EXPECT_NEAR_PT(ll, c.lowerLeft.x, c.lowerLeft.y);
        EXPECT_NEAR_PT(ur, c.upperRight.x, c.upperRight.y);
    }
}

// The preview's own fit keeps the leader inside the pane with its margin.
TEST_F(PreviewTest, FitKeepsTheLeaderInThePane) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.TempFile(), HostFile(30, 3)));
    TJGdata host;
    Read(dir, host);
    for (const std::u16string& text : {std::u16string(u"A"), std::u16string(255, u'W')}) {
        const TPreview p = BuildPreview(host, {1, 1.0, 10, 1, 0.5, text});
        const leadernote::scene::Fit f = FitPreview(p, 300, 200, 8);
        for (const leadernote::scene::Primitive& q : p.scene.layers.at(1).items) {
            std::vector<leadernote::scene::Pt> pts;
            if (auto* s = std::get_if<leadernote::scene::Segment>(&q.shape)) pts = {s->a, s->b};
            if (auto* t = std::get_if<leadernote::scene::TextRun>(&q.shape))
                pts = {t->FramePoint(0, 0), t->FramePoint(t->w, 0), t->FramePoint(0, t->h),
                       t->FramePoint(t->w, t->h)};
            for (leadernote::scene::Pt d : pts) {
                const leadernote::scene::Pt px = f.ToPixel(d);
                EXPECT_GE(px.x, 8 - 1e-9);
                EXPECT_LE(px.x, 300 - 8 + 1e-9);
                EXPECT_GE(px.y, 8 - 1e-9);
                EXPECT_LE(px.y, 200 - 8 + 1e-9);
            }
        }
    }
}

// The factor of a detail: a whole number of 1, 2, 3, 4, 5, 6 or 8 times a
// power of ten, the largest at most the factor wanted.
TEST(PreviewLayout, DetailFactor) {
    const double cases[][2] = {{0.5, 1}, {1, 1},   {1.9, 1}, {2, 2},   {2.9, 2}, {3.99, 3},  {7.9, 6},
                               {8, 8},   {9.9, 8}, {10, 10}, {17, 10}, {25, 20}, {999, 800}, {NAN, 1}};
    for (const auto& c : cases) EXPECT_EQ(DetailFactor(c[0]), c[1]) << c[0];
    const double above[][2] = {{1, 2}, {2, 3}, {6, 8}, {8, 10}, {10, 20}, {80, 100}, {0, 1}};
    for (const auto& c : above) EXPECT_EQ(DetailFactorAbove(c[0]), c[1]) << c[0];
}

// The main picture keeps the whole leader, framed for both directions; an end
// drawn there too small to read gets a detail in which it can be read, with
// P1 or P2 (and the shoulder line, so that the distance shows) inside it.
TEST_F(PreviewTest, DetailsWhereTheLeaderIsTooSmall) {
    struct Case {
        const char* name;
        double p2x, p2y, scale, h;  // P2, the mark's scale, the style's height
        bool mark, text;            // the details wanted
    };
    // clang-format off
    const Case cases[] = {
        {"36 mm, scale 1, 3 mm text", 130, 70, 1, 3, true, true},
        {"36 mm, scale 3, 3 mm text", 130, 70, 3, 3, false, false},
        {"150 mm, scale 0.5", 220, 140, 0.5, 3, true, true},
        {"8 mm, scale 3, 3 mm text", 106, 55, 3, 3, false, false},
        {"8 mm, scale 0.3, 3 mm text", 106, 55, 0.3, 3, true, false},
        {"a tall text, long leader, large scale", 150, 80, 10, 10, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.TempFile(), StyleHost(0, c.h, c.h, 0, c.p2x)));
        std::string host = ReadBytes(dir.TempFile());
        host.replace(host.find("hp2 " + D(c.p2x) + " 70"), std::string("hp2 " + D(c.p2x) + " 70").size(),
                     "hp2 " + D(c.p2x) + " " + D(c.p2y));
        ASSERT_TRUE(WriteBytes(dir.TempFile(), host));
        TJGdata g;
        Read(dir, g);
        TPreview byDirection[2];
        for (const int32_t direction : {0, 1}) {
            const TPreview p = BuildPreview(g, {5, c.scale, 0, direction, 0.5, u"C1"});
            byDirection[direction] = p;
            const TPreviewLayout lay = LayOutPreview(p, kPreviewPaneWidth, kFormClientHeight);
            const auto marks = Shapes<leadernote::scene::MarkGlyph>(p.scene.layers.at(1));
            const auto texts = Shapes<leadernote::scene::TextRun>(p.scene.layers.at(1));
            ASSERT_EQ(marks.size(), 1u);
            ASSERT_EQ(texts.size(), 1u);
            bool mark = false, text = false;
            for (const TPreviewDetail& d : lay.details) {
                // Below the picture, inside the pane, above the reasons.
                EXPECT_GE(d.area.top, lay.picture.top + lay.picture.height);
                EXPECT_LE(d.area.left + d.area.width, kPreviewPaneWidth);
                EXPECT_LE(d.area.top + d.area.height, lay.reasonArea.top);
                EXPECT_GE(d.factor, 2);
                EXPECT_NEAR(d.fit.k, lay.fit.k * d.factor, 1e-9 * d.fit.k);
                const auto inside = [&](leadernote::scene::Pt q) {
                    const leadernote::scene::Pt px = d.fit.ToPixel(q);
                    return px.x > d.area.left && px.x < d.area.left + d.area.width && px.y > d.area.top &&
                        px.y < d.area.top + d.area.height;
                };
                if (d.end == TPreviewDetail::End::Mark) {
                    mark = true;
                    EXPECT_GE(d.fit.k * marks[0]->size, 16);
                    EXPECT_TRUE(inside({100, 50}));
                } else {
                    text = true;
                    EXPECT_GE(d.fit.k * texts[0]->height, 11);
                    EXPECT_TRUE(inside({c.p2x, c.p2y}));
                    const double nearEnd = direction == 1 ? texts[0]->w : 0;
                    EXPECT_TRUE(inside(texts[0]->FramePoint(nearEnd, texts[0]->h)));
                    EXPECT_TRUE(inside(texts[0]->FramePoint(nearEnd, 0)));
                }
            }
            EXPECT_EQ(mark, c.mark);
            EXPECT_EQ(text, c.text);
            // Without details, the picture takes them room.
            if (!c.mark && !c.text) { EXPECT_EQ(lay.picture.top + lay.picture.height, lay.reasonArea.top); }
            // Where there are none, the ends are legible in the picture itself.
            if (!mark) { EXPECT_GE(lay.fit.k * marks[0]->size, 16); }
            if (!text) { EXPECT_GE(lay.fit.k * texts[0]->height, 11); }
        }
        // The other direction: the same picture.
        EXPECT_EQ(byDirection[0].box.x1, byDirection[1].box.x1);
        EXPECT_EQ(byDirection[0].box.x2, byDirection[1].box.x2);
        EXPECT_EQ(byDirection[0].box.y1, byDirection[1].box.y1);
        EXPECT_EQ(byDirection[0].box.y2, byDirection[1].box.y2);
    }
}

// The reasons broken into lines that the pane's width holds, whole reasons
// to a line where they fit, at least two lines kept free below the picture.
TEST(PreviewLayout, ReasonLines) {
    TJGdata host;
    host.S_Init();
    const TPreview p = BuildPreview(host, {1, 0, 0, 0, -1, u""}, false);
    ASSERT_EQ(p.reasons.size(), 4u);
    const TPreviewLayout lay = LayOutPreview(p, kPreviewPaneWidth, kFormClientHeight);
    // Ems of the pane's gothic face: half-width characters half of one.
    const auto ems = [](const std::u16string& l) {
        double n = 0;
        for (const char16_t c : l) n += c < 0x100 ? 0.5 : 1.0;
        return n;
    };
    std::u16string all;
    for (const std::u16string& l : lay.reasonLines) {
        EXPECT_LE(ems(l) * 12, lay.reasonArea.width) << U8(l);
        all += l + u"\u3000";
    }
    EXPECT_GE(lay.reasonLines.size(), 2u);
    for (const std::u16string& r : p.reasons) EXPECT_NE(all.find(r), std::u16string::npos) << U8(r);
    EXPECT_GE(lay.reasonArea.height, static_cast<int32_t>(lay.reasonLines.size()) * 15);
    EXPECT_EQ(lay.reasonArea.top + lay.reasonArea.height, kFormClientHeight - 4);
    // A narrow pane breaks a reason inside.
    const TPreviewLayout narrow = LayOutPreview(p, 100, kFormClientHeight);
    for (const std::u16string& l : narrow.reasonLines)
        EXPECT_LE(ems(l) * 12, narrow.reasonArea.width) << U8(l);
    EXPECT_GT(narrow.reasonLines.size(), p.reasons.size());
}

}  // namespace

namespace {

namespace sc = leadernote::scene;

const sc::Layer& AnswerLayerOf(const TPreview& p) {
    for (const sc::Layer& l : p.scene.layers)
        if (l.role == sc::Role::Answer) return l;
    static const sc::Layer none;
    return none;
}

// Where the block of a note and its frame are drawn: every line's box inside
// the frame, the frame standing on the shoulder line (axis 0: above P2's
// height by the distance) or, split, around the lines on both sides of it;
// the balloon's circle centred on its number with P2 on its edge; a cut note
// said as a note that refuses nothing.
TEST_F(PreviewTest, NoteBlockAndFrame) {
    struct Case {
        const char* what;
        std::u16string text;
        TShoulder shoulder;
        TFrame frame;
        std::size_t texts;
    };
    // clang-format off
    const Case cases[] = {
        {"three lines in a rectangle", u"AB\nCDEFG\nH", TShoulder::UnderLast, TFrame::Rectangle, 3},
        {"three lines in an ellipse", u"AB\nCDEFG\nH", TShoulder::UnderLast, TFrame::Circle, 3},
        {"a narrow block in a circle", u"A\nB\nC", TShoulder::UnderLast, TFrame::Circle, 3},
        {"split in a rectangle", u"AB\nCDEFG\nH", TShoulder::Split, TFrame::Rectangle, 3},
        {"split in an ellipse", u"AB\nCDEFG\nH", TShoulder::Split, TFrame::Circle, 3},
        {"every line underlined in a rectangle", u"AB\n\nH", TShoulder::EveryLine, TFrame::Rectangle, 2},
    };
    // clang-format on
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.TempFile(), HostFile(0, 3)));
    TJGdata host;
    Read(dir, host);
    for (const Case& c : cases)
        for (int dir2 : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (dir2 ? " left" : " right"));
            TLeaderValues v{1, 1.0, 0, dir2, 0.5, c.text};
            v.shoulder = c.shoulder;
            v.frame = c.frame;
            const TPreview p = BuildPreview(host, v);
            EXPECT_TRUE(p.reasons.empty());
            const sc::Layer& l = AnswerLayerOf(p);
            const auto runs = Shapes<sc::TextRun>(l);
            ASSERT_EQ(runs.size(), c.texts);
            // Whether a point is inside the frame (with a hair of room).
            std::function<bool(sc::Pt)> inside;
            double low = HUGE_VAL, high = -HUGE_VAL;
            if (c.frame == TFrame::Rectangle) {
                sc::Box b;
                for (const sc::Segment* s : Shapes<sc::Segment>(l)) {
                    if (s->a.x == 100 && s->a.y == 50) continue;  // the leader line
                    if (s->a.y == 70 && s->b.y == 70) continue;   // the shoulder line
                    b.Add(s->a);
                    b.Add(s->b);
                }
                ASSERT_FALSE(b.Empty());
                low = b.y1;
                high = b.y2;
                inside = [b](sc::Pt q) {
                    return q.x > b.x1 - 1e-9 && q.x < b.x2 + 1e-9 && q.y > b.y1 - 1e-9 && q.y < b.y2 + 1e-9;
                };
            } else {
                const auto circles = Shapes<sc::Circle>(l);
                const auto arcs = Shapes<sc::EllipseArc>(l);
                ASSERT_EQ(circles.size() + arcs.size(), 1u);
                sc::EllipseArc e;
                if (!circles.empty()) e = {circles[0]->centre, circles[0]->r};
                else e = *arcs[0];
                EXPECT_EQ(e.span, 360.0);
                low = e.centre.y - e.r * e.he;
                high = e.centre.y + e.r * e.he;
                inside = [e](sc::Pt q) {
                    const double x = (q.x - e.centre.x) / e.r, y = (q.y - e.centre.y) / (e.r * e.he);
                    return x * x + y * y < 1 + 1e-9;
                };
            }
            for (const sc::TextRun* t : runs)
                for (double x : {0.0, t->w})
                    for (double y : {0.0, t->h}) EXPECT_TRUE(inside(t->FramePoint(x, y))) << U8(t->text);
            if (c.shoulder == TShoulder::Split) {
                EXPECT_LT(low, 70.0);
                EXPECT_GT(high, 70.0);
            } else {
                EXPECT_NEAR(low, 70.5, 1e-9);
            }
        }

    // The balloon: the number in the middle of its circle, P2 on the edge.
    for (const char16_t* number : {u"7", u"12", u"123"}) {
        SCOPED_TRACE(U8(number));
        TLeaderValues v{1, 1.0, 0, 0, 0.5, number};
        v.frame = TFrame::Circle;
        const TPreview p = BuildPreview(host, v);
        const sc::Layer& l = AnswerLayerOf(p);
        const auto circles = Shapes<sc::Circle>(l);
        const auto runs = Shapes<sc::TextRun>(l);
        ASSERT_EQ(circles.size(), 1u);
        ASSERT_EQ(runs.size(), 1u);
        const sc::Pt mid = runs[0]->FramePoint(runs[0]->w / 2, runs[0]->h / 2);
        EXPECT_NEAR_PT(mid, circles[0]->centre.x, circles[0]->centre.y);
        EXPECT_NEAR(std::hypot(130 - circles[0]->centre.x, 70 - circles[0]->centre.y), circles[0]->r, 1e-9);
        // No shoulder line: the leader line only.
        EXPECT_EQ(Shapes<sc::Segment>(l).size(), 1u);
    }

    // Eleven lines: ten drawn, and the note says so without refusing OK.
    TLeaderValues v{1, 1.0, 0, 0, 0.5, u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"};
    const TPreview p = BuildPreview(host, v);
    EXPECT_EQ(p.reasons, std::vector<std::u16string>{PreviewNote(TPreviewNote::CutLines)});
    EXPECT_EQ(Shapes<sc::TextRun>(AnswerLayerOf(p)).size(), 10u);
    EXPECT_EQ(CheckLeaderValues(host, v), TLeaderRefusal::None);
}

}  // namespace

namespace {

// The canvas calls of a picture, as text, in order.
struct CallLog final : leadernote::scene::Canvas {
    std::string log;
    void Clip(const leadernote::scene::Box*) override {}
    void Line(std::span<const leadernote::scene::Pt> pts, int32_t rgb, double width) override {
        log += "l" + D(rgb) + "," + D(width);
        for (leadernote::scene::Pt p : pts) log += " " + D(p.x) + "," + D(p.y);
        log += "\n";
    }
    void Fill(std::span<const std::vector<leadernote::scene::Pt>> contours, int32_t rgb) override {
        log += "f" + D(rgb);
        for (const auto& c : contours)
            for (leadernote::scene::Pt p : c) log += " " + D(p.x) + "," + D(p.y);
        log += "\n";
    }
    void Text(std::u16string_view text, leadernote::scene::Pt at, double, double size, double,
              leadernote::scene::Anchor, int32_t rgb) override {
        log += "t" + U8(std::u16string(text)) + " " + D(at.x) + "," + D(at.y) + " " + D(size) + " " + D(rgb) +
            "\n";
    }
};

}  // namespace

// Typing a text one character at a time moves the picture's box only now and
// then (its edges lie on a grid), and every box holds the whole leader with
// room around it.
TEST(PreviewFraming, TypingRarelyMovesTheBox) {
    TJGdata host;
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    host.ParseTempLine(u"95 45 110 45");
    host.S_Init();
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        std::u16string text;
        int moves = 0;
        leadernote::scene::Box last;
        for (int key = 0; key < 40; ++key) {
            text += u"\u6CE8A"[key % 2];
            const TPreview p = BuildPreview(host, {1, 1.0, 0, direction, 0.5, text});
            const leadernote::scene::Box& b = p.box;
            if (key > 0 && (b.x1 != last.x1 || b.y1 != last.y1 || b.x2 != last.x2 || b.y2 != last.y2)) ++moves;
            last = b;
            const leadernote::scene::Box& leader = p.scene.layers.back().extent;
            const double room = 0.125 * std::max(leader.x2 - leader.x1, leader.y2 - leader.y1);
            EXPECT_LE(b.x1, leader.x1 - room);
            EXPECT_LE(b.y1, leader.y1 - room);
            EXPECT_GE(b.x2, leader.x2 + room);
            EXPECT_GE(b.y2, leader.y2 + room);
            // Not far larger than what it shows either.
            EXPECT_LE(b.x2 - b.x1, 4 * std::max(leader.x2 - leader.x1, leader.y2 - leader.y1));
        }
        EXPECT_LE(moves, 12);
    }
    // Over the host's side made once, the layer kept serves box after box
    // while the text grows, and holds every entity within half the box's
    // larger side around it, which the pane may show beside the box.
    {
        TJGdata grid;
        grid.ParseTempLine(u"hp1 100 50");
        grid.ParseTempLine(u"hp2 130 70");
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 30; ++j) grid.A_Line(5.0 * i, 5.0 * j, 5.0 * i + 1, 5.0 * j);
        grid.S_Init();
        const TPreviewHost gridSide(grid);
        std::u16string text;
        int builds = 0, moves = 0;
        uint64_t stamp = 0;
        leadernote::scene::Box last;
        for (int key = 0; key < 40; ++key) {
            text += u'A';
            const TPreview p = BuildPreview(gridSide, {1, 1.0, 0, 0, 0.5, text});
            builds += p.hostStamp != stamp;
            moves += key > 0 && (p.box.x1 != last.x1 || p.box.x2 != last.x2 || p.box.y1 != last.y1 ||
                                 p.box.y2 != last.y2);
            stamp = p.hostStamp;
            last = p.box;
            const double d = 0.5 * std::max(p.box.x2 - p.box.x1, p.box.y2 - p.box.y1);
            std::size_t within = 0;
            for (int i = 0; i <= 60; ++i)
                for (int j = 0; j <= 30; ++j)
                    within += 5.0 * i + 1 >= p.box.x1 - d && 5.0 * i <= p.box.x2 + d && 5.0 * j >= p.box.y1 - d &&
                        5.0 * j <= p.box.y2 + d;
            EXPECT_GE(p.scene.layers.at(0).items.size(), within) << key;
        }
        EXPECT_GT(moves, 0);
        EXPECT_LT(builds, moves);
    }
    // Previews in the same box carry the host's layer of the index without a copy of it.
    const TPreviewHost side(host);
    const TPreview a = BuildPreview(side, {1, 1.0, 0, 0, 0.5, u"R5"});
    const TPreview b = BuildPreview(side, {1, 1.0, 0, 0, 0.5, u"R6"});
    ASSERT_EQ(a.hostStamp, b.hostStamp);
    EXPECT_EQ(a.scene.layers.at(0).items.size(), b.scene.layers.at(0).items.size());
    ASSERT_EQ(a.scene.layers.at(0).items.size(), 1u);
    EXPECT_TRUE(a.scene.layers.at(0).items.SharesWith(b.scene.layers.at(0).items));
}

// A box that leaves the host's layer made for earlier boxes needs a new one:
// over many entities it is made a part at each build, the previews meanwhile
// carrying the layer shown before (and saying so), until the layer is the one
// drawn whole. A box that comes back to the layer shown drops the one being made.
TEST(PreviewFraming, NewLayerMadeOverBuilds) {
    TJGdata host;
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    for (int i = 0; i < 40000; ++i) {
        const double x = 60.0 + (i % 200) * 0.5, y = 20.0 + (i / 200) * 0.4;
        host.A_Line(x, y, x + 0.3, y + 0.2);
        if (i % 8 == 0) host.A_Text(1, x, y, x + 1, y, u"A1");
    }
    host.S_Init();
    const TLeaderValues small{1, 1.0, 0, 0, 0.5, u"R5"}, large{1, 1.0, 0, 0, 0.5, std::u16string(40, u'A')};
    const TPreviewHost side(host);
    const TPreview first = BuildPreview(side, small);
    EXPECT_FALSE(first.hostPending);  // the first layer is made whole
    int builds = 0;
    TPreview p;
    do {
        p = BuildPreview(side, large);
        ++builds;
        if (p.hostPending) {
            EXPECT_EQ(p.hostStamp, first.hostStamp);
        }
    } while (p.hostPending && builds < 1000);
    EXPECT_GT(builds, 2);
    EXPECT_NE(p.hostStamp, first.hostStamp);
    const TPreview whole = BuildPreview(host, large);
    const auto& made = p.scene.layers.at(0).items;
    const auto& drawn = whole.scene.layers.at(0).items;
    ASSERT_EQ(made.size(), drawn.size());
    for (std::size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i].entity, drawn[i].entity) << i;
    // Back: the small box is far smaller than the large one's layer and needs
    // one of its own; the large box again before that is made takes the large
    // one's layer, and the one being made is dropped.
    const TPreview again = BuildPreview(side, small);
    ASSERT_TRUE(again.hostPending);
    EXPECT_EQ(again.hostStamp, p.hostStamp);
    const TPreview back = BuildPreview(side, large);
    EXPECT_FALSE(back.hostPending);
    EXPECT_EQ(back.hostStamp, p.hostStamp);
}

// The host's part drawn in slices of any size gives the canvas what it is
// drawn in one go, the details' areas included.
TEST(PreviewFraming, HostPartInSlices) {
    TJGdata host;
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    for (int i = 0; i < 40; ++i) {
        const double x = 95.0 + i, y = 45.0 + 0.5 * i;
        host.A_Line(x, y, x + 2, y + 3);
        if (i % 4 == 0) host.A_Text(1, x, y, x + 1, y, u"A1");
    }
    host.S_Init();
    const TPreview p = BuildPreview(host, {1, 0.5, 0, 0, 0.5, u"R5"});
    ASSERT_FALSE(LayOutPreview(p, kPreviewPaneWidth, kFormClientHeight).details.empty());
    CallLog whole;
    PaintPreview(p, kPreviewPaneWidth, kFormClientHeight, whole, TPreviewPart::Host);
    for (const int each : {1, 5, 1000}) {
        SCOPED_TRACE(each);
        CallLog sliced;
        TPreviewProgress progress;
        int asked = 0, slices = 0;
        while (!progress.done && slices < 1000) {
            PaintPreviewHostSlice(p, kPreviewPaneWidth, kFormClientHeight, sliced, progress,
                                  [&] { return ++asked % each == 0; });
            ++slices;
        }
        EXPECT_TRUE(progress.done);
        EXPECT_EQ(sliced.log, whole.log);
        if (each == 1) { EXPECT_GT(slices, 40); }
    }
}
