// exview's pictures drawn by two SVG renderers, headless Chromium and
// ImageMagick's own renderer (MSVG, not a delegate): a drawing far from the
// origin and drawings at real and at tiny scale must come out with their
// lines where the geometry puts them, one to a few pixels wide, and the same
// in both. The renderers are installed by scripts/setup.sh; a missing one
// fails the test. The pictures are kept in test-artifacts/exview-render.
//
// Renderers differ in what they can draw at all (ImageMagick 6.9.11 draws
// stroke-dasharray solid), and a package update may change that. So each
// renderer first draws a calibration picture (a dashed line, a circle, a
// text); a feature it cannot draw is said in the output and checked with
// the renderers that can, and a feature that no renderer can draw fails.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExView.h"
#include "MiniXml.h"
#include <leadernote/Platform.h>
#include <leadernote/Trig.h>

namespace {

namespace fs = std::filesystem;

const std::string kData = TEST_DATA_DIR;
const fs::path kArtifacts = fs::path(ARTIFACT_DIR) / "exview-render";

// ---- pictures ----

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // Anything drawn here: a line's pixels that anti-aliasing greys count too.
    bool Ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return std::min({p[0], p[1], p[2]}) < 224;
    }
    int Grey(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return std::min({p[0], p[1], p[2]});
    }
};

