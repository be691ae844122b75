// The Win32 view of the leader dialog: plain Win32 controls behind the
// control interfaces of Controls.h. UTF-16 throughout (wchar_t is 16 bits on
// Windows), so Japanese text never passes through a code page.
//
// The window is a modeless dialog (an empty in-memory template, controls
// created in pixels), so the dialog manager gives Tab order, arrow keys in
// the radio groups, the Alt accelerators, Enter = IDOK and Esc = IDCANCEL
// through IsDialogMessageW in the message loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PreviewPane.h"  // with <windows.h> (without its min and max), Controls.h and Preview.h
#include "Unit1.h"

namespace win32view {

// The form's colour (COLORREF holds an RGB value as the dialog's table does).
inline constexpr COLORREF kFormColor = static_cast<COLORREF>(kFormColour);
// Posted to the dialog when a control's value has changed but is not yet in
// the control (a recent text chosen from the list).
inline constexpr UINT kMsgChanged = WM_APP + 1;
// Posted to the dialog when the preview is to follow the controls: once for
// a burst of changes, after the echo of a typed key.
inline constexpr UINT kMsgRebuild = WM_APP + 2;
// The timer that puts the preview off while more input waits.
inline constexpr UINT_PTR kRebuildTimer = 1;

// Control identifiers.
enum : int {
    kIdButton1 = IDOK,
    kIdButton2 = IDCANCEL,
    kIdRadioGroup1 = 100,
    kIdRadioGroup1Item = 101,  // 101..111
    kIdEdit1 = 120,
    kIdComboBox1 = 121,
    kIdRadioGroup2 = 130,
    kIdRadioGroup2Item = 131,  // 131..132
    kIdEdit2 = 140,
    kIdEdit3 = 141,
    kIdButton3 = 145,
    kIdPreview = 146,
    kIdLabel1 = 151,  // 151..155: Label1..Label5
    kIdLabelM = 160,
    // The note's options.
    kIdRadioGroup3 = 170,
    kIdRadioGroup3Item = 171,  // 171..173
    kIdRadioGroup4 = 175,
    kIdRadioGroup4Item = 176,  // 176..178
    kIdCheckBox1 = 180,
    kIdEdit4 = 181,
    kIdEdit5 = 182,
    kIdEdit6 = 183,
    kIdLabel6 = 190,  // 190..194: Label6..Label10
};

class TWin32Edit final : public TEditControl {
public:
    HWND hwnd = nullptr;
    std::u16string Text() const override;
    void SetText(const std::u16string& s) override;
    void SetFocus() override;
};

// An editable combo box (CBS_DROPDOWN): its edit holds the text and takes the
// focus; the list offers texts to choose from.
class TWin32TextCombo final : public TTextComboControl {
public:
    HWND combo = nullptr;  // the box, a control of the dialog
    HWND hwnd = nullptr;   // its edit
    std::u16string typed;  // the text when the list opened: Esc in the list gives it back
    bool open = false;     // the list is open and nothing chosen yet
    std::vector<bool> headings;  // which items are headings, which cannot be chosen
    int32_t chosen = -1;         // the item chosen last (never a heading)
    std::u16string Text() const override;
    void SetText(const std::u16string& s) override;
    void SetFocus() override;
    void SetItems(const std::vector<std::u16string>& items, const std::vector<bool>& headings) override;
    std::vector<std::u16string> Items() const override;
    bool IsHeading(int32_t i) const;
    // The list's selection has moved to `i`: onto a heading it moves on past
    // it, the way it went (or back where it was when there is nothing past).
    void SkipHeading(int32_t i);
};

class TWin32CheckBox final : public TCheckBoxControl {
public:
    HWND hwnd = nullptr;
    bool Checked() const override;
    void SetChecked(bool on) override;
};

class TWin32RadioGroup final : public TRadioGroupControl {
public:
    HWND box = nullptr;       // the group box
    std::vector<HWND> items;  // the radio buttons, index order
    int32_t Count() const override;
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t i) override;
    // Keeps the group reachable with Tab when nothing is checked.
    void FixTabStop();
};

class TWin32ComboBox final : public TComboBoxControl {
public:
    HWND hwnd = nullptr;
    HWND tooltip = nullptr;
    void Clear() override;
    void Add(const std::u16string& item) override;
    int32_t Count() const override;
    std::u16string Item(int32_t i) const override;
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t i) override;
    void SetHint(const std::u16string& hint) override;
    std::u16string Hint() const override;
    void SetFocus() override;

private:
    std::u16string hint_;
    std::wstring tipText_;  // kept alive for the tooltip
    int widest_ = 0;        // text width of the widest item, pixels
    void FitDroppedWidth(const std::u16string& item);
};

class TWin32Label final : public TLabelControl {
public:
    HWND hwnd = nullptr;
    bool autoSize = true;  // width follows the text
    std::u16string Caption() const override;
    void SetCaption(const std::u16string& s) override;
};

class TWin32View final : public TFormView, public TFormWindow {
public:
    explicit TWin32View(HINSTANCE instance);
    ~TWin32View() override;
    TWin32View(const TWin32View&) = delete;
    TWin32View& operator=(const TWin32View&) = delete;

