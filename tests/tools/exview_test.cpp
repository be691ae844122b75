// exview's pictures, parsed as XML and checked by structure and geometry:
// element counts against the reader's store, the worked leader example in an
// overlay, arcs and texts placed where the drawing puts them, paper sizes,
// escaping, and odd input.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ExView.h"
#include "MiniXml.h"
#include <leadernote/Platform.h>
#include "TestSupport.h"

namespace {

const std::string kData = TEST_DATA_DIR;
const std::string kSample = SAMPLE_FILE;

std::u16string U16Path(const std::string& p) { return platform::Utf8ToUtf16(p); }

void Load(const std::string& path, TJGdata& g) {
    std::string error;
    ASSERT_TRUE(exview::LoadExchangeFile(U16Path(path), g, error)) << error;
}

// ---- numbers, transforms and paths of the SVG ----

std::vector<double> Numbers(std::string_view s) {
    std::vector<double> v;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            double x = 0;
            const auto r = std::from_chars(s.data() + i, s.data() + s.size(), x);
            if (r.ec != std::errc()) throw std::runtime_error("bad number in " + std::string(s));
            v.push_back(x);
            i = static_cast<std::size_t>(r.ptr - s.data());
        } else {
            ++i;
        }
    }
    return v;
}

double Num(const XmlNode& n, const char* attr) {
    const auto v = Numbers(n.Get(attr));
    if (v.size() != 1) throw std::runtime_error(std::string("no number in ") + attr);
    return v[0];
}

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    exview::Pt operator()(exview::Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

constexpr double kPi = 3.14159265358979323846;

// The SVG transform list: translate, rotate, scale, matrix.
Affine Transform(const std::string& s) {
    Affine m;
    std::size_t i = 0;
    while ((i = s.find_first_not_of(" ,", i)) != std::string::npos) {
        const std::size_t open = s.find('(', i), close = s.find(')', i);
        const std::string op = s.substr(i, open - i);
        const auto v = Numbers(std::string_view(s).substr(open + 1, close - open - 1));
        Affine t;
        if (op == "translate") t = {1, 0, 0, 1, v.at(0), v.size() > 1 ? v[1] : 0};
        else if (op == "scale") t = {v.at(0), 0, 0, v.size() > 1 ? v[1] : v[0], 0, 0};
        else if (op == "rotate") {
            const double r = v.at(0) * kPi / 180;
            t = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
        } else if (op == "matrix") t = {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)};
        else throw std::runtime_error("unknown transform " + op);
        m = m * t;
        i = close + 1;
    }
    return m;
}

// An arc path "M x y A rx ry rot large sweep x y [A ...]".
struct ArcPath {
    exview::Pt start, end;
    double rx = 0, ry = 0, rot = 0;
    int sweep = -1, pieces = 0;
};

ArcPath ParseArc(const std::string& d) {
    const auto v = Numbers(d);
    ArcPath a;
    if (d.rfind("M ", 0) != 0 || (v.size() - 2) % 7 != 0 || v.size() < 9) throw std::runtime_error("arc path " + d);
    a.start = {v[0], v[1]};
    a.rx = v[2];
    a.ry = v[3];
    a.rot = v[4];
    a.sweep = static_cast<int>(v[6]);
    a.pieces = static_cast<int>((v.size() - 2) / 7);
    a.end = {v[v.size() - 2], v[v.size() - 1]};
    return a;
}

const XmlNode& Group(const XmlNode& svg, const char* cls) { return svg.OneByClass(cls); }

// Shapes of a group by class, the structural groups themselves left out.
std::map<std::string, int> ClassCounts(const XmlNode& g) {
    std::map<std::string, int> n;
    for (const XmlNode* e : g.FindAll([](const XmlNode& x) { return x.Attr("class") != nullptr; })) ++n[e->Get("class")];
    return n;
}

#define EXPECT_PT(p, ex, ey)                 \
    do {                                     \
        EXPECT_NEAR((p).x, (ex), 1e-9) << #p; \
        EXPECT_NEAR((p).y, (ey), 1e-9) << #p; \
    } while (0)

// ---- the sample drawing ----

