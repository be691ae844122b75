// The Win32 view's preview pane. See PreviewPane.h.
#include "PreviewPane.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <leadernote/Trig.h>
#include "Win32View.h"

namespace win32view {

namespace {

// What a repaint draws of the host's part at most, in the canvas's cost
// (TGdiCanvas::cost): about 3 ms of GDI's work under Wine (a line about
// 0.3 us, a character's glyph about 60 us). Counted, not timed, so that the
// same picture is always drawn in the same slices.
constexpr long kHostSliceCost = 10000;
// Posted to the pane to draw the next slice of the host's part.
constexpr UINT kNextSlice = WM_APP + 7;

// A point between pixels (the corner of a fill, of the clip) and the pixel a
// line through a point runs in: the canvas counts a pixel from its corner,
// GDI from its centre.
POINT Corner(leadernote::scene::Pt p) {
    return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}
POINT Pixel(leadernote::scene::Pt p) {
    return {static_cast<LONG>(std::floor(p.x)), static_cast<LONG>(std::floor(p.y))};
}

// The scene's canvas on a GDI device context, in the pane's pixels.
class TGdiCanvas final : public leadernote::scene::Canvas {
public:
    explicit TGdiCanvas(HDC dc) : dc_(dc) {
        SetBkMode(dc_, TRANSPARENT);
        SetGraphicsMode(dc_, GM_ADVANCED);
        SetPolyFillMode(dc_, ALTERNATE);
    }
    ~TGdiCanvas() override {
        if (oldPen_) SelectObject(dc_, oldPen_);
        for (const Pen& p : pens_) DeleteObject(p.pen);
        if (font_) {
            SelectObject(dc_, oldFont_);
            DeleteObject(font_);
        }
        SelectClipRgn(dc_, nullptr);
    }
    TGdiCanvas(const TGdiCanvas&) = delete;
    TGdiCanvas& operator=(const TGdiCanvas&) = delete;

    // What the calls so far cost: a line 1, a fill 2, a character's glyph 200.
    long cost = 0;

    void Clip(const leadernote::scene::Box* b) override {
        if (!b) {
            SelectClipRgn(dc_, nullptr);
            return;
        }
        const POINT a = Corner({b->x1, b->y1}), z = Corner({b->x2, b->y2});
        HRGN rgn = CreateRectRgn(a.x, a.y, z.x, z.y);
        SelectClipRgn(dc_, rgn);
        DeleteObject(rgn);
    }

    void Line(std::span<const leadernote::scene::Pt> pts, int32_t rgb, double width) override {
        cost += 1;
        SelectPen(rgb, std::max(1L, std::lround(width)));
        points_.clear();
        for (leadernote::scene::Pt q : pts) points_.push_back(Pixel(q));
        Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
    }

    void Fill(std::span<const std::vector<leadernote::scene::Pt>> contours, int32_t rgb) override {
        cost += 2;
        std::vector<POINT> p;
        std::vector<INT> counts;
        for (const std::vector<leadernote::scene::Pt>& c : contours) {
            for (leadernote::scene::Pt q : c) p.push_back(Corner(q));
            counts.push_back(static_cast<INT>(c.size()));
        }
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(rgb));
        HGDIOBJ oldBrush = SelectObject(dc_, brush);
        HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
        PolyPolygon(dc_, p.data(), counts.data(), static_cast<int>(counts.size()));
        SelectObject(dc_, oldPen);
        SelectObject(dc_, oldBrush);
        penIn_ = nullptr;  // the pen selected before is back
        DeleteObject(brush);
    }

    // The font at whole pixels; the world transform places, turns, scales
    // and stretches it.
    void Text(std::u16string_view text, leadernote::scene::Pt at, double angle, double size, double sx,
              leadernote::scene::Anchor anchor, int32_t rgb) override {
        cost += 200;
        const int px = std::max(1, static_cast<int>(std::lround(size)));
        SelectFont(px);
        const auto* w = reinterpret_cast<const wchar_t*>(text.data());
        const int n = static_cast<int>(text.size());
        int x = 0, y = 0;
        if (anchor != leadernote::scene::Anchor::BaseLeft) {
            SIZE ext = {};
            GetTextExtentPoint32W(dc_, w, n, &ext);
            x = -ext.cx / 2;
        }
        if (anchor == leadernote::scene::Anchor::Centre) {
            TEXTMETRICW tm = {};
            GetTextMetricsW(dc_, &tm);
            y = (tm.tmAscent - tm.tmDescent) / 2;
        }
        // Counterclockwise on the screen, y down: the base line's direction is
        // (cos a, -sin a), the glyphs' down (sin a, cos a).
        double s = 0.0, c = 1.0;
        SinCosZ(angle * kPi / 180.0, s, c);
        const double kx = sx * size / px, ky = size / px;
        const XFORM xf = {static_cast<FLOAT>(kx * c), static_cast<FLOAT>(-kx * s), static_cast<FLOAT>(ky * s),
                          static_cast<FLOAT>(ky * c), static_cast<FLOAT>(at.x),    static_cast<FLOAT>(at.y)};
        SetWorldTransform(dc_, &xf);
        SetTextColor(dc_, static_cast<COLORREF>(rgb));
        SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        TextOutW(dc_, x, y, w, n);
        ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    }

private:
    HDC dc_;
    // The pens of one paint, one per colour and width, made when first drawn with.
    struct Pen {
        int32_t rgb;
        long width;
        HPEN pen;
    };
    std::vector<Pen> pens_;
    HPEN penIn_ = nullptr;       // the pen of pens_ selected now, if any
    HGDIOBJ oldPen_ = nullptr;   // the device context's own, put back at the end
    std::vector<POINT> points_;  // a line's pixels, the buffer reused
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    int fontPx_ = 0;

