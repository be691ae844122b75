// The Qt 6 Widgets view of the leader dialog: one fixed-size window whose
// controls realise the interfaces of Controls.h. It holds no logic; every
// event goes to TForm1.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "PreviewPane.h"
#include "Unit1.h"

class QApplication;
class QFrame;
class QPushButton;

QString ToQString(const std::u16string& s);
std::u16string FromQString(const QString& s);

// A single-line edit. The length limit applies to typing and pasting only: a
// longer text set by the program is kept whole and may then only shrink. A
// paste is cut at its first line break, as in a single-line edit of Windows;
// in the annotation text's edit (a note of several lines) each line break
// becomes kLineMark instead, and Ctrl+Enter types one.
class TQtEdit final : public QLineEdit, public TEditControl {
public:
    TQtEdit(QWidget* parent, const TControlDesc& desc);
    std::u16string Text() const override;
    void SetText(const std::u16string& s) override;
    void SetFocus() override;
    int Limit() const { return limit_; }
    // Told after a paste what the edit left out of it (set for the annotation text).
    std::function<void(TPasteCut)> onPasteCut;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int limit_;
    bool note_;  // the annotation text: line breaks are kept as marks
    void FitLimit();
    // Pastes the clipboard's text as the edit does, then reports the cut.
    void PasteAndReport();
};

// An editable combo box: its line edit, a TQtEdit named like the control,
// holds the text under the edit's rules; the list offers texts to choose
// from. A typed text is never added to the list, and typing is never
// completed from it. The line edit passes the focus on to the box.
class TQtTextCombo final : public QComboBox, public TTextComboControl {
public:
    TQtTextCombo(QWidget* parent, const TControlDesc& desc);
    std::u16string Text() const override;
    void SetText(const std::u16string& s) override;
    void SetFocus() override;
    void SetItems(const std::vector<std::u16string>& items, const std::vector<bool>& headings) override;
    std::vector<std::u16string> Items() const override;
    TQtEdit* Edit() const { return edit_; }
    // An empty list does not open.
    void showPopup() override;

private:
    TQtEdit* edit_;
};

// A captioned group of radio buttons laid out in columns, filled column by
// column. Index -1 means no button is checked.
class TQtRadioGroup final : public QGroupBox, public TRadioGroupControl {
public:
    TQtRadioGroup(QWidget* parent, const TControlDesc& desc);
    int32_t Count() const override;
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t i) override;
    QRadioButton* Button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }
    // The button that takes the focus when the group is entered.
    QRadioButton* FocusButton() const;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::vector<QRadioButton*> buttons_;
    int columns_;
    void Arrange();
    void UpdateTabStop();
};

// A drop-down list without typing; its hint is its tooltip.
class TQtComboBox final : public QComboBox, public TComboBoxControl {
public:
    TQtComboBox(QWidget* parent, const TControlDesc& desc);
    void Clear() override;
    void Add(const std::u16string& item) override;
    int32_t Count() const override;
    std::u16string Item(int32_t i) const override;
    int32_t ItemIndex() const override;
    void SetItemIndex(int32_t i) override;
    void SetHint(const std::u16string& hint) override;
    std::u16string Hint() const override;
    void SetFocus() override;
    // The open list is not covered by the hint's tooltip.
    void showPopup() override;
};

// A check box; only a click by the drafter is reported (QAbstractButton::clicked).
class TQtCheckBox final : public QCheckBox, public TCheckBoxControl {
public:
    TQtCheckBox(QWidget* parent, const TControlDesc& desc);
    bool Checked() const override { return isChecked(); }
    void SetChecked(bool on) override { setChecked(on); }
};

// A plain-text label.
class TQtLabel final : public QLabel, public TLabelControl {
public:
    TQtLabel(QWidget* parent, const TControlDesc& desc);
    std::u16string Caption() const override;
    void SetCaption(const std::u16string& s) override;
};

// The dialog window. Create it, create TForm1 on it, Attach, show.
class TForm1View final : public QDialog, public TFormView, public TFormWindow {
public:
    TForm1View();
    void Attach(TForm1& form) { form_ = &form; }

    // Before the QApplication exists: no scaling with the screen's density.
    static void PrepareProcess();
    // After: title and a style that draws the same everywhere.
    static void PrepareApplication(QApplication& app);

    // TFormView
    TFormWindow& Window() override { return *this; }
    TRadioGroupControl& RadioGroup1() override { return *radioGroup1_; }
    TRadioGroupControl& RadioGroup2() override { return *radioGroup2_; }
    TEditControl& Edit1() override { return *edit1_; }
    TEditControl& Edit2() override { return *edit2_; }
    TTextComboControl& Edit3() override { return *edit3_; }
    TComboBoxControl& ComboBox1() override { return *comboBox1_; }
    TLabelControl& LabelM() override { return *labelM_; }
    TPreviewControl& Preview() override { return *preview_; }
    TRadioGroupControl& RadioGroup3() override { return *radioGroup3_; }
    TRadioGroupControl& RadioGroup4() override { return *radioGroup4_; }
    TCheckBoxControl& CheckBox1() override { return *checkBox1_; }
    TEditControl& Edit4() override { return *edit4_; }
    TEditControl& Edit5() override { return *edit5_; }
    TEditControl& Edit6() override { return *edit6_; }

    // TFormWindow
    int32_t Left() const override;
    int32_t Top() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    void SetPosition(int32_t left, int32_t top) override;
    std::vector<TScreenRect> Screens() const override;
    void Close() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc
    void customEvent(QEvent* e) override;

private:
    TForm1* form_ = nullptr;
    bool shown_ = false;
    bool closed_ = false;
    // A control's value changed: the logic's preview follows, once for a
    // burst of changes, posted below the repaints so that the echo of a
    // typed key comes first. RebuildPreview does what is posted now.
    void Changed();
    bool changePending_ = false;
    void RebuildPreview();

    QFrame* panel1_;
    QFrame* panel2_;
    TQtRadioGroup* radioGroup1_;
    TQtRadioGroup* radioGroup2_;
    TQtEdit* edit1_;
    TQtEdit* edit2_;
    TQtTextCombo* edit3_;
    TQtComboBox* comboBox1_;
    TQtLabel* labelM_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    TQtPreviewPane* preview_;
    QFrame* panel3_;
    TQtRadioGroup* radioGroup3_;
    TQtRadioGroup* radioGroup4_;
    TQtCheckBox* checkBox1_;
    TQtEdit* edit4_;
    TQtEdit* edit5_;
    TQtEdit* edit6_;
};