TEST(ExViewSample, OneElementPerEntityOfEveryKind) {
    TJGdata g;
    Load(kSample, g);
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "samples/JWC_TEMP.TXT"));
    const auto n = ClassCounts(Group(svg, "drawing"));
    auto count = [&n](const char* cls) { return n.count(cls) ? n.at(cls) : 0; };

    int single = 0;
    std::set<int> plines;
    for (int i = 0; i < g.EntLineN; ++i) {
        if (g.EntLine[i].CrvNo == 0) ++single;
        else plines.insert(g.EntLine[i].CrvNo);
    }
    const struct {
        const char* cls;
        int expected;
    } kinds[] = {
        {"line", single},        {"pline", static_cast<int>(plines.size())},
        {"circle", g.EntCircN},  {"arc", g.EntArcN},
        {"text", g.EntTextN},    {"point", g.EntPntN},
        {"mark", g.EntMarkN},    {"dim", g.EntDimN},
        {"dimline", g.EntDimN},  {"dimtext", g.EntDimN},
        {"block", g.EntBlkN},    {"solid2", g.EntSld2N},
        {"solid3", g.EntSld3N},  {"solid4", g.EntSld4N},
        {"sldc", g.EntSldCN},    {"slde", g.EntSldEN},
        {"sldo", g.EntSldON},    {"sldg", g.EntSldGN},
    };
    for (const auto& k : kinds) {
        EXPECT_GE(k.expected, 1) << k.cls << ": the sample should hold this kind";
        EXPECT_EQ(count(k.cls), k.expected) << k.cls;
    }
    EXPECT_EQ(g.EntN, 24);
    EXPECT_EQ(count("ipoint"), 2);  // the host's P1 and P2

    // Colours: pen 2 black, pen 1 cyan; solids in their RGB values.
    const XmlNode& d = Group(svg, "drawing");
    EXPECT_EQ(d.ByClass("line").front()->Get("stroke"), "#000000");
    EXPECT_EQ(d.OneByClass("circle").Get("stroke"), "#00c0c0");
    EXPECT_EQ(d.OneByClass("solid2").Get("stroke"), "#ff0000");
    EXPECT_EQ(d.OneByClass("solid3").Get("fill"), "#00ff00");
    EXPECT_EQ(d.OneByClass("solid4").Get("fill"), "#0000ff");
    EXPECT_EQ(d.OneByClass("pline").Get("stroke-dasharray"), "8 4");  // line type 2

    // The legend names the file.
    EXPECT_NE(Group(svg, "legend").AllText().find("samples/JWC_TEMP.TXT (24 entities)"), std::string::npos);
}

// ---- the leader of the worked example over its host's file ----

TEST(ExViewOverlay, WorkedExampleLeaderLandsOnP1AndP2) {
    const std::string dir = kData + "/golden/example_theta0_right/";
    TJGdata host, answer;
    Load(dir + "host.txt", host);
    exview::TakeHostSettings(host, answer);
    Load(dir + "expected.txt", answer);
    const XmlNode svg = ParseXml(exview::OverlaySvg(host, "host.txt", answer, "expected.txt"));

    const XmlNode& drawing = Group(svg, "drawing");
    const Affine toPixels = Transform(drawing.Get("transform"));
    EXPECT_TRUE(svg.ByClass("detail").empty());  // the answer fills the picture
    EXPECT_TRUE(ClassCounts(Group(drawing, "host")).empty());
    const XmlNode& ans = Group(drawing, "answer");
    EXPECT_EQ(ClassCounts(ans), (std::map<std::string, int>{{"line", 2}, {"mark", 1}, {"text", 1}}));

    // Leader line P1 -> P2 and shoulder line from P2, 10.5 long.
    const auto lines = ans.ByClass("line");
    EXPECT_EQ(Numbers(lines[0]->Get("x1") + " " + lines[0]->Get("y1") + " " + lines[0]->Get("x2") + " " + lines[0]->Get("y2")),
              (std::vector<double>{100, 50, 130, 70}));
    const XmlNode& shoulder = *lines[1];
    EXPECT_EQ(Num(shoulder, "y1"), 70);
    EXPECT_EQ(Num(shoulder, "y2"), 70);
    EXPECT_EQ(Num(shoulder, "x2"), 140.5);
    EXPECT_EQ(shoulder.Get("stroke"), "#00c0c0");  // the host's pen colour 1

    // The end mark: the first mark character, on P1, turned away from P2.
    const XmlNode& mark = ans.OneByClass("mark");
    EXPECT_EQ(mark.AllText(), "\xE2\x96\xB3");  // U+25B3
    const Affine markAt = Transform(mark.Get("transform"));
    EXPECT_PT(markAt({0, 0}), 100, 50);
    EXPECT_NEAR(std::atan2(markAt.b, markAt.a) * 180 / kPi, 213.69006752598 - 360, 1e-9);

    // The text: style 3 of the host (height 3), base line 0.5 above the
    // shoulder line, glyphs upright above it, on screen too.
    const XmlNode& text = ans.OneByClass("text");
    EXPECT_EQ(text.AllText(), "AB\xE6\xB3\xA8\xE8\xA8\x98");  // AB注記
    EXPECT_EQ(Num(text, "font-size"), 3);
    const Affine t = Transform(text.Get("transform"));
    EXPECT_PT(t({0, 0}), 130, 70.5);
    EXPECT_PT(t({0, -3}), 130, 73.5);  // top of the glyphs
    EXPECT_GT(toPixels({130, 70}).y, toPixels(t({0, 0})).y);
    EXPECT_GT(toPixels(t({0, 0})).y, toPixels(t({0, -3})).y);
    // Characters at 0, 1.75, 3.5, 7 along the shoulder line (half and full width).
    std::vector<double> along;
    for (const XmlNode& c : text.children) along.push_back(t({Num(c, "x"), 0}).x - 130);
    EXPECT_EQ(along, (std::vector<double>{0, 1.75, 3.5, 7}));

    // P1 and P2 marked and labelled at the host's indicated points.
    const auto pts = Group(drawing, "ipoints").ByClass("ipoint");
    ASSERT_EQ(pts.size(), 2u);
    const struct {
        const char* label;
        double x, y;
    } expected[] = {{"P1", 100, 50}, {"P2", 130, 70}};
    for (std::size_t i = 0; i < 2; ++i) {
        const XmlNode& ring = pts[i]->OneByClass("ipoint-ring");
        EXPECT_EQ(Num(ring, "cx"), expected[i].x);
        EXPECT_EQ(Num(ring, "cy"), expected[i].y);
        EXPECT_EQ(pts[i]->OneByClass("ipoint-label").AllText(), expected[i].label);
    }
}

