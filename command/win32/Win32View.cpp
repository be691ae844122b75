// The Win32 view of the leader dialog. See Win32View.h.
#include "Win32View.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <leadernote/Trig.h>
#include "Unit1.h"

namespace win32view {
namespace {

// Reinterprets UTF-16 text for the W functions without copying, which works because wchar_t is 16
// bits wide on Windows. The pointer is valid only as long as the string lives unchanged.
const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// The reported length may exceed the real one, so the buffer is sized from it and then cut to the
// count actually copied. For "abc", n is 3, the buffer holds 4 with the terminator, and the result
// shrinks back to 3. No text or a failed call gives an empty string.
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

// Item i of a combo box's list; empty when there is none.
std::u16string ComboItem(HWND combo, int32_t i) {
    // A bad index answers CB_ERR and an empty item answers 0; both end here as an empty string, so
    // callers can't tell them apart.
    LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n == CB_ERR || n <= 0) return {};
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    n = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == CB_ERR || n < 0 ? 0 : static_cast<size_t>(n));
    return s;
}

// Focuses a control of the dialog through the dialog manager, so its text is
// selected and the default button kept as on a Tab into it.
void FocusControl(HWND control) {
    // The control must be a direct child of the dialog, since its parent receives the message.
    // While the dialog is still hidden, plain SetFocus is used instead.
    HWND dlg = GetParent(control);
    if (dlg && IsWindowVisible(dlg))
        SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    else ::SetFocus(control);
}

// A combo box whose closed box is as high as the table says and whose list
// drops down eight items. The selection field's height sets the box's; it is
// corrected until the box fits (some systems read the field back larger than
// it was set).
void FitComboBox(HWND combo, const TControlDesc& c) {
    // Index -1 addresses the selection field rather than a list item. If the table says 20 and the
    // box measures 24, delta is -4 and the field shrinks by 4; the box is then measured again, at
    // most three times in all.
    LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int i = 0; i < 3 && field != CB_ERR; ++i) {
        RECT rc = {};
        GetWindowRect(combo, &rc);
        int delta = c.height - (rc.bottom - rc.top);
        if (!delta) break;
        field += delta;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    // Index 0 asks for the height of a list row; 16 pixels stand in when the box gives no usable
    // answer.
    LRESULT item = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    if (item == CB_ERR || item <= 0) item = 16;
    // Windows takes the height set on a drop-down combo box as that of the box with its list open.
    // With a box of 20 and rows of 16 this is 20 + 8 * 16 + 2 = 150, while the closed box keeps
    // the height fitted above.
    SetWindowPos(combo, nullptr, 0, 0, c.width, c.height + 8 * static_cast<int>(item) + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Frame of a panel: a raised bevel one pixel wide.
void DrawPanelFrame(HDC dc, RECT rc) { DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT); }

}  // namespace

// ---- controls ----

std::u16string TWin32Edit::Text() const { return WindowText(hwnd); }
// EM_LIMITTEXT doesn't restrict text set this way, only what the user enters. A single-line edit
// reports the change with EN_CHANGE, so a call from the program reaches Changed as typing does.
void TWin32Edit::SetText(const std::u16string& s) { SetWindowTextW(hwnd, W(s)); }
void TWin32Edit::SetFocus() { FocusControl(hwnd); }

// Two handles are in play: hwnd is the edit inside the box, combo the box itself. AddTextCombo
// fills both and falls back to the box for hwnd when the inner edit can't be found.
std::u16string TWin32TextCombo::Text() const { return WindowText(hwnd); }
void TWin32TextCombo::SetText(const std::u16string& s) { SetWindowTextW(hwnd, W(s)); }
// The box gets the focus, not the inner edit: FocusControl needs a child of the dialog, and the
// edit's parent is the box.
void TWin32TextCombo::SetFocus() { FocusControl(combo); }

