// Unit1: the leader command's dialog logic (TForm1).
// The view calls the handlers; the logic talks to the controls only through
// TFormView (Controls.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>
#include "Controls.h"
#include "Leader.h"

struct TPreviewHost;

// Caption of the window and title of the application.
inline const std::u16string kAppTitle = u"Tavrin\uFF0D\u5F15\u51FA\u6CE8\u91C8\u6587\u5B57";

// The eleven end-mark items of RadioGroup1 (index 0..10, mark code index + 1):
// the mark characters that the drawing shows.
inline constexpr const auto& kMarkItems = leadernote::scene::kMarkGlyphs;
// The two direction items of RadioGroup2: to the right, to the left.
inline constexpr const char16_t* kDirectionItems[2] = {u"\u53F3\u51FA\u3057", u"\u5DE6\u51FA\u3057"};
// The shoulder's attachment items of RadioGroup3, in TShoulder's order.
inline constexpr const char16_t* kShoulderItems[3] = {u"最下行の下", u"上下振り分け", u"各行に下線"};
// The frame items of RadioGroup4, in TFrame's order.
inline constexpr const char16_t* kFrameItems[3] = {u"なし", u"四角", u"丸"};

// ---- a note of several lines in the single-line annotation text box ----

// The box shows a line break of the note as this mark (the pilcrow, which
// code page 932 also has), Ctrl+Enter types it, a paste turns line breaks
// into it; the recent texts' and the stock phrases' files write a note of
// several lines on one line with it. It is never a character of the note.
inline constexpr char16_t kLineMark = u'\u00B6';
// A note holds this many lines of this many UTF-16 units at most (the
// preview says what OK cuts beyond).
inline constexpr int32_t kNoteLineCount = 10;
inline constexpr int32_t kNoteLineLength = 255;
// The box's length limit: ten full lines and the marks between them.
inline constexpr int32_t kNoteBoxLength = kNoteLineCount * kNoteLineLength + kNoteLineCount - 1;

// The note of the box's text: each mark a u'\n'.
std::u16string NoteFromBox(std::u16string_view box);
// The box's text of a note or of pasted text: each line break (CR LF, CR or
// LF) a mark; a NUL ends the text. `paste`: line breaks at the end (a copied
// cell or line ends in one) are left out.
std::u16string BoxFromText(std::u16string_view text, bool paste = false);

// ---- the dialog as designed: one description for both views and their tests ----

// Client area of the window, in pixels (designed at 96 pixels per inch).
inline constexpr int32_t kFormClientWidth = 312;
inline constexpr int32_t kFormClientHeight = 296;
// The preview pane, to the right of the designed controls: shown, the client
// area is this much wider.
inline constexpr int32_t kPreviewPaneWidth = 280;
// The note's options below the designed window and the pane, shown with the
// pane: shown, the client area is also this much higher.
inline constexpr int32_t kOptionsHeight = 84;
// The form's colour (clMoneyGreen), RGB r + 256 g + 65536 b.
inline constexpr int32_t kFormColour = 0xC0DCC0;
// The font of every control: Tahoma at this many pixels, whatever the screen's density.
inline constexpr const char16_t* kDialogFontFace = u"Tahoma";
inline constexpr int32_t kDialogFontPx = 13;

// TextCombo: a single-line edit with a drop-down list of texts to choose from
// (an editable combo box); ComboBox: a drop-down list without typing; Pane: the
// preview's picture.
enum class TControlKind { Panel, PushButton, RadioGroup, Edit, TextCombo, ComboBox, Label, Pane, CheckBox };

struct TControlDesc {
    const char* name;  // designer name; the views' object name
    TControlKind kind;
    const char* parent;                // "Form1", "Panel1" or "Panel2"
    const char16_t* caption;           // caption, group title or design text; "&" before the accelerator
    int32_t left, top, width, height;  // pixels, relative to the parent; width 0: as wide as the caption
    int32_t tab;                       // position in the dialog's tab order; -1: none
    char16_t accelerator;              // Alt+this letter reaches the control; 0: none
    int32_t maxLength;                 // edits and text combos: characters typed at most; else 0
    bool inputMethodOff;               // no input method editor in this control
    const char16_t* const* items;      // radio groups: the items, filled column by column
    int32_t itemCount;
    int32_t columns;
};