    void SelectPen(int32_t rgb, long width) {
        HPEN pen = nullptr;
        for (const Pen& p : pens_)
            if (p.rgb == rgb && p.width == width) pen = p.pen;
        if (!pen) {
            const LOGBRUSH lb = {BS_SOLID, static_cast<COLORREF>(rgb), 0};
            pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                               static_cast<DWORD>(width), &lb, 0, nullptr);
            pens_.push_back({rgb, width, pen});
        }
        if (pen == penIn_) return;
        HGDIOBJ old = SelectObject(dc_, pen);
        if (!oldPen_) oldPen_ = old;
        penIn_ = pen;
    }

    // The drawing's texts in a Japanese gothic face (standing in for it in
    // Wine: the font that the prefix maps that name to), made once per size.
    void SelectFont(int px) {
        if (font_ && fontPx_ == px) return;
        HFONT f = CreateFontW(-px, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic");
        HGDIOBJ old = SelectObject(dc_, f);
        if (font_) {
            DeleteObject(font_);
        } else {
            oldFont_ = old;
        }
        font_ = f;
        fontPx_ = px;
    }
};

}  // namespace

void TWin32Preview::SetVisible(bool shown) {
    ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
    owner->ShowOptions(shown);
    owner->FitClientArea(kFormClientWidth + (shown ? kPreviewPaneWidth : 0),
                         kFormClientHeight + (shown ? kOptionsHeight : 0));
}

void TWin32Preview::SetPreview(TPreview preview) {
    preview_ = std::move(preview);
    InvalidateRect(hwnd, nullptr, FALSE);
    // The host's layer is still being made: the picture is asked for again,
    // after the input queued meanwhile and this paint.
    if (preview_.hostPending && owner) owner->Changed();
}

const TPreview& TWin32Preview::Picture() const {
    if (owner) owner->RebuildPreview();
    return preview_;
}

bool TWin32Preview::Register(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(instance, kPreviewClass, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kPreviewClass;
    return RegisterClassExW(&wc) != 0;
}

TWin32Preview::~TWin32Preview() { host_.Free(); }

void TWin32Preview::HostPicture::Free() {
    if (dc) {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    *this = {};
}

// The picture drawn off screen and copied in one go; the host's part of it
// drawn once per framing and copied in first.
void TWin32Preview::Paint(HDC dc) const {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const auto fillForm = [&](HDC target) {
        HBRUSH form = CreateSolidBrush(kFormColor);
        FillRect(target, &rc, form);
        DeleteObject(form);
    };
    TPreviewFraming framing = PreviewFraming(preview_, rc.right, rc.bottom);
    const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    if (!framing.Known()) {
        host_.Free();
        fillForm(mem);
        TGdiCanvas canvas(mem);
        PaintPreview(preview_, rc.right, rc.bottom, canvas);
    } else {
        if (!host_.dc || host_.bits != bits || !(host_.framing == framing)) {
            host_.Free();
            host_.dc = CreateCompatibleDC(dc);
            host_.bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
            host_.old = SelectObject(host_.dc, host_.bitmap);
            host_.bits = bits;
            fillForm(host_.dc);
            host_.framing = std::move(framing);
        }
        if (!host_.progress.done) {
            // A slice of the host's part; the next one after the input queued meanwhile.
            {
                TGdiCanvas canvas(host_.dc);
                PaintPreviewHostSlice(preview_, rc.right, rc.bottom, canvas, host_.progress,
                                      [&] { return canvas.cost >= kHostSliceCost; });
            }
            if (!host_.progress.done) PostMessageW(hwnd, kNextSlice, 0, 0);
        }
        BitBlt(mem, 0, 0, rc.right, rc.bottom, host_.dc, 0, 0, SRCCOPY);
        TGdiCanvas canvas(mem);
        PaintPreview(preview_, rc.right, rc.bottom, canvas, TPreviewPart::OverHost);
    }
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

LRESULT CALLBACK TWin32Preview::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TWin32Preview*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case kNextSlice: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_PAINT:
        if (self) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            self->Paint(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    case WM_PRINTCLIENT:
        if (self) self->Paint(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_SETFONT:
        if (self) self->font_ = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT: return self ? reinterpret_cast<LRESULT>(self->font_) : 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace win32view
