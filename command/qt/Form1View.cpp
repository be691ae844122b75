#include "Form1View.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <string_view>

QString ToQString(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string FromQString(const QString& s) { return s.toStdU16String(); }

static QString Q(const char16_t* s) { return s != nullptr ? QString::fromUtf16(s) : QString(); }

// Name and place of a control as the dialog's table gives them; a width of 0
// makes it as large as its text.
static void Place(QWidget* w, const TControlDesc& desc) {
    w->setObjectName(QString::fromLatin1(desc.name));
    if (desc.width > 0) {
        w->setGeometry(desc.left, desc.top, desc.width, desc.height);
    } else {
        w->move(desc.left, desc.top);
        w->adjustSize();
    }
}

// ---------------------------------------------------------------- TQtEdit

namespace {

// Keeps an edit on one line as a single-line edit of the system does: text
// inserted with a line break (a paste, a drop) is cut at its first break. The
// text before the edit held no break, so the break came with the inserted
// text, which ends at the cursor; the text after the cursor stays.
class TSingleLineValidator final : public QValidator {
public:
    TSingleLineValidator(QObject* parent, bool note) : QValidator(parent), note_(note) {}
    State validate(QString& input, int& pos) const override {
        if (note_) {
            // A note keeps its lines: each break a mark, the cursor after the same text.
            const auto box = [](const QString& s) {
                return ToQString(BoxFromText(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                                 static_cast<std::size_t>(s.size()))));
            };
            if (!input.contains(u'\r') && !input.contains(u'\n') && !input.contains(QChar(0)))
                return Acceptable;
            const QString head = box(input.left(pos));
            input = box(input);
            pos = static_cast<int>(std::min(head.size(), input.size()));
            return Acceptable;
        }
        const auto lineLength = [](const QString& s) {
            return static_cast<qsizetype>(SingleLineLength(std::u16string_view(
                reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()))));
        };
        const qsizetype n = lineLength(input);
        if (n == input.size()) return Acceptable;
        QString tail = pos > n ? input.mid(pos) : QString();
        tail.truncate(lineLength(tail));
        input = input.left(n) + tail;
        pos = static_cast<int>(n);
        return Acceptable;
    }

private:
    bool note_;
};

}  // namespace

TQtEdit::TQtEdit(QWidget* parent, const TControlDesc& desc)
    : QLineEdit(parent), limit_(desc.maxLength), note_(desc.kind == TControlKind::TextCombo) {
    Place(this, desc);
    setMaxLength(limit_);
    setText(Q(desc.caption));
    setValidator(new TSingleLineValidator(this, note_));
    if (desc.inputMethodOff) {
        // Numbers only: keep the input method out of the way.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    }
    connect(this, &QLineEdit::textChanged, this, [this] { FitLimit(); });
}

// QLineEdit cuts any text to its maximum length, also one set by the program.
// The limit is therefore raised to the length of a longer text, and lowered
// again as that text shrinks, so typing never makes it longer.
void TQtEdit::FitLimit() {
    const int wanted = std::max(limit_, static_cast<int>(text().size()));
    if (maxLength() != wanted) {
        const int cursor = cursorPosition();
        setMaxLength(wanted);
        setCursorPosition(cursor);
    }
}

std::u16string TQtEdit::Text() const { return FromQString(text()); }

void TQtEdit::SetText(const std::u16string& s) {
    setMaxLength(std::max(limit_, static_cast<int>(s.size())));
    setText(ToQString(s));
}

void TQtEdit::SetFocus() {
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TQtEdit::PasteAndReport() {
    const QString clip = QGuiApplication::clipboard()->text();
    const int32_t room = limit_ - static_cast<int32_t>(text().size() - selectedText().size());
    if (note_) {
        // Every line kept, a line break at the end of a copied cell or line left out.
        insert(ToQString(BoxFromText(std::u16string_view(reinterpret_cast<const char16_t*>(clip.utf16()),
                                                         static_cast<std::size_t>(clip.size())),
                                     true)));
    } else {
        paste();
    }
    if (onPasteCut && !clip.isEmpty())
        onPasteCut(PasteCut(std::u16string_view(reinterpret_cast<const char16_t*>(clip.utf16()),
                                                static_cast<std::size_t>(clip.size())),
                            room));
}

void TQtEdit::keyPressEvent(QKeyEvent* e) {
    // Ctrl+Enter: a new line of the note (Enter alone still means OK).
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (note_ && enter && (e->modifiers() & Qt::ControlModifier) && !isReadOnly()) {
        if (text().size() - selectedText().size() < maxLength()) insert(QString(QChar(kLineMark)));
        e->accept();
        return;
    }
    if (onPasteCut && e == QKeySequence::Paste && !isReadOnly()) {
        PasteAndReport();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The menu's Paste reports the cut too.
void TQtEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    if (onPasteCut)
        if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this] { PasteAndReport(); });
        }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ----------------------------------------------------------- TQtTextCombo

TQtTextCombo::TQtTextCombo(QWidget* parent, const TControlDesc& desc)
    : QComboBox(parent), edit_(new TQtEdit(this, desc)) {
    setLineEdit(edit_);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    Place(this, desc);
}

std::u16string TQtTextCombo::Text() const { return edit_->Text(); }

void TQtTextCombo::SetText(const std::u16string& s) { edit_->SetText(s); }

void TQtTextCombo::SetFocus() { edit_->SetFocus(); }

// Filling the list moves its current item, which puts that item's text into
// the edit: no item is current afterwards, and the text is as before.
// Headings are drawn bold and cannot be chosen (the list and the arrow keys
// pass over them).
void TQtTextCombo::SetItems(const std::vector<std::u16string>& items, const std::vector<bool>& headings) {
    const std::u16string text = Text();
    clear();
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const std::u16string& item : items) list << ToQString(item);
    addItems(list);
    if (auto* m = qobject_cast<QStandardItemModel*>(model())) {
        for (std::size_t i = 0; i < headings.size() && i < items.size(); ++i) {
            if (!headings[i]) continue;
            QStandardItem* item = m->item(static_cast<int>(i));
            item->setFlags(Qt::NoItemFlags);
            QFont f = font();
            f.setBold(true);
            item->setFont(f);
        }
    }
    setCurrentIndex(-1);
    SetText(text);
}

