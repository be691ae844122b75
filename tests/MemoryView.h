// An in-memory realisation of the dialog's controls (Controls.h) for tests,
// plus a temporary folder that plays the executable's folder.
//
//   TempDir dir;                      // removed again at the end of the test
//   MemoryView view;
//   TForm1 form(view, dir.Exe());     // <dir>/leadernote.exe, settings leadernote.dat
//   view.Attach(form);                // Close() then calls form.FormClose()
//   form.FormShow();
//
// The view records every focus change (by control name) and every Close call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <leadernote/Testing.h>

#include "Controls.h"
#include "Preview.h"
#include "TestSupport.h"
#include "Unit1.h"

struct MemoryView;

template <class Control>
struct MemoryEditOf : Control {
    MemoryEditOf(MemoryView& v, std::string n) : view(v), name(std::move(n)) {}
    std::u16string Text() const override { return text; }
    void SetText(const std::u16string& s) override { text = s; }
    void SetFocus() override;
    MemoryView& view;
    std::string name;
    std::u16string text;
};
using MemoryEdit = MemoryEditOf<TEditControl>;

struct MemoryTextCombo : MemoryEditOf<TTextComboControl> {
    using MemoryEditOf::MemoryEditOf;
    void SetItems(const std::vector<std::u16string>& i, const std::vector<bool>& h = {}) override {
        items = i;
        headings = h;
    }
    std::vector<std::u16string> Items() const override { return items; }
    std::vector<std::u16string> items;
    std::vector<bool> headings;
};

// Stores any index it is given, so tests see what the logic asked for.
struct MemoryRadioGroup : TRadioGroupControl {
    explicit MemoryRadioGroup(int32_t n) : count(n) {}
    int32_t Count() const override { return count; }
    int32_t ItemIndex() const override { return index; }
    void SetItemIndex(int32_t i) override { index = i; }
    int32_t count;
    int32_t index = -1;
};

struct MemoryCheckBox : TCheckBoxControl {
    bool Checked() const override { return checked; }
    void SetChecked(bool on) override { checked = on; }
    bool checked = false;
};

struct MemoryComboBox : TComboBoxControl {
    explicit MemoryComboBox(MemoryView& v) : view(v) {}
    void Clear() override {
        items.clear();
        index = -1;
    }
    void Add(const std::u16string& item) override { items.push_back(item); }
    int32_t Count() const override { return static_cast<int32_t>(items.size()); }
    std::u16string Item(int32_t i) const override { return items.at(static_cast<std::size_t>(i)); }
    int32_t ItemIndex() const override { return index; }
    void SetItemIndex(int32_t i) override { index = (i >= 0 && i < Count()) ? i : -1; }
    void SetHint(const std::u16string& h) override { hint = h; }
    std::u16string Hint() const override { return hint; }
    void SetFocus() override;
    MemoryView& view;
    std::vector<std::u16string> items;
    int32_t index = -1;
    std::u16string hint;
};

struct MemoryLabel : TLabelControl {
    std::u16string Caption() const override { return caption; }
    void SetCaption(const std::u16string& s) override { caption = s; }
    std::u16string caption = u"LabelM";
};

struct MemoryWindow;

// Keeps what the logic handed over last and counts the hand-overs; shown, it
// widens the window by its width, as the views do.
struct MemoryPreview : TPreviewControl {
    explicit MemoryPreview(MemoryWindow& w) : window(w) {}
    void SetVisible(bool shown) override;
    MemoryWindow& window;
    void SetPreview(TPreview p) override {
        last = std::move(p);
        ++scenes;
    }
    bool visible = false;  // as designed: the window without the pane
    int visibleCalls = 0;
    int scenes = 0;
    TPreview last;
};

struct MemoryWindow : TFormWindow {
    explicit MemoryWindow(MemoryView& v) : view(v) {}
    int32_t Left() const override { return left; }
    int32_t Top() const override { return top; }
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    void SetPosition(int32_t l, int32_t t) override {
        left = l;
        top = t;
    }
    std::vector<TScreenRect> Screens() const override { return screens; }
    void Close() override;
    MemoryView& view;
    // The designed window's outer size with a frame, 3 pixels on each side
    // and a title bar.
    static constexpr int32_t kDesignedWidth = 318;
    int32_t left = 0, top = 0;
    static constexpr int32_t kDesignedHeight = 325;
    int32_t width = kDesignedWidth, height = kDesignedHeight;
    std::vector<TScreenRect> screens{{0, 0, 1920, 1040}};
};

