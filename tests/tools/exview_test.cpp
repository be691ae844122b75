// exview's pictures, parsed as XML and checked by structure and geometry:
// element counts against the reader's store, the worked leader example in an
// overlay, arcs and texts placed where the drawing puts them, paper sizes,
// escaping, and odd input.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ExView.h"
#include "MiniXml.h"
#include <leadernote/Platform.h>
#include <leadernote/Trig.h>
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = TEST_DATA_DIR;
const std::string kSample = SAMPLE_FILE;

std::u16string U16Path(const std::string& p) { return leadernote::platform::Utf8ToUtf16(p); }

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
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    exview::Pt operator()(exview::Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Affine Inverse() const {
        const double det = a * d - b * c;
        return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
    }
};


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

// How the numbers written inside a view read as drawing coordinates: the
// written number over the view's data-unit, plus its data-origin.
// (Without them, the numbers are the drawing's coordinates.)
Affine Unwritten(const XmlNode& view) {
    if (!view.Attr("data-unit")) return {};
    const auto o = Numbers(view.Get("data-origin"));
    const double u = Num(view, "data-unit");
    return {1 / u, 0, 0, 1 / u, o.at(0), o.at(1)};
}

// From drawing coordinates to the picture's pixels.
Affine DrawingToPixels(const XmlNode& view) {
    return Transform(view.Get("transform")) * Unwritten(view).Inverse();
}

// A length written inside the view, in drawing units.
double Length(const XmlNode& view, double written) {
    return view.Attr("data-unit") ? written / Num(view, "data-unit") : written;
}

// How far a written coordinate or length may lie from the exact one, in
// drawing units: half the last written decimal of the view's unit.
double Rounding(const XmlNode& view) {
    double step = 1.0;
    for (int i = 0; i < exview::kFixedDecimals; ++i) step /= 10;
    return Length(view, step / 2) * (1 + 1e-9);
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
    if (d.rfind("M ", 0) != 0 || (v.size() - 2) % 7 != 0 || v.size() < 9)
        throw std::runtime_error("arc path " + d);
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
    for (const XmlNode* e : g.FindAll([](const XmlNode& x) { return x.Attr("class") != nullptr; }))
        ++n[e->Get("class")];
    return n;
}

// The direction, in degrees in [0, 360), into which the transform's linear
// part turns the vector v.
double Direction(const Affine& t, exview::Pt v) {
    const double deg = std::atan2(t.b * v.x + t.d * v.y, t.a * v.x + t.c * v.y) * 180 / kPi;
    return deg < 0 ? deg + 360 : deg;
}

// Where a mark's glyph points, in its own text coordinates (y down): the
// triangles with their tip, the others (> among them) along +x.
exview::Pt MarkTip(int cod) {
    return (cod == 1 || cod == 6 || cod == 11) ? exview::Pt{0, -1} : exview::Pt{1, 0};
}

#define EXPECT_PT_NEAR(p, ex, ey, tol)       \
    do {                                     \
        EXPECT_NEAR((p).x, (ex), tol) << #p; \
        EXPECT_NEAR((p).y, (ey), tol) << #p; \
    } while (0)
#define EXPECT_PT(p, ex, ey) EXPECT_PT_NEAR(p, ex, ey, 1e-9)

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
        // clang-format off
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
    // clang-format on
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
    // Line type 2: dashes of 8 and 4 pixels, written in drawing units.
    const double k = Transform(d.Get("transform")).a;
    std::vector<double> dashes;
    for (double v : Numbers(d.OneByClass("pline").Get("stroke-dasharray")))
        dashes.push_back(std::round(v * k * 1e9) / 1e9);
    EXPECT_EQ(dashes, (std::vector<double>{8, 4}));

    // The legend names the file.
    EXPECT_NE(Group(svg, "legend").AllText().find("samples/JWC_TEMP.TXT (24 entities)"), std::string::npos);
}

// ---- the leader of the worked example over its host's file ----