    // Creates the window (hidden) and all controls; false when it could not.
    bool Create();
    // Connects the logic that receives the events.
    void SetForm(TForm1* form) { form_ = form; }
    // FormShow, then shows the window and focuses the first control.
    void Show(int showCmd = SW_SHOWNORMAL);
    // Runs the message loop until the window has closed.
    void Run();
    // Handles the messages already queued, as the loop does; false once the
    // quit message has been taken (tests).
    bool PumpPending();

    HWND Handle() const { return hwnd_; }
    bool Closed() const { return closed_; }
    HWND Panel1Label(int i) const { return labels_[i].hwnd; }  // Label1..Label5 (0..4)
    // The window of the control that the dialog's table names (a radio group:
    // its box); nullptr for a panel, which is drawn, not created.
    HWND ControlHandle(std::string_view name) const;
    HWND ButtonHandle(int i) const { return i == 1 ? button1_ : i == 2 ? button2_ : button3_; }
    HFONT Font() const { return font_; }

    // TFormView
    TFormWindow& Window() override { return *this; }
    TRadioGroupControl& RadioGroup1() override { return radioGroup1_; }
    TRadioGroupControl& RadioGroup2() override { return radioGroup2_; }
    TEditControl& Edit1() override { return edit1_; }
    TEditControl& Edit2() override { return edit2_; }
    TTextComboControl& Edit3() override { return edit3_; }
    TComboBoxControl& ComboBox1() override { return comboBox1_; }
    TLabelControl& LabelM() override { return labelM_; }
    TPreviewControl& Preview() override { return preview_; }
    TRadioGroupControl& RadioGroup3() override { return radioGroup3_; }
    TRadioGroupControl& RadioGroup4() override { return radioGroup4_; }
    TCheckBoxControl& CheckBox1() override { return checkBox1_; }
    TEditControl& Edit4() override { return edit4_; }
    TEditControl& Edit5() override { return edit5_; }
    TEditControl& Edit6() override { return edit6_; }

    TWin32RadioGroup& RadioGroup1Win() { return radioGroup1_; }
    TWin32RadioGroup& RadioGroup2Win() { return radioGroup2_; }
    TWin32RadioGroup& RadioGroup3Win() { return radioGroup3_; }
    TWin32RadioGroup& RadioGroup4Win() { return radioGroup4_; }
    TWin32Edit& Edit1Win() { return edit1_; }
    TWin32Edit& Edit2Win() { return edit2_; }
    TWin32TextCombo& Edit3Win() { return edit3_; }
    TWin32ComboBox& ComboBox1Win() { return comboBox1_; }
    TWin32Label& LabelMWin() { return labelM_; }
    TWin32Preview& PreviewWin() { return preview_; }

    // TFormWindow
    int32_t Left() const override;
    int32_t Top() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    void SetPosition(int32_t left, int32_t top) override;
    std::vector<TScreenRect> Screens() const override;
    void Close() override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void CreateControls();
    // Where a control of the dialog's table lies in the client area.
    static RECT ClientRectOf(const TControlDesc& c);
    HWND AddControl(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int x, int y, int w,
                    int h, int id);
    HWND AddControl(const wchar_t* cls, const TControlDesc& c, DWORD style, DWORD exStyle, int id);
    void AddEdit(TWin32Edit& edit, const TControlDesc& c, int id);
    void AddTextCombo(TWin32TextCombo& box, const TControlDesc& c, int id);
    // The annotation text's edit: an empty list does not open, and a paste
    // that the edit cuts is reported to the logic.
    static LRESULT CALLBACK Edit3Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
    void AddRadioGroup(TWin32RadioGroup& group, const TControlDesc& c, int id);
    void AddLabel(TWin32Label& label, const TControlDesc& c, int id);
    friend class TWin32Preview;
    // Sizes the window to a client area of `width` × `height`.
    void FitClientArea(int width, int height);
    // Shows or hides the note's options (with the pane).
    void ShowOptions(bool shown);
    void CreateOptions();
    std::vector<HWND> options_;  // every window of the note's options
    void Changed();
    bool rebuildPending_ = false;
    // Brings the preview up to date now if a change is posted.
    void RebuildPreview();
    void Paint();
    RECT WindowRect() const;

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;
    TForm1* form_ = nullptr;
    bool closed_ = false;

    TWin32RadioGroup radioGroup1_, radioGroup2_;
    TWin32Edit edit1_, edit2_;
    TWin32TextCombo edit3_;
    TWin32ComboBox comboBox1_;
    TWin32Label labels_[5];
    TWin32Label labelM_;
    TWin32Preview preview_;
    TWin32RadioGroup radioGroup3_, radioGroup4_;
    TWin32CheckBox checkBox1_;
    TWin32Edit edit4_, edit5_, edit6_;
    TWin32Label optionLabels_[5];
    bool optionsShown_ = false;
    HWND button1_ = nullptr, button2_ = nullptr, button3_ = nullptr;
};

}  // namespace win32view