// A binary PPM (P6, maximum 255) as convert writes it.
Image ReadPpm(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Image img;
    in >> magic >> img.w >> img.h >> maxval;
    in.get();
    if (!in || magic != "P6" || maxval != 255 || img.w <= 0 || img.h <= 0)
        throw std::runtime_error("not an 8-bit PPM: " + file.string());
    img.rgb.resize(static_cast<std::size_t>(img.w) * img.h * 3);
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    if (!in) throw std::runtime_error("PPM cut short: " + file.string());
    return img;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The program's path as the shell finds it; empty when there is none.
std::string Which(const char* name) {
    FILE* p = popen((std::string("command -v ") + name + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    char buf[4096];
    std::string path;
    while (std::fgets(buf, sizeof buf, p)) path += buf;
    pclose(p);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

// The picture as both renderers draw it.
struct Rendered {
    Image chromium, magick;
};

// Renders svg (written as name.svg) in both renderers, at the SVG's size.
void Render(const std::string& svg, const std::string& name, int w, int h, Rendered& out) {
    fs::create_directories(kArtifacts);
    const fs::path file = kArtifacts / (name + ".svg");
    std::ofstream(file, std::ios::binary) << svg;
    const std::string browser = Which("chromium").empty() ? Which("chromium-browser") : Which("chromium");
    ASSERT_FALSE(browser.empty()) << "chromium is not installed (scripts/setup.sh installs it)";
    ASSERT_FALSE(Which("convert").empty()) << "ImageMagick is not installed (scripts/setup.sh installs it)";

    const fs::path profile = kArtifacts / (name + "-profile");
    fs::remove_all(profile);
    const fs::path shot = kArtifacts / (name + "-chromium.png");
    fs::remove(shot);
    ASSERT_TRUE(Run("timeout 60 " + Quoted(browser) +
                    " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                    " --disable-background-networking --disable-component-update --disable-sync"
                    " --user-data-dir=" +
                    Quoted(profile) + " --screenshot=" + Quoted(shot) +
                    " --window-size=" + std::to_string(w) + "," + std::to_string(h) + " " +
                    Quoted("file://" + fs::absolute(file).string()) + " > /dev/null 2>&1") &&
                fs::exists(shot))
        << "chromium drew no picture of " << file;
    fs::remove_all(profile);
    const fs::path chromiumPpm = kArtifacts / (name + "-chromium.ppm");
    ASSERT_TRUE(Run("convert " + Quoted(shot) + " -depth 8 " + Quoted(chromiumPpm)));

    // MSVG: ImageMagick's internal renderer, whatever delegates are installed.
    const fs::path magickPng = kArtifacts / (name + "-magick.png");
    const fs::path magickPpm = kArtifacts / (name + "-magick.ppm");
    ASSERT_TRUE(Run("convert MSVG:" + Quoted(file) + " -depth 8 " + Quoted(magickPpm) + " 2>/dev/null"))
        << "ImageMagick could not draw " << file;
    Run("convert " + Quoted(magickPpm) + " " + Quoted(magickPng));
    out.chromium = ReadPpm(chromiumPpm);
    out.magick = ReadPpm(magickPpm);
    fs::remove(chromiumPpm);
    fs::remove(magickPpm);
    for (const Image* img : {&out.chromium, &out.magick}) {
        ASSERT_EQ(img->w, w);
        ASSERT_EQ(img->h, h);
    }
}

// ---- what each renderer can draw ----

struct Abilities {
    bool dashes = false, circles = false, texts = false;
};

// Along the row y from x1 to x2 (a line one pixel either side), the share of
// columns with ink.
double InkedShare(const Image& img, int x1, int x2, int y) {
    int inked = 0, blank = 0;
    for (int x = x1; x < x2; ++x) {
        bool any = false;
        for (int dy = -1; dy <= 1; ++dy) any = any || img.Ink(x, y + dy);
        (any ? inked : blank) += 1;
    }
    return static_cast<double>(inked) / std::max(1, inked + blank);
}

// A dashed line of dashes 8 and gaps 4 (y = 15), a circle of radius 12
// around (30, 45) and a text in the box (80..180, 30..58).
constexpr int kCalW = 200, kCalH = 64;
const char* const kCalibration =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="64" viewBox="0 0 200 64">)"
    R"(<rect x="0" y="0" width="200" height="64" fill="#fff"/>)"
    R"(<line x1="10" y1="15" x2="190" y2="15" stroke="#000" stroke-width="1.5" stroke-dasharray="8 4"/>)"
    R"(<circle cx="30" cy="45" r="12" fill="none" stroke="#000" stroke-width="1.5"/>)"
    R"(<text x="84" y="54" font-family="sans-serif" font-size="22" fill="#000">Abc</text>)"
    R"(</svg>)";

Abilities AbilitiesOf(const Image& img) {
    Abilities a;
    const double share = InkedShare(img, 20, 180, 15);
    a.dashes = share > 0.5 && share < 0.85;
    int ring = 0;
    for (int deg = 0; deg < 360; deg += 30) {
        const double t = deg * kPi / 180;
        bool any = false;
        for (int r = 10; r <= 14; ++r)
            any = any || img.Ink(static_cast<int>(std::lround(30 + r * std::cos(t))),
                                 static_cast<int>(std::lround(45 - r * std::sin(t))));
        ring += any;
    }
    a.circles = ring == 12 && !img.Ink(30, 45) && !img.Ink(30, 38);
    int ink = 0;
    for (int y = 30; y < 58; ++y)
        for (int x = 80; x < 180; ++x) ink += img.Ink(x, y);
    a.texts = ink > 60;
    return a;
}

// The two renderers' abilities, found once per run from the calibration
// picture and reported in the test's output.
struct Renderers {
    Abilities chromium, magick;
    bool ok = false;
};

const Renderers& Calibrated() {
    static Renderers r;
    static bool done = false;
    if (done) return r;
    done = true;
    Rendered pics;
    Render(kCalibration, "calibration", kCalW, kCalH, pics);
    if (pics.chromium.w != kCalW || pics.magick.w != kCalW) return r;  // Render has failed already
    r.chromium = AbilitiesOf(pics.chromium);
    r.magick = AbilitiesOf(pics.magick);
    r.ok = true;
    for (const auto& [a, who] : {std::pair{&r.chromium, "Chromium"}, std::pair{&r.magick, "ImageMagick"}}) {
        const char* missing[] = {a->dashes ? nullptr : "dashed lines", a->circles ? nullptr : "circles",
                                 a->texts ? nullptr : "texts"};
        for (const char* m : missing)
            if (m)
                std::printf("note: %s cannot draw %s (calibration picture); they are checked with the other "
                            "renderer only\n",
                            who, m);
    }
    std::fflush(stdout);
    return r;
}

// ---- geometry of the SVG ----

std::vector<double> Numbers(std::string_view s) {
    std::vector<double> v;
    for (std::size_t i = 0; i < s.size();) {
        double x = 0;
        const auto r = std::from_chars(s.data() + i, s.data() + s.size(), x);
        if (r.ec == std::errc()) {
            v.push_back(x);
            i = static_cast<std::size_t>(r.ptr - s.data());
        } else {
            ++i;
        }
    }
    return v;
}

double Num(const XmlNode& n, const char* attr) { return Numbers(n.Get(attr)).at(0); }

// The view's maps to pixels: from the numbers written inside it (its
// transform, matrix(s 0 0 -s e f)) and from drawing coordinates, which are
// written as (coordinate - data-origin) * data-unit.
struct ToPixels {
    double s = 1, e = 0, f = 0;
    exview::Pt origin;
    double unit = 1;
    exview::Pt operator()(exview::Pt written) const { return {s * written.x + e, -s * written.y + f}; }
    exview::Pt Of(exview::Pt drawing) const {
        return (*this)({(drawing.x - origin.x) * unit, (drawing.y - origin.y) * unit});
    }
};

ToPixels ViewTransform(const XmlNode& svg) {
    const XmlNode& view = svg.OneByClass("drawing");
    const auto v = Numbers(view.Get("transform"));
    if (!view.Attr("data-unit")) return {v.at(0), v.at(4), v.at(5), {}, 1};  // the drawing's own coordinates
    const auto o = Numbers(view.Get("data-origin"));
    return {v.at(0), v.at(4), v.at(5), {o.at(0), o.at(1)}, Num(view, "data-unit")};
}

// Pixel boxes: x1, y1, x2, y2.
struct PxBox {
    double x1, y1, x2, y2;
    bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Where the texts of the drawing lie (generously): glyphs differ between
// renderers' fonts, so they are compared by their presence only.
std::vector<PxBox> TextBoxes(const XmlNode& svg) {
    const ToPixels m = ViewTransform(svg);
    std::vector<PxBox> boxes;
    for (const XmlNode* t : svg.OneByClass("drawing").ByClass("text")) {
        const auto tr = Numbers(t->Get("transform"));  // translate(x y) rotate(0) scale(sx -1)
        const double size = Num(*t, "font-size"), sx = tr.at(3);
        const double len = (Num(t->children.back(), "x") + size) * sx;
        const exview::Pt a = m({tr.at(0), tr.at(1)}), b = m({tr.at(0) + len, tr.at(1) + size});
        boxes.push_back(
            {std::min(a.x, b.x) - 4, std::min(a.y, b.y) - 4, std::max(a.x, b.x) + 4, std::max(a.y, b.y) + 4});
    }
    return boxes;
}

// The part of the picture above the legend.
int FrameBottom(const XmlNode& svg) {
    const XmlNode& frame = *svg.ByClass("frame").front();
    return static_cast<int>(Num(frame, "y") + Num(frame, "height")) + 2;
}

// Share of the ink of `a` (above the legend, outside the texts) that has ink
// of `b` within two pixels.
double Matched(const Image& a, const Image& b, int bottom, const std::vector<PxBox>& skip) {
    long ink = 0, found = 0;
    for (int y = 0; y < std::min(a.h, bottom); ++y)
        for (int x = 0; x < a.w; ++x) {
            if (!a.Ink(x, y)) continue;
            bool skipped = false;
            for (const PxBox& s : skip) skipped = skipped || s.Holds(x, y);
            if (skipped) continue;
            ++ink;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = b.Ink(x + dx, y + dy);
            found += near;
        }
    return ink == 0 ? 0.0 : static_cast<double>(found) / static_cast<double>(ink);
}

// The two renderers draw the same (texts apart, and whatever `skip` holds).
void ExpectAgreement(const Rendered& r, const XmlNode& svg, std::vector<PxBox> skip = {}) {
    const int bottom = FrameBottom(svg);
    const auto texts = TextBoxes(svg);
    skip.insert(skip.end(), texts.begin(), texts.end());
    EXPECT_GE(Matched(r.chromium, r.magick, bottom, skip), 0.97)
        << "Chromium's ink missing in ImageMagick's picture";
    EXPECT_GE(Matched(r.magick, r.chromium, bottom, skip), 0.97)
        << "ImageMagick's ink missing in Chromium's picture";
}

// A drawn line crosses the pixel p: looking across it (along `across`, a unit
// vector in pixels) from 8 pixels before to 8 after, the ink is dark and one
// to four pixels wide.
void ExpectStroke(const Image& img, exview::Pt p, exview::Pt across, const char* what) {
    int wide = 0, darkest = 255;
    for (int i = -8; i <= 8; ++i) {
        const int x = static_cast<int>(std::lround(p.x + i * across.x)),
                  y = static_cast<int>(std::lround(p.y + i * across.y));
        if (x < 0 || y < 0 || x >= img.w || y >= img.h) continue;
        wide += img.Ink(x, y);
        darkest = std::min(darkest, img.Grey(x, y));
    }
    EXPECT_LT(darkest, 150) << what << " at " << p.x << ", " << p.y << ": too faint";
    EXPECT_GE(wide, 1) << what << " at " << p.x << ", " << p.y;
    EXPECT_LE(wide, 4) << what << " at " << p.x << ", " << p.y << ": too wide";
}

std::string Picture(const std::string& fixture) {
    TJGdata g;
    std::string error;
    if (!exview::LoadExchangeFile(leadernote::platform::Utf8ToUtf16(kData + "/exview/" + fixture), g, error))
        throw std::runtime_error(error);
    return exview::DrawingSvg(g, "drawing");
}

// The renderers whose pictures check a feature: those that can draw it.
// Fails when none can, so that the feature is never left unchecked.
std::vector<std::pair<const Image*, const char*>> Checking(const Rendered& r, bool Abilities::*feature,
                                                           const char* what) {
    const Renderers& c = Calibrated();
    std::vector<std::pair<const Image*, const char*>> v;
    if (c.chromium.*feature) v.push_back({&r.chromium, "Chromium"});
    if (c.magick.*feature) v.push_back({&r.magick, "ImageMagick"});
    EXPECT_FALSE(v.empty()) << "no installed renderer can draw " << what << ": they are not checked";
    return v;
}

// ---- the tests ----

TEST(ExViewRender, CalibrationFindsWhatTheRenderersDraw) {
    const Renderers& c = Calibrated();
    ASSERT_TRUE(c.ok);
    // Solid lines and the basic shapes are what every test relies on.
    EXPECT_TRUE(c.chromium.circles || c.magick.circles);
    EXPECT_TRUE(c.chromium.dashes || c.magick.dashes);
    EXPECT_TRUE(c.chromium.texts || c.magick.texts);
}

TEST(ExViewRender, ADrawingFarFromTheOriginKeepsItsShape) {
    // A square of 10 units, a circle of radius 3 in it and a text above it, at
    // (1e7, 1e7).
    const std::string s = Picture("far.txt");
    const XmlNode svg = ParseXml(s);
    const int w = static_cast<int>(Num(svg, "width")), h = static_cast<int>(Num(svg, "height"));
    Rendered r;
    ASSERT_NO_FATAL_FAILURE(Render(s, "far", w, h, r));
    ASSERT_TRUE(Calibrated().ok);
    const ToPixels m = ViewTransform(svg);
    const exview::Pt corner = m.Of({1e7, 1e7});
    const double side = m.Of({1e7 + 10, 1e7}).x - corner.x;
    for (const auto& [img, who] : {std::pair{&r.chromium, "Chromium"}, std::pair{&r.magick, "ImageMagick"}}) {
        SCOPED_TRACE(who);
        // The four edges, each at a quarter, half and three quarters.
        for (double f : {0.25, 0.5, 0.75}) {
            ExpectStroke(*img, {corner.x + f * side, corner.y}, {0, 1}, "bottom edge");
            ExpectStroke(*img, {corner.x + f * side, corner.y - side}, {0, 1}, "top edge");
            ExpectStroke(*img, {corner.x, corner.y - f * side}, {1, 0}, "left edge");
            ExpectStroke(*img, {corner.x + side, corner.y - f * side}, {1, 0}, "right edge");
        }
        // Inside the square, away from the lines: nothing.
        EXPECT_FALSE(
            img->Ink(static_cast<int>(corner.x + 0.1 * side), static_cast<int>(corner.y - 0.1 * side)));
    }
    for (const auto& [img, who] : Checking(r, &Abilities::circles, "circles")) {
        SCOPED_TRACE(who);
        // The circle, round: at every 30 degrees, across it.
        const exview::Pt c = m.Of({1e7 + 5, 1e7 + 5});
        for (int deg = 0; deg < 360; deg += 30) {
            const double a = deg * kPi / 180;
            ExpectStroke(*img, {c.x + 0.3 * side * std::cos(a), c.y - 0.3 * side * std::sin(a)},
                         {std::cos(a), -std::sin(a)}, "circle");
        }
    }
    for (const auto& [img, who] : Checking(r, &Abilities::texts, "texts")) {
        SCOPED_TRACE(who);
        const PxBox t = TextBoxes(svg).at(0);
        int ink = 0;
        for (int y = static_cast<int>(t.y1); y <= t.y2; ++y)
            for (int x = static_cast<int>(t.x1); x <= t.x2; ++x) ink += img->Ink(x, y);
        EXPECT_GT(ink, 100) << "no text";
    }
    ExpectAgreement(r, svg);
}

// A building outline of 12 by 8 metres in millimetres with a dashed line and
// a circle, or the same drawing 10000 times smaller.
void ExpectStrokesAFewPixelsWide(const char* fixture) {
    const std::string s = Picture(fixture);
    const XmlNode svg = ParseXml(s);
    const int w = static_cast<int>(Num(svg, "width")), h = static_cast<int>(Num(svg, "height"));
    Rendered r;
    ASSERT_NO_FATAL_FAILURE(Render(s, fs::path(fixture).stem().string(), w, h, r));
    const Renderers& c = Calibrated();
    ASSERT_TRUE(c.ok);
    const ToPixels m = ViewTransform(svg);
    const auto lines = svg.OneByClass("drawing").ByClass("line");
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& [img, who] : {std::pair{&r.chromium, "Chromium"}, std::pair{&r.magick, "ImageMagick"}}) {
        SCOPED_TRACE(who);
        // The four outline edges, across them at a quarter of their length.
        for (int i = 0; i < 4; ++i) {
            const XmlNode& l = *lines[i];
            const exview::Pt a = m({Num(l, "x1"), Num(l, "y1")}), b = m({Num(l, "x2"), Num(l, "y2")});
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            ExpectStroke(*img, {a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4},
                         {-(b.y - a.y) / len, (b.x - a.x) / len}, "edge");
        }
    }
    // The dashed line: inked and blank stretches along it, dashes of 8
    // pixels and gaps of 4.
    const XmlNode& d = *lines[4];
    const exview::Pt a = m({Num(d, "x1"), Num(d, "y1")}), b = m({Num(d, "x2"), Num(d, "y2")});
    const int y = static_cast<int>(std::lround(a.y));
    for (const auto& [img, who] : Checking(r, &Abilities::dashes, "dashed lines")) {
        SCOPED_TRACE(who);
        const double share = InkedShare(*img, static_cast<int>(a.x) + 20, static_cast<int>(b.x) - 20, y);
        EXPECT_GT(share, 0.5) << "dashes";
        EXPECT_LT(share, 0.9) << "gaps";
    }
    // Where one renderer draws the dashes solid, the two agree elsewhere.
    std::vector<PxBox> skip;
    if (c.chromium.dashes != c.magick.dashes)
        skip.push_back({std::min(a.x, b.x) - 3, y - 3.0, std::max(a.x, b.x) + 3, y + 3.0});
    ExpectAgreement(r, svg, skip);
}

TEST(ExViewRender, StrokesAreAFewPixelsWideAtRealScale) { ExpectStrokesAFewPixelsWide("real_scale.txt"); }

TEST(ExViewRender, StrokesAreAFewPixelsWideAtTinyScale) { ExpectStrokesAFewPixelsWide("small_scale.txt"); }

}  // namespace
