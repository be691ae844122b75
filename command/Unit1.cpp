// TForm1: the dialog's flow, the text-style list and the settings file.
#include "Unit1.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include <cmath>

#include "History.h"
#include "Leader.h"
#include "Phrases.h"
#include "Preview.h"
#include "WholeFile.h"
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include <leadernote/Trig.h>

std::size_t SingleLineLength(std::u16string_view s) {
    const std::size_t n = s.find_first_of(std::u16string_view(u"\r\n\0", 3));
    return n == std::u16string_view::npos ? s.size() : n;
}

namespace {

constexpr int32_t kMarkCount = static_cast<int32_t>(std::size(kMarkItems));
constexpr int32_t kDirectionCount = static_cast<int32_t>(std::size(kDirectionItems));
constexpr int32_t kDefaultLeft = 50;
constexpr int32_t kDefaultTop = 50;
// The pane state file's words; only the first line counts.
const std::u16string kPaneHidden = u"hidden";
const std::u16string kPaneShown = u"shown";
// 1.0.0's pane state file is read this far at most: its first line is a short word.
constexpr std::size_t kPaneFileRead = 256;
// The state file is read this far at most: a few short lines.
constexpr std::size_t kStateFileRead = 4096;

// The settings file is read this far at most (a large file costs no more):
// well beyond the eight lines the dialog writes, a byte-order mark and at
// most three bytes a unit (five numbers of at most eleven characters, the
// three edit texts at their length limits), each line with CR LF.
constexpr std::size_t kDatFileRead = 32 * 1024;
constexpr std::size_t kLongestNumber = 11;  // "-2147483648"
constexpr std::size_t kEditUnits = static_cast<std::size_t>(
    DialogControl("Edit1").maxLength + DialogControl("Edit2").maxLength + DialogControl("Edit3").maxLength);
static_assert(3 + 5 * (kLongestNumber + 2) + 3 * kEditUnits + 3 * 2 <= kDatFileRead / 4);

// The lines of the settings file; false when it cannot be read. Only its
// start is read: when the file goes on, a last line without its line end is
// cut and left out.
bool LoadDatLines(const std::u16string& path, std::vector<std::u16string>& lines) {
    std::string bytes;
    bool whole = false;
    if (!leadernote::platform::ReadFileStart(path, kDatFileRead, bytes, whole)) return false;
    leadernote::platform::TextEncoding enc{};
    const std::u16string text = leadernote::platform::DecodeText(bytes, enc);
    lines = leadernote::platform::SplitLines(text);
    const bool open = !text.empty() && text.back() != u'\r' && text.back() != u'\n';
    if (!whole && open) lines.pop_back();
    return true;
}

bool IsDelimiter(char16_t c) { return c == u'/' || c == u'\\'; }

// Folder of `path` with its trailing delimiter; empty when there is none.
std::u16string FolderOf(const std::u16string& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsDelimiter(path[i - 1])) return path.substr(0, i);
    return {};
}

// `path` with the extension of its last component replaced by `ext`.
std::u16string ChangeExt(const std::u16string& path, const std::u16string& ext) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char16_t c = path[i - 1];
        if (IsDelimiter(c)) break;
        if (c == u'.') return path.substr(0, i - 1) + ext;
    }
    return path + ext;
}

// A radio group's index kept within its items: below -1 none, past the end the last.
int32_t ClampRadio(int32_t v, int32_t count) {
    if (v < -1) return -1;
    if (v >= count) return count - 1;
    return v;
}

// " W3 H3 D0.5"
std::u16string StyleValues(double w, double h, double d) {
    return u" W" + FloatStr(w) + u" H" + FloatStr(h) + u" D" + FloatStr(d);
}

}  // namespace

std::u16string NoteFromBox(std::u16string_view box) {
    std::u16string note(box);
    std::replace(note.begin(), note.end(), kLineMark, u'\n');
    return note;
}