TEST(ExViewOverlay, WorkedExampleLeaderLandsOnP1AndP2) {
    const std::string dir = kData + "/golden/example_theta0_right/";
    TJGdata host, answer;
    Load(dir + "host.txt", host);
    leadernote::scene::TakeHostSettings(host, answer);
    Load(dir + "expected.txt", answer);
    const XmlNode svg = ParseXml(exview::OverlaySvg(host, "host.txt", answer, "expected.txt"));

    const XmlNode& drawing = Group(svg, "drawing");
    const Affine toPixels = DrawingToPixels(drawing);
    EXPECT_TRUE(svg.ByClass("detail").empty());  // the answer fills the picture
    EXPECT_TRUE(ClassCounts(Group(drawing, "host")).empty());
    const XmlNode& ans = Group(drawing, "answer");
    EXPECT_EQ(ClassCounts(ans), (std::map<std::string, int>{{"line", 2}, {"mark", 1}, {"text", 1}}));

    // Leader line P1 -> P2 and shoulder line from P2, 10.5 long.
    const auto lines = ans.ByClass("line");
    const Affine u = Unwritten(drawing);
    auto end = [&u](const XmlNode& l, int i) {
        return u({Num(l, i == 1 ? "x1" : "x2"), Num(l, i == 1 ? "y1" : "y2")});
    };
    EXPECT_PT(end(*lines[0], 1), 100, 50);
    EXPECT_PT(end(*lines[0], 2), 130, 70);
    const XmlNode& shoulder = *lines[1];
    EXPECT_PT(end(shoulder, 1), 130, 70);
    EXPECT_PT(end(shoulder, 2), 140.5, 70);
    EXPECT_EQ(shoulder.Get("stroke"), "#00c0c0");  // the host's pen colour 1

    // The end mark: the first mark character, on P1, turned away from P2.
    const XmlNode& mark = ans.OneByClass("mark");
    EXPECT_EQ(mark.AllText(), "\xE2\x96\xB3");  // U+25B3
    const Affine markAt = u * Transform(mark.Get("transform"));
    EXPECT_PT(markAt({0, 0}), 100, 50);
    EXPECT_NEAR(Direction(markAt, MarkTip(1)), 213.69006752598, 1e-9);  // its tip away from P2

    // The text: style 3 of the host (height 3), base line 0.5 above the
    // shoulder line, glyphs upright above it, on screen too.
    const XmlNode& text = ans.OneByClass("text");
    EXPECT_EQ(text.AllText(), "AB\xE6\xB3\xA8\xE8\xA8\x98");  // AB注記
    EXPECT_DOUBLE_EQ(Length(drawing, Num(text, "font-size")), 3);
    const Affine t = u * Transform(text.Get("transform"));
    const double top = -Num(text, "font-size");
    EXPECT_PT(t({0, 0}), 130, 70.5);
    EXPECT_PT(t({0, top}), 130, 73.5);  // top of the glyphs
    EXPECT_GT(toPixels({130, 70}).y, toPixels(t({0, 0})).y);
    EXPECT_GT(toPixels(t({0, 0})).y, toPixels(t({0, top})).y);
    // Characters at 0, 1.75, 3.5, 7 along the shoulder line (half and full width).
    std::vector<double> along;
    for (const XmlNode& c : text.children)
        along.push_back(std::round((t({Num(c, "x"), 0}).x - 130) * 1e9) / 1e9);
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
        EXPECT_PT(u({Num(ring, "cx"), Num(ring, "cy")}), expected[i].x, expected[i].y);
        EXPECT_EQ(pts[i]->OneByClass("ipoint-label").AllText(), expected[i].label);
    }
}

