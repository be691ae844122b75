#include "Form1View.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QValidator>

#include <algorithm>
#include <string_view>

QString ToQString(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string FromQString(const QString& s)
{
    return s.toStdU16String();
}

static QString Q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// ---------------------------------------------------------------- TQtEdit

namespace {

// Keeps an edit on one line as a single-line edit of the system does: text
// inserted with a line break (a paste, a drop) is cut at its first break. The
// text before the edit held no break, so the break came with the inserted
// text, which ends at the cursor; the text after the cursor stays.
class TSingleLineValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const auto lineLength = [](const QString& s) {
            return static_cast<qsizetype>(SingleLineLength(
                std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                    static_cast<std::size_t>(s.size()))));
        };
        const qsizetype n = lineLength(input);
        if (n == input.size())
            return Acceptable;
        QString tail = pos > n ? input.mid(pos) : QString();
        tail.truncate(lineLength(tail));
        input = input.left(n) + tail;
        pos = static_cast<int>(n);
        return Acceptable;
    }
};

}  // namespace

TQtEdit::TQtEdit(QWidget* parent, const char* name, const QRect& geometry, int limit,
                 bool latinOnly)
    : QLineEdit(parent), limit_(limit)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setMaxLength(limit);
    setValidator(new TSingleLineValidator(this));
    if (latinOnly) {
        // Numbers only: keep the input method out of the way.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    }
    connect(this, &QLineEdit::textChanged, this, [this] { FitLimit(); });
}

// QLineEdit cuts any text to its maximum length, also one set by the program.
// The limit is therefore raised to the length of a longer text, and lowered
// again as that text shrinks, so typing never makes it longer.
void TQtEdit::FitLimit()
{
    const int wanted = std::max(limit_, static_cast<int>(text().size()));
    if (maxLength() != wanted) {
        const int cursor = cursorPosition();
        setMaxLength(wanted);
        setCursorPosition(cursor);
    }
}

std::u16string TQtEdit::Text() const
{
    return FromQString(text());
}

void TQtEdit::SetText(const std::u16string& s)
{
    setMaxLength(std::max(limit_, static_cast<int>(s.size())));
    setText(ToQString(s));
}

void TQtEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

// ---------------------------------------------------------- TQtRadioGroup

TQtRadioGroup::TQtRadioGroup(QWidget* parent, const char* name, const QRect& geometry,
                             const QString& title, const std::vector<QString>& items, int columns)
    : QGroupBox(title, parent), columns_(std::max(columns, 1))
{
    setObjectName(QString::fromLatin1(name));
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("%1.%2").arg(objectName()).arg(i));
        buttons_.push_back(b);
    }
    setGeometry(geometry);
    Arrange();
    for (QRadioButton* b : buttons_)
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateTabStop(); });
    if (!buttons_.empty())
        buttons_.front()->setChecked(true);
}

// Only the button that FocusButton names is a tab stop, so Tab and Shift+Tab
// enter the group at its checked item, as in a Windows dialog; the arrow keys
// still move between all of them.
void TQtRadioGroup::UpdateTabStop()
{
    const QRadioButton* stop = FocusButton();
    for (QRadioButton* b : buttons_) {
        const int policy = b == stop ? (b->focusPolicy() | Qt::TabFocus)
                                     : (b->focusPolicy() & ~Qt::TabFocus);
        b->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

// Columns of equal width, rows of equal height below the caption; the
// spare height is split above and below the rows.
void TQtRadioGroup::Arrange()
{
    const int n = static_cast<int>(buttons_.size());
    if (n == 0)
        return;
    const int perColumn = (n + columns_ - 1) / columns_;
    const int buttonWidth = (width() - 10) / columns_;
    const int captionHeight = fontMetrics().height();
    const int rowsHeight = height() - captionHeight - 5;
    const int buttonHeight = rowsHeight / perColumn;
    const int top = captionHeight + 1 + (rowsHeight % perColumn) / 2;
    for (int i = 0; i < n; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(
            (i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + top, buttonWidth,
            buttonHeight);
}

// The caption's accelerator enters the group at its checked item.
bool TQtRadioGroup::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        if (QRadioButton* b = FocusButton())
            b->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QGroupBox::event(e);
}

void TQtRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    Arrange();
}

void TQtRadioGroup::changeEvent(QEvent* e)
{
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        Arrange();
}

int32_t TQtRadioGroup::Count() const
{
    return static_cast<int32_t>(buttons_.size());
}

int32_t TQtRadioGroup::ItemIndex() const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return static_cast<int32_t>(i);
    return -1;
}

void TQtRadioGroup::SetItemIndex(int32_t i)
{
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
QRadioButton* TQtRadioGroup::FocusButton() const
{
    const int32_t i = ItemIndex();
    if (buttons_.empty())
        return nullptr;
    return buttons_[static_cast<std::size_t>(i >= 0 ? i : 0)];
}

// ------------------------------------------------------------ TQtComboBox

TQtComboBox::TQtComboBox(QWidget* parent, const char* name, const QRect& geometry)
    : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    setEditable(false);
    setGeometry(geometry);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhLatinOnly);
}