std::u16string BoxFromText(std::u16string_view text, bool paste) {
    text = text.substr(0, text.find(u'\0'));
    if (paste) text = text.substr(0, text.find_last_not_of(u"\r\n") + 1);  // npos + 1: nothing left
    std::u16string box;
    box.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            box += kLineMark;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            box += c;
        }
    }
    return box;
}

TPasteCut PasteCut(std::u16string_view pasted, int32_t room) {
    TPasteCut cut;
    cut.length = static_cast<int64_t>(BoxFromText(pasted, true).size()) > std::max<int64_t>(room, 0);
    return cut;
}

std::u16string PasteCutNote(TPasteCut cut) {
    const std::u16string limit = IntStr(DialogControl("Edit3").maxLength);
    if (cut.length) return u"貼り付けた文字のうち" + limit + u"文字を超えた分を省きました";
    return {};
}

int32_t DirectionOfP2(const TJGdata& jg) {
    if (jg.IPointN < 2) return -1;
    const TCadIndPoint p1 = LeaderPoint(jg, 1), p2 = LeaderPoint(jg, 2);
    double s = 0.0, c = 1.0;
    SinCosZ(jg.Jikukaku / 180.0 * kPi, s, c);
    const double along = (p2.x - p1.x) * c + (p2.y - p1.y) * s;
    // Across the axis within what the points' digits tell apart: no side.
    const double size = std::max({std::abs(p1.x), std::abs(p1.y), std::abs(p2.x), std::abs(p2.y)});
    if (!std::isfinite(along) || std::abs(along) <= size * 1e-12) return -1;
    return along > 0.0 ? 0 : 1;
}

namespace {

// The state file's keys.
constexpr std::u16string_view kKeyPane = u"pane", kKeyPitch = u"linePitch", kKeyShoulder = u"shoulder",
                              kKeyFrame = u"frame", kKeyGap = u"frameGap", kKeySide = u"p2Side",
                              kKeyDecimals = u"coordDecimals";

// An option's edit text as kept: one line, no longer than its edit takes.
std::u16string OptionText(std::u16string_view s, const char* edit) {
    s = s.substr(0, SingleLineLength(s));
    return std::u16string(s.substr(0, static_cast<std::size_t>(DialogControl(edit).maxLength)));
}

}  // namespace

std::vector<std::u16string> OptionLines(const TNoteOptions& o) {
    const auto line = [](std::u16string_view key, const std::u16string& value) {
        return std::u16string(key) + u"=" + value;
    };
    return {line(kKeyPane, o.paneShown ? kPaneShown : kPaneHidden),
            line(kKeyPitch, OptionText(o.linePitch, "Edit4")),
            line(kKeyShoulder, IntStr(o.shoulder)),
            line(kKeyFrame, IntStr(o.frame)),
            line(kKeyGap, OptionText(o.frameGap, "Edit5")),
            line(kKeySide, o.p2Side ? u"1" : u"0"),
            line(kKeyDecimals, OptionText(o.coordDecimals, "Edit6"))};
}

TNoteOptions ParseOptionLines(const std::vector<std::u16string>& lines) {
    TNoteOptions o;
    const auto index = [](const std::u16string& v, int32_t count, int32_t& to) {
        const std::u16string t = StripSpaces(v);
        const int32_t i = StrToIntZ(t);
        if (t == IntStr(i) && i >= 0 && i < count) to = i;
    };
    for (const std::u16string& line : lines) {
        const std::size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) continue;
        const std::u16string key = StripSpaces(line.substr(0, eq)), value = line.substr(eq + 1);
        if (key == kKeyPane) o.paneShown = StripSpaces(value) != kPaneHidden;
        else if (key == kKeyPitch) o.linePitch = OptionText(value, "Edit4");
        else if (key == kKeyShoulder)
            index(value, static_cast<int32_t>(std::size(kShoulderItems)), o.shoulder);
        else if (key == kKeyFrame) index(value, static_cast<int32_t>(std::size(kFrameItems)), o.frame);
        else if (key == kKeyGap) o.frameGap = OptionText(value, "Edit5");
        else if (key == kKeySide) o.p2Side = StripSpaces(value) == u"1";
        else if (key == kKeyDecimals) o.coordDecimals = OptionText(value, "Edit6");
    }
    return o;
}