// An answer carries "bz": its numbers are paper millimetres. Over a host
// without "bz" (drawing units, here 1:100) it is drawn scaled by the scale of
// its layer group, so that it lands on the host's points; over a host with
// "bz" as it is.
TEST(ExViewOverlay, AnswerInPaperUnitsLandsOnTheHostsPoints) {
    const struct {
        const char* golden;
        double k;  // drawing units per paper millimetre of the host
        // clang-format off
    } cases[] = {
        {"real_units_1to100", 100},
        {"paper_units_bz", 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string dir = kData + "/golden/" + c.golden + "/";
        TJGdata host, answer;
        Load(dir + "host.txt", host);
        leadernote::scene::TakeHostSettings(host, answer);
        Load(dir + "expected.txt", answer);
        ASSERT_TRUE(answer.Zusun);
        const XmlNode svg = ParseXml(exview::OverlaySvg(host, "host.txt", answer, "expected.txt"));
        const XmlNode& drawing = Group(svg, "drawing");
        const Affine u = Unwritten(drawing);
        const XmlNode& ans = Group(drawing, "answer");
        const auto lines = ans.ByClass("line");
        ASSERT_EQ(lines.size(), 2u);
        auto end = [&u](const XmlNode& l, int i) {
            return u({Num(l, i == 1 ? "x1" : "x2"), Num(l, i == 1 ? "y1" : "y2")});
        };
        // Paper (90, 80) to (90.42, 80), the shoulder 13.5 long, the text 0.5
        // above it and 4 high, the mark 2 high.
        EXPECT_PT(end(*lines[0], 1), 90 * c.k, 80 * c.k);
        EXPECT_PT(end(*lines[0], 2), 90.42 * c.k, 80 * c.k);
        EXPECT_PT(end(*lines[1], 2), 103.92 * c.k, 80 * c.k);
        const XmlNode& text = ans.OneByClass("text");
        EXPECT_NEAR(Length(drawing, Num(text, "font-size")), 4 * c.k, 1e-9 * c.k);
        EXPECT_PT((u * Transform(text.Get("transform")))({0, 0}), 90.42 * c.k, 80.5 * c.k);
        EXPECT_NEAR(Length(drawing, Num(ans.OneByClass("mark"), "font-size")), 2 * c.k, 1e-9 * c.k);
        const auto pts = Group(drawing, "ipoints").ByClass("ipoint");
        ASSERT_EQ(pts.size(), 2u);
        const XmlNode& ring = pts[0]->OneByClass("ipoint-ring");
        EXPECT_PT(u({Num(ring, "cx"), Num(ring, "cy")}), 90 * c.k, 80 * c.k);
    }
}

// The sample with the answer leadernote wrote for it (a leader from P1 to P2,
// text 引出注釈 AB-1).
XmlNode SampleOverlay() {
    TJGdata host, answer;
    Load(kSample, host);
    leadernote::scene::TakeHostSettings(host, answer);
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
    const Affine m = DrawingToPixels(main), d = DrawingToPixels(detail);
    EXPECT_GE(d.a, 2 * m.a);
    EXPECT_LT(d.d, 0);  // y up there too
    // The whole answer, and of the host only what lies near it: the host's own
    // line from P1 to P2.
    EXPECT_EQ(ClassCounts(Group(detail, "answer")), ClassCounts(Group(main, "answer")));
    EXPECT_EQ(ClassCounts(Group(detail, "host")), (std::map<std::string, int>{{"line", 1}}));
    EXPECT_EQ(Group(detail, "ipoints").ByClass("ipoint").size(), 2u);
    // The dashed box in the main view holds the answer and P1, P2.
    const XmlNode& box = Group(main, "detail-box");
    const exview::Pt low = Unwritten(main)({Num(box, "x"), Num(box, "y")});
    const exview::Pt high =
        Unwritten(main)({Num(box, "x") + Num(box, "width"), Num(box, "y") + Num(box, "height")});
    EXPECT_LE(low.x, 100);
    EXPECT_LE(low.y, 50);
    EXPECT_GE(high.x, 152.75);  // end of the shoulder line
    EXPECT_GE(high.y, 73.5);    // top of the text
}

// ---- geometry ----

TEST(ExViewGeometry, ArcsFromTheirAnglesFlatnessAndTilt) {
    const double c30 = std::sqrt(3.0) / 2;
    const struct {
        double cx, cy, r, sa, ea, he, ka;
        exview::Pt start, end;
        double ry;
        int sweep, pieces;
        // clang-format off
    } cases[] = {
        {0, 0, 10, 0, 90, 1, 0, {10, 0}, {0, 10}, 10, 1, 1},
        {0, 0, 10, 0, 90, 0.5, 30, {10 * c30, 5}, {-2.5, 5 * c30}, 5, 1, 1},
        {5, 5, 4, 90, 0, 1, 0, {5, 9}, {9, 5}, 4, 1, 2},          // 270 degrees counterclockwise
        {0, 0, 2, 0, 180, -0.5, 0, {2, 0}, {-2, 0}, 1, 0, 1},     // negative flatness: mirrored
        {1, 1, 2, -90, 0, 2, 90, {5, 1}, {1, 3}, 4, 1, 1},        // flatness above 1, tilted 90
        {0, 0, 3, 45, 405, 1, 0, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}, {3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}, 3, 1, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "sa " << c.sa << " ea " << c.ea << " he " << c.he << " ka " << c.ka);
        TJGdata g;
        g.A_Arc(c.cx, c.cy, c.r, c.sa, c.ea, c.he, c.ka);
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "arc"));
        const XmlNode& d = Group(svg, "drawing");
        const ArcPath a = ParseArc(d.OneByClass("arc").Get("d"));
        EXPECT_PT_NEAR(Unwritten(d)(a.start), c.start.x, c.start.y, Rounding(d));
        EXPECT_PT_NEAR(Unwritten(d)(a.end), c.end.x, c.end.y, Rounding(d));
        EXPECT_NEAR(Length(d, a.rx), c.r, 1e-12);
        EXPECT_NEAR(Length(d, a.ry), c.ry, 1e-12);
        EXPECT_EQ(a.rot, c.ka);
        EXPECT_EQ(a.sweep, c.sweep);
        EXPECT_EQ(a.pieces, c.pieces);
    }
}