// The sample with the answer leadernote wrote for it (a leader from P1 to P2,
// text 引出注釈 AB-1).
XmlNode SampleOverlay() {
    TJGdata host, answer;
    Load(kSample, host);
    exview::TakeHostSettings(host, answer);
    Load(kData + "/exview/sample_answer.txt", answer);
    return ParseXml(exview::OverlaySvg(host, "h", answer, "a"));
}

TEST(ExViewOverlay, HostInGreyAnswerInColour) {
    const XmlNode svg = SampleOverlay();
    auto colours = [&svg](const char* role) {
        std::set<std::string> c;
        for (const XmlNode* g : svg.ByClass(role))
            for (const XmlNode* e : g->FindAll([](const XmlNode&) { return true; }))
                for (const char* a : {"stroke", "fill"})
                    if (e->Attr(a) && e->Get(a) != "none") c.insert(e->Get(a));
        return c;
    };
    EXPECT_EQ(colours("host"), (std::set<std::string>{"#a6a6a6", "#d9d9d9"}));
    EXPECT_EQ(colours("answer"), (std::set<std::string>{"#00c0c0", "#000000"}));
}

TEST(ExViewOverlay, SmallAnswerGetsAnEnlargedDetail) {
    const XmlNode svg = SampleOverlay();
    const XmlNode& main = Group(svg, "drawing");
    const XmlNode& detail = Group(svg, "detail-drawing");
    const Affine m = Transform(main.Get("transform")), d = Transform(detail.Get("transform"));
    EXPECT_GE(d.a, 2 * m.a);
    EXPECT_LT(d.d, 0);  // y up there too
    // The whole answer, and of the host only what lies near it: the host's own
    // line from P1 to P2.
    EXPECT_EQ(ClassCounts(Group(detail, "answer")), ClassCounts(Group(main, "answer")));
    EXPECT_EQ(ClassCounts(Group(detail, "host")), (std::map<std::string, int>{{"line", 1}}));
    EXPECT_EQ(Group(detail, "ipoints").ByClass("ipoint").size(), 2u);
    // The dashed box in the main view holds the answer and P1, P2.
    const XmlNode& box = Group(main, "detail-box");
    EXPECT_LE(Num(box, "x"), 100);
    EXPECT_LE(Num(box, "y"), 50);
    EXPECT_GE(Num(box, "x") + Num(box, "width"), 152.75);  // end of the shoulder line
    EXPECT_GE(Num(box, "y") + Num(box, "height"), 73.5);   // top of the text
}

// ---- geometry ----