void TQtTextCombo::showPopup() {
    if (count() > 0) QComboBox::showPopup();
}

std::vector<std::u16string> TQtTextCombo::Items() const {
    std::vector<std::u16string> items;
    for (int i = 0; i < count(); ++i) items.push_back(FromQString(itemText(i)));
    return items;
}

// ---------------------------------------------------------- TQtRadioGroup

TQtRadioGroup::TQtRadioGroup(QWidget* parent, const TControlDesc& desc)
    : QGroupBox(Q(desc.caption), parent), columns_(std::max(desc.columns, 1)) {
    setObjectName(QString::fromLatin1(desc.name));
    for (int i = 0; i < desc.itemCount; ++i) {
        auto* b = new QRadioButton(Q(desc.items[i]), this);
        b->setObjectName(QStringLiteral("%1.%2").arg(objectName()).arg(i));
        buttons_.push_back(b);
    }
    Place(this, desc);
    Arrange();
    for (QRadioButton* b : buttons_) connect(b, &QAbstractButton::toggled, this, [this] { UpdateTabStop(); });
    if (!buttons_.empty()) buttons_.front()->setChecked(true);
}

// Only the button that FocusButton names is a tab stop, so Tab and Shift+Tab
// enter the group at its checked item, as in a Windows dialog; the arrow keys
// still move between all of them.
void TQtRadioGroup::UpdateTabStop() {
    const QRadioButton* stop = FocusButton();
    for (QRadioButton* b : buttons_) {
        const int policy = b == stop ? (b->focusPolicy() | Qt::TabFocus) : (b->focusPolicy() & ~Qt::TabFocus);
        b->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

// The dialog's arrangement of the items (RadioItemRect), for the caption's
// height in the group's font.
void TQtRadioGroup::Arrange() {
    const int n = static_cast<int>(buttons_.size());
    const int captionHeight = fontMetrics().height();
    for (int i = 0; i < n; ++i) {
        const TItemRect r = RadioItemRect(width(), height(), n, columns_, captionHeight, i);
        buttons_[static_cast<std::size_t>(i)]->setGeometry(r.left, r.top, r.width, r.height);
    }
}

// The caption's accelerator enters the group at its checked item.
bool TQtRadioGroup::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        if (QRadioButton* b = FocusButton()) b->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QGroupBox::event(e);
}

void TQtRadioGroup::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    Arrange();
}

void TQtRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::FontChange) Arrange();
}

int32_t TQtRadioGroup::Count() const { return static_cast<int32_t>(buttons_.size()); }

int32_t TQtRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int32_t>(i);
    return -1;
}

void TQtRadioGroup::SetItemIndex(int32_t i) {
    if (i >= 0 && i < Count()) {
        buttons_[static_cast<std::size_t>(i)]->setChecked(true);
        return;
    }
    // An exclusive button refuses to be unchecked; lift the exclusion meanwhile.
    for (QRadioButton* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    UpdateTabStop();  // nothing toggled when nothing was checked
}

// The checked button; the first when none is checked.
QRadioButton* TQtRadioGroup::FocusButton() const {
    const int32_t i = ItemIndex();
    if (buttons_.empty()) return nullptr;
    return buttons_[static_cast<std::size_t>(i >= 0 ? i : 0)];
}

// ------------------------------------------------------------ TQtComboBox

TQtComboBox::TQtComboBox(QWidget* parent, const TControlDesc& desc) : QComboBox(parent) {
    setEditable(false);
    Place(this, desc);
    if (desc.inputMethodOff) {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhLatinOnly);
    }
}