std::pair<int32_t, int32_t> PlaceOnScreen(int32_t left, int32_t top, int32_t width, int32_t height,
                                          const std::vector<TScreenRect>& screens) {
    const int64_t l = left, t = top;
    const int64_t w = std::max<int64_t>(width, 1), h = std::max<int64_t>(height, 1);
    const int64_t r = l + w, b = t + h;
    // The screen with the largest part of the window; where none has a part,
    // the nearest.
    const TScreenRect* best = nullptr;
    double bestArea = 0.0, bestDist = std::numeric_limits<double>::infinity();
    for (const TScreenRect& s : screens) {
        if (s.right <= s.left || s.bottom <= s.top) continue;
        const int64_t ow = std::min<int64_t>(r, s.right) - std::max<int64_t>(l, s.left);
        const int64_t oh = std::min<int64_t>(b, s.bottom) - std::max<int64_t>(t, s.top);
        if (ow > 0 && oh > 0) {
            const double area = static_cast<double>(ow) * static_cast<double>(oh);
            if (area > bestArea) {
                bestArea = area;
                best = &s;
            }
            continue;
        }
        if (bestArea > 0.0) continue;
        const int64_t dx = std::max<int64_t>({0, int64_t{s.left} - r, l - s.right});
        const int64_t dy = std::max<int64_t>({0, int64_t{s.top} - b, t - s.bottom});
        const double dist = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        if (dist < bestDist) {
            bestDist = dist;
            best = &s;
        }
    }
    if (!best) return {left, top};
    // Wholly on it; where it does not fit, its top left corner (the title bar
    // with the system menu) at the screen's.
    const TScreenRect& s = *best;
    const int64_t nl = std::clamp<int64_t>(l, s.left, std::max<int64_t>(s.left, int64_t{s.right} - w));
    const int64_t nt = std::clamp<int64_t>(t, s.top, std::max<int64_t>(s.top, int64_t{s.bottom} - h));
    return {static_cast<int32_t>(nl), static_cast<int32_t>(nt)};
}

TForm1::TForm1(TFormView& view, std::u16string exePath) : view_(view), exePath_(std::move(exePath)) {}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
    // When the executable's folder cannot be known (empty AppPath), bare file
    // names would land in whatever folder is current: the dialog then shows
    // its defaults and reads and writes no file.
    AppPath = FolderOf(exePath_);
    DatFile = AppPath.empty() ? std::u16string() : ChangeExt(exePath_, u".dat");
    HistFile = AppPath.empty() ? std::u16string() : ChangeExt(exePath_, u".history.txt");
    PaneFile = AppPath.empty() ? std::u16string() : ChangeExt(exePath_, u".preview.txt");
    StateFile = AppPath.empty() ? std::u16string() : ChangeExt(exePath_, u".state.txt");
    PhraseFile = AppPath.empty() ? std::u16string() : ChangeExt(exePath_, u".phrases.txt");
    // The pane first: the window's place on the screen is found for its shown size.
    OpenPaneFile();
    view_.Preview().SetVisible(PreviewShown);
    OpenDatFile();
    view_.RadioGroup3().SetItemIndex(options_.shoulder);
    view_.RadioGroup4().SetItemIndex(options_.frame);
    view_.CheckBox1().SetChecked(options_.p2Side);
    view_.Edit4().SetText(options_.linePitch);
    view_.Edit5().SetText(options_.frameGap);
    view_.Edit6().SetText(options_.coordDecimals);
    OpenHistFile();
    OpenPhraseFile();
    view_.LabelM().SetCaption(u"");
    OKflag = false;
    JG = std::make_unique<TJGdata>();
    exchangeFile_ = !AppPath.empty() && FileExistsZ(TJGdata::TempFilePath(exePath_));
    if (!AppPath.empty()) JG->OpenTempFile(TJGdata::TempFilePath(exePath_));
    JG->S_Init();
    previewHost_ = std::make_unique<TPreviewHost>(*JG);
    FillComboBox1();
    FillTextList();
    FollowP2Side();
    ready_ = true;
    ControlsChanged();
}

