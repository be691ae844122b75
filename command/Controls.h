// The small control interfaces through which the dialog's logic (TForm1)
// reaches its window. The Qt view, the Win32 view and the in-memory test view
// realise them; they hold no logic of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPreview;

struct TEditControl {
    virtual ~TEditControl() = default;
    virtual std::u16string Text() const = 0;
    virtual void SetText(const std::u16string& s) = 0;
    virtual void SetFocus() = 0;
};

// A single-line edit that also offers texts to choose from (an editable combo
// box): the list opens with its drop button or the system's key, and choosing
// an item puts its text into the edit. The items never change by themselves.
// Items marked as headings (of the stock phrases' groups) are shown
// apart and cannot be chosen.
struct TTextComboControl : TEditControl {
    // The text stays as it is; `headings` empty or one flag an item.
    virtual void SetItems(const std::vector<std::u16string>& items,
                          const std::vector<bool>& headings = {}) = 0;
    virtual std::vector<std::u16string> Items() const = 0;
};

struct TCheckBoxControl {
    virtual ~TCheckBoxControl() = default;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool on) = 0;  // by the program: no click is reported
};

struct TRadioGroupControl {
    virtual ~TRadioGroupControl() = default;
    virtual int32_t Count() const = 0;         // number of items
    virtual int32_t ItemIndex() const = 0;     // -1: nothing selected
    virtual void SetItemIndex(int32_t i) = 0;  // -1 clears the selection
};

struct TComboBoxControl {
    virtual ~TComboBoxControl() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::u16string& item) = 0;
    virtual int32_t Count() const = 0;
    virtual std::u16string Item(int32_t i) const = 0;
    virtual int32_t ItemIndex() const = 0;     // -1: nothing selected
    virtual void SetItemIndex(int32_t i) = 0;  // outside 0..Count()-1: no selection
    virtual void SetHint(const std::u16string& hint) = 0;
    virtual std::u16string Hint() const = 0;
    virtual void SetFocus() = 0;
};

struct TLabelControl {
    virtual ~TLabelControl() = default;
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(const std::u16string& s) = 0;
};

struct TScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // right/bottom exclusive
};

// The preview pane to the right of the designed controls: showing it widens
// the window by its width and shows the note's options below (the window
// kOptionsHeight higher); hiding it gives the designed window back.
struct TPreviewControl {
    virtual ~TPreviewControl() = default;
    virtual void SetVisible(bool shown) = 0;
    // The picture to draw from now on (Preview.h); the pane repaints.
    virtual void SetPreview(TPreview preview) = 0;
};

// The window itself.
struct TFormWindow {
    virtual ~TFormWindow() = default;
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual int32_t Width() const = 0;  // outer size, frame included
    virtual int32_t Height() const = 0;
    virtual void SetPosition(int32_t left, int32_t top) = 0;
    // Work areas of the attached screens, in the same coordinates as Left/Top.
    virtual std::vector<TScreenRect> Screens() const = 0;
    // Asks the window to close; the view then calls TForm1::FormClose once.
    virtual void Close() = 0;
};

// Everything the logic needs of one dialog.
struct TFormView {
    virtual ~TFormView() = default;
    virtual TFormWindow& Window() = 0;
    virtual TRadioGroupControl& RadioGroup1() = 0;
    virtual TRadioGroupControl& RadioGroup2() = 0;
    virtual TEditControl& Edit1() = 0;
    virtual TEditControl& Edit2() = 0;
    virtual TTextComboControl& Edit3() = 0;
    virtual TComboBoxControl& ComboBox1() = 0;
    virtual TLabelControl& LabelM() = 0;
    virtual TPreviewControl& Preview() = 0;
    // The note's options, shown with the pane.
    virtual TRadioGroupControl& RadioGroup3() = 0;  // the shoulder's attachment
    virtual TRadioGroupControl& RadioGroup4() = 0;  // the frame
    virtual TCheckBoxControl& CheckBox1() = 0;      // P2's side chooses the direction
    virtual TEditControl& Edit4() = 0;              // line pitch
    virtual TEditControl& Edit5() = 0;              // the frame's gap
    virtual TEditControl& Edit6() = 0;              // decimals of {X} and {Y}
};
