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

// Goes to standard output for --help, and through Fail to standard error with status 2 when the
// arguments are wrong.
constexpr const char* kUsage = "usage: exview FILE [-o OUT.svg] | exview --overlay HOST ANSWER [-o OUT.svg]";

constexpr const char* kHelp = R"(
Draws an exchange file as an SVG picture (y up, framed, with a legend), or with
--overlay the host's file in grey, the command's answer over it in colour and
the host's indicated points P1 and P2. Without -o the picture goes to standard
output. File names are passed on as given, whatever their bytes.

How each record is drawn (colours, line types, arcs, texts and their base
points, marks, what is left out) is described once, in the scene library's
header scene/include/leadernote/Scene.h; how the SVG writes it (coordinates
relative to a round point near the drawing, in a unit of at most a pixel, with
three decimals), in tools/exview/ExView.h.
An overlaid answer is drawn in its host's units (AnswerLayer in Scene.h).
)";

// Arguments arrive in the ANSI code page on Windows and as bytes elsewhere.
std::u16string ArgPath(const char* arg) { return leadernote::platform::PathFromArgument(arg); }

// Hands the status back so that a caller can report and leave main in one return statement.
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
        leadernote::scene::TakeHostSettings(first, answer);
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
    if (!leadernote::platform::WriteWholeFile(ArgPath(out), svg))
        return Fail(std::string("cannot write: ") + out, 1);
    return 0;
}