void TForm1::Button1Click() {
    // Refused: the focus goes to the box to correct.
    const TJGdata none;  // before the host's file is read (no dialog shows then)
    switch (CheckLeaderValues(JG ? *JG : none, DialogValues())) {
    case TLeaderRefusal::Scale: view_.Edit1().SetFocus(); return;
    case TLeaderRefusal::Distance: view_.Edit2().SetFocus(); return;
    case TLeaderRefusal::Text: view_.Edit3().SetFocus(); return;
    case TLeaderRefusal::Style: view_.ComboBox1().SetFocus(); return;
    case TLeaderRefusal::None: break;
    }
    cb1 = view_.ComboBox1().ItemIndex();
    OKflag = true;
    view_.Window().Close();
}

void TForm1::Button2Click() {
    OKflag = false;
    view_.Window().Close();
}

void TForm1::ComboBox1Select() {
    TComboBoxControl& cb = view_.ComboBox1();
    const int32_t i = cb.ItemIndex();
    cb.SetHint(i >= 0 && i < cb.Count() ? cb.Item(i) : std::u16string());
}

void TForm1::CheckBox1Click() {
    FollowP2Side();
    ControlsChanged();
}

void TForm1::FollowP2Side() {
    // The side of P2 chooses the direction that the group then shows.
    if (!view_.CheckBox1().Checked() || !JG) return;
    const int32_t side = DirectionOfP2(*JG);
    if (side >= 0) view_.RadioGroup2().SetItemIndex(side);
}

void TForm1::Button3Click() {
    PreviewShown = !PreviewShown;
    view_.Preview().SetVisible(PreviewShown);
    // Widened, the window may reach past the screen's edge.
    if (PreviewShown) PlaceWindow(view_.Window().Left(), view_.Window().Top());
    ControlsChanged();
}

void TForm1::ControlsChanged() {
    // Hidden, the pane is brought up to date when it is shown again.
    // (The host's side is made with JG and dropped with it.)
    if (!ready_ || !PreviewShown || !previewHost_) return;
    const TLeaderValues v = DialogValues();
    TPreview p = BuildPreview(*previewHost_, v, exchangeFile_);
    // What a paste left out is said until the text changes again; OK is not refused for it.
    if (!pasteNote_.empty() && v.text == pastedText_) p.reasons.push_back(pasteNote_);
    view_.Preview().SetPreview(std::move(p));
}

void TForm1::Edit3Pasted(TPasteCut cut) {
    pasteNote_ = PasteCutNote(cut);
    pastedText_ = view_.Edit3().Text();
    ControlsChanged();
}

void TForm1::FormClose() {
    // Views may report the close more than once; the work is done once.
    if (closed_) return;
    closed_ = true;
    ready_ = false;
    if (OKflag && JG && !AppPath.empty()) {
        WriteLeader();
        SaveHistFile();
    }
    previewHost_.reset();
    JG.reset();
    SaveDatFile();
    SavePaneFile();
}

