// The Win32 view's preview pane: the scene's canvas on a GDI device context
// and the child window that draws the picture the logic hands over.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "Controls.h"
#include "Preview.h"

namespace win32view {

// The window class of the preview pane.
inline constexpr const wchar_t* kPreviewClass = L"LeadernotePreview";

class TWin32View;

// The preview pane: a child window of its own class that draws the picture
// the logic hands over with GDI, through an off-screen bitmap so that a
// redraw never flickers. Showing it widens the dialog by its width.
class TWin32Preview final : public TPreviewControl {
public:
    HWND hwnd = nullptr;
    TWin32View* owner = nullptr;
    void SetVisible(bool shown) override;
    void SetPreview(TPreview preview) override;
    // The picture drawn, once any change posted to it has been made.
    const TPreview& Picture() const;
    // Whether the host's part of the picture shown is all drawn (a host of
    // many entities near the leader takes several repaints).
    bool HostPartDrawn() const { return host_.progress.done; }
    // Registers the window class once per process.
    static bool Register(HINSTANCE instance);

    TWin32Preview() = default;
    TWin32Preview(const TWin32Preview&) = delete;
    TWin32Preview& operator=(const TWin32Preview&) = delete;
    ~TWin32Preview();

private:
    TPreview preview_;
    HFONT font_ = nullptr;  // the dialog's, for WM_GETFONT
    // The host's part of the picture drawn off screen for one framing (and
    // the bits per pixel of the device it was made for), kept while the
    // framing stays: a repaint copies it and draws the rest over it. A host
    // of many entities near the leader is drawn in it over several repaints.
    struct HostPicture {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        int bits = 0;
        TPreviewFraming framing;
        // How far it is drawn: a repaint draws a slice and posts itself the next.
        TPreviewProgress progress;
        void Free();
    };
    mutable HostPicture host_;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint(HDC dc) const;
};

}  // namespace win32view