inline void MemoryPreview::SetVisible(bool shown) {
    visible = shown;
    ++visibleCalls;
    window.width = MemoryWindow::kDesignedWidth + (shown ? kPreviewPaneWidth : 0);
    window.height = MemoryWindow::kDesignedHeight + (shown ? kOptionsHeight : 0);
}

struct MemoryView : TFormView {
    TFormWindow& Window() override { return window; }
    TRadioGroupControl& RadioGroup1() override { return radio1; }
    TRadioGroupControl& RadioGroup2() override { return radio2; }
    TEditControl& Edit1() override { return edit1; }
    TEditControl& Edit2() override { return edit2; }
    TTextComboControl& Edit3() override { return edit3; }
    TComboBoxControl& ComboBox1() override { return combo; }
    TLabelControl& LabelM() override { return labelM; }
    TPreviewControl& Preview() override { return preview; }
    TRadioGroupControl& RadioGroup3() override { return radio3; }
    TRadioGroupControl& RadioGroup4() override { return radio4; }
    TCheckBoxControl& CheckBox1() override { return check1; }
    TEditControl& Edit4() override { return edit4; }
    TEditControl& Edit5() override { return edit5; }
    TEditControl& Edit6() override { return edit6; }

    // Close() hands the close to this form, as a real view does.
    void Attach(TForm1& f) { form = &f; }

    MemoryWindow window{*this};
    MemoryRadioGroup radio1{11};
    MemoryRadioGroup radio2{2};
    MemoryEdit edit1{*this, "Edit1"};
    MemoryEdit edit2{*this, "Edit2"};
    MemoryTextCombo edit3{*this, "Edit3"};
    MemoryComboBox combo{*this};
    MemoryLabel labelM;
    MemoryPreview preview{window};
    MemoryRadioGroup radio3{3};
    MemoryRadioGroup radio4{3};
    MemoryCheckBox check1;
    MemoryEdit edit4{*this, "Edit4"};
    MemoryEdit edit5{*this, "Edit5"};
    MemoryEdit edit6{*this, "Edit6"};

    TForm1* form = nullptr;
    std::vector<std::string> focus;  // names of the controls that got the focus, in order
    int closeCalls = 0;
};

template <class Control>
void MemoryEditOf<Control>::SetFocus() {
    view.focus.push_back(name);
}

inline void MemoryComboBox::SetFocus() { view.focus.push_back("ComboBox1"); }

inline void MemoryWindow::Close() {
    ++view.closeCalls;
    if (view.form) view.form->FormClose();
}

// A small host file in UTF-8: the text styles, the current attributes (text
// style 3, which tells that it was read) and the points P1 (100, 50) and
// P2 (130, 70).
inline const std::string kDialogHost =
    "\xEF\xBB\xBF"
    "hk 0\r\nhcw 3 3 3 3 3 3 3 3 3 3\r\nhch 3 3 3 3 3 3 3 3 3 3\r\n"
    "hcd 0 0 0.5 0 0 0 0 0 0 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\ncn3\r\nhp1 100 50\r\nhp2 130 70\r\n";

// A fresh folder under the system's temporary folder (the harness's), removed
// with its contents; it plays the executable's folder.
struct TempDir {
    leadernote::testing::TempFolder folder;
    std::filesystem::path File(const std::string& name) const { return path / name; }
    // Full path of the (imaginary) executable inside the folder.
    std::u16string Exe() const { return File("leadernote.exe").u16string(); }
    std::filesystem::path TempFile() const { return File("JWC_TEMP.TXT"); }
    std::filesystem::path DatFile() const { return File("leadernote.dat"); }
    std::filesystem::path HistFile() const { return File("leadernote.history.txt"); }
    std::filesystem::path PaneFile() const { return File("leadernote.preview.txt"); }
    std::filesystem::path StateFile() const { return File("leadernote.state.txt"); }
    std::filesystem::path PhraseFile() const { return File("leadernote.phrases.txt"); }

    std::filesystem::path path = folder.Path();
};

// The dialog on the in-memory view, shown with the executable in the folder.
struct ShownDialog {
    explicit ShownDialog(const TempDir& dir) : form(view, dir.Exe()) {
        view.Attach(form);
        form.FormShow();
    }
    MemoryView view;
    TForm1 form;
};
