// exview: draws an exchange file, or a host's file with a command's answer
// on top of it, as an SVG picture.
//
//   exview FILE [-o OUT.svg]
//   exview --overlay HOST ANSWER [-o OUT.svg]
//
// Without -o the picture goes to standard output. A file that is missing or
// cannot be read ends the program with one line on standard error and exit
// status 1; wrong arguments give status 2.
#include <cstdio>
#include <string>
#include <vector>

#include "ExView.h"
#include <leadernote/Platform.h>

namespace {

constexpr const char* kUsage = "usage: exview FILE [-o OUT.svg] | exview --overlay HOST ANSWER [-o OUT.svg]";

constexpr const char* kHelp = R"(
Draws an exchange file as an SVG picture (y up, framed, with a legend), or with
--overlay the host's file in grey, the command's answer over it in colour and
the host's indicated points P1 and P2. Without -o the picture goes to standard
output. File names are passed on as given, whatever their bytes.

How records are drawn:
  colours   lines, texts, points and marks in their pen colour (1..9, 101..116;
            other numbers black); solids in their stored RGB value when their
            pen colour is 10, else in their pen colour. Pen colour 10 on
            anything but a solid is drawn brown (#996633), named in the legend:
            the file gives its RGB value only to solids.
  texts     kind 1 ("cv") is vertical writing: upright characters, each a
            character height plus the spacing apart, centred down one column a
            character width wide. Every other kind (0 "ch", 2..9) is one line of
            text, half-width characters taking half the width and spacing. The
            direction vector turns the text (0 degrees: upright on the page).
  base point ("cc" 0..8) places the text's box (its estimated width, or the
            column's, by its height) on the text's point: code c puts the point
            (c % 3) halves of the box's width and (c / 3) halves of its height
            from its lower left corner. 0: left end of the base line, 1: middle
            of it, 2: right end; 3, 4, 5: the same at half height; 6, 7, 8: at
            the top. Other codes count as 0.
  marks     the mark characters of codes 1..11 (others a cross), 2 paper mm
            high times the scale, pointing along their angle: the triangles
            (1, 6, 11) with their tip, the > of code 9 with its point.
  left out  entities with coordinates that are not finite or lie beyond
            +-1e307, counted in the legend; the rest is drawn.
Paper millimetres become drawing units through the layer group's scale, except
in a file with "bz". An overlaid answer is drawn in its host's units: one with
"bz" over a host without it (paper millimetres over drawing units) is scaled
by each entity's layer-group scale of the host. Coordinates are written relative to a round point near the
drawing and every width in the units it is drawn in, so every SVG renderer
draws the same picture wherever the drawing lies.
)";

// Arguments arrive in the ANSI code page on Windows and as bytes elsewhere.
std::u16string ArgPath(const char* arg) { return platform::PathFromArgument(arg); }

int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "exview: %s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool overlay = false;
    const char* out = nullptr;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--overlay") {
            overlay = true;
        } else if (a == "-o") {
            if (++i >= argc) return Fail(kUsage, 2);
            out = argv[i];
        } else if (a == "-h" || a == "--help") {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            return Fail("unknown option " + a + "; " + kUsage, 2);
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != (overlay ? 2u : 1u)) return Fail(kUsage, 2);

    std::string error;
    std::string svg;
    TJGdata first;
    if (!exview::LoadExchangeFile(ArgPath(files[0]), first, error)) return Fail(error, 1);
    if (overlay) {
        TJGdata answer;
        scene::TakeHostSettings(first, answer);
        if (!exview::LoadExchangeFile(ArgPath(files[1]), answer, error)) return Fail(error, 1);
        svg = exview::OverlaySvg(first, files[0], answer, files[1]);
    } else {
        svg = exview::DrawingSvg(first, files[0]);
    }

    if (out == nullptr) {
        if (std::fwrite(svg.data(), 1, svg.size(), stdout) != svg.size() || std::fflush(stdout) != 0)
            return Fail("cannot write the picture to standard output", 1);
        return 0;
    }
    if (!platform::WriteWholeFile(ArgPath(out), svg)) return Fail(std::string("cannot write: ") + out, 1);
    return 0;
}