TEST(ExViewGeometry, ArcsFromTheirAnglesFlatnessAndTilt) {
    const double c30 = std::sqrt(3.0) / 2;
    const struct {
        double cx, cy, r, sa, ea, he, ka;
        exview::Pt start, end;
        double ry;
        int sweep, pieces;
    } cases[] = {
        {0, 0, 10, 0, 90, 1, 0, {10, 0}, {0, 10}, 10, 1, 1},
        {0, 0, 10, 0, 90, 0.5, 30, {10 * c30, 5}, {-2.5, 5 * c30}, 5, 1, 1},
        {5, 5, 4, 90, 0, 1, 0, {5, 9}, {9, 5}, 4, 1, 2},          // 270 degrees counterclockwise
        {0, 0, 2, 0, 180, -0.5, 0, {2, 0}, {-2, 0}, 1, 0, 1},     // negative flatness: mirrored
        {1, 1, 2, -90, 0, 2, 90, {5, 1}, {1, 3}, 4, 1, 1},        // flatness above 1, tilted 90
        {0, 0, 3, 45, 405, 1, 0, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}, 3, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sa " << c.sa << " ea " << c.ea << " he " << c.he << " ka " << c.ka);
        TJGdata g;
        g.A_Arc(c.cx, c.cy, c.r, c.sa, c.ea, c.he, c.ka);
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "arc"));
        const ArcPath a = ParseArc(Group(svg, "drawing").OneByClass("arc").Get("d"));
        EXPECT_PT(a.start, c.start.x, c.start.y);
        EXPECT_PT(a.end, c.end.x, c.end.y);
        EXPECT_NEAR(a.rx, c.r, 1e-12);
        EXPECT_NEAR(a.ry, c.ry, 1e-12);
        EXPECT_EQ(a.rot, c.ka);
        EXPECT_EQ(a.sweep, c.sweep);
        EXPECT_EQ(a.pieces, c.pieces);
    }
}

TEST(ExViewGeometry, TextsTurnWithTheirDirection) {
    const struct {
        double x1, y1, x2, y2, angle;
        exview::Pt second, top;  // start of the second character; top of the first glyph
    } cases[] = {
        {10, 10, 0, 10, 90, {10, 11.75}, {7, 10}},
        {10, 10, 10, 0, 0, {11.75, 10}, {10, 13}},
        {0, 0, -2, 0, 180, {-1.75, 0}, {0, -3}},
        {0, 0, 0, -3, -90, {0, -1.75}, {3, 0}},
        {0, 0, 1, 1, 45, {1.75 * std::sqrt(0.5), 1.75 * std::sqrt(0.5)}, {-3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.x2 << ", " << c.y2);
        TJGdata g;
        g.A_Mjs(0, 2, 3, 1.5, 2, 0);  // width 2, height 3, spacing 1.5: half-width advance 1.75
        g.A_Text(0, c.x1, c.y1, c.x2, c.y2, u"A\u6CE8B");
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "text"));
        const XmlNode& text = Group(svg, "drawing").OneByClass("text");
        EXPECT_NEAR(Numbers(text.Get("transform")).at(2), c.angle, 1e-12);
        const Affine t = Transform(text.Get("transform"));
        EXPECT_PT(t({0, 0}), c.x1, c.y1);
        EXPECT_PT(t({Num(text.children.at(1), "x"), 0}), c.second.x, c.second.y);
        EXPECT_PT(t({0, -Num(text, "font-size")}), c.top.x, c.top.y);
        // Full-width glyphs are the character width wide: 1 em scaled to 2.
        EXPECT_NEAR(std::hypot(t.a, t.b) * Num(text, "font-size"), 2, 1e-12);
    }
}

TEST(ExViewGeometry, MarksByCode) {
    const struct {
        int cod;
        const char* glyph;  // empty: a cross
    } cases[] = {
        {1, "\xE2\x96\xB3"}, {2, "\xE2\x96\xA1"}, {3, "\xEF\xBC\xAF"}, {5, "\xE2\x96\xA0"},
        {8, "\xEF\xBD\x9E"}, {10, "\xEF\xBC\x8F"}, {11, "\xE2\x96\xB3"}, {0, ""}, {-3, ""}, {-7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        TJGdata g;
        g.A_Mark(3, 4, 2, 30, c.cod);
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "mark"));
        const XmlNode& m = Group(svg, "drawing").OneByClass("mark");
        EXPECT_EQ(m.name, *c.glyph ? "text" : "path");
        EXPECT_EQ(m.AllText(), c.glyph);
        const Affine t = Transform(m.Get("transform"));
        EXPECT_PT(t({0, 0}), 3, 4);
        EXPECT_NEAR(std::atan2(t.b, t.a) * 180 / kPi, 30, 1e-12);
        if (*c.glyph) {
            EXPECT_EQ(Num(m, "font-size"), 4);  // 2 mm times bai 2
        }
    }
}