void TQtComboBox::Clear()
{
    clear();
}

void TQtComboBox::Add(const std::u16string& item)
{
    addItem(ToQString(item));
}

int32_t TQtComboBox::Count() const
{
    return static_cast<int32_t>(count());
}

std::u16string TQtComboBox::Item(int32_t i) const
{
    return FromQString(itemText(i));
}

int32_t TQtComboBox::ItemIndex() const
{
    return static_cast<int32_t>(currentIndex());
}

void TQtComboBox::SetItemIndex(int32_t i)
{
    setCurrentIndex(i >= 0 && i < Count() ? i : -1);
}

void TQtComboBox::SetHint(const std::u16string& hint)
{
    setToolTip(ToQString(hint));
}

std::u16string TQtComboBox::Hint() const
{
    return FromQString(toolTip());
}

// --------------------------------------------------------------- TQtLabel

TQtLabel::TQtLabel(QWidget* parent, const char* name, const QString& caption) : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    setTextFormat(Qt::PlainText);
    setText(caption);
}

std::u16string TQtLabel::Caption() const
{
    return FromQString(text());
}

void TQtLabel::SetCaption(const std::u16string& s)
{
    setText(ToQString(s));
}

// ------------------------------------------------------------ TForm1View

namespace {

constexpr int kClientWidth = 312;
constexpr int kClientHeight = 296;
constexpr int kPanel2Height = 41;
const QColor kMoneyGreen(192, 220, 192);

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(1);
    p->setGeometry(geometry);
    return p;
}

TQtLabel* MakeLabel(QWidget* parent, const char* name, const char16_t* caption, int left, int top)
{
    auto* l = new TQtLabel(parent, name, Q(caption));
    l->move(left, top);
    l->adjustSize();
    return l;
}

std::vector<QString> Items(const char16_t* const* items, int n)
{
    std::vector<QString> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Q(items[i]));
    return v;
}

}  // namespace

