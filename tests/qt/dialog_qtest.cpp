// The Qt dialog with the real TForm1 behind it, on the offscreen platform:
// geometry, captions, limits, keyboard, and what each way of closing leaves
// in the exchange and settings files.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <variant>

#include "Form1View.h"
#include "Preview.h"
#include "Unit1.h"

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QRgb kMoneyGreenRgb = qRgb(192, 220, 192);
// A host file in UTF-8: the two indicated points.
const QByteArray kHost = kBom + "hp1 100 50\r\nhp2 130 70\r\n";

QString S(const char16_t* s) { return QString::fromUtf16(s); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One run of the dialog in a folder of its own, as if leadernote lay there.
struct Run {
    QTemporaryDir dir;
    TForm1View view;
    std::unique_ptr<TForm1> form;
    QString exchange = dir.filePath(QStringLiteral("JWC_TEMP.TXT"));
    QString settings = dir.filePath(QStringLiteral("leadernote.dat"));
    QString history = dir.filePath(QStringLiteral("leadernote.history.txt"));
    QString paneState = dir.filePath(QStringLiteral("leadernote.preview.txt"));
    QString state = dir.filePath(QStringLiteral("leadernote.state.txt"));
    QString phrases = dir.filePath(QStringLiteral("leadernote.phrases.txt"));

    explicit Run(const QByteArray& settingsBytes = {}, const QByteArray& historyBytes = {},
                 const QByteArray& paneBytes = {}, const QByteArray& phraseBytes = {},
                 const QByteArray& stateBytes = {}, const QByteArray& hostBytes = kHost) {
        WriteAll(exchange, hostBytes);
        if (!stateBytes.isNull()) WriteAll(state, stateBytes);
        if (!phraseBytes.isNull()) WriteAll(phrases, phraseBytes);
        if (!settingsBytes.isNull()) WriteAll(settings, settingsBytes);
        if (!historyBytes.isNull()) WriteAll(history, historyBytes);
        if (!paneBytes.isNull()) WriteAll(paneState, paneBytes);
        form = std::make_unique<TForm1>(view, FromQString(dir.filePath(QStringLiteral("leadernote"))));
        view.Attach(*form);
        view.show();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&view);
    }
    ~Run() {
        if (view.isVisible()) view.close();
    }
    template <class T = QWidget>
    T* W(const QString& name) const {
        return view.findChild<T*>(name);
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // The control that holds the focus: a radio button counts as its group.
    QString FocusControl() const {
        QWidget* f = Focus();
        if (f == nullptr) return QStringLiteral("(none)");
        if (qobject_cast<QRadioButton*>(f) != nullptr) return f->parentWidget()->objectName();
        return f->objectName();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::keyClick(Focus() != nullptr ? Focus() : const_cast<TForm1View*>(&view),
                        static_cast<Qt::Key>(key), mods);
    }
    void TypeText(const QString& name, const QString& text) const {
        auto* e = W<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) QTest::keyClick(e, c.toLatin1());
            else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    bool Confirmed() const { return ReadAll(exchange) != kHost; }
    TQtPreviewPane* Pane() const { return W<TQtPreviewPane>("Preview"); }
};

// The pane's picture as the screen shows it.
QImage PaneImage(const Run& r) { return r.Pane()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The pane's picture as a pane of its own draws it whole (its host's layer
// not known, so nothing of it kept from before).
QImage WholeImage(const Run& r) {
    QWidget holder;
    TQtPreviewPane whole(&holder, DialogControl("Preview"));
    TPreview p = r.Pane()->Picture();
    p.hostStamp = 0;
    whole.SetPreview(std::move(p));
    return whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether anything but the white background lies within a pixel of (x, y).
bool Drawn(const QImage& img, double x, double y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy);
            if (img.rect().contains(p) && img.pixel(p) != qRgb(255, 255, 255)) return true;
        }
    return false;
}

// Hosts with text styles of 3 mm: a leader of 36 mm and one of 150 mm.
QByteArray StyleHost(const char* p2) {
    return kBom + "hcw 3 3 3 3 3 3 3 3 3 3\r\nhch 3 3 3 3 3 3 3 3 3 3\r\nhcd 0 0 0 0 0 0 0 0 0 0\r\ncn1\r\n" +
        "hp1 100 50\r\nhp2 " + p2 + "\r\n";
}
const char* const kLeader36 = "130 70";
const char* const kLeader150 = "220 140";

// The preview of the values over a host file, as the dialog builds it.
TPreview PreviewOf(const QByteArray& hostBytes, const TLeaderValues& v) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("JWC_TEMP.TXT"));
    WriteAll(file, hostBytes);
    TJGdata host;
    host.OpenTempFile(FromQString(file));
    host.S_Init();
    return BuildPreview(host, v);
}

// The picture's pixels: the points' red, and ink: what is clearly darker
// than white (not the faint edge of an antialiased line) and not red.
bool Red(QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60; }
bool Ink(QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 200 && !Red(c); }

// The pixels of a box of the image as a string of ink or not, to compare two pictures.
QByteArray InkOf(const QImage& img, const QRect& box) {
    QByteArray bits;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) bits += Ink(img.pixel(x, y)) ? '#' : '.';
    return bits;
}

// The white rows between the shoulder line and the glyphs over it in a text
// detail (axis 0): up from the line's top row, across the part of the text
// the detail shows; -1 where the line or the glyphs are not found.
int GapAboveLine(const QImage& img, const TPreviewDetail& d, const leadernote::scene::TextRun& t) {
    const leadernote::scene::Pt a = d.fit.ToPixel(t.FramePoint(0, 0)),
                                b = d.fit.ToPixel(t.FramePoint(t.w, 0));
    // The columns of P2's ring and ticks, at one end of the text, left out.
    const int ring = static_cast<int>(leadernote::scene::kPanePixels.tick) + 1;
    const int x1 = std::max(qRound(a.x) + ring, d.area.left + 2),
              x2 = std::min(qRound(b.x) - ring, d.area.left + d.area.width - 3);
    const int xm = (x1 + x2) / 2;
    // The line: the first row of ink across the text's part, down from its base line.
    int lineTop = -1;
    for (int y = qRound(a.y) - 3; y < qRound(a.y) + 40 && y < d.area.top + d.area.height; ++y)
        if (Ink(img.pixel(xm, y)) && Ink(img.pixel(x1 + 1, y)) && Ink(img.pixel(x2 - 1, y))) {
            lineTop = y;
            break;
        }
    if (lineTop < 0) return -1;
    // Up over the line's rows: those with ink at the middle column.
    while (lineTop > d.area.top && Ink(img.pixel(xm, lineTop - 1))) --lineTop;
    for (int y = lineTop - 1; y > d.area.top; --y)
        for (int x = x1; x <= x2; ++x)
            if (Ink(img.pixel(x, y))) return lineTop - 1 - y;
    return -1;
}

