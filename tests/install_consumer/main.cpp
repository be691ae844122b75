// Uses the installed library end to end: writes a small exchange file, reads
// it into a context, appends a line, writes everything back and checks the
// answer file. Argument: a folder to work in. Exit code 0 when all is well.
#include <cstdio>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>

bool OldNamesStillBuild();
bool KitAdditionsWork();

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!OldNamesStillBuild()) return 6;
    if (!KitAdditionsWork()) return 7;
    const std::u16string file = leadernote::platform::Utf8ToUtf16(std::string(argv[1]) + "/JWC_TEMP.TXT");
    if (!leadernote::platform::WriteWholeFile(file, "hk 0\r\nlg2\r\nly3\r\nlc5\r\nci 10 20 5\r\n")) return 3;

    TJGdata g;
    g.OpenTempFile(file);
    if (g.EntN != 1 || g.EntCircN != 1 || g.CurLGrp != 2 || g.CurLay != 3) {
        std::fputs("reading failed\n", stderr);
        return 1;
    }
    g.S_Init();
    g.A_LGrp(2);
    g.A_Lay(3);
    g.A_Col(5, 0);
    g.A_Line(0, 0, 3, 4);
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    g.SaveTempFile(file);

    std::string bytes;
    if (!leadernote::platform::ReadWholeFile(file, bytes)) return 4;
    // starts_with is C++20: the project sets no standard, the package's targets do.
    if (!std::string_view(bytes).starts_with("lg2\r\n")) return 5;
    const std::string_view want = "lg2\r\nly3\r\nlc5\r\nlt1\r\nci 10 20 5\r\n0 0 3 4\r\n";
    if (bytes != want) {
        std::fprintf(stderr, "unexpected answer:\n%s\n", bytes.c_str());
        return 1;
    }
    std::puts("consumer: ok");
    return 0;
}