TEST(ExViewGeometry, TextsTurnWithTheirDirection) {
    const struct {
        double x1, y1, x2, y2, angle;
        exview::Pt second, top;  // start of the second character; top of the first glyph
        // clang-format off
    } cases[] = {
        {10, 10, 0, 10, 90, {10, 11.75}, {7, 10}},
        {10, 10, 10, 0, 0, {11.75, 10}, {10, 13}},
        {0, 0, -2, 0, 180, {-1.75, 0}, {0, -3}},
        {0, 0, 0, -3, -90, {0, -1.75}, {3, 0}},
        {0, 0, 1, 1, 45, {1.75 * std::sqrt(0.5), 1.75 * std::sqrt(0.5)}, {-3 * std::sqrt(0.5), 3 * std::sqrt(0.5)}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.x2 << ", " << c.y2);
        TJGdata g;
        g.A_Mjs(0, 2, 3, 1.5, 2, 0);  // width 2, height 3, spacing 1.5: half-width advance 1.75
        g.A_Text(0, c.x1, c.y1, c.x2, c.y2, u"A\u6CE8B");
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "text"));
        const XmlNode& d = Group(svg, "drawing");
        const XmlNode& text = d.OneByClass("text");
        EXPECT_NEAR(Numbers(text.Get("transform")).at(2), c.angle, 1e-12);
        const Affine t = Unwritten(d) * Transform(text.Get("transform"));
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
        // clang-format off
    } cases[] = {
        {1, "\xE2\x96\xB3"}, {2, "\xE2\x96\xA1"}, {3, "\xEF\xBC\xAF"}, {5, "\xE2\x96\xA0"},
        {6, "\xE2\x96\xB2"}, {8, "\xEF\xBD\x9E"}, {9, "\xEF\xBC\x9E"}, {10, "\xEF\xBC\x8F"},
        {11, "\xE2\x96\xB3"}, {0, ""}, {-3, ""}, {-7, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cod);
        TJGdata g;
        g.A_Mark(3, 4, 2, 30, c.cod);
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "mark"));
        const XmlNode& d = Group(svg, "drawing");
        const XmlNode& m = d.OneByClass("mark");
        EXPECT_EQ(m.name, *c.glyph ? "text" : "path");
        EXPECT_EQ(m.AllText(), c.glyph);
        const Affine t = Unwritten(d) * Transform(m.Get("transform"));
        EXPECT_PT(t({0, 0}), 3, 4);
        EXPECT_NEAR(Direction(t, MarkTip(c.cod)), 30, 1e-12);
        if (*c.glyph) {
            EXPECT_DOUBLE_EQ(Length(d, Num(m, "font-size")), 4);  // 2 mm times bai 2
        }
    }
}

TEST(ExViewGeometry, MarksPointAlongTheirAngle) {
    // The fixture: the leader's default mark (a triangle of code 1 at the
    // angle from P2 to P1), the other triangles (6, 11), the > of code 9 and a
    // square (2), each at its own angle.
    TJGdata g;
    Load(kData + "/exview/marks.txt", g);
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "marks"));
    const auto marks = Group(svg, "drawing").ByClass("mark");
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(g.EntMarkN));
    for (int i = 0; i < g.EntMarkN; ++i) {
        const TCadEntMark& m = g.EntMark[i];
        SCOPED_TRACE(testing::Message() << "code " << m.cod << " at " << m.ang);
        EXPECT_NEAR(Direction(Transform(marks[i]->Get("transform")), MarkTip(m.cod)), m.ang, 1e-9);
    }
}

// A text of kind `kind` at (10, 20) with the base-point code `cc`: where the
// corner of its box lands and where its two characters stand (the left end of
// their base line, or in vertical writing its middle).
TEST(ExViewGeometry, TextKindsAndBasePoints) {
    // Width 2, height 3, spacing 1: "AB" is 3 wide (half-width characters take
    // 1.5), the vertical column of two characters 2 wide and 8 high.
    const struct {
        int kind, cc;
        double x2, y2;
        exview::Pt corner, first, second;
        // clang-format off
    } cases[] = {
        {0, 0, 1, 0, {10, 20}, {10, 20}, {11.5, 20}},        // the left end of the base line
        {0, 1, 1, 0, {8.5, 20}, {8.5, 20}, {10, 20}},        // its middle
        {0, 2, 1, 0, {7, 20}, {7, 20}, {8.5, 20}},           // its right end
        {0, 4, 1, 0, {8.5, 18.5}, {8.5, 18.5}, {10, 18.5}},  // the middle of the box
        {0, 6, 1, 0, {10, 17}, {10, 17}, {11.5, 17}},        // top left
        {0, 8, 1, 0, {7, 17}, {7, 17}, {8.5, 17}},           // top right
        {0, 2, 0, 1, {10, 17}, {10, 17}, {10, 18.5}},        // turned 90 degrees
        {0, 9, 1, 0, {10, 20}, {10, 20}, {11.5, 20}},        // no such code: as 0
        {0, 12, 1, 0, {10, 20}, {10, 20}, {11.5, 20}},
        {2, 4, 1, 0, {8.5, 18.5}, {8.5, 18.5}, {10, 18.5}},  // the other kinds: a line of text
        {3, 0, 1, 0, {10, 20}, {10, 20}, {11.5, 20}},
        {9, 1, 1, 0, {8.5, 20}, {8.5, 20}, {10, 20}},
        {1, 0, 1, 0, {10, 20}, {11, 25}, {11, 21}},          // vertical: down a column
        {1, 4, 1, 0, {9, 16}, {10, 21}, {10, 17}},
        {1, 6, 1, 0, {10, 12}, {11, 17}, {11, 13}},
        {1, 4, 0, 1, {14, 19}, {9, 20}, {13, 20}},           // the column turned 90 degrees
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " cc " << c.cc << " direction " << c.x2 << ", " << c.y2);
        TJGdata g;
        g.A_Mjs(0, 2, 3, 1, 2, 0);
        g.A_Text(c.kind, 10, 20, c.x2, c.y2, c.kind == 1 ? u"\u7E26\u66F8" : u"AB");  // 縦書 or AB
        g.EntText[0].cc = c.cc;
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "text"));
        const XmlNode& d = Group(svg, "drawing");
        const XmlNode& text = d.OneByClass("text");
        EXPECT_EQ(Num(text, "data-kind"), c.kind);
        const Affine t = Unwritten(d) * Transform(text.Get("transform"));
        EXPECT_PT(t({0, 0}), c.corner.x, c.corner.y);
        ASSERT_EQ(text.children.size(), 2u);
        auto at = [&t](const XmlNode& ch) { return t({Num(ch, "x"), ch.Attr("y") ? Num(ch, "y") : 0.0}); };
        EXPECT_PT(at(text.children[0]), c.first.x, c.first.y);
        EXPECT_PT(at(text.children[1]), c.second.x, c.second.y);
        // Upright in the text's frame: the glyphs' up is 90 degrees left of the direction.
        EXPECT_NEAR(Direction(t, {0, -1}), std::fmod(std::atan2(c.y2, c.x2) * 180 / kPi + 90, 360), 1e-9);
        EXPECT_EQ(text.Get("text-anchor"), c.kind == 1 ? "middle" : "");
    }
}