void TWin32TextCombo::SetItems(const std::vector<std::u16string>& items, const std::vector<bool>& marks) {
    // Emptying the list empties the edit too: the text is put back.
    const std::u16string text = Text();
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(combo, CB_INITSTORAGE, items.size(), static_cast<LPARAM>(items.size() * 64));
    for (const std::u16string& item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    headings = marks;
    chosen = -1;
    SetText(text);
}

bool TWin32TextCombo::IsHeading(int32_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < headings.size() && headings[static_cast<std::size_t>(i)];
}

void TWin32TextCombo::SkipHeading(int32_t i) {
    if (!IsHeading(i)) {
        chosen = i;
        return;
    }
    const int32_t n = static_cast<int32_t>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    const int32_t step = i < chosen ? -1 : 1;
    int32_t to = i;
    while (to >= 0 && to < n && IsHeading(to)) to += step;
    if (to < 0 || to >= n) to = chosen;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(to), 0);
    if (to < 0) SetText(typed);
    chosen = to;
}

bool TWin32CheckBox::Checked() const { return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void TWin32CheckBox::SetChecked(bool on) {
    SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// On failure the count is CB_ERR, which is negative, so the loop doesn't run and the list comes
// back empty.
std::vector<std::u16string> TWin32TextCombo::Items() const {
    std::vector<std::u16string> items;
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (int32_t i = 0; i < n; ++i) items.push_back(ComboItem(combo, i));
    return items;
}

int32_t TWin32RadioGroup::Count() const { return static_cast<int32_t>(items.size()); }

// The buttons themselves hold the state, so a click by the user needs no bookkeeping here. The
// result is -1 when none is checked.
int32_t TWin32RadioGroup::ItemIndex() const {
    for (size_t i = 0; i < items.size(); ++i)
        if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int32_t>(i);
    return -1;
}

// Each button is set explicitly, so an index that matches none, such as -1, clears the group.
// BM_SETCHECK raises no BN_CLICKED, so Changed isn't called from here.
void TWin32RadioGroup::SetItemIndex(int32_t index) {
    for (size_t i = 0; i < items.size(); ++i)
        SendMessageW(items[i], BM_SETCHECK, static_cast<int32_t>(i) == index ? BST_CHECKED : BST_UNCHECKED,
                     0);
    // Unchecking a radio button also takes its tab stop away, so the group may be left without one
    // and has to be repaired last.
    FixTabStop();
}

void TWin32RadioGroup::FixTabStop() {
    // A checked radio button carries the group's tab stop; with none checked
    // the first one takes it, so Tab and the accelerator still reach the group.
    if (items.empty() || ItemIndex() >= 0) return;
    // The old style is read first so that adding the tab stop keeps the button's other style bits.
    LONG_PTR style = GetWindowLongPtrW(items[0], GWL_STYLE);
    SetWindowLongPtrW(items[0], GWL_STYLE, style | WS_TABSTOP);
}

void TWin32ComboBox::Clear() {
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
    // The recorded width belongs to the items just removed; kept, it would stop shorter new items
    // from setting the list's width.
    widest_ = 0;
    SendMessageW(hwnd, CB_SETDROPPEDWIDTH, 0, 0);  // as wide as the box
}

void TWin32ComboBox::Add(const std::u16string& item) {
    SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
    FitDroppedWidth(item);
}

// The open list is made wide enough for its widest item, with the item's
// margins, the list's frame and its scroll bar; it is never narrower than the
// closed box, which keeps its own width.
void TWin32ComboBox::FitDroppedWidth(const std::u16string& item) {
    // A fresh device context carries the system font, so the box's own font is selected before
    // measuring and the old one put back before the release.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, W(item), static_cast<int>(item.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The width only grows while items are added: with 100 recorded, an item of 80 changes
    // nothing. Clear starts the count again.
    if (size.cx <= widest_) return;
    widest_ = size.cx;
    // With an edge of 2 and a scroll bar of 17 pixels, extra is 8 + 4 + 17 = 29, so a text 200
    // pixels wide opens the list at 229.
    const int extra = 8 + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(hwnd, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest_ + extra), 0);
}

// A failed query counts as an empty list, which also makes SetItemIndex reject every index.
int32_t TWin32ComboBox::Count() const {
    LRESULT n = SendMessageW(hwnd, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int32_t>(n);
}

std::u16string TWin32ComboBox::Item(int32_t i) const { return ComboItem(hwnd, i); }

int32_t TWin32ComboBox::ItemIndex() const {
    LRESULT i = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : static_cast<int32_t>(i);
}

// An index outside the list becomes -1, which clears the selection. CB_SETCURSEL sends no
// CBN_SELCHANGE, so neither ComboBox1Select nor Changed follows from this call.
void TWin32ComboBox::SetItemIndex(int32_t i) {
    if (i < 0 || i >= Count()) i = -1;
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

// The hint is stored even without a tooltip window, so Hint works either way. The second copy
// exists because the tool structure wants a writable wchar_t pointer.
void TWin32ComboBox::SetHint(const std::u16string& hint) {
    hint_ = hint;
    tipText_.assign(hint.begin(), hint.end());
    if (!tooltip) return;
    TTTOOLINFOW ti = {};
    // The V2 size leaves out the structure's last member and is accepted by older and newer
    // versions of the common controls; the full size is refused by the older ones.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_IDISHWND;
    // The tooltip finds the tool by this pair of parent and id. Both must match what
    // CreateControls registered, or the text isn't updated.
    ti.hwnd = GetParent(hwnd);
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    ti.lpszText = tipText_.data();
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::u16string TWin32ComboBox::Hint() const { return hint_; }
void TWin32ComboBox::SetFocus() { FocusControl(hwnd); }

std::u16string TWin32Label::Caption() const { return WindowText(hwnd); }

void TWin32Label::SetCaption(const std::u16string& s) {
    SetWindowTextW(hwnd, W(s));
    // A label of fixed size keeps the rectangle from the table; only the text changes.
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
    // The height is the font's line height, not the measured one, so an empty caption still keeps
    // a full line. The top left corner stays where it is.
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, tm.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the window ----

TWin32View::TWin32View(HINSTANCE instance) : instance_(instance) {}

// The windows go first, as they still use the font and the brush. Close may have destroyed the
// dialog already, and the tooltip goes with its owner, hence the checks with IsWindow.
TWin32View::~TWin32View() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (comboBox1_.tooltip && IsWindow(comboBox1_.tooltip)) DestroyWindow(comboBox1_.tooltip);
    if (font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
}

bool TWin32View::Create() {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    if (!TWin32Preview::Register(instance_)) return false;

    font_ = CreateFontW(-kDialogFontPx, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        W(kDialogFontFace));
    brush_ = CreateSolidBrush(kFormColor);

    // An empty dialog template: the dialog manager's keyboard handling without
    // dialog units; the controls are created in pixels below.
    struct alignas(4) Template {
        DLGTEMPLATE dlg;
        WORD menu, windowClass, title;
    } tmpl = {};
    tmpl.dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    tmpl.dlg.dwExtendedStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    hwnd_ =
        CreateDialogIndirectParamW(instance_, &tmpl.dlg, nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;
    SetWindowTextW(hwnd_, W(kAppTitle));
    CreateControls();
    FitClientArea(kFormClientWidth, kFormClientHeight);
    return true;
}

void TWin32View::ShowOptions(bool shown) {
    optionsShown_ = shown;
    for (HWND h : options_) ShowWindow(h, shown ? SW_SHOWNA : SW_HIDE);
}

void TWin32View::FitClientArea(int width, int height) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    RECT rc = {0, 0, width, height};
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Correct once for a frame that differs from the computed one.
    RECT client = {};
    GetClientRect(hwnd_, &client);
    int dw = width - client.right, dh = height - client.bottom;
    if (dw || dh) {
        RECT wr = WindowRect();
        SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left + dw, wr.bottom - wr.top + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND TWin32View::AddControl(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int x, int y,
                            int w, int h, int id) {
    // For a child window the menu argument carries the control's id, which comes back in
    // WM_COMMAND.
    HWND h_ = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(h_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h_;
}

RECT TWin32View::ClientRectOf(const TControlDesc& c) {
    // Panels are drawn, not created: their children sit on the dialog itself.
    int x = c.left, y = c.top;
    // Coordinates in the table are relative to the parent. A child at 5, 6 in a panel at 10, 20
    // lands at 15, 26. Only one level of panels is resolved.
    if (std::string_view(c.parent) != "Form1") {
        const TControlDesc& panel = DialogControl(c.parent);
        x += panel.left;
        y += panel.top;
    }
    return {x, y, x + c.width, y + c.height};
}

HWND TWin32View::AddControl(const wchar_t* cls, const TControlDesc& c, DWORD style, DWORD exStyle, int id) {
    const RECT r = ClientRectOf(c);
    return AddControl(cls, c.caption ? W(c.caption) : L"", style, exStyle, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, id);
}

void TWin32View::AddEdit(TWin32Edit& edit, const TControlDesc& c, int id) {
    // WS_GROUP on each control after a radio group ends that group, so the arrow keys and the
    // automatic unchecking stay among its buttons.
    edit.hwnd = AddControl(L"EDIT", c, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE, id);
    // A maxLength of 0 would mean the control's own maximum, not an edit that takes no text.
    SendMessageW(edit.hwnd, EM_LIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
    if (c.inputMethodOff) InputMethodOff(edit.hwnd);
}

void TWin32View::AddTextCombo(TWin32TextCombo& box, const TControlDesc& c, int id) {
    box.combo = AddControl(L"COMBOBOX", c,
                           CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, id);
    FitComboBox(box.combo, c);
    SendMessageW(box.combo, CB_LIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    box.hwnd = GetComboBoxInfo(box.combo, &info) ? info.hwndItem : box.combo;
    if (c.inputMethodOff) InputMethodOff(box.hwnd);
    if (&box == &edit3_ && box.hwnd != box.combo)
        SetWindowSubclass(box.hwnd, Edit3Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK TWin32View::Edit3Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto* view = reinterpret_cast<TWin32View*>(self);
    HWND combo = view->edit3_.combo;
    const bool empty = SendMessageW(combo, CB_GETCOUNT, 0, 0) <= 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (msg) {
    case WM_GETDLGCODE:
        // Ctrl+Enter is the edit's (a new line of the note), not the dialog's OK.
        if (lp && ctrl) {
            const MSG* m = reinterpret_cast<const MSG*>(lp);
            if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
                return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
        }
        break;
    case WM_KEYDOWN:
        // F4 would open an empty list.
        if (wp == VK_F4 && empty) return 0;
        if (wp == VK_RETURN && ctrl) {
            const wchar_t mark[] = {static_cast<wchar_t>(kLineMark), 0};
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(mark));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\n' && ctrl) return 0;  // Ctrl+Enter's character: the mark is typed already
        break;
    case WM_SYSKEYDOWN:
        if ((wp == VK_DOWN || wp == VK_UP) && empty) return 0;  // Alt+Down, Alt+Up
        break;
    case WM_PASTE: {
        // What the edit will leave out: measured on the clipboard's text and
        // the room around the selection before the edit pastes it.
        std::u16string pasted;
        if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(hwnd)) {
            if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
                if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
                    pasted = p;
                    GlobalUnlock(h);
                }
            CloseClipboard();
        }
        DWORD from = 0, to = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const int32_t kept = GetWindowTextLengthW(hwnd) - static_cast<int32_t>(to > from ? to - from : 0);
        const int32_t room = DialogControl("Edit3").maxLength - kept;
        // Every line kept, as the box shows them: each line break a mark.
        const std::u16string box = BoxFromText(pasted, true);
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(box)));
        if (view->form_ && !view->closed_ && !pasted.empty())
            view->form_->Edit3Pasted(PasteCut(pasted, room));
        return 0;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, Edit3Proc, 1); break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void TWin32View::AddRadioGroup(TWin32RadioGroup& group, const TControlDesc& c, int id) {
    group.box = AddControl(L"BUTTON", c, BS_GROUPBOX | WS_GROUP, 0, id);
    const RECT r = ClientRectOf(c);
    const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    // The dialog's arrangement of the items (RadioItemRect), for the caption's
    // height in the dialog's font.
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    for (int i = 0; i < c.itemCount; ++i) {
        const TItemRect item = RadioItemRect(w, h, c.itemCount, c.columns, tm.tmHeight, i);
        DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        group.items.push_back(AddControl(L"BUTTON", W(c.items[i]), style, 0, x + item.left, y + item.top,
                                         item.width, item.height, id + 1 + i));
    }
}

void TWin32View::AddLabel(TWin32Label& label, const TControlDesc& c, int id) {
    // A width of 0: as wide as the text, which SetCaption measures. A label
    // with an accelerator takes the focus to the control created after it.
    label.autoSize = c.width == 0;
    const DWORD prefix = c.accelerator != 0 ? 0 : SS_NOPREFIX;
    label.hwnd = AddControl(L"STATIC", c, (label.autoSize ? SS_LEFT : SS_CENTER) | prefix | WS_GROUP, 0, id);
    label.SetCaption(c.caption);
}

void TWin32View::CreateControls() {
    // Creation order is the tab order, the table's.
    AddRadioGroup(radioGroup1_, DialogControl("RadioGroup1"), kIdRadioGroup1);
    AddEdit(edit1_, DialogControl("Edit1"), kIdEdit1);

    const TControlDesc& combo = DialogControl("ComboBox1");
    comboBox1_.hwnd = AddControl(L"COMBOBOX", combo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0,
                                 kIdComboBox1);
    if (combo.inputMethodOff) InputMethodOff(comboBox1_.hwnd);
    FitComboBox(comboBox1_.hwnd, combo);

    AddRadioGroup(radioGroup2_, DialogControl("RadioGroup2"), kIdRadioGroup2);
    AddEdit(edit2_, DialogControl("Edit2"), kIdEdit2);
    AddTextCombo(edit3_, DialogControl("Edit3"), kIdEdit3);
    button1_ = AddControl(L"BUTTON", DialogControl("Button1"), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                          kIdButton1);
    button2_ =
        AddControl(L"BUTTON", DialogControl("Button2"), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, kIdButton2);
    button3_ = AddControl(L"BUTTON", DialogControl("Button3"),
                          BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP | WS_GROUP, 0, kIdButton3);

    CreateOptions();

    // The preview pane, hidden until the logic shows it.
    const TControlDesc& pane = DialogControl("Preview");
    preview_.owner = this;
    preview_.hwnd =
        CreateWindowExW(0, kPreviewClass, L"", WS_CHILD, pane.left, pane.top, pane.width, pane.height, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdPreview)), instance_, &preview_);
    SendMessageW(preview_.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    const char* const labels[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
    for (int i = 0; i < 5; ++i) AddLabel(labels_[i], DialogControl(labels[i]), kIdLabel1 + i);
    AddLabel(labelM_, DialogControl("LabelM"), kIdLabelM);

    // The design state, before the settings are applied.
    radioGroup1_.SetItemIndex(0);
    radioGroup2_.SetItemIndex(0);

    // The text-style list shows its hint as a tooltip.
    comboBox1_.tooltip = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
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

// The note's options in the table's order, which is their tab order; each
// label before the edit it names. Hidden until the pane is shown.
void TWin32View::CreateOptions() {
    int label = 0;
    for (const TControlDesc& c : kDialogControls) {
        if (std::string_view(c.parent) != "Panel3") continue;
        const std::string_view name = c.name;
        if (name == "RadioGroup3") AddRadioGroup(radioGroup3_, c, kIdRadioGroup3);
        else if (name == "RadioGroup4") AddRadioGroup(radioGroup4_, c, kIdRadioGroup4);
        else if (name == "CheckBox1")
            checkBox1_.hwnd =
                AddControl(L"BUTTON", c, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, kIdCheckBox1);
        else if (name == "Edit4") AddEdit(edit4_, c, kIdEdit4);
        else if (name == "Edit5") AddEdit(edit5_, c, kIdEdit5);
        else if (name == "Edit6") AddEdit(edit6_, c, kIdEdit6);
        else if (c.kind == TControlKind::Label && label < 5) {
            AddLabel(optionLabels_[label], c, kIdLabel6 + label);
            ++label;
        }
    }
    radioGroup3_.SetItemIndex(0);
    radioGroup4_.SetItemIndex(0);
    for (TWin32RadioGroup* g : {&radioGroup3_, &radioGroup4_}) {
        options_.push_back(g->box);
        options_.insert(options_.end(), g->items.begin(), g->items.end());
    }
    for (HWND h : {checkBox1_.hwnd, edit4_.hwnd, edit5_.hwnd, edit6_.hwnd}) options_.push_back(h);
    for (const TWin32Label& l : optionLabels_) options_.push_back(l.hwnd);
    ShowOptions(false);
}

HWND TWin32View::ControlHandle(std::string_view name) const {
    const std::pair<const char*, HWND> handles[] = {
        {"RadioGroup1", radioGroup1_.box},
        {"Edit1", edit1_.hwnd},
        {"ComboBox1", comboBox1_.hwnd},
        {"RadioGroup2", radioGroup2_.box},
        {"Edit2", edit2_.hwnd},
        {"Edit3", edit3_.combo},
        {"Button1", button1_},
        {"Button2", button2_},
        {"Button3", button3_},
        {"Preview", preview_.hwnd},
        {"Label1", labels_[0].hwnd},
        {"Label2", labels_[1].hwnd},
        {"Label3", labels_[2].hwnd},
        {"Label4", labels_[3].hwnd},
        {"Label5", labels_[4].hwnd},
        {"LabelM", labelM_.hwnd},
        {"RadioGroup3", radioGroup3_.box},
        {"RadioGroup4", radioGroup4_.box},
        {"CheckBox1", checkBox1_.hwnd},
        {"Edit4", edit4_.hwnd},
        {"Edit5", edit5_.hwnd},
        {"Edit6", edit6_.hwnd},
        {"Label6", optionLabels_[0].hwnd},
        {"Label7", optionLabels_[1].hwnd},
        {"Label8", optionLabels_[2].hwnd},
        {"Label9", optionLabels_[3].hwnd},
        {"Label10", optionLabels_[4].hwnd},
    };
    for (const auto& [n, h] : handles)
        if (name == n) return h;
    return nullptr;
}

RECT TWin32View::WindowRect() const {
    RECT rc = {};
    // A minimised window reports a place far off the screen, which must not be taken for its
    // position.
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

// Gives each monitor's work area, without the taskbar. The callback can't capture anything, so the
// vector's address travels through the data argument.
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
            // TRUE keeps the enumeration going, even past a monitor that couldn't be queried.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&screens));
    return screens;
}

void TWin32View::Close() {
    if (closed_) return;
    // Set before the logic runs, so a second Close from within FormClose returns at once, and
    // changes to the controls no longer reach the logic.
    closed_ = true;
    // The logic reads the window position and the controls while closing.
    if (form_) form_->FormClose();
    // Comes after FormClose, which still needs the window. The quit message then ends the loop in
    // Run.
    DestroyWindow(hwnd_);
    PostQuitMessage(0);
}

void TWin32View::Show(int showCmd) {
    // The logic prepares the controls while the window is still hidden. It may close the view at
    // this point, and then there is no window left to show.
    if (form_) form_->FormShow();
    if (closed_) return;
    ShowWindow(hwnd_, showCmd);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    // Focus the first control in tab order.
    if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE))
        SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

// Handles the messages already waiting and returns without blocking. False means that WM_QUIT was
// taken from the queue; it won't come again, so the caller has to stop.
bool TWin32View::PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        // Gives Tab, Enter, arrow keys and accelerators to the dialog manager first. After Close
        // the handle is no longer valid, so the remaining messages are dispatched plainly.
        if (!closed_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void TWin32View::Run() {
    MSG msg;
    // Ends on WM_QUIT, which gives 0, and also on an error, which gives -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!closed_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TWin32View::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    for (const char* panel : {"Panel1", "Panel2"}) DrawPanelFrame(dc, ClientRectOf(DialogControl(panel)));
    if (optionsShown_) DrawPanelFrame(dc, ClientRectOf(DialogControl("Panel3")));
    EndPaint(hwnd_, &ps);
}

void TWin32View::Changed() {
    if (rebuildPending_ || !form_ || closed_) return;
    rebuildPending_ = true;
    PostMessageW(hwnd_, kMsgRebuild, 0, 0);
}

void TWin32View::RebuildPreview() {
    KillTimer(hwnd_, kRebuildTimer);
    if (!rebuildPending_) return;
    rebuildPending_ = false;
    if (form_ && !closed_) form_->ControlsChanged();
}

INT_PTR CALLBACK TWin32View::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TWin32View*>(lp);
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        // Stored here as well as in Create, because messages can arrive before the creating call
        // returns.
        self->hwnd_ = hwnd;
        // FALSE keeps the dialog manager from setting the first focus; Show does that once the
        // window is visible.
        return FALSE;
    }
    // Messages sent ahead of WM_INITDIALOG find no object yet and get the default handling.
    auto* self = reinterpret_cast<TWin32View*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self ? self->HandleMessage(msg, wp, lp) : FALSE;
}

INT_PTR TWin32View::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(brush_);
    case WM_CTLCOLORSTATIC: {
        // Labels, group boxes and radio buttons on the form's colour.
        HDC dc = reinterpret_cast<HDC>(wp);
        SetBkColor(dc, kFormColor);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(brush_);
    }
    case WM_PAINT: Paint(); return TRUE;
    case kMsgChanged: Changed(); return TRUE;
    case kMsgRebuild:
        // More keys or clicks waiting: after them (a timer comes after input
        // and paints). Else the controls' echo is painted first.
        if (HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0) {
            SetTimer(hwnd_, kRebuildTimer, USER_TIMER_MINIMUM, nullptr);
            return TRUE;
        }
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RebuildPreview();
        return TRUE;
    case WM_TIMER:
        if (wp != kRebuildTimer) return FALSE;
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RebuildPreview();
        return TRUE;
    case WM_COMMAND: {
        if (!form_ || closed_) return FALSE;
        const int id = LOWORD(wp), code = HIWORD(wp);
        switch (id) {
        case kIdButton1:
            if (code == BN_CLICKED) form_->Button1Click();
            return TRUE;
        case kIdButton2:
            if (code == BN_CLICKED) form_->Button2Click();
            return TRUE;
        case kIdButton3:
            if (code == BN_CLICKED) form_->Button3Click();
            return TRUE;
        case kIdComboBox1:
            if (code == CBN_SELCHANGE) {
                form_->ComboBox1Select();
                Changed();
            }
            // The hint's tooltip would cover the open list.
            if ((code == CBN_DROPDOWN || code == CBN_CLOSEUP) && comboBox1_.tooltip)
                SendMessageW(comboBox1_.tooltip, TTM_ACTIVATE, code == CBN_CLOSEUP, 0);
            return TRUE;
        case kIdEdit1:
        case kIdEdit2:
        case kIdEdit4:
        case kIdEdit5:
        case kIdEdit6:
            if (code == EN_CHANGE) Changed();
            return TRUE;
        case kIdCheckBox1:
            if (code == BN_CLICKED) form_->CheckBox1Click();
            return TRUE;
        case kIdEdit3:
            // A text chosen from the list reaches the edit only after this notification.
            if (code == CBN_EDITCHANGE) Changed();
            if (code == CBN_SELCHANGE) {
                // A heading is passed over (its text never reaches the box).
                edit3_.SkipHeading(static_cast<int32_t>(SendMessageW(edit3_.combo, CB_GETCURSEL, 0, 0)));
                PostMessageW(hwnd_, kMsgChanged, 0, 0);
            }
            if (code == CBN_DROPDOWN) {
                edit3_.typed = edit3_.Text();
                edit3_.open = true;
                // An empty list (opened with the mouse) closes again at once.
                if (SendMessageW(edit3_.combo, CB_GETCOUNT, 0, 0) <= 0)
                    PostMessageW(edit3_.combo, CB_SHOWDROPDOWN, FALSE, 0);
            }
            if (code == CBN_SELENDOK) edit3_.open = false;
            // Sent also when the dialog closes with the list shut: only a list that was open counts.
            if (code == CBN_SELENDCANCEL && edit3_.open) {
                edit3_.open = false;
                // Closed without a choice (Esc, a click elsewhere): the browsed
                // entries give way to the text as it was.
                SendMessageW(edit3_.combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                edit3_.SetText(edit3_.typed);
                PostMessageW(hwnd_, kMsgChanged, 0, 0);
            }
            return TRUE;
        }
        const bool mark = id >= kIdRadioGroup1Item && id < kIdRadioGroup1Item + radioGroup1_.Count();
        const bool direction = id >= kIdRadioGroup2Item && id < kIdRadioGroup2Item + radioGroup2_.Count();
        const bool shoulder = id >= kIdRadioGroup3Item && id < kIdRadioGroup3Item + radioGroup3_.Count();
        const bool frame = id >= kIdRadioGroup4Item && id < kIdRadioGroup4Item + radioGroup4_.Count();
        if ((mark || direction || shoulder || frame) && code == BN_CLICKED) Changed();
        return FALSE;
    }
    case WM_CLOSE:
        // Close box, Alt+F4, system menu: close without confirmation.
        Close();
        return TRUE;
    }
    (void)lp;
    return FALSE;
}

}  // namespace win32view