// Every control, parents before children and the tab stops in tab order.
// clang-format off
inline constexpr TControlDesc kDialogControls[] = {
    // name, kind, parent, caption, left, top, width, height, tab, accelerator, max length,
    // input method off, items, item count, columns
    {"Panel1", TControlKind::Panel, "Form1", nullptr, 0, 0, kFormClientWidth, 255, -1, 0, 0, false, nullptr, 0, 0},
    {"Panel2", TControlKind::Panel, "Form1", nullptr, 0, 255, kFormClientWidth, 41, -1, 0, 0, false, nullptr, 0, 0},
    {"RadioGroup1", TControlKind::RadioGroup, "Panel1", u"引出端点(&T)", 8, 8, 113, 177, 0, u'T', 0, false,
     kMarkItems, static_cast<int32_t>(std::size(kMarkItems)), 2},
    {"Edit1", TControlKind::Edit, "Panel1", u"1", 208, 9, 49, 24, 1, 0, 16, true, nullptr, 0, 0},
    {"ComboBox1", TControlKind::ComboBox, "Panel1", nullptr, 136, 56, 169, 24, 2, 0, 0, true, nullptr, 0, 0},
    {"RadioGroup2", TControlKind::RadioGroup, "Panel1", u"作図方向(&D)", 136, 88, 169, 41, 3, u'D', 0, false,
     kDirectionItems, static_cast<int32_t>(std::size(kDirectionItems)), 2},
    {"Edit2", TControlKind::Edit, "Panel1", u"0.5", 176, 166, 65, 24, 4, 0, 16, true, nullptr, 0, 0},
    // The annotation text; its list holds the recent texts.
    {"Edit3", TControlKind::TextCombo, "Panel1", u"", 8, 208, 297, 24, 5, 0, kNoteBoxLength, false, nullptr, 0, 0},
    {"Button1", TControlKind::PushButton, "Panel2", u"ＯＫ (&Y)", 4, 4, 85, 35, 6, u'Y', 0, false, nullptr, 0, 0},
    {"Button2", TControlKind::PushButton, "Panel2", u"キャンセル (&N)", 100, 4, 130, 35, 7, u'N', 0, false,
     nullptr, 0, 0},
    // Shows and hides the preview. Its caption takes two lines: on one it is
    // wider than the room that OK and Cancel leave.
    {"Button3", TControlKind::PushButton, "Panel2", u"プレビュー\n(&P)", 234, 4, 74, 35, 8, u'P', 0, false,
     nullptr, 0, 0},
    {"Label1", TControlKind::Label, "Panel1", u"端点倍率", 136, 12, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label2", TControlKind::Label, "Panel1", u"文字種", 136, 40, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label3", TControlKind::Label, "Panel1", u"文字と水平線との距離", 136, 144, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label4", TControlKind::Label, "Panel1", u"図寸mm", 248, 170, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label5", TControlKind::Label, "Panel1", u"注釈文字内容", 8, 192, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    // The message strip along the bottom of Panel1, inside its one-pixel bevel.
    {"LabelM", TControlKind::Label, "Panel1", u"LabelM", 1, 238, 310, 16, -1, 0, 0, false, nullptr, 0, 0},
    // The preview pane, beside the designed window and as high as it.
    {"Preview", TControlKind::Pane, "Form1", nullptr, kFormClientWidth, 0, kPreviewPaneWidth, kFormClientHeight,
     -1, 0, 0, false, nullptr, 0, 0},
    // The note's options, below the designed window and the pane, in the tab
    // order after the designed controls. A label with an accelerator names
    // the edit that follows it.
    {"Panel3", TControlKind::Panel, "Form1", nullptr, 0, kFormClientHeight, kFormClientWidth + kPreviewPaneWidth,
     kOptionsHeight, -1, 0, 0, false, nullptr, 0, 0},
    {"RadioGroup3", TControlKind::RadioGroup, "Panel3", u"肩の位置(&K)", 8, 4, 340, 41, 9, u'K', 0, false,
     kShoulderItems, static_cast<int32_t>(std::size(kShoulderItems)), 3},
    {"RadioGroup4", TControlKind::RadioGroup, "Panel3", u"文字囲み(&W)", 356, 4, 228, 41, 10, u'W', 0, false,
     kFrameItems, static_cast<int32_t>(std::size(kFrameItems)), 3},
    {"CheckBox1", TControlKind::CheckBox, "Panel3", u"P2の側に出す(&S)", 440, 54, 144, 20, 11, u'S', 0, false,
     nullptr, 0, 0},
    {"Label6", TControlKind::Label, "Panel3", u"行間(&G)", 8, 56, 0, 0, -1, u'G', 0, false, nullptr, 0, 0},
    {"Edit4", TControlKind::Edit, "Panel3", u"", 58, 52, 41, 24, 12, 0, 16, true, nullptr, 0, 0},
    {"Label7", TControlKind::Label, "Panel3", u"mm", 103, 56, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label8", TControlKind::Label, "Panel3", u"囲みの間隔(&A)", 134, 56, 0, 0, -1, u'A', 0, false, nullptr, 0, 0},
    {"Edit5", TControlKind::Edit, "Panel3", u"1", 224, 52, 41, 24, 13, 0, 16, true, nullptr, 0, 0},
    {"Label9", TControlKind::Label, "Panel3", u"mm", 269, 56, 0, 0, -1, 0, 0, false, nullptr, 0, 0},
    {"Label10", TControlKind::Label, "Panel3", u"座標の小数桁(&R)", 300, 56, 0, 0, -1, u'R', 0, false, nullptr, 0, 0},
    {"Edit6", TControlKind::Edit, "Panel3", u"0", 404, 52, 30, 24, 14, 0, 1, true, nullptr, 0, 0},
};
// clang-format on

// The row of the control named `name`; the views ask only for names in the table.
constexpr const TControlDesc& DialogControl(std::string_view name) {
    for (const TControlDesc& c : kDialogControls)
        if (name == c.name) return c;
    throw std::invalid_argument("no such control");  // in a constant expression: a compile error
}

// A radio button's place in its group, pixels from the group's top left corner.
struct TItemRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// Item i of a radio group of width × height pixels with `count` items in
// `columns` columns, below a caption captionHeight pixels high: the items
// fill the columns one after the other, top to bottom, in columns of equal
// width; the rows share the height below the caption, the remainder split
// above and below them.
constexpr TItemRect RadioItemRect(int32_t width, int32_t height, int32_t count, int32_t columns,
                                  int32_t captionHeight, int32_t i) {
    columns = columns > 1 ? columns : 1;
    const int32_t perColumn = count > columns ? (count + columns - 1) / columns : 1;
    const int32_t itemWidth = (width - 10) / columns;
    const int32_t rows = height - captionHeight - 5;
    const int32_t itemHeight = rows / perColumn;
    const int32_t top = captionHeight + 1 + (rows % perColumn) / 2;
    return {8 + (i / perColumn) * itemWidth, top + (i % perColumn) * itemHeight, itemWidth, itemHeight};
}

// Length of the first line of a value typed into a single-line edit: up to
// its first CR, LF or NUL. Each of them would end a line of the settings file
// (NUL the whole file), so neither the edits nor the settings file keep more.
std::size_t SingleLineLength(std::u16string_view s);

// Where a window of width × height pixels (frame included) that lies at
// (left, top) is to be: wholly on the screen that holds the largest part of
// it (where none does, the nearest), moved as little as that takes; on a
// screen too small for it, with its top left corner, and so its title bar,
// at the screen's. As it is when no screens are known.
std::pair<int32_t, int32_t> PlaceOnScreen(int32_t left, int32_t top, int32_t width, int32_t height,
                                          const std::vector<TScreenRect>& screens);

// What the annotation text box left out of a paste: what of the pasted text,
// as the box holds it (BoxFromText), found no room under its length limit.
struct TPasteCut {
    bool length = false;
};
// The cut of a paste of `pasted` into the box when it had room for `room`
// more characters (its limit less the characters kept around the selection).
TPasteCut PasteCut(std::u16string_view pasted, int32_t room);

// The direction (RadioGroup2's index: 0 to the right, 1 to the left) on
// whose side of P1 P2 lies along the drawing's axis; -1 when P2 lies across
// the axis from P1 (or the context holds no points).
int32_t DirectionOfP2(const TJGdata& jg);

// The note's options and the pane's state as their state file keeps them:
// the edits' texts as typed, the groups' indexes.
struct TNoteOptions {
    bool paneShown = true;
    std::u16string linePitch;  // empty: the style's height and a half
    int32_t shoulder = 0;
    int32_t frame = 0;
    std::u16string frameGap = u"1";
    bool p2Side = false;
    std::u16string coordDecimals = u"0";
};
// The state file's lines ("key=value", unknown keys and bad values passed
// over), and the options they give.
std::vector<std::u16string> OptionLines(const TNoteOptions& o);
TNoteOptions ParseOptionLines(const std::vector<std::u16string>& lines);
// The reason line's note on a cut paste; empty when nothing was left out.
std::u16string PasteCutNote(TPasteCut cut);

class TForm1 {
public:
    // exePath: full path of the running executable (the platform layer in
    // main, a file name inside a temporary folder in tests).
    TForm1(TFormView& view, std::u16string exePath);
    ~TForm1();

    std::u16string AppPath;    // folder of the executable, with trailing delimiter; empty: unknown
    std::u16string DatFile;    // executable path with the extension ".dat"; empty: none
    std::u16string HistFile;   // executable path with the extension ".history.txt"; empty: none
    std::u16string PaneFile;   // executable path with the extension ".preview.txt" (1.0.0's); empty: none
    std::u16string StateFile;  // executable path with the extension ".state.txt"; empty: none
    std::u16string PhraseFile;  // executable path with the extension ".phrases.txt"; empty: none
    bool PreviewShown = true;  // the preview pane is shown
    bool OKflag = false;
    int32_t cb1 = 0;
    std::unique_ptr<TJGdata> JG;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void ComboBox1Select();
    // CheckBox1 has been switched: on, the direction follows P2's side.
    void CheckBox1Click();
    // Shows or hides the preview pane.
    void Button3Click();
    // A control's value has changed (a key typed, an item chosen): the
    // preview shows what OK would write now.
    void ControlsChanged();
    // A paste into Edit3 has been applied, leaving out what `cut` says: the
    // preview's reason line says so while Edit3 holds what the paste left.
    void Edit3Pasted(TPasteCut cut);
    void FormClose();

    void OpenDatFile();
    void SaveDatFile();
    // The recent texts into Edit3's list; after OK the confirmed one first.
    void OpenHistFile();
    void SaveHistFile();
    // The pane's state and the note's options: the state file, or where
    // there is none yet the pane's state of 1.0.0's file (a line "hidden"
    // or "shown"; anything else or no file shows it). Written at every close,
    // whole or not at all.
    void OpenPaneFile();
    void SavePaneFile();
    // The stock phrases of the drafter's own file (never written).
    void OpenPhraseFile();

    // The leader's values as the controls hold them now: what OK checks and
    // writes, and what the preview draws.
    TLeaderValues DialogValues();

private:
    TFormView& view_;
    std::u16string exePath_;
    bool ready_ = false;  // shown and not yet closed: the preview follows the controls
    bool closed_ = false;
    bool exchangeFile_ = false;            // the host's exchange file was there at the show
    std::vector<std::u16string> history_;  // as loaded, most recent first
    bool historyRead_ = true;              // false: a file is there that could not be read
    std::u16string pasteNote_;             // what the last paste into Edit3 left out
    std::u16string pastedText_;            // Edit3's text right after that paste
    TNoteOptions options_;                 // as read, until the controls hold them
    std::vector<std::u16string> phrases_;  // the stock phrases' list items, headings among them
    std::vector<bool> phraseHeadings_;     // which of them are headings
    // JG's side of the preview, made once it has been read.
    std::unique_ptr<TPreviewHost> previewHost_;
    void FillComboBox1();
    // Edit3's list: the host's texts, the recent texts, the stock phrases.
    void FillTextList();
    // With CheckBox1 on, RadioGroup2 shows the side of P1 on which P2 lies.
    void FollowP2Side();
    void WriteLeader();
    // Puts the window where PlaceOnScreen() places it from (left, top), at its current size.
    void PlaceWindow(int32_t left, int32_t top);
};