TEST(ExViewSample, VerticalWritingIsDrawnAsAColumnOfUprightCharacters) {
    TJGdata g;
    Load(kSample, g);
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "sample"));
    const XmlNode* vertical = nullptr;
    for (const XmlNode* t : Group(svg, "drawing").ByClass("text"))
        if (t->AllText().rfind("\xE7\xB8\xA6\xE6\x9B\xB8\xE3\x81\x8D", 0) == 0) vertical = t;  // 縦書き
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(Num(*vertical, "data-kind"), 1);
    const Affine t = Unwritten(Group(svg, "drawing")) * Transform(vertical->Get("transform"));
    EXPECT_NEAR(Direction(t, {0, -1}), 90, 1e-9);  // upright on the page
    double lastY = std::numeric_limits<double>::infinity();
    for (const XmlNode& ch : vertical->children) {
        const exview::Pt p = t({Num(ch, "x"), Num(ch, "y")});
        EXPECT_NEAR(p.x, 10, 1e-9);  // one column, centred on the text's point (base point 4)
        EXPECT_LT(p.y, lastY);       // each character below the one before
        lastY = p.y;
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
        // clang-format off
    } cases[] = {
        {false, 150, 300, 200, 400},
        {true, 3, 3, 4, 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        g.Zusun = c.zusun;
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, "scaled"));
        const XmlNode& d = Group(svg, "drawing");
        const auto texts = d.ByClass("text");
        const auto marks = d.ByClass("mark");
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_DOUBLE_EQ(Length(d, Num(*texts[0], "font-size")), c.text0);
        EXPECT_DOUBLE_EQ(Length(d, Num(*texts[1], "font-size")), c.text1);
        EXPECT_DOUBLE_EQ(Length(d, Num(*marks[0], "font-size")), c.mark0);
        EXPECT_DOUBLE_EQ(Length(d, Num(*marks[1], "font-size")), c.mark1);
    }
}

// ---- colours, escaping, odd input ----

TEST(ExViewColours, CssColourOfAnRgbValue) {
    EXPECT_EQ(exview::CssColor(255 + 128 * 256 + 1 * 65536), "#ff8001");
    EXPECT_EQ(exview::CssColor(0x7F000000 | 0x0A0B0C), "#0c0b0a");  // bits above 24 ignored
}