void TQtComboBox::Clear() { clear(); }

void TQtComboBox::Add(const std::u16string& item) { addItem(ToQString(item)); }

int32_t TQtComboBox::Count() const { return static_cast<int32_t>(count()); }

std::u16string TQtComboBox::Item(int32_t i) const { return FromQString(itemText(i)); }

int32_t TQtComboBox::ItemIndex() const { return static_cast<int32_t>(currentIndex()); }

void TQtComboBox::SetItemIndex(int32_t i) { setCurrentIndex(i >= 0 && i < Count() ? i : -1); }

void TQtComboBox::SetHint(const std::u16string& hint) { setToolTip(ToQString(hint)); }

std::u16string TQtComboBox::Hint() const { return FromQString(toolTip()); }

void TQtComboBox::SetFocus() { setFocus(Qt::OtherFocusReason); }
void TQtComboBox::showPopup() {
    QToolTip::hideText();
    QComboBox::showPopup();
}

// ------------------------------------------------------------ TQtCheckBox

TQtCheckBox::TQtCheckBox(QWidget* parent, const TControlDesc& desc) : QCheckBox(Q(desc.caption), parent) {
    Place(this, desc);
}

// --------------------------------------------------------------- TQtLabel

TQtLabel::TQtLabel(QWidget* parent, const TControlDesc& desc) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(Q(desc.caption));
    Place(this, desc);
}

std::u16string TQtLabel::Caption() const { return FromQString(text()); }

void TQtLabel::SetCaption(const std::u16string& s) { setText(ToQString(s)); }

// ------------------------------------------------------------ TForm1View

namespace {

QFrame* MakePanel(QWidget* parent, const TControlDesc& desc) {
    auto* p = new QFrame(parent);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(1);
    Place(p, desc);
    return p;
}

QPushButton* MakeButton(QWidget* parent, const TControlDesc& desc) {
    auto* b = new QPushButton(Q(desc.caption), parent);
    Place(b, desc);
    b->setAutoDefault(true);
    return b;
}

}  // namespace

