// leadernote.exe: the leader command for Windows. The host writes
// JWC_TEMP.TXT beside this executable and starts it without arguments; the
// dialog reads it, and on OK writes the leader back into it.
#include "Win32View.h"

#include <leadernote/Platform.h>
#include "Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCmd) {
    win32view::TWin32View view(instance);
    if (!view.Create()) return 0;
    TForm1 form(view, platform::ExecutablePath());
    view.SetForm(&form);
    view.Show(showCmd == SW_HIDE ? SW_SHOWNORMAL : showCmd);
    view.Run();
    view.SetForm(nullptr);
    return 0;
}