TEST(ExViewColours, SolidsTakeTheirRgbOnlyInPenColour10) {
    const struct {
        const char* file;
        const char* cls;
        const char* attr;
        const char* colour;
        // clang-format off
    } cases[] = {
        // lc10 255, a solid, then lc3: a four-point solid, a sector and a line.
        {"solid_colours.txt", "solid2", "stroke", "#ff0000"},
        {"solid_colours.txt", "solid4", "fill", "#00c000"},
        {"solid_colours.txt", "sldc", "fill", "#00c000"},
        {"solid_colours.txt", "line", "stroke", "#00c000"},
        // No lc10 at all: every solid in its pen colour.
        {"solids_without_rgb.txt", "solid3", "fill", "#0000ff"},
        {"solids_without_rgb.txt", "sldo", "fill", "#00c0c0"},
        {"solids_without_rgb.txt", "slde", "fill", "#000000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.cls);
        TJGdata g;
        Load(kData + "/exview/" + c.file, g);
        const XmlNode svg = ParseXml(exview::DrawingSvg(g, c.file));
        EXPECT_EQ(Group(svg, "drawing").OneByClass(c.cls).Get(c.attr), c.colour);
    }
}

TEST(ExViewColours, Colour10OnOtherThanSolidsIsOneNamedColour) {
    // lc10 255, then a line, a circle and a solid; a point in point colour 10;
    // a text in text colour 10.
    TJGdata g;
    Load(kData + "/exview/colour10.txt", g);
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "colour10"));
    const XmlNode& d = Group(svg, "drawing");
    const struct {
        const char* cls;
        const char* attr;
        const char* colour;
        // clang-format off
    } cases[] = {
        {"line", "stroke", "#996633"}, {"circle", "stroke", "#996633"}, {"point", "fill", "#996633"},
        {"text", "fill", "#996633"},   {"solid2", "stroke", "#ff0000"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(d.OneByClass(c.cls).Get(c.attr), c.colour) << c.cls;
    const std::string legend = Group(svg, "legend").AllText();
    EXPECT_NE(legend.find("colour 10"), std::string::npos) << legend;
    // A drawing without colour 10 does not mention it.
    TJGdata plain;
    Load(kData + "/exview/solids_without_rgb.txt", plain);
    EXPECT_EQ(Group(ParseXml(exview::DrawingSvg(plain, "p")), "legend").AllText().find("colour 10"),
              std::string::npos);
}

// ---- where the drawing lies, and stroke widths ----

// The SVG from the view's group to the legend: the drawing as written.
std::string DrawingPart(const std::string& svg) {
    const std::size_t from = svg.find("<g class=\"drawing\""), to = svg.find("<g class=\"legend\"");
    if (from == std::string::npos || to == std::string::npos)
        throw std::runtime_error("no drawing in the picture");
    return svg.substr(from, to - from);
}

TEST(ExViewPlace, ADrawingFarFromTheOriginIsWrittenAsTheSameDrawingNearIt) {
    // A square of 10, a circle and a text at (1e7, 1e7), and the same at (0, 0).
    TJGdata far, near;
    Load(kData + "/exview/far.txt", far);
    Load(kData + "/exview/near.txt", near);
    const std::string farSvg = exview::DrawingSvg(far, "drawing");
    // Written alike, but for the origin of the numbers.
    auto withoutOrigin = [](std::string part) {
        const std::size_t at = part.find(" data-origin=\"");
        return at == std::string::npos ? part : part.erase(at, part.find('"', at + 14) + 1 - at);
    };
    EXPECT_EQ(withoutOrigin(DrawingPart(farSvg)),
              withoutOrigin(DrawingPart(exview::DrawingSvg(near, "drawing"))));
    // So no number in it comes near the size of the coordinates.
    const XmlNode svg = ParseXml(farSvg);
    const XmlNode& d = Group(svg, "drawing");
    for (const XmlNode* e : d.FindAll([](const XmlNode&) { return true; }))
        for (const auto& [name, value] : e->attrs) {
            if (name == "class" || name == "data-file") continue;
            for (double v : Numbers(value)) EXPECT_LT(std::fabs(v), 1e5) << e->name << " " << name;
        }
    EXPECT_EQ(d.ByClass("line").size(), 4u);
    EXPECT_EQ(Numbers(d.Get("data-origin")), (std::vector<double>{1e7, 1e7}));
}

TEST(ExViewStrokes, WidthsAndDashesAreGivenInDrawingUnits) {
    // A building of 12 by 8 metres in millimetres, and the same 10000 times
    // smaller: strokes must come out the same number of pixels wide.
    for (const char* file : {"real_scale.txt", "small_scale.txt"}) {
        SCOPED_TRACE(file);
        TJGdata g;
        Load(kData + "/exview/" + file, g);
        const std::string s = exview::DrawingSvg(g, file);
        EXPECT_EQ(s.find("vector-effect"), std::string::npos);
        const XmlNode svg = ParseXml(s);
        const XmlNode& d = Group(svg, "drawing");
        const double k = Transform(d.Get("transform")).a;  // pixels per written unit
        EXPECT_NEAR(Num(Group(d, "file"), "stroke-width") * k, 1.2, 1e-9);
        std::vector<double> dashes;
        for (const XmlNode* line : d.ByClass("line"))
            if (line->Attr("stroke-dasharray"))
                for (double v : Numbers(line->Get("stroke-dasharray")))
                    dashes.push_back(std::round(v * k * 1e6) / 1e6);
        EXPECT_EQ(dashes, (std::vector<double>{8, 4}));
    }
    // The overlay: the host's and the answer's pens, the rings of P1 and P2,
    // the detail's box.
    const XmlNode svg = SampleOverlay();
    for (const char* view : {"drawing", "detail-drawing"}) {
        SCOPED_TRACE(view);
        const XmlNode& d = Group(svg, view);
        const double k = Transform(d.Get("transform")).a;
        EXPECT_NEAR(Num(Group(d, "host"), "stroke-width") * k, 1.0, 1e-9);
        EXPECT_NEAR(Num(Group(d, "answer"), "stroke-width") * k, 1.8, 1e-9);
        EXPECT_NEAR(Num(Group(d, "ipoints"), "stroke-width") * k, 1.0, 1e-9);
        for (const XmlNode* ring : d.ByClass("ipoint-ring"))
            EXPECT_NEAR(Num(*ring, "stroke-width") * k, 1.5, 1e-9);
    }
    const XmlNode& d = Group(svg, "drawing");
    const double k = Transform(d.Get("transform")).a;
    EXPECT_NEAR(Num(d.OneByClass("solid2"), "stroke-width") * k, 3, 1e-9);
    EXPECT_NEAR(Num(d.OneByClass("detail-box"), "stroke-width") * k, 1, 1e-9);
    const auto boxDashes = Numbers(d.OneByClass("detail-box").Get("stroke-dasharray"));
    ASSERT_EQ(boxDashes.size(), 2u);
    EXPECT_NEAR(boxDashes[0] * k, 4, 1e-9);
    EXPECT_NEAR(boxDashes[1] * k, 3, 1e-9);
}

// A dashed host line far longer than the picture: the main view shows it
// whole and dashed; in the enlarged detail, where it would be billions of
// dashes for a renderer to walk, it is written solid. A short dashed line
// there keeps its dashes.
TEST(ExViewStrokes, DashesOfAFarLineAreBounded) {
    TJGdata host, answer;
    for (const char16_t* l : {u"hp1 100 50", u"hp2 130 70", u"lt2", u"-1e17 60 1e17 60", u"105 55 125 55"})
        host.ParseTempLine(l);
    for (const char16_t* l : {u"bz", u"100 50 130 70", u"130 70 140 70"}) answer.ParseTempLine(l);
    const XmlNode svg = ParseXml(exview::OverlaySvg(host, "host", answer, "answer"));
    const auto dashed = [](const XmlNode& view) {
        std::vector<bool> v;
        for (const XmlNode* line : Group(view, "host").ByClass("line"))
            v.push_back(line->Attr("stroke-dasharray") != nullptr);
        return v;
    };
    EXPECT_EQ(dashed(Group(svg, "drawing")), (std::vector<bool>{true, true}));
    EXPECT_EQ(dashed(Group(svg, "detail-drawing")), (std::vector<bool>{false, true}));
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
    for (const std::string& s :
         {exview::DrawingSvg(empty, "empty"), exview::OverlaySvg(empty, "h", empty2, "a")}) {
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
    EXPECT_EQ(n.at("line"), 1);  // the infinite one is left out
    EXPECT_EQ(n.at("circle"), 1);
    EXPECT_EQ(n.at("text"), 1);
    EXPECT_EQ(n.at("mark"), 1);
    EXPECT_EQ(n.at("point"), 1);
    // The circle of a negative radius is drawn with the radius's size. Here
    // the far point makes it far smaller than a written decimal; alone, it
    // shows.
    const XmlNode& circle = Group(svg, "drawing").OneByClass("circle");
    EXPECT_EQ(circle.Get("r"), "0");
    const fs::path alone = fs::temp_directory_path() / "exview_negative_radius.txt";
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(alone.u16string(), "ci 0 0 -5\r\n"));
    TJGdata one;
    Load(leadernote::platform::Utf16ToUtf8(alone.u16string()), one);
    fs::remove(alone);
    const XmlNode svg1 = ParseXml(exview::DrawingSvg(one, "circle"));
    const XmlNode& d1 = Group(svg1, "drawing");
    EXPECT_DOUBLE_EQ(Length(d1, Num(d1.OneByClass("circle"), "r")), 5);
}

TEST(ExViewEdge, EntitiesTooLargeToDrawAreLeftOutAndCounted) {
    // A circle of radius 1e308 (its extent overflows) beside a line.
    TJGdata g;
    Load(kData + "/exview/overflow.txt", g);
    const XmlNode svg = ParseXml(exview::DrawingSvg(g, "overflow"));
    EXPECT_GT(Num(svg, "width"), 0);
    EXPECT_GT(Num(svg, "height"), 0);
    const XmlNode& d = Group(svg, "drawing");
    EXPECT_NEAR(DrawingToPixels(d).a, 100, 1e-9);  // the line alone fills the 1000-pixel extent
    EXPECT_EQ(ClassCounts(d), (std::map<std::string, int>{{"file", 1}, {"line", 1}}));
    const std::string legend = Group(svg, "legend").AllText();
    EXPECT_NE(legend.find("left out, as they cannot be drawn"), std::string::npos) << legend;
    EXPECT_NE(legend.find("): 1"), std::string::npos) << legend;
}

TEST(ExViewLoad, MissingFileIsAnError) {
    TJGdata g;
    std::string error;
    EXPECT_FALSE(exview::LoadExchangeFile(U16Path(kData + "/exview/no_such_file.txt"), g, error));
    EXPECT_NE(error.find("no_such_file.txt"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(exview::LoadExchangeFile(U16Path(kData + "/exview"), g, error));  // a folder
}

// ---- the pictures stay as they were ----

// Every fixture drawn alone and every golden leader case as an overlay, byte
// for byte as tests/data/exview/svg/make-golden.sh wrote them, on every
// platform: the scene computes with the same bits everywhere and the
// pictures write rounded coordinates. A change of
// how anything is drawn shows here first; regenerate the pictures only for a
// change that is meant, and say why in the commit.
TEST(ExViewGolden, PicturesAreByteForByteAsRecorded) {
    const fs::path data = fs::path(U16Path(kData));
    const fs::path samples = fs::path(U16Path(kSample)).parent_path();
    const fs::path svgDir = data / "exview" / "svg";
    auto read = [](const fs::path& p) {
        std::string bytes;
        EXPECT_TRUE(leadernote::platform::ReadWholeFile(p.u16string(), bytes)) << p.string();
        return bytes;
    };
    auto load = [](const fs::path& p, TJGdata& g) {
        std::string error;
        EXPECT_TRUE(exview::LoadExchangeFile(p.u16string(), g, error)) << error;
    };
    auto check = [&](const std::string& name, const std::string& svg) {
        const std::string expected = read(svgDir / (name + ".svg"));
        const auto at =
            std::mismatch(svg.begin(), svg.end(), expected.begin(), expected.end()).first - svg.begin();
        EXPECT_TRUE(svg == expected) << name << ".svg differs at byte " << at;
    };
    int drawn = 0;
    for (const auto& entry : fs::directory_iterator(data / "exview")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string stem = entry.path().stem().string();
        TJGdata g;
        load(entry.path(), g);
        check(stem, exview::DrawingSvg(g, "tests/data/exview/" + stem + ".txt"));
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    for (const auto& [file, name] :
         {std::pair{"JWC_TEMP.TXT", "sample"}, {"JWC_TEMP_cp932.TXT", "sample_cp932"}}) {
        TJGdata g;
        load(samples / file, g);
        check(name, exview::DrawingSvg(g, std::string("samples/") + file));
    }
    auto overlay = [&](const std::string& name, const fs::path& hostFile, const std::string& hostLabel,
                       const fs::path& answerFile, const std::string& answerLabel) {
        TJGdata host, answer;
        load(hostFile, host);
        leadernote::scene::TakeHostSettings(host, answer);
        load(answerFile, answer);
        check(name, exview::OverlaySvg(host, hostLabel, answer, answerLabel));
    };
    overlay("overlay_sample", samples / "JWC_TEMP.TXT", "samples/JWC_TEMP.TXT",
            data / "exview" / "sample_answer.txt", "tests/data/exview/sample_answer.txt");
    for (const auto& entry : fs::directory_iterator(data / "golden")) {
        if (!fs::exists(entry.path() / "host.txt")) continue;
        const std::string c = entry.path().filename().string();
        const std::string dir = "tests/data/golden/" + c + "/";
        overlay("overlay_" + c, entry.path() / "host.txt", dir + "host.txt", entry.path() / "expected.txt",
                dir + "expected.txt");
    }
}

#ifndef _WIN32
// On Linux a file name is any bytes; a command-line argument reaches the file
// functions unchanged, whether or not it is UTF-8.
TEST(ExViewLoad, FileNamesThatAreNotUtf8) {
    const fs::path dir = fs::temp_directory_path() / "exview_names";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // clang-format off
    const std::string names[] = {
        "plain.txt",
        "\xE5\x9B\xB3\xE9\x9D\xA2.txt",  // 図面, UTF-8
        "latin1 \xE9t\xE9.txt",              // Latin-1 bytes
        "cut \xE5\x9B.txt",                   // a character cut short
        "surrogate \xED\xB2\x80.txt",        // an encoded surrogate
        "pair \xF0\x9F\x98\x80\x80.txt",     // a character outside the basic plane, a stray byte
        "\xFF\xFE.txt",
    };
    // clang-format on
    std::string fixture;
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(U16Path(kData + "/exview/name_bytes.txt"), fixture));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = dir.string() + "/" + name;
        // Written through the argument's path, found under its own bytes.
        ASSERT_TRUE(
            leadernote::platform::WriteWholeFile(leadernote::platform::PathFromArgument(bytes), fixture));
        EXPECT_TRUE(fs::exists(fs::path(bytes)));
        TJGdata g;
        std::string error;
        EXPECT_TRUE(exview::LoadExchangeFile(leadernote::platform::PathFromArgument(bytes), g, error))
            << error;
        EXPECT_EQ(g.EntN, 1);
        fs::remove(fs::path(bytes));
    }
    fs::remove_all(dir);
}
#endif

}  // namespace