TForm1View::TForm1View()
    : QDialog(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kAppTitle));

    // The dialog's font whatever the screen's density; where Tahoma is
    // missing, a sans serif that has the Japanese characters.
    QFont font;
    font.setFamilies({Q(kDialogFontFace), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(kDialogFontPx);
    setFont(font);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QtColour(kFormColour));
    setPalette(pal);
    setAutoFillBackground(true);

    setFixedSize(kFormClientWidth, kFormClientHeight);
    setSizeGripEnabled(false);

    // The controls as the dialog's table describes them.
    panel1_ = MakePanel(this, DialogControl("Panel1"));
    panel2_ = MakePanel(this, DialogControl("Panel2"));
    radioGroup1_ = new TQtRadioGroup(panel1_, DialogControl("RadioGroup1"));
    edit1_ = new TQtEdit(panel1_, DialogControl("Edit1"));
    comboBox1_ = new TQtComboBox(panel1_, DialogControl("ComboBox1"));
    radioGroup2_ = new TQtRadioGroup(panel1_, DialogControl("RadioGroup2"));
    edit2_ = new TQtEdit(panel1_, DialogControl("Edit2"));
    edit3_ = new TQtTextCombo(panel1_, DialogControl("Edit3"));
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"})
        new TQtLabel(panel1_, DialogControl(name));
    labelM_ = new TQtLabel(panel1_, DialogControl("LabelM"));
    labelM_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Enter presses the default button, Esc ends in reject().
    button1_ = MakeButton(panel2_, DialogControl("Button1"));
    button1_->setDefault(true);
    button2_ = MakeButton(panel2_, DialogControl("Button2"));
    button3_ = MakeButton(panel2_, DialogControl("Button3"));
    preview_ = new TQtPreviewPane(this, DialogControl("Preview"));
    // The note's options, hidden with the pane.
    panel3_ = MakePanel(this, DialogControl("Panel3"));
    radioGroup3_ = new TQtRadioGroup(panel3_, DialogControl("RadioGroup3"));
    radioGroup4_ = new TQtRadioGroup(panel3_, DialogControl("RadioGroup4"));
    checkBox1_ = new TQtCheckBox(panel3_, DialogControl("CheckBox1"));
    edit4_ = new TQtEdit(panel3_, DialogControl("Edit4"));
    edit5_ = new TQtEdit(panel3_, DialogControl("Edit5"));
    edit6_ = new TQtEdit(panel3_, DialogControl("Edit6"));
    // A label with an accelerator takes the focus to the edit after it in the table.
    for (std::size_t i = 0; i < std::size(kDialogControls); ++i) {
        const TControlDesc& c = kDialogControls[i];
        if (c.kind != TControlKind::Label || std::string_view(c.parent) != "Panel3") continue;
        auto* label = new TQtLabel(panel3_, c);
        if (c.accelerator != 0 && i + 1 < std::size(kDialogControls))
            label->setBuddy(panel3_->findChild<QWidget*>(QString::fromLatin1(kDialogControls[i + 1].name)));
    }
    panel3_->hide();
    preview_->beforeRead = [this] { RebuildPreview(); };
    preview_->askAgain = [this] { Changed(); };

    // The tab stops in the table's order; a radio group's buttons take its place.
    QList<QWidget*> order;
    for (const TControlDesc& c : kDialogControls) {
        if (c.tab < 0) continue;
        if (auto* g = findChild<TQtRadioGroup*>(QString::fromLatin1(c.name))) {
            for (int i = 0; i < g->Count(); ++i) order << g->Button(i);
        } else {
            order << findChild<QWidget*>(QString::fromLatin1(c.name));
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(button1_, &QPushButton::clicked, this, [this] {
        if (form_ != nullptr) form_->Button1Click();
    });
    connect(button2_, &QPushButton::clicked, this, [this] {
        if (form_ != nullptr) form_->Button2Click();
        else close();
    });
    connect(comboBox1_, &QComboBox::activated, this, [this] {
        if (form_ != nullptr) form_->ComboBox1Select();
    });
    connect(button3_, &QPushButton::clicked, this, [this] {
        if (form_ != nullptr) form_->Button3Click();
    });
    edit3_->Edit()->onPasteCut = [this](TPasteCut cut) {
        if (form_ != nullptr && !closed_) form_->Edit3Pasted(cut);
    };

    // Every change of a value, typed, chosen or set, reaches the preview.
    connect(checkBox1_, &QAbstractButton::clicked, this, [this] {
        if (form_ != nullptr) form_->CheckBox1Click();
    });
    for (TQtEdit* e : {edit1_, edit2_, edit3_->Edit(), edit4_, edit5_, edit6_})
        connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
    for (TQtRadioGroup* g : {radioGroup1_, radioGroup2_, radioGroup3_, radioGroup4_})
        for (int i = 0; i < g->Count(); ++i)
            connect(g->Button(i), &QAbstractButton::toggled, this, [this](bool on) {
                if (on) Changed();
            });
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}

namespace {
const QEvent::Type kPreviewChanged = static_cast<QEvent::Type>(QEvent::registerEventType());
}  // namespace

void TForm1View::Changed() {
    if (changePending_) return;
    changePending_ = true;
    QCoreApplication::postEvent(this, new QEvent(kPreviewChanged), Qt::LowEventPriority - 1);
}

void TForm1View::RebuildPreview() {
    if (!changePending_) return;
    changePending_ = false;
    if (form_ != nullptr) form_->ControlsChanged();
}

void TForm1View::customEvent(QEvent* e) {
    if (e->type() == kPreviewChanged) RebuildPreview();
    else QDialog::customEvent(e);
}

void TForm1View::PrepareProcess() {
    // Designed at 96 pixels per inch; drawn 1:1 on every screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void TForm1View::PrepareApplication(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QApplication::setApplicationDisplayName(ToQString(kAppTitle));
    app.setQuitOnLastWindowClosed(true);
}

int32_t TForm1View::Left() const { return frameGeometry().left(); }

int32_t TForm1View::Top() const { return frameGeometry().top(); }

int32_t TForm1View::Width() const { return frameGeometry().width(); }

int32_t TForm1View::Height() const { return frameGeometry().height(); }

void TForm1View::SetPosition(int32_t left, int32_t top) { move(left, top); }

std::vector<TScreenRect> TForm1View::Screens() const {
    std::vector<TScreenRect> v;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->availableGeometry();
        v.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    return v;
}

void TForm1View::Close() { close(); }

void TForm1View::showEvent(QShowEvent* e) {
    // The first show prepares the run: the settings (and with them the
    // window's position) are applied before the window reaches the screen.
    if (!shown_) {
        shown_ = true;
        if (form_ != nullptr) form_->FormShow();
        if (QRadioButton* b = radioGroup1_->FocusButton()) b->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

// Every way of closing ends here: OK and Cancel after their handlers, the
// close box, Alt+F4 and the system menu directly.
void TForm1View::closeEvent(QCloseEvent* e) {
    if (!closed_) {
        closed_ = true;
        if (form_ != nullptr && shown_) form_->FormClose();
    }
    e->accept();
}

void TForm1View::reject() {
    if (form_ != nullptr && !closed_) form_->Button2Click();
    else QDialog::reject();
}
