// The Win32 view of the leader dialog. See Win32View.h.
#include "Win32View.h"

#include <commctrl.h>
#include <imm.h>

#include "Unit1.h"

namespace win32view {
namespace {

const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

std::u16string WindowText(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) return {};
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    n = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(s.data()), n + 1);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return s;
}

// Switches the input method editor off for a control.
void InputMethodOff(HWND hwnd) { ImmAssociateContextEx(hwnd, nullptr, 0); }

// Frame of a panel: a raised bevel one pixel wide.
void DrawPanelFrame(HDC dc, RECT rc) { DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT); }

}  // namespace

// ---- controls ----

std::u16string TWin32Edit::Text() const { return WindowText(hwnd); }
void TWin32Edit::SetText(const std::u16string& s) { SetWindowTextW(hwnd, W(s)); }
void TWin32Edit::SetFocus() {
    // Through the dialog manager, so the text is selected and the default
    // button kept as on a Tab into the field.
    HWND dlg = GetParent(hwnd);
    if (dlg && IsWindowVisible(dlg))
        SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
    else
        ::SetFocus(hwnd);
}

int32_t TWin32RadioGroup::Count() const { return static_cast<int32_t>(items.size()); }

int32_t TWin32RadioGroup::ItemIndex() const {
    for (size_t i = 0; i < items.size(); ++i)
        if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int32_t>(i);
    return -1;
}

void TWin32RadioGroup::SetItemIndex(int32_t index) {
    for (size_t i = 0; i < items.size(); ++i)
        SendMessageW(items[i], BM_SETCHECK,
                     static_cast<int32_t>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    FixTabStop();
}

void TWin32RadioGroup::FixTabStop() {
    // A checked radio button carries the group's tab stop; with none checked
    // the first one takes it, so Tab and the accelerator still reach the group.
    if (items.empty() || ItemIndex() >= 0) return;
    LONG_PTR style = GetWindowLongPtrW(items[0], GWL_STYLE);
    SetWindowLongPtrW(items[0], GWL_STYLE, style | WS_TABSTOP);
}

void TWin32ComboBox::Clear() { SendMessageW(hwnd, CB_RESETCONTENT, 0, 0); }

void TWin32ComboBox::Add(const std::u16string& item) {
    SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
}

int32_t TWin32ComboBox::Count() const {
    LRESULT n = SendMessageW(hwnd, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int32_t>(n);
}

std::u16string TWin32ComboBox::Item(int32_t i) const {
    LRESULT n = SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n == CB_ERR || n <= 0) return {};
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    n = SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == CB_ERR || n < 0 ? 0 : static_cast<size_t>(n));
    return s;
}

int32_t TWin32ComboBox::ItemIndex() const {
    LRESULT i = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : static_cast<int32_t>(i);
}

