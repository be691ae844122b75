// leadernote.exe: the leader command for Windows. The host writes
// JWC_TEMP.TXT beside this executable and starts it without arguments; the
// dialog reads it, and on OK writes the leader back into it.
#include "Win32View.h"

#include <leadernote/Platform.h>
#include <utility>
#include "Unit1.h"
#include "resource.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCmd) {
    win32view::TWin32View view(instance);
    if (!view.Create()) return 0;
    // The program's own icon in the caption and on the task bar.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, {ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        if (HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_LEADERNOTE), IMAGE_ICON, size, size,
                                     LR_DEFAULTCOLOR))
            SendMessageW(view.Handle(), WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    }
    TForm1 form(view, leadernote::platform::ExecutablePath());
    view.SetForm(&form);
    view.Show(showCmd == SW_HIDE ? SW_SHOWNORMAL : showCmd);
    view.Run();
    view.SetForm(nullptr);
    return 0;
}