QString CaptionOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return w->windowTitle();
}

}  // namespace

class DialogTest : public QObject {
    Q_OBJECT

private slots:
    // Keys typed faster than the events are processed are one burst: the
    // preview is built once, after them, for the text they leave; a key
    // after that builds it again.
    void burstOfKeysBuildsThePreviewOnce() {
        Run r;
        QLineEdit* e = r.W<TQtTextCombo>("Edit3")->Edit();
        e->setFocus();
        e->setText(QStringLiteral("A"));
        QCoreApplication::processEvents();
        const uint64_t before = PreviewBuildCount();
        for (const char c : {'1', '2', '3', '4'}) QTest::keyClick(e, c);
        QCOMPARE(e->text(), QStringLiteral("A1234"));
        QCOMPARE(PreviewBuildCount(), before);  // posted, not yet built
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(PreviewBuildCount(), before + 1);
        QVERIFY(r.Pane()->Picture().reasons.empty());
        QCOMPARE(PreviewBuildCount(), before + 1);  // nothing was left to build
        QTest::keyClick(e, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        QCOMPARE(PreviewBuildCount(), before + 2);
    }

    // Shown with the preview pane, the window is wider by the pane and higher
    // by the note's options below; without it, it is the designed window.
    void window() {
        Run r;
        const QSize client(kFormClientWidth + kPreviewPaneWidth, kFormClientHeight + kOptionsHeight);
        QCOMPARE(r.view.size(), client);
        QCOMPARE(r.view.minimumSize(), client);
        QCOMPARE(r.view.maximumSize(), client);
        QCOMPARE(r.view.windowTitle(), ToQString(kAppTitle));
        QCOMPARE(QApplication::applicationDisplayName(), ToQString(kAppTitle));
        const Qt::WindowFlags f = r.view.windowFlags();
        QVERIFY(f.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(f.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(r.view.palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(r.W("Edit3")->palette().color(QPalette::Window), QColor(192, 220, 192));
        QCOMPARE(r.view.font().pixelSize(), 13);
        QCOMPARE(r.W("Edit1")->font().pixelSize(), 13);
        QCOMPARE(r.view.devicePixelRatio(), 1.0);
    }

    void geometry_data() {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");  // width 0: sized to its text
        for (const TControlDesc& c : kDialogControls)
            QTest::newRow(c.name) << c.name << c.parent << QRect(c.left, c.top, c.width, c.height);
        // clang-format on
    }

    void geometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        Run r;
        QWidget* w = r.W(name);
        QVERIFY(w != nullptr);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        if (rect.width() == 0) {
            QCOMPARE(w->pos(), rect.topLeft());
            QVERIFY(w->width() >= w->fontMetrics().horizontalAdvance(CaptionOf(w)));
        } else {
            QCOMPARE(w->geometry(), rect);
        }
    }

    // Captions, group titles and design texts; LabelM is emptied at show.
    void captions_data() {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        for (const TControlDesc& c : kDialogControls)
            if (c.kind != TControlKind::Panel && c.kind != TControlKind::ComboBox &&
                c.kind != TControlKind::Pane)
                QTest::newRow(c.name) << c.name << (QByteArray(c.name) == "LabelM" ? QString() : S(c.caption));
        const TControlDesc& g2 = DialogControl("RadioGroup2");
        for (int i = 0; i < g2.itemCount; ++i)
            QTest::addRow("RadioGroup2.%d", i) << QStringLiteral("RadioGroup2.%1").arg(i) << S(g2.items[i]);
        // clang-format on
    }

    void captions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Run r;
        QVERIFY(r.W(name) != nullptr);
        QCOMPARE(CaptionOf(r.W(name)), caption);
    }

    // Two columns filled column by column: 0..5 left, 6..10 right.
    void markItems_data() {
        // clang-format off
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        const TControlDesc& g1 = DialogControl("RadioGroup1");
        const int perColumn = (g1.itemCount + g1.columns - 1) / g1.columns;
        for (int i = 0; i < g1.itemCount; ++i)
            QTest::addRow("item %d", i) << i << S(g1.items[i]) << i / perColumn << i % perColumn;
        // clang-format on
    }

    void markItems() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(int, row);
        Run r;
        auto* group = r.W<QGroupBox>("RadioGroup1");
        const auto b = [&](int i) { return r.W(QStringLiteral("RadioGroup1.%1").arg(i)); };
        QCOMPARE(CaptionOf(b(index)), text);
        QCOMPARE(b(index)->x(), b(6 * column)->x());
        QCOMPARE(b(index)->y(), b(row)->y());
        QVERIFY(b(6)->x() >= b(0)->x() + b(0)->width());
        QVERIFY(b(1)->y() >= b(0)->y() + b(0)->height());
        QVERIFY(group->rect().contains(b(index)->geometry()));
        // RadioGroup2: one row, right-hand direction first.
        QCOMPARE(r.W("RadioGroup2.0")->y(), r.W("RadioGroup2.1")->y());
        QVERIFY(r.W("RadioGroup2.1")->x() >= r.W("RadioGroup2.0")->x() + r.W("RadioGroup2.0")->width());
    }

    void textStyleList() {
        Run r;
        auto* c = r.W<QComboBox>("ComboBox1");
        QCOMPARE(c->count(), 11);
        QCOMPARE(c->currentIndex(), 0);
        QVERIFY(c->itemText(0).startsWith(S(u"現在の文字種(")));
        QCOMPARE(c->toolTip(), c->itemText(0));
        QVERIFY(!c->isEditable());
        for (const TControlDesc& c : kDialogControls)
            if (c.kind == TControlKind::Edit || c.kind == TControlKind::TextCombo ||
                c.kind == TControlKind::ComboBox)
                QVERIFY2(r.W(c.name)->testAttribute(Qt::WA_InputMethodEnabled) != c.inputMethodOff, c.name);
    }

    // Typing and pasting stop at the limit; a longer saved text is shown
    // whole and never grows.
    void maxLength_data() {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        for (const TControlDesc& c : kDialogControls)
            if (c.kind == TControlKind::Edit || c.kind == TControlKind::TextCombo)
                QTest::newRow(c.name) << c.name << int(c.maxLength);
        // clang-format on
    }

    void maxLength() {
        QFETCH(QString, name);
        QFETCH(int, limit);
        Run r;
        auto* e = r.W<TQtEdit>(name);
        r.TypeText(name, QString(limit + 3, u'7'));
        QCOMPARE(e->text().size(), limit);

        e->SetText(std::u16string(static_cast<std::size_t>(limit + 4), u'8'));
        QCOMPARE(e->text().size(), limit + 4);
        e->setFocus();
        e->end(false);
        QTest::keyClick(e, Qt::Key_9);
        QCOMPARE(e->text().size(), limit + 4);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->cursorPosition(), 0);
        QTest::keyClicks(e, QStringLiteral("99"));
        QCOMPARE(e->text(), QString(limit + 2, u'8'));
    }