TForm1View::TForm1View()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kAppTitle));

    // Tahoma at 13 pixels whatever the screen's density; where Tahoma is
    // missing, a sans serif that has the Japanese characters.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(13);
    setFont(font);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, kMoneyGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    panel1_ = MakePanel(this, "Panel1", QRect(0, 0, kClientWidth, kClientHeight - kPanel2Height));
    panel2_ = MakePanel(this, "Panel2",
                        QRect(0, kClientHeight - kPanel2Height, kClientWidth, kPanel2Height));

    // Panel1, in tab order.
    radioGroup1_ = new TQtRadioGroup(panel1_, "RadioGroup1", QRect(8, 8, 113, 177),
                                     Q(u"引出端点(&T)"), Items(kMarkItems, 11), 2);
    edit1_ = new TQtEdit(panel1_, "Edit1", QRect(208, 9, 49, 24), 16, true);
    comboBox1_ = new TQtComboBox(panel1_, "ComboBox1", QRect(136, 56, 169, 24));
    radioGroup2_ = new TQtRadioGroup(panel1_, "RadioGroup2", QRect(136, 88, 169, 41),
                                     Q(u"作図方向(&D)"), Items(kDirectionItems, 2), 2);
    edit2_ = new TQtEdit(panel1_, "Edit2", QRect(176, 166, 65, 24), 16, true);
    edit3_ = new TQtEdit(panel1_, "Edit3", QRect(8, 208, 297, 24), 255, false);
    edit1_->setText(QStringLiteral("1"));
    edit2_->setText(QStringLiteral("0.5"));

    MakeLabel(panel1_, "Label1", u"端点倍率", 136, 12);
    MakeLabel(panel1_, "Label2", u"文字種", 136, 40);
    MakeLabel(panel1_, "Label3", u"文字と水平線との距離", 136, 144);
    MakeLabel(panel1_, "Label4", u"図寸mm", 248, 170);
    MakeLabel(panel1_, "Label5", u"注釈文字内容", 8, 192);
    // The message strip along the panel's bottom edge, inside its bevel.
    labelM_ = new TQtLabel(panel1_, "LabelM", QStringLiteral("LabelM"));
    const QRect inner = panel1_->contentsRect();
    labelM_->setGeometry(inner.left(), inner.bottom() + 1 - 16, inner.width(), 16);
    labelM_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Panel2: the buttons. Enter presses the default one, Esc ends in reject().
    button1_ = new QPushButton(Q(u"ＯＫ (&Y)"), panel2_);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(4, 4, 85, 35);
    button1_->setAutoDefault(true);
    button1_->setDefault(true);
    button2_ = new QPushButton(Q(u"キャンセル (&N)"), panel2_);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(100, 4, 130, 35);
    button2_->setAutoDefault(true);

    QList<QWidget*> order;
    for (int i = 0; i < radioGroup1_->Count(); ++i)
        order << radioGroup1_->Button(i);
    order << edit1_ << comboBox1_;
    for (int i = 0; i < radioGroup2_->Count(); ++i)
        order << radioGroup2_->Button(i);
    order << edit2_ << edit3_ << button1_ << button2_;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(button1_, &QPushButton::clicked, this, [this] {
        if (form_ != nullptr)
            form_->Button1Click();
    });
    connect(button2_, &QPushButton::clicked, this, [this] {
        if (form_ != nullptr)
            form_->Button2Click();
        else
            close();
    });
    connect(comboBox1_, &QComboBox::activated, this, [this] {
        if (form_ != nullptr)
            form_->ComboBox1Select();
    });
}

void TForm1View::PrepareProcess()
{
    // Designed at 96 pixels per inch; drawn 1:1 on every screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void TForm1View::PrepareApplication(QApplication& app)
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    QApplication::setApplicationDisplayName(ToQString(kAppTitle));
    app.setQuitOnLastWindowClosed(true);
}

int32_t TForm1View::Left() const
{
    return frameGeometry().left();
}

int32_t TForm1View::Top() const
{
    return frameGeometry().top();
}

int32_t TForm1View::Width() const
{
    return frameGeometry().width();
}

int32_t TForm1View::Height() const
{
    return frameGeometry().height();
}

void TForm1View::SetPosition(int32_t left, int32_t top)
{
    move(left, top);
}

std::vector<TScreenRect> TForm1View::Screens() const
{
    std::vector<TScreenRect> v;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->availableGeometry();
        v.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    return v;
}

void TForm1View::Close()
{
    close();
}

void TForm1View::showEvent(QShowEvent* e)
{
    // The first show prepares the run: the settings (and with them the
    // window's position) are applied before the window reaches the screen.
    if (!shown_) {
        shown_ = true;
        if (form_ != nullptr)
            form_->FormShow();
        if (QRadioButton* b = radioGroup1_->FocusButton())
            b->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

// Every way of closing ends here: OK and Cancel after their handlers, the
// close box, Alt+F4 and the system menu directly.
void TForm1View::closeEvent(QCloseEvent* e)
{
    if (!closed_) {
        closed_ = true;
        if (form_ != nullptr && shown_)
            form_->FormClose();
    }
    e->accept();
}

void TForm1View::reject()
{
    if (form_ != nullptr && !closed_)
        form_->Button2Click();
    else
        QDialog::reject();
}