void TWin32ComboBox::SetItemIndex(int32_t i) {
    if (i < 0 || i >= Count()) i = -1;
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void TWin32ComboBox::SetHint(const std::u16string& hint) {
    hint_ = hint;
    tipText_.assign(hint.begin(), hint.end());
    if (!tooltip) return;
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent(hwnd);
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    ti.lpszText = tipText_.data();
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::u16string TWin32ComboBox::Hint() const { return hint_; }

std::u16string TWin32Label::Caption() const { return WindowText(hwnd); }

void TWin32Label::SetCaption(const std::u16string& s) {
    SetWindowTextW(hwnd, W(s));
    if (!autoSize) return;
    // Width and height of the text in the control's font.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, W(s), static_cast<int>(s.size()), &size);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, tm.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the window ----

TWin32View::TWin32View(HINSTANCE instance) : instance_(instance) {}

TWin32View::~TWin32View() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (comboBox1_.tooltip && IsWindow(comboBox1_.tooltip)) DestroyWindow(comboBox1_.tooltip);
    if (font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
}

bool TWin32View::Create() {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    font_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    brush_ = CreateSolidBrush(kFormColor);

    // An empty dialog template: the dialog manager's keyboard handling without
    // dialog units; the controls are created in pixels below.
    struct alignas(4) Template {
        DLGTEMPLATE dlg;
        WORD menu, windowClass, title;
    } tmpl = {};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    tmpl.dlg.dwExtendedStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    hwnd_ = CreateDialogIndirectParamW(instance_, &tmpl.dlg, nullptr, DialogProc,
                                       reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;
    SetWindowTextW(hwnd_, W(kAppTitle));
    CreateControls();
    FitClientArea();
    return true;
}

void TWin32View::FitClientArea() {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    RECT rc = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Correct once for a frame that differs from the computed one.
    RECT client = {};
    GetClientRect(hwnd_, &client);
    int dw = kClientWidth - client.right, dh = kClientHeight - client.bottom;
    if (dw || dh) {
        RECT wr = WindowRect();
        SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left + dw, wr.bottom - wr.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND TWin32View::AddControl(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
                            int x, int y, int w, int h, int id) {
    HWND h_ = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(h_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h_;
}

void TWin32View::AddRadioGroup(TWin32RadioGroup& group, const wchar_t* caption, int x, int y,
                               int w, int h, int columns, const char16_t* const* items, int count,
                               int id) {
    group.box = AddControl(L"BUTTON", caption, BS_GROUPBOX | WS_GROUP, 0, x, y, w, h, id);
    // Items fill the columns one after the other, top to bottom; the rows share
    // the height below the caption, the remainder split above and below.
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    int perColumn = (count + columns - 1) / columns;
    int itemWidth = (w - 10) / columns;
    int free = h - tm.tmHeight - 5;
    int itemHeight = free / perColumn;
    int topMargin = tm.tmHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        group.items.push_back(AddControl(L"BUTTON", W(items[i]), style, 0,
                                         x + 8 + (i / perColumn) * itemWidth,
                                         y + topMargin + (i % perColumn) * itemHeight, itemWidth,
                                         itemHeight, id + 1 + i));
    }
}

void TWin32View::AddLabel(TWin32Label& label, const wchar_t* text, int x, int y, int id) {
    label.hwnd = AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, x, y, 0, 0, id);
    label.SetCaption(reinterpret_cast<const char16_t*>(text));
}

void TWin32View::CreateControls() {
    // Creation order is the tab order. Panel1 is the client area above
    // Panel2 (0, 0)-(312, 255); Panel2 the strip below, from y = 255.
    const int p2 = kClientHeight - kPanel2Height;

    AddRadioGroup(radioGroup1_, L"\u5F15\u51FA\u7AEF\u70B9(&T)", 8, 8, 113, 177, 2, kMarkItems, 11,
                  kIdRadioGroup1);
    edit1_.hwnd = AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                             WS_EX_CLIENTEDGE, 208, 9, 49, 24, kIdEdit1);

    comboBox1_.hwnd = AddControl(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                                 0, 136, 56, 169, 24, kIdComboBox1);
    {
        // The closed box is 24 pixels high; the list drops down eight items.
        // The selection field's height sets the box's; correct it until the
        // box fits (some systems read the field back larger than it was set).
        LRESULT field = SendMessageW(comboBox1_.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        for (int i = 0; i < 3 && field != CB_ERR; ++i) {
            RECT rc = {};
            GetWindowRect(comboBox1_.hwnd, &rc);
            int delta = 24 - (rc.bottom - rc.top);
            if (!delta) break;
            field += delta;
            SendMessageW(comboBox1_.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        }
        LRESULT item = SendMessageW(comboBox1_.hwnd, CB_GETITEMHEIGHT, 0, 0);
        if (item == CB_ERR || item <= 0) item = 16;
        SetWindowPos(comboBox1_.hwnd, nullptr, 0, 0, 169, 24 + 8 * static_cast<int>(item) + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    AddRadioGroup(radioGroup2_, L"\u4F5C\u56F3\u65B9\u5411(&D)", 136, 88, 169, 41, 2,
                  kDirectionItems, 2, kIdRadioGroup2);
    edit2_.hwnd = AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                             WS_EX_CLIENTEDGE, 176, 166, 65, 24, kIdEdit2);
    edit3_.hwnd = AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                             WS_EX_CLIENTEDGE, 8, 208, 297, 24, kIdEdit3);

    button1_ = AddControl(L"BUTTON", L"\uFF2F\uFF2B (&Y)", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                          0, 4, p2 + 4, 85, 35, kIdButton1);
    button2_ = AddControl(L"BUTTON", L"\u30AD\u30E3\u30F3\u30BB\u30EB (&N)",
                          BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 100, p2 + 4, 130, 35, kIdButton2);

    AddLabel(labels_[0], L"\u7AEF\u70B9\u500D\u7387", 136, 12, kIdLabel1);            // end-mark scale
    AddLabel(labels_[1], L"\u6587\u5B57\u7A2E", 136, 40, kIdLabel1 + 1);              // text style
    AddLabel(labels_[2], L"\u6587\u5B57\u3068\u6C34\u5E73\u7DDA\u3068\u306E\u8DDD\u96E2", 136, 144,
             kIdLabel1 + 2);                                                          // distance
    AddLabel(labels_[3], L"\u56F3\u5BF8mm", 248, 170, kIdLabel1 + 3);                 // paper mm
    AddLabel(labels_[4], L"\u6CE8\u91C8\u6587\u5B57\u5185\u5BB9", 8, 192, kIdLabel1 + 4);  // text
    // Message strip along the bottom of Panel1, inside its one-pixel frame.
    labelM_.autoSize = false;
    labelM_.hwnd = AddControl(L"STATIC", L"LabelM", SS_CENTER | SS_NOPREFIX | WS_GROUP, 0, 1,
                              p2 - 1 - 16, kClientWidth - 2, 16, kIdLabelM);

    SendMessageW(edit1_.hwnd, EM_LIMITTEXT, 16, 0);
    SendMessageW(edit2_.hwnd, EM_LIMITTEXT, 16, 0);
    SendMessageW(edit3_.hwnd, EM_LIMITTEXT, 255, 0);
    InputMethodOff(edit1_.hwnd);
    InputMethodOff(edit2_.hwnd);
    InputMethodOff(comboBox1_.hwnd);

    // The design state, before the settings are applied.
    edit1_.SetText(u"1");
    edit2_.SetText(u"0.5");
    radioGroup1_.SetItemIndex(0);
    radioGroup2_.SetItemIndex(0);

    // The text-style list shows its hint as a tooltip.
    comboBox1_.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                         WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                                         nullptr, instance_, nullptr);
    if (comboBox1_.tooltip) {
        TTTOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(comboBox1_.hwnd);
        ti.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(comboBox1_.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(comboBox1_.tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
    }
}

RECT TWin32View::WindowRect() const {
    RECT rc = {};
    if (IsIconic(hwnd_)) {
        // Minimised: the position the window returns to.
        WINDOWPLACEMENT wp = {};
        wp.length = sizeof(wp);
        if (GetWindowPlacement(hwnd_, &wp)) return wp.rcNormalPosition;
    }
    GetWindowRect(hwnd_, &rc);
    return rc;
}

int32_t TWin32View::Left() const { return WindowRect().left; }
int32_t TWin32View::Top() const { return WindowRect().top; }
int32_t TWin32View::Width() const {
    RECT rc = WindowRect();
    return rc.right - rc.left;
}
int32_t TWin32View::Height() const {
    RECT rc = WindowRect();
    return rc.bottom - rc.top;
}

void TWin32View::SetPosition(int32_t left, int32_t top) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<TScreenRect> TWin32View::Screens() const {
    std::vector<TScreenRect> screens;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO mi = {};
            mi.cbSize = sizeof(mi);
            if (GetMonitorInfoW(monitor, &mi))
                reinterpret_cast<std::vector<TScreenRect>*>(data)->push_back(
                    {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&screens));
    return screens;
}

void TWin32View::Close() {
    if (closed_) return;
    closed_ = true;
    // The logic reads the window position and the controls while closing.
    if (form_) form_->FormClose();
    DestroyWindow(hwnd_);
    PostQuitMessage(0);
}

void TWin32View::Show(int showCmd) {
    if (form_) form_->FormShow();
    if (closed_) return;
    ShowWindow(hwnd_, showCmd);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    // Focus the first control in tab order.
    if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE))
        SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

bool TWin32View::PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        if (!closed_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void TWin32View::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!closed_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TWin32View::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    const int p2 = kClientHeight - kPanel2Height;
    DrawPanelFrame(dc, {0, 0, kClientWidth, p2});
    DrawPanelFrame(dc, {0, p2, kClientWidth, kClientHeight});
    EndPaint(hwnd_, &ps);
}

INT_PTR CALLBACK TWin32View::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TWin32View*>(lp);
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        self->hwnd_ = hwnd;
        return FALSE;
    }
    auto* self = reinterpret_cast<TWin32View*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self ? self->HandleMessage(msg, wp, lp) : FALSE;
}

INT_PTR TWin32View::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(brush_);
    case WM_CTLCOLORSTATIC: {
        // Labels, group boxes and radio buttons on the form's colour.
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, kFormColor);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(brush_);
    }
    case WM_PAINT:
        Paint();
        return TRUE;
    case WM_COMMAND:
        if (!form_ || closed_) return FALSE;
        switch (LOWORD(wp)) {
        case kIdButton1:
            if (HIWORD(wp) == BN_CLICKED) form_->Button1Click();
            return TRUE;
        case kIdButton2:
            if (HIWORD(wp) == BN_CLICKED) form_->Button2Click();
            return TRUE;
        case kIdComboBox1:
            if (HIWORD(wp) == CBN_SELCHANGE) form_->ComboBox1Select();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // Close box, Alt+F4, system menu: close without confirmation.
        Close();
        return TRUE;
    }
    (void)lp;
    return FALSE;
}

}  // namespace win32view