    // A paste into a number's edit is cut at its first line break, as a
    // single-line edit of the system cuts it; into the annotation text each
    // break becomes a line mark. The text around the insertion stays. After
    // Cancel the settings file still holds its eight lines.
    void pasteLineBreak_data() {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");  // -1: all selected
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("after");
        QTest::newRow("scale") << "Edit1" << "" << 0 << "2\n7" << "2";
        QTest::newRow("scale, inserted") << "Edit1" << "15" << 1 << "2\r\n7" << "125";
        QTest::newRow("distance, replaced") << "Edit2" << "0.5" << -1 << "3\r4" << "3";
        QTest::newRow("text: the lines kept") << "Edit3" << "" << 0 << "line1\nline2" << "line1\u00B6line2";
        QTest::newRow("text, break first") << "Edit3" << "ab" << 1 << "\nx" << "a\u00B6xb";
        QTest::newRow("text, NUL") << "Edit3" << "ab" << 2 << QString::fromUtf16(u"c\0d", 3) << "abc";
        QTest::newRow("text, no break") << "Edit3" << "ab" << 2 << "\tc" << "ab\tc";
        // clang-format on
    }

    void pasteLineBreak() {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, clip);
        QFETCH(QString, after);
        Run r;
        auto* e = r.W<QLineEdit>(name);
        e->setText(before);
        e->setFocus();
        if (cursor < 0) e->selectAll();
        else e->setCursorPosition(cursor);
        QGuiApplication::clipboard()->setText(clip);
        QCOMPARE(QGuiApplication::clipboard()->text(), clip);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), after);
        r.Key(Qt::Key_Escape);
        QVERIFY(!r.view.isVisible());
        const QByteArray saved = ReadAll(r.settings);
        QCOMPARE(saved.count('\n'), 8);
        QCOMPARE(saved.count('\r'), 8);
    }

    // Tab and Shift+Tab go round the controls and enter each radio group at
    // its checked item (the first one when none is checked); Space there keeps
    // the choice, the arrow keys move it.
    void tabOrder_data() {
        // clang-format off
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("direction");
        QTest::newRow("first items") << 0 << 0;
        QTest::newRow("other items") << 4 << 1;
        QTest::newRow("none checked") << -1 << -1;
        // clang-format on
    }

    void tabOrder() {
        QFETCH(int, mark);
        QFETCH(int, direction);
        Run r;
        r.view.RadioGroup1().SetItemIndex(mark);
        r.view.RadioGroup2().SetItemIndex(direction);
        const QString markStop = QStringLiteral("RadioGroup1.%1").arg(std::max(mark, 0));
        const QString directionStop = QStringLiteral("RadioGroup2.%1").arg(std::max(direction, 0));
        QStringList order;  // the table's tab stops; a radio group at its item
        for (const TControlDesc& c : kDialogControls)
            if (c.tab >= 0)
                order << (c.kind != TControlKind::RadioGroup        ? QString::fromLatin1(c.name)
                              : QByteArray(c.name) == "RadioGroup1" ? markStop
                              : QByteArray(c.name) == "RadioGroup2" ? directionStop
                                                                    : QString::fromLatin1(c.name) + ".0");
        r.W(order.back())->setFocus();
        for (const QString& next : order) {
            r.Key(Qt::Key_Tab);
            QCOMPARE(r.Focus()->objectName(), next);
        }
        for (qsizetype i = order.size() - 2; i >= -1; --i) {
            r.Key(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(r.Focus()->objectName(), order[(i + order.size()) % order.size()]);
        }
        if (mark < 0) return;
        r.W(markStop)->setFocus();
        r.Key(Qt::Key_Space);
        QCOMPARE(r.view.RadioGroup1().ItemIndex(), mark);
        r.W(directionStop)->setFocus();
        r.Key(Qt::Key_Space);
        QCOMPARE(r.view.RadioGroup2().ItemIndex(), direction);
        r.W(markStop)->setFocus();
        r.Key(Qt::Key_Down);
        QCOMPARE(r.view.RadioGroup1().ItemIndex(), mark + 1);
        r.W(order.back())->setFocus();
        r.Key(Qt::Key_Tab);
        QCOMPARE(r.Focus()->objectName(), QStringLiteral("RadioGroup1.%1").arg(mark + 1));
    }

    void radioGroupNone() {
        Run r;
        r.view.RadioGroup1().SetItemIndex(-1);
        QCOMPARE(r.view.RadioGroup1().ItemIndex(), -1);
        for (int i = 0; i < 11; ++i)
            QVERIFY(!r.W<QRadioButton>(QStringLiteral("RadioGroup1.%1").arg(i))->isChecked());
        r.view.RadioGroup1().SetItemIndex(10);
        QCOMPARE(r.view.RadioGroup1().ItemIndex(), 10);
        r.view.RadioGroup1().SetItemIndex(2);
        QCOMPARE(r.view.RadioGroup1().ItemIndex(), 2);  // still exclusive
        QVERIFY(!r.W<QRadioButton>("RadioGroup1.10")->isChecked());
    }

    // Alt+T and Alt+D focus the group's checked item; Alt+Y and Alt+N press
    // the buttons.
    void accelerators_data() {
        // clang-format off
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");  // focused control, "ok" or "cancel"
        const auto key = [](const char* name) { return int(DialogControl(name).accelerator); };
        QTest::newRow("RadioGroup1") << key("RadioGroup1") << "RadioGroup1.4";
        QTest::newRow("RadioGroup2") << key("RadioGroup2") << "RadioGroup2.1";
        QTest::newRow("Button1") << key("Button1") << "ok";
        QTest::newRow("Button2") << key("Button2") << "cancel";
        // clang-format on
    }

    void accelerators() {
        QFETCH(int, key);
        QFETCH(QString, result);
        Run r;
        r.view.RadioGroup1().SetItemIndex(4);
        r.view.RadioGroup2().SetItemIndex(1);
        r.TypeText("Edit3", QStringLiteral("x"));
        r.Key(key, Qt::AltModifier);
        if (result == "ok" || result == "cancel") {
            QTRY_VERIFY(!r.view.isVisible());  // the button is clicked after its animation
            QCOMPARE(r.Confirmed(), result == "ok");
        } else {
            QVERIFY(r.view.isVisible());
            QCOMPARE(r.Focus(), r.W(result));
        }
    }

    // Enter confirms from any control but a push button; the answer replaces
    // the host's file (in its encoding) and the window closes exactly once.
    void enterConfirms_data() {
        // clang-format off
        QTest::addColumn<QString>("from");
        QTest::newRow("Edit3") << "Edit3";
        QTest::newRow("RadioGroup1") << "RadioGroup1.0";
        QTest::newRow("ComboBox1") << "ComboBox1";
        QTest::newRow("Button1") << "Button1";
        // clang-format on
    }

    void enterConfirms() {
        QFETCH(QString, from);
        Run r;
        r.TypeText("Edit3", S(u"AB注記"));
        r.W(from)->setFocus();
        r.Key(Qt::Key_Return);
        QVERIFY(!r.view.isVisible());
        const QByteArray answer = ReadAll(r.exchange);
        QVERIFY2(answer.startsWith(kBom + "bz\r\n"), answer.left(40).constData());
        QVERIFY(answer.contains(S(u"AB注記").toUtf8()));
        QVERIFY(answer.endsWith("\r\n"));
        QVERIFY(QFile::exists(r.settings));

        // A second close request reaches FormClose no more.
        QFile::remove(r.settings);
        r.view.close();
        QVERIFY(!QFile::exists(r.settings));
    }

    // Esc, Cancel and the close box leave the host's file as it was and
    // save the settings.
    void cancelPaths_data() {
        // clang-format off
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in Edit3") << "esc";
        QTest::newRow("Esc in ComboBox1") << "esc-combo";
        QTest::newRow("Enter on Button2") << "button2";
        QTest::newRow("close box") << "close";
        // clang-format on
    }

    void cancelPaths() {
        QFETCH(QString, how);
        Run r;
        r.TypeText("Edit3", QStringLiteral("text"));
        r.TypeText("Edit1", QStringLiteral("2"));
        if (how == "esc") {
            r.W("Edit3")->setFocus();
            r.Key(Qt::Key_Escape);
        } else if (how == "esc-combo") {
            r.W("ComboBox1")->setFocus();
            r.Key(Qt::Key_Escape);
        } else if (how == "button2") {
            r.W("Button2")->setFocus();
            r.Key(Qt::Key_Return);
        } else {
            r.view.close();
        }
        QVERIFY(!r.view.isVisible());
        QCOMPARE(ReadAll(r.exchange), kHost);
        const QByteArray saved = ReadAll(r.settings);
        QVERIFY2(saved.startsWith(kBom), saved.constData());
        QCOMPARE(saved.split('\n').value(3), QByteArray("2\r"));  // the scale as it stood
    }

    // A bad scale or a blank text keeps the dialog open, the focus on the
    // offending field, the host's file untouched.
    void badInputStaysOpen_data() {
        // clang-format off
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("scale 0") << "0" << "x" << "Edit1";
        QTest::newRow("negative scale") << "-1" << "x" << "Edit1";
        QTest::newRow("empty scale") << "" << "x" << "Edit1";
        QTest::newRow("scale not a number") << "abc" << "x" << "Edit1";
        QTest::newRow("scale 1e-10") << "1e-10" << "x" << "Edit1";
        QTest::newRow("both bad") << "0" << "  " << "Edit1";
        QTest::newRow("text of spaces") << "1" << "   " << "Edit3";
        QTest::newRow("full-width spaces") << "1" << S(u"　 　") << "Edit3";
        QTest::newRow("empty text") << "1" << "" << "Edit3";
        // clang-format on
    }

    void badInputStaysOpen() {
        QFETCH(QString, scale);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        Run r;
        r.TypeText("Edit1", scale);
        r.TypeText("Edit3", text);
        r.W("Edit2")->setFocus();
        r.Key(Qt::Key_Return);
        QVERIFY(r.view.isVisible());
        QCOMPARE(r.FocusControl(), focus);
        QCOMPARE(r.W<QLineEdit>(focus)->selectedText(), r.W<QLineEdit>(focus)->text());
        QCOMPARE(ReadAll(r.exchange), kHost);
        QVERIFY(!QFile::exists(r.settings));

        // Corrected, the same dialog confirms.
        r.TypeText("Edit1", QStringLiteral("2"));
        r.TypeText("Edit3", QStringLiteral("ok"));
        r.Key(Qt::Key_Return);
        QVERIFY(!r.view.isVisible());
        QVERIFY(r.Confirmed());
    }

    // The annotation text box is an editable list of the recent texts, most
    // recent first, with the text the settings gave. F4, Alt+Down and the
    // drop button open the list; Esc there closes the list only; choosing an
    // item fills the text, and OK puts that text first in the history file.
    void recentTexts_data() {
        // clang-format off
        QTest::addColumn<QString>("open");
        QTest::newRow("F4") << "F4";
        QTest::newRow("Alt+Down") << "Alt+Down";
        QTest::newRow("drop button") << "button";
        // clang-format on
    }

    void recentTexts() {
        QFETCH(QString, open);
        const QByteArray texts = S(u"R5\r\n4-φ6キリ\r\nt=2.3\r\n").toUtf8();
        Run r(kBom + "50\r\n50\r\n0\r\n1\r\n0\r\n0\r\n0.5\r\nC1\r\n", kBom + texts);
        auto* box = r.W<QComboBox>("Edit3");
        QVERIFY(box->isEditable());
        QCOMPARE(box->lineEdit(), r.W<QLineEdit>("Edit3"));
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(1), S(u"4-φ6キリ"));
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("C1"));

        const auto openList = [&] {
            box->setFocus();
            if (open == "F4") r.Key(Qt::Key_F4);
            else if (open == "Alt+Down") r.Key(Qt::Key_Down, Qt::AltModifier);
            else QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
            QTRY_VERIFY(box->view()->isVisible());
        };
        openList();
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        QVERIFY(r.view.isVisible());
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("C1"));

        openList();
        QTest::keyClick(box->view(), Qt::Key_Home);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QVERIFY(r.view.isVisible());
        QCOMPARE(box->lineEdit()->text(), S(u"4-φ6キリ"));
        QCOMPARE(box->count(), 3);

        r.Key(Qt::Key_Return);
        QVERIFY(!r.view.isVisible());
        QVERIFY(ReadAll(r.exchange).contains(S(u"4-φ6キリ").toUtf8()));
        QCOMPARE(ReadAll(r.history), kBom + S(u"4-φ6キリ\r\nR5\r\nt=2.3\r\n").toUtf8());
    }

    // Esc in the open list gives back the typed text, whatever the arrows
    // browsed; without recent texts the list does not open at all.
    void recentTextsEscAndEmpty() {
        {
            Run r({}, kBom + S(u"R5\r\n注記\r\n").toUtf8());
            const QString typed = S(u"手入力の文字");
            r.TypeText("Edit3", typed);
            auto* box = r.W<QComboBox>("Edit3");
            r.Key(Qt::Key_F4);
            QTRY_VERIFY(box->view()->isVisible());
            QTest::keyClick(box->view(), Qt::Key_Down);
            QTest::keyClick(box->view(), Qt::Key_Escape);
            QTRY_VERIFY(!box->view()->isVisible());
            QVERIFY(r.view.isVisible());
            QCOMPARE(box->lineEdit()->text(), typed);
        }
        Run r;
        auto* box = r.W<QComboBox>("Edit3");
        QCOMPARE(box->count(), 0);
        box->setFocus();
        r.Key(Qt::Key_F4);
        r.Key(Qt::Key_Down, Qt::AltModifier);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
        QTest::qWait(50);
        QVERIFY(!box->view()->isVisible());
        QVERIFY(r.view.isVisible());
    }

    // A paste keeps its lines, each line break a mark (the breaks that end a
    // copied cell or line left out); what finds no room under the limit is
    // said in the preview's reason line.
    void pasteKeepsLines_data() {
        const QString m = QString(QChar(kLineMark));
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("length");
        // clang-format off
        QTest::newRow("two lines") << "R5\nC1" << "R5" + m + "C1" << false;
        QTest::newRow("CR LF lines and a blank one") << "A\r\n\r\nB\r\n" << "A" + m + m + "B" << false;
        QTest::newRow("a copied line") << "C1\r\n" << "C1" << false;
        QTest::newRow("3000 characters") << QString(3000, u'x') << QString(kNoteBoxLength, u'x') << true;
        QTest::newRow("one line") << "C1" << "C1" << false;
        // clang-format on
    }

    void pasteKeepsLines() {
        QFETCH(QString, clip);
        QFETCH(QString, kept);
        QFETCH(bool, length);
        Run r;
        auto* e = r.W<QLineEdit>("Edit3");
        e->setFocus();
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), kept);
        const std::vector<std::u16string>& reasons = r.Pane()->Picture().reasons;
        QCOMPARE(ToQString(reasons.empty() ? std::u16string() : reasons.back()),
                 ToQString(PasteCutNote({length})));
    }

    // Ctrl+Enter types a line break of the note (a mark) where the cursor
    // is; Enter alone still confirms, and the note's lines reach the history
    // as one line with the mark.
    void ctrlEnterTypesANewLine() {
        const QString m = QString(QChar(kLineMark));
        Run r;
        r.TypeText("Edit3", QStringLiteral("AB"));
        auto* e = r.W<QLineEdit>("Edit3");
        e->setCursorPosition(1);
        QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(e->text(), "A" + m + m + "B");
        QVERIFY(r.view.isVisible());
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), "A" + m + "B");
        r.Key(Qt::Key_Return);
        QVERIFY(!r.view.isVisible());
        QCOMPARE(ReadAll(r.history), kBom + ("A" + m + "B\r\n").toUtf8());
    }

    // Each of the note's options is reached with its Alt key and lies in the
    // tab order after the designed controls; what is set there is in the
    // state file at the close and back at the next run.
    void optionsByKeyboard() {
        QByteArray saved;
        {
            Run r;
            struct Stop {
                const char* control;
                const char* focus;
            };
            const Stop stops[] = {{"RadioGroup3", "RadioGroup3.0"},
                                  {"RadioGroup4", "RadioGroup4.0"},
                                  {"CheckBox1", "CheckBox1"},
                                  {"Label6", "Edit4"},
                                  {"Label8", "Edit5"},
                                  {"Label10", "Edit6"}};
            for (const Stop& s : stops) {
                r.W("Edit3")->setFocus();
                r.Key(DialogControl(s.control).accelerator, Qt::AltModifier);
                QCOMPARE(r.Focus()->objectName(), QString::fromLatin1(s.focus));
            }
            QTRY_VERIFY(r.W<QCheckBox>("CheckBox1")->isChecked());  // its Alt key also switches it
            r.W("Button3")->setFocus();
            r.Key(Qt::Key_Tab);
            QCOMPARE(r.Focus()->objectName(), QStringLiteral("RadioGroup3.0"));
            r.Key(Qt::Key_Right);
            r.Key(DialogControl("RadioGroup4").accelerator, Qt::AltModifier);
            r.Key(Qt::Key_Right);
            r.Key(Qt::Key_Right);
            r.Key(DialogControl("Label6").accelerator, Qt::AltModifier);
            QTest::keyClicks(r.Focus(), QStringLiteral("4.5"));
            const TLeaderValues v = r.form->DialogValues();
            QCOMPARE(static_cast<int>(v.shoulder), 1);
            QCOMPARE(static_cast<int>(v.frame), 2);
            QCOMPARE(v.linePitch, 4.5);
            r.Key(Qt::Key_Escape);
            saved = ReadAll(r.state);
        }
        QCOMPARE(saved,
                 kBom +
                     "pane=shown\r\nlinePitch=4.5\r\nshoulder=1\r\nframe=2\r\nframeGap=1\r\n"
                     "p2Side=1\r\ncoordDecimals=0\r\n");
        Run next({}, {}, {}, {}, saved);
        QCOMPARE(next.view.RadioGroup4().ItemIndex(), 2);
        QCOMPARE(next.W<QLineEdit>("Edit4")->text(), QStringLiteral("4.5"));
        QVERIFY(next.W<QCheckBox>("CheckBox1")->isChecked());
    }

    // The list offers the stock phrases after the recent texts, under their
    // headings, which cannot be chosen; choosing a phrase fills the box.
    void phrasesInTheList() {
        const QByteArray phrases =
            S(u"【仕上げ】\r\n外壁：ALC板 t=100¶アクリル樹脂系吹付タイル\r\n【座標】\r\nX={X} Y={Y}\r\n")
                .toUtf8();
        Run r({}, kBom + "R5\r\n", {}, phrases);
        auto* box = r.W<QComboBox>("Edit3");
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->itemText(1), S(u"【仕上げ】"));
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        QVERIFY(model != nullptr);
        QVERIFY(!(model->item(1)->flags() & Qt::ItemIsEnabled));
        QVERIFY(model->item(2)->flags() & Qt::ItemIsEnabled);
        r.W("Edit3")->setFocus();
        r.Key(Qt::Key_Down);  // the recent text
        QCOMPARE(box->lineEdit()->text(), QStringLiteral("R5"));
        r.Key(Qt::Key_Down);  // past the heading to the phrase
        QCOMPARE(box->lineEdit()->text(), S(u"外壁：ALC板 t=100¶アクリル樹脂系吹付タイル"));
        QCOMPARE(ToQString(r.form->DialogValues().text), S(u"外壁：ALC板 t=100\nアクリル樹脂系吹付タイル"));
    }

    // Typing in the box works as in an edit: nothing is completed from the
    // list and Enter confirms; the typed text then heads the history, and a
    // cancelled run leaves the file alone.
    void recentTextsTyped_data() {
        // clang-format off
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
        // clang-format on
    }

    void recentTextsTyped() {
        QFETCH(bool, ok);
        const QByteArray history = kBom + "R5\r\nR50\r\n";
        Run r({}, history);
        r.TypeText("Edit3", QStringLiteral("R"));
        QCOMPARE(r.W<QLineEdit>("Edit3")->text(), QStringLiteral("R"));
        r.Key(ok ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!r.view.isVisible());
        QCOMPARE(r.W<QComboBox>("Edit3")->count(), 2);
        QCOMPARE(ReadAll(r.history), ok ? kBom + "R\r\nR5\r\nR50\r\n" : history);
    }

    // Alt+P hides the pane and gives the designed window back, and shows it
    // again; the state at the close is what the next run starts with.
    void previewPane_data() {
        // clang-format off
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("no file, hidden") << QByteArray() << 1 << false;
        QTest::newRow("no file, hidden and shown") << QByteArray() << 2 << true;
        QTest::newRow("hidden, shown") << kBom + "hidden\r\n" << 1 << true;
        // clang-format on
    }

    void previewPane() {
        QFETCH(QByteArray, state);
        QFETCH(int, presses);
        QFETCH(bool, shownAfter);
        const QSize designed(kFormClientWidth, kFormClientHeight);
        const QSize wide(kFormClientWidth + kPreviewPaneWidth, kFormClientHeight + kOptionsHeight);
        Run r({}, {}, state);
        bool shown = state.isNull();
        QCOMPARE(r.Pane()->isVisible(), shown);
        QCOMPARE(r.view.size(), shown ? wide : designed);
        r.TypeText("Edit3", QStringLiteral("C1"));
        for (int i = 0; i < presses; ++i) {
            r.Key(DialogControl("Button3").accelerator, Qt::AltModifier);
            shown = !shown;
            QTRY_COMPARE(r.Pane()->isVisible(), shown);
            QCOMPARE(r.view.size(), shown ? wide : designed);
            QCOMPARE(r.view.minimumSize(), r.view.maximumSize());
            QCOMPARE(r.FocusControl(), QStringLiteral("Edit3"));  // the text's focus stays
        }
        if (shown) {  // brought up to date with what was typed while hidden
            QVERIFY(r.Pane()->Picture().reasons.empty());
        }
        r.Key(Qt::Key_Escape);
        QVERIFY(!r.view.isVisible());
        QVERIFY(ReadAll(r.state).startsWith(kBom + (shownAfter ? "pane=shown\r\n" : "pane=hidden\r\n")));
        QCOMPARE(ReadAll(r.paneState), state);  // 1.0.0's file: read, never written
        QVERIFY(!r.Confirmed());
    }

    // The pane draws the leader where the model puts it: along the leader
    // line from P1 to P2 the picture is drawn over, while the white area's
    // corners stay empty; a refusal's reason fills the line below.
    void previewPixels_data() {
        // clang-format off
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("reason");
        const auto dat = [](const char* mark, const char* direction, const char* text) {
            return kBom + "50\r\n50\r\n" + mark + "\r\n1\r\n0\r\n" + direction + "\r\n0.5\r\n" + text +
                "\r\n";
        };
        QTest::newRow("right") << dat("0", "0", "C1") << false;
        QTest::newRow("left, filled mark") << dat("6", "1", "4-\xCF\x86" "6\xE3\x82\xAD\xE3\x83\xAA") << false;
        QTest::newRow("no text") << dat("0", "0", "") << true;
        // clang-format on
    }

    void previewPixels() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, reason);
        Run r(settings);
        TQtPreviewPane* pane = r.Pane();
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->Picture().reasons.empty(), !reason);
        const QImage img = PaneImage(r);
        const TPreviewLayout lay = LayOutPreview(pane->Picture(), pane->width(), pane->height());
        const leadernote::scene::Fit& fit = lay.fit;
        const leadernote::scene::Pt p1 = fit.ToPixel({100, 50}), p2 = fit.ToPixel({130, 70});
        QVERIFY(QRectF(pane->rect()).contains(QPointF(p1.x, p1.y)));
        QVERIFY(QRectF(pane->rect()).contains(QPointF(p2.x, p2.y)));
        for (int i = 2; i <= 8; ++i) {
            const double t = i / 10.0;
            QVERIFY2(Drawn(img, p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)),
                     qPrintable(QString::number(t)));
        }
        const TPaneRect& area = lay.picture;
        QCOMPARE(img.pixel(area.left + 3, area.top + 3), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(area.left + area.width - 4, area.top + 3), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(0, 0), kMoneyGreenRgb);
        const TPaneRect& line = lay.reasonArea;
        int reasonPixels = 0;
        for (int y = line.top; y < line.top + line.height; ++y)
            for (int x = line.left; x < line.left + line.width; ++x)
                reasonPixels += img.pixel(x, y) != kMoneyGreenRgb;
        QCOMPARE(reasonPixels > 20, reason);
    }

    // Where the mark or the text is drawn too small to read, the pane shows a
    // detail of that end: the mark there at least 16 pixels, the ring of P1
    // outside it, the text at least 11 pixels high and the distance between
    // it and the shoulder line a white gap, none for a distance of 0.
    void previewDetails_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("direction");
        for (const char* leader : {kLeader36, kLeader150})
            for (const double scale : {0.5, 1.0, 3.0})
                for (const int direction : {0, 1})
                    QTest::addRow("%s mm, scale %g, %s", leader == kLeader36 ? "36" : "150", scale,
                                  direction ? "left" : "right")
                        << StyleHost(leader) << scale << direction;
    }

    void previewDetails() {
        QFETCH(QByteArray, host);
        QFETCH(double, scale);
        QFETCH(int, direction);
        Run r;
        TQtPreviewPane* pane = r.Pane();
        std::vector<int> gaps;  // for 0.5 and 0
        for (const double distance : {0.5, 0.0}) {
            const TPreview p = PreviewOf(host, {5, scale, 0, direction, distance, u"H1"});  // ■
            pane->SetPreview(p);
            const QImage img = PaneImage(r);
            const TPreviewLayout lay = LayOutPreview(p, pane->width(), pane->height());
            const leadernote::scene::MarkGlyph* mark = nullptr;
            const leadernote::scene::TextRun* text = nullptr;
            for (const leadernote::scene::Primitive& q : p.scene.layers.back().items) {
                if (!mark) mark = std::get_if<leadernote::scene::MarkGlyph>(&q.shape);
                if (!text) text = std::get_if<leadernote::scene::TextRun>(&q.shape);
            }
            QVERIFY(mark && text);
            const bool markDetail = lay.fit.k * mark->size < 16, textDetail = lay.fit.k * text->height < 11;
            QCOMPARE(static_cast<int>(lay.details.size()), int{markDetail} + int{textDetail});
            for (const TPreviewDetail& d : lay.details) {
                QVERIFY(d.factor >= 2);
                QCOMPARE(d.label, u"\u00D7" + FromQString(QString::number(d.factor)));
                // Framed on the window's colour, the factor above it.
                QVERIFY(Ink(img.pixel(d.area.left, d.area.top + d.area.height / 2)));
                int factorInk = 0;
                for (int y = d.area.top - 14; y < d.area.top; ++y)
                    for (int x = d.area.left; x < d.area.left + 20; ++x)
                        factorInk += img.pixel(x, y) != kMoneyGreenRgb;
                QVERIFY(factorInk > 10);
                if (d.end == TPreviewDetail::End::Mark) {
                    const double size = d.fit.k * mark->size;
                    QVERIFY(size >= 16);
                    const leadernote::scene::Pt at = d.fit.ToPixel(mark->at);
                    QVERIFY(Ink(img.pixel(qRound(at.x), qRound(at.y))));  // the filled square
                    // The ring of P1 runs outside the square, below it (away from the leader line).
                    int red = 0, redInside = 0;
                    for (int y = qRound(at.y); y < qRound(at.y + size); ++y) {
                        red += Red(img.pixel(qRound(at.x), y));
                        redInside += Red(img.pixel(qRound(at.x), y)) && y < at.y + size * 0.45;
                    }
                    QVERIFY(red > 0);
                    QCOMPARE(redInside, 0);
                } else {
                    QVERIFY(d.fit.k * text->height >= 11);
                    gaps.push_back(GapAboveLine(img, d, *text));
                    QVERIFY2(gaps.back() >= 0, "no shoulder line or no text over it");
                }
            }
        }
        // The distance of 0.5 mm shows as white rows between the line and the
        // text; a distance of 0 as none, or one.
        if (gaps.size() == 2)
            QVERIFY2(gaps[0] >= 3 && gaps[1] <= 1,
                     qPrintable(QStringLiteral("%1 %2").arg(gaps[0]).arg(gaps[1])));
    }

    // A note of three lines, framed or not, on its shoulder, split or every
    // line underlined: each line is drawn within its box, and every line of
    // the answer and the frame's outline where the scene puts them.
    void previewNoteBlockAndFrame_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("shoulder");
        for (const int frame : {0, 1, 2})
            for (const int shoulder : {0, 1, 2})
                QTest::addRow("frame %d, shoulder %d", frame, shoulder) << frame << shoulder;
    }

    void previewNoteBlockAndFrame() {
        namespace sc = leadernote::scene;
        QFETCH(int, frame);
        QFETCH(int, shoulder);
        Run r;
        TQtPreviewPane* pane = r.Pane();
        TLeaderValues v{1, 1.0, 0, 0, 0.5, u"外壁 ALC t=100\nNo.2 line\nthird"};
        v.shoulder = static_cast<TShoulder>(shoulder);
        v.frame = static_cast<TFrame>(frame);
        const TPreview p = PreviewOf(StyleHost(kLeader150), v);
        pane->SetPreview(p);
        const QImage img = PaneImage(r);
        const sc::Fit& fit = LayOutPreview(p, pane->width(), pane->height()).fit;
        int texts = 0, circles = 0;
        for (const sc::Primitive& q : p.scene.layers.back().items) {
            if (const auto* s = std::get_if<sc::Segment>(&q.shape)) {
                const sc::Pt m = fit.ToPixel({(s->a.x + s->b.x) / 2, (s->a.y + s->b.y) / 2});
                QVERIFY2(Drawn(img, m.x, m.y), "a line of the answer");
            } else if (const auto* e = std::get_if<sc::EllipseArc>(&q.shape)) {
                for (int deg = 0; deg < 360; deg += 45) {
                    const sc::Pt m = fit.ToPixel(
                        sc::EllipsePoint(e->centre.x, e->centre.y, e->r, e->he, e->ka, e->from + deg));
                    QVERIFY2(Drawn(img, m.x, m.y), qPrintable(QStringLiteral("the circle at %1").arg(deg)));
                }
                ++circles;
            } else if (const auto* t = std::get_if<sc::TextRun>(&q.shape)) {
                const sc::Pt a = fit.ToPixel(t->FramePoint(0, 0)), b = fit.ToPixel(t->FramePoint(t->w, t->h));
                int drawn = 0;
                for (int y = qRound(std::min(a.y, b.y)); y <= qRound(std::max(a.y, b.y)); ++y)
                    for (int x = qRound(std::min(a.x, b.x)); x <= qRound(std::max(a.x, b.x)); ++x)
                        drawn += img.pixel(x, y) != qRgb(255, 255, 255);
                QVERIFY2(drawn > 3, "a line of the note");
                ++texts;
            }
        }
        QCOMPARE(texts, 3);
        QCOMPARE(circles, frame == 2 ? 1 : 0);
    }

    // The eleven marks at the scales 0.5, 1 and 3 on a short and a long
    // leader: each one's picture (its detail, or the picture where it needs
    // none) differs from every other's but for the first and the last item,
    // which are the same character. With LEADERNOTE_ARTIFACTS set, the
    // pictures are kept there as preview-<leader>-<scale>-<item>.png.
    void previewMarksToldApart() {
        Run r;
        TQtPreviewPane* pane = r.Pane();
        const QString keep = qEnvironmentVariable("LEADERNOTE_ARTIFACTS");
        for (const char* leader : {kLeader36, kLeader150})
            for (const double scale : {0.5, 1.0, 3.0}) {
                std::vector<QByteArray> marks;
                for (int item = 0; item < 11; ++item) {
                    const TPreview p =
                        PreviewOf(StyleHost(leader), {item + 1, scale, 0, 0, 0.5, u"4-\u03C66\u30AD\u30EA"});
                    pane->SetPreview(p);
                    const QImage img = PaneImage(r);
                    if (!keep.isEmpty())
                        img.save(QStringLiteral("%1/preview-%2-%3-%4.png")
                                     .arg(keep, leader == kLeader36 ? "36" : "150", QString::number(scale))
                                     .arg(item, 2, 10, QLatin1Char('0')));
                    const TPreviewLayout lay = LayOutPreview(p, pane->width(), pane->height());
                    leadernote::scene::Fit fit = lay.fit;
                    for (const TPreviewDetail& d : lay.details)
                        if (d.end == TPreviewDetail::End::Mark) fit = d.fit;
                    const leadernote::scene::Pt at = fit.ToPixel({100, 50});
                    const double half = std::max(8.0, fit.k * 2 * scale * 0.71);
                    QVERIFY2(fit.k * 2 * scale >= 16, qPrintable(QStringLiteral("item %1").arg(item)));
                    marks.push_back(
                        InkOf(img, QRectF(at.x - half, at.y - half, 2 * half, 2 * half).toRect()));
                }
                for (int i = 0; i < 11; ++i)
                    for (int j = i + 1; j < 11; ++j) {
                        if (i == 0 && j == 10) continue;
                        int differ = 0;
                        for (qsizetype k = 0; k < std::min(marks[i].size(), marks[j].size()); ++k)
                            differ += marks[i][k] != marks[j][k];
                        QVERIFY2(differ >= 12,
                                 qPrintable(QStringLiteral("%1 mm, scale %2: items %3 and %4")
                                                .arg(leader == kLeader36 ? "36" : "150")
                                                .arg(scale)
                                                .arg(i)
                                                .arg(j)));
                    }
            }
    }

    // Each keystroke in the text and each choice redraws the pane.
    void previewFollowsChanges() {
        Run r;
        const auto answerText = [&] {
            for (const leadernote::scene::Primitive& p : r.Pane()->Picture().scene.layers.back().items)
                if (const auto* t = std::get_if<leadernote::scene::TextRun>(&p.shape))
                    return ToQString(t->text);
            return QString();
        };
        for (const QString& text : {QStringLiteral("R"), QStringLiteral("R5")}) {
            r.TypeText("Edit3", text);
            QCOMPARE(answerText(), text);
        }
        // To the left, the shoulder line and the text move from the right of P2
        // to its left, in a picture that stays where it was.
        const TPreview right = r.Pane()->Picture();
        r.W<QRadioButton>("RadioGroup2.1")->click();
        const TPreview& left = r.Pane()->Picture();
        QCOMPARE(left.box.x1, right.box.x1);
        QCOMPARE(left.box.y1, right.box.y1);
        QCOMPARE(left.box.x2, right.box.x2);
        QCOMPARE(left.box.y2, right.box.y2);
        QVERIFY(left.toLeft && !right.toLeft);
        r.TypeText("Edit1", QStringLiteral("0"));
        QCOMPARE(r.Pane()->Picture().reasons, std::vector{RefusalReason(TLeaderRefusal::Scale)});
    }

    // The pane keeps the host's part of its picture drawn while the framing
    // stays and draws it again when it changes: after each change, whether
    // it kept the framing (a key in the text) or not (a scale that moves the
    // box, a note of two lines), the picture is the one a pane draws whole,
    // pixel for pixel.
    void previewKeepsHostPart() {
        QByteArray host = kBom + "hp1 100 50\r\nhp2 130 70\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
        for (int i = 0; i <= 12; ++i) {
            const QByteArray a = QByteArray::number(90 + 4 * i), b = QByteArray::number(40 + 3 * i);
            host += a + " 40 " + a + " 80\r\n90 " + b + " 150 " + b + "\r\n";
        }
        host += "ci 115 60 7\r\ncn3\r\nch 95 75 1 0 \"grey\"\r\n";
        Run r({}, {}, {}, {}, {}, host);
        QVERIFY(r.Pane()->isVisible());
        const std::function<void()> changes[] = {
            [&] { r.TypeText("Edit3", QStringLiteral("R5")); },
            [&] { r.TypeText("Edit3", QStringLiteral("R6")); },
            [&] { r.W<QRadioButton>("RadioGroup2.1")->click(); },
            [&] { r.TypeText("Edit1", QStringLiteral("8")); },
            [&] { r.TypeText("Edit3", QStringLiteral("R7")); },
        };
        std::vector<uint64_t> stamps;
        std::vector<leadernote::scene::Box> boxes;
        for (const std::function<void()>& change : changes) {
            change();
            QVERIFY(r.Pane()->Picture().hostStamp != 0);
            stamps.push_back(r.Pane()->Picture().hostStamp);
            boxes.push_back(r.Pane()->Picture().box);
            QCOMPARE(PaneImage(r), WholeImage(r));
        }
        QCOMPARE(stamps[1], stamps[0]);  // a key kept the layer
        QCOMPARE(boxes[1].x2, boxes[0].x2);
        QVERIFY(boxes[3].x2 != boxes[2].x2 || boxes[3].y1 != boxes[2].y1);  // the larger mark moved the box
    }

    // A host of many entities near the leader is drawn over several
    // repaints, each with a slice of the host's part, the next one asked for
    // until all of it is there: the picture is then the one drawn whole.
    void previewHostPartInSlices() {
        QByteArray host = kBom + "hp1 100 50\r\nhp2 130 70\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
        for (int i = 0; i < 50000; ++i) {
            const QByteArray x = QByteArray::number(90 + (i % 250) * 0.2),
                             y = QByteArray::number(40 + (i / 250) * 0.2);
            host += x + " " + y + " " + x + " " + QByteArray::number(40.1 + (i / 250) * 0.2) + "\r\n";
        }
        Run r({}, {}, {}, {}, {}, host);
        TQtPreviewPane* pane = r.Pane();
        QVERIFY(pane->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(pane->HostPartDrawn(), 20000);
        // A larger mark moves the box: the host's part is drawn again, a slice first.
        r.TypeText("Edit1", QStringLiteral("8"));
        const uint64_t stamp = pane->Picture().hostStamp;
        const QImage first = PaneImage(r);
        QVERIFY(!pane->HostPartDrawn());
        QTRY_VERIFY_WITH_TIMEOUT(pane->HostPartDrawn(), 20000);
        QCOMPARE(pane->Picture().hostStamp, stamp);
        const QImage wholeImage = WholeImage(r);
        QVERIFY(first != wholeImage);
        QCOMPARE(PaneImage(r), wholeImage);
    }

    // A long text moves the box beyond the host's layer that the pane shows:
    // the new layer is made a part at each build, the pane asking for the
    // next after its repaint, the old layer shown meanwhile, until the
    // picture is the one drawn whole.
    void previewNewLayerOverBuilds() {
        QByteArray host = kBom + "hp1 100 50\r\nhp2 130 70\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
        for (int i = 0; i < 60000; ++i) {
            const QByteArray x = QByteArray::number(60 + (i % 300) * 0.5),
                             y = QByteArray::number(20 + (i / 300) * 0.4);
            host += x + " " + y + " " + x + " " + QByteArray::number(20.2 + (i / 300) * 0.4) + "\r\n";
        }
        Run r({}, {}, {}, {}, {}, host);
        TQtPreviewPane* pane = r.Pane();
        QTRY_VERIFY_WITH_TIMEOUT(pane->HostPartDrawn(), 20000);
        const uint64_t before = pane->Picture().hostStamp;
        r.TypeText("Edit3", QString(40, QLatin1Char('A')));
        QVERIFY(pane->Picture().hostPending);
        QCOMPARE(pane->Picture().hostStamp, before);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Picture().hostPending && pane->HostPartDrawn(), 20000);
        QVERIFY(pane->Picture().hostStamp != before);
        QCOMPARE(PaneImage(r), WholeImage(r));
    }

    // The window goes where the settings put it, and its position at close
    // is saved.
    void windowPosition() {
        Run r(kBom + "10\r\n20\r\n");
        QCOMPARE(QPoint(r.view.Left(), r.view.Top()), QPoint(10, 20));
        QCOMPARE(r.view.Width(), r.view.frameGeometry().width());
        QVERIFY(!r.view.Screens().empty());
        r.view.SetPosition(30, 40);
        r.view.close();
        QVERIFY(ReadAll(r.settings).startsWith(kBom + "30\r\n40\r\n"));
    }
};

int main(int argc, char** argv) {
    TForm1View::PrepareProcess();
    QApplication app(argc, argv);
    TForm1View::PrepareApplication(app);
    app.setQuitOnLastWindowClosed(false);
    DialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_qtest.moc"