TLeaderValues TForm1::DialogValues() {
    TLeaderValues v;
    v.markCode = view_.RadioGroup1().ItemIndex() + 1;
    v.markScale = StrToFloatZ(view_.Edit1().Text());
    v.styleIndex = view_.ComboBox1().ItemIndex();
    v.direction = view_.RadioGroup2().ItemIndex();
    v.distance = StrToFloatZ(view_.Edit2().Text());
    v.text = NoteFromBox(view_.Edit3().Text());
    v.linePitch = StrToFloatZ(view_.Edit4().Text());
    v.shoulder = static_cast<TShoulder>(std::clamp(view_.RadioGroup3().ItemIndex(), 0, 2));
    v.frame = static_cast<TFrame>(std::clamp(view_.RadioGroup4().ItemIndex(), 0, 2));
    // An empty gap is the default one; anything else as typed.
    const std::u16string gap = view_.Edit5().Text();
    v.frameGap = StripSpaces(gap).empty() ? 1.0 : StrToFloatZ(gap);
    v.coordDecimals = std::clamp(StrToIntZ(view_.Edit6().Text()), 0, 6);
    return v;
}

void TForm1::WriteLeader() { BuildLeader(*JG, DialogValues(), TJGdata::TempFilePath(exePath_)); }

void TForm1::FillComboBox1() {
    TComboBoxControl& cb = view_.ComboBox1();
    cb.Clear();
    const TCadTextStyle cur = JG->CurTextStyle();
    const std::u16string item0 = u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(" +
        (cur.cn == 0 ? u"Free:" : u"No" + IntStr(cur.cn) + u":") + StyleValues(cur.W, cur.H, cur.D) + u")";
    cb.Add(item0);
    cb.SetHint(item0);
    for (int32_t i = 1; i <= 10; ++i) {
        const TCadMojisyu& m = JG->Mojisyu[static_cast<std::size_t>(i)];
        cb.Add(u"No" + IntStr(i) + u":" + StyleValues(m.W, m.H, m.D));
    }
    cb.SetItemIndex(cb1 >= 0 && cb1 <= 10 ? cb1 : -1);
}

void TForm1::OpenDatFile() {
    int32_t left = kDefaultLeft, top = kDefaultTop;
    view_.RadioGroup1().SetItemIndex(0);
    view_.Edit1().SetText(u"1");
    cb1 = 0;
    view_.RadioGroup2().SetItemIndex(0);
    view_.Edit2().SetText(u"0.5");
    view_.Edit3().SetText(u"");

    std::vector<std::u16string> lines;
    bool loaded = false;
    try {
        loaded = FileExistsZ(DatFile) && LoadDatLines(DatFile, lines);
    } catch (...) { loaded = false; }
    if (loaded) {
        const std::size_t n = std::min<std::size_t>(lines.size(), 8);
        for (std::size_t k = 0; k < n; ++k) {
            const std::u16string& s = lines[k];
            switch (k) {
            case 0: left = StrToIntZ(s); break;
            case 1: top = StrToIntZ(s); break;
            case 2: view_.RadioGroup1().SetItemIndex(ClampRadio(StrToIntZ(s), kMarkCount)); break;
            case 3: view_.Edit1().SetText(s); break;
            case 4: cb1 = StrToIntZ(s); break;
            case 5: view_.RadioGroup2().SetItemIndex(ClampRadio(StrToIntZ(s), kDirectionCount)); break;
            case 6: view_.Edit2().SetText(s); break;
            case 7: view_.Edit3().SetText(s); break;
            default: break;
            }
        }
    }

    PlaceWindow(left, top);
}

void TForm1::PlaceWindow(int32_t left, int32_t top) {
    TFormWindow& win = view_.Window();
    const auto [l, t] = PlaceOnScreen(left, top, win.Width(), win.Height(), win.Screens());
    win.SetPosition(l, t);
}

void TForm1::SaveDatFile() {
    if (DatFile.empty()) return;  // never shown, or no folder to keep it in
    TFormWindow& win = view_.Window();
    // Whatever a view hands over, a text stays on its own line.
    const auto line = [](const TEditControl& e) {
        std::u16string s = e.Text();
        s.resize(SingleLineLength(s));
        return s;
    };
    const std::array<std::u16string, 8> lines = {
        IntStr(win.Left()),  IntStr(win.Top()),   IntStr(view_.RadioGroup1().ItemIndex()),
        line(view_.Edit1()), IntStr(cb1),         IntStr(view_.RadioGroup2().ItemIndex()),
        line(view_.Edit2()), line(view_.Edit3()),
    };
    // Whole or not at all; a file that cannot be written over would mislead
    // the next run, so it goes (the next run starts from the defaults), but
    // only the one this process read: never the settings another instance
    // saved meanwhile.
    try {
        leadernote::platform::SaveTextLines(DatFile, lines.data(), lines.size(),
                                            leadernote::platform::SaveEncoding::Utf8Bom,
                                            leadernote::platform::FailedSave::RemoveOld);
    } catch (...) {}
}

void TForm1::OpenHistFile() { historyRead_ = HistFile.empty() || LoadHistory(HistFile, history_); }

void TForm1::OpenPhraseFile() {
    phrases_.clear();
    phraseHeadings_.clear();
    if (PhraseFile.empty()) return;
    for (const TPhrase& p : LoadPhrases(PhraseFile)) {
        phrases_.push_back(p.text);
        phraseHeadings_.push_back(p.heading);
    }
}

void TForm1::FillTextList() {
    std::vector<std::u16string> items;
    // The texts the drafter selected in the drawing, as the box holds them,
    // each once, before the recent texts.
    if (JG)
        for (const TCadEntText& t : JG->EntText) {
            const std::u16string text = HistoryText(BoxFromText(t.st));
            if (!StripSpaces(text).empty() && std::find(items.begin(), items.end(), text) == items.end())
                items.push_back(text);
        }
    items.insert(items.end(), history_.begin(), history_.end());
    std::vector<bool> headings(items.size(), false);
    items.insert(items.end(), phrases_.begin(), phrases_.end());
    headings.insert(headings.end(), phraseHeadings_.begin(), phraseHeadings_.end());
    view_.Edit3().SetItems(items, headings);
}

void TForm1::SaveHistFile() {
    // A file that is there but could not be read keeps its texts.
    if (HistFile.empty() || !historyRead_) return;
    SaveHistory(HistFile, PushHistory(view_.Edit3().Text(), history_));
}

void TForm1::OpenPaneFile() {
    PreviewShown = true;
    options_ = {};
    // The state file; until it is there, 1.0.0's pane state.
    const bool state = !StateFile.empty() && FileExistsZ(StateFile);
    const std::u16string& file = state ? StateFile : PaneFile;
    if (file.empty() || !FileExistsZ(file)) return;
    try {
        std::string bytes;
        bool whole = false;
        if (!leadernote::platform::ReadFileStart(file, state ? kStateFileRead : kPaneFileRead, bytes, whole))
            return;
        leadernote::platform::TextEncoding enc{};
        const std::u16string text = leadernote::platform::DecodeText(bytes, enc);
        if (state) {
            options_ = ParseOptionLines(leadernote::platform::SplitLines(text));
        } else {
            options_.paneShown = StripSpaces(text.substr(0, text.find_first_of(u"\r\n"))) != kPaneHidden;
        }
    } catch (...) { options_ = {}; }
    PreviewShown = options_.paneShown;
}

void TForm1::SavePaneFile() {
    if (StateFile.empty()) return;
    // Before the show (no controls read yet) the options are as read.
    TNoteOptions o = options_;
    o.paneShown = PreviewShown;
    if (closed_ || ready_) {
        o.shoulder = std::max(view_.RadioGroup3().ItemIndex(), 0);
        o.frame = std::max(view_.RadioGroup4().ItemIndex(), 0);
        o.p2Side = view_.CheckBox1().Checked();
        o.linePitch = view_.Edit4().Text();
        o.frameGap = view_.Edit5().Text();
        o.coordDecimals = view_.Edit6().Text();
    }
    const std::vector<std::u16string> lines = OptionLines(o);
    SaveLinesWhole(StateFile, lines.data(), lines.size());
}