TEST(ExViewGeometry, PaperSizesScaleWithTheLayerGroupUnlessTheFileIsInPaperUnits) {
    // The fixture: layer-group scales 50 (group 0) and 100 (group 1), a text of
    // style 3 (height 3) and a mark of scale 2 in each group, no "bz".
    TJGdata g;
    Load(kData + "/exview/scaled.txt", g);
    ASSERT_FALSE(g.Zusun);
    const struct {
        bool zusun;
        double text0, text1, mark0, mark1;
    } cases[] = {
        {false, 150, 300, 200, 400},
        {true, 3, 3, 4, 4},
    };
    for (const auto& c : cases) {
        g.Zusun = c.zusun;
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "scaled"));
        const XmlNode& d = Group(svg, "drawing");
        const auto texts = d.ByClass("text");
        const auto marks = d.ByClass("mark");
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(Num(*texts[0], "font-size"), c.text0);
        EXPECT_EQ(Num(*texts[1], "font-size"), c.text1);
        EXPECT_EQ(Num(*marks[0], "font-size"), c.mark0);
        EXPECT_EQ(Num(*marks[1], "font-size"), c.mark1);
    }
}

// ---- colours, escaping, odd input ----

TEST(ExViewColours, PenTableMatchesTheLibrary) {
    TJGdata g;
    for (int col = -2; col <= 130; ++col) EXPECT_EQ(exview::PenRGB(col), TJGdataTestPeer::ColRGB(g, col)) << col;
    EXPECT_EQ(exview::CssColor(255 + 128 * 256 + 1 * 65536), "#ff8001");
}

TEST(ExViewText, TextsAndLabelsAreEscaped) {
    TJGdata g;
    g.A_Text(0, 0, 0, 1, 0, u"<a & \"b\" 'c'>\uFFFF\xD800z");
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "x&y<z>.txt"));
    EXPECT_EQ(Group(svg, "drawing").OneByClass("text").AllText(),
              "<a & \"b\" 'c'>\xEF\xBF\xBD\xEF\xBF\xBDz");  // U+FFFF and the lone surrogate: U+FFFD
    EXPECT_NE(Group(svg, "legend").AllText().find("x&y<z>.txt"), std::string::npos);
    EXPECT_EQ(Group(svg, "file").Get("data-file"), "x&y<z>.txt");
}

TEST(ExViewEdge, EmptyDrawingGivesAnEmptyFramedPicture) {
    TJGdata empty, empty2;
    for (const std::string& s : {exview::DrawingSvg(empty, "empty"), exview::OverlaySvg(empty, "h", empty2, "a")}) {
        const XmlNode svg = ParseXml(s);
        EXPECT_GT(Num(svg, "width"), 0);
        EXPECT_GT(Num(svg, "height"), 0);
        EXPECT_EQ(svg.ByClass("frame").size(), 1u);
        const XmlNode& d = Group(svg, "drawing");
        for (double v : Numbers(d.Get("transform"))) EXPECT_TRUE(std::isfinite(v));
        auto n = ClassCounts(d);
        n.erase("drawing");
        n.erase("file");
        n.erase("host");
        n.erase("answer");
        // The overlay still marks P1 and P2 (both at the origin here).
        for (const auto& [cls, count] : n) EXPECT_TRUE(cls.rfind("ipoint", 0) == 0) << cls;
    }
}

TEST(ExViewEdge, OddRecordsAreSkippedAndTheRestDrawn) {
    // Unknown records, an infinite coordinate, a negative radius, a text without
    // direction, a mark code out of range, a point far away.
    TJGdata g;
    Load(kData + "/exview/odd_records.txt", g);
    const std::string s = exview::DrawingSvg(g, "odd");
    EXPECT_EQ(s.find("inf"), std::string::npos);
    EXPECT_EQ(s.find("nan"), std::string::npos);
    const XmlNode svg = ParseXml(s);
    const auto n = ClassCounts(Group(svg, "drawing"));
    EXPECT_EQ(n.at("line"), 1);    // the infinite one is left out
    EXPECT_EQ(n.at("circle"), 1);  // drawn with the radius's size
    EXPECT_EQ(Num(Group(svg, "drawing").OneByClass("circle"), "r"), 5);
    EXPECT_EQ(n.at("text"), 1);
    EXPECT_EQ(n.at("mark"), 1);
    EXPECT_EQ(n.at("point"), 1);
}

TEST(ExViewLoad, MissingFileIsAnError) {
    TJGdata g;
    std::string error;
    EXPECT_FALSE(exview::LoadExchangeFile(U16Path(kData + "/exview/no_such_file.txt"), g, error));
    EXPECT_NE(error.find("no_such_file.txt"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(exview::LoadExchangeFile(U16Path(kData + "/exview"), g, error));  // a folder
}

}  // namespace
