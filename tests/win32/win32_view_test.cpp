// The Win32 view: window, layout, control behaviour, keyboard and closing,
// checked through the Win32 API on a shown dialog driven by the real TForm1.
#include "Win32View.h"  // windows.h first

#include <commctrl.h>
#include <gtest/gtest.h>
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <leadernote/Platform.h>
#include "Preview.h"
#include "Unit1.h"

using win32view::TWin32View;

namespace {

std::wstring Ws(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring Text(HWND h) {
    wchar_t buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
}

std::wstring ClassOf(HWND h) {
    wchar_t buf[64] = {};
    GetClassNameW(h, buf, 64);
    return buf;
}

// Rectangle relative to the dialog's client area: left, top, width, height.
struct Box {
    int x, y, w, h;
};
Box BoxOf(HWND h) {
    RECT rc;
    GetWindowRect(h, &rc);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&rc), 2);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

LONG_PTR Style(HWND h) { return GetWindowLongPtrW(h, GWL_STYLE); }

bool FileThere(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A host file with the indicated points P1 (100, 50) and P2 (130, 70).
const std::string kHost = "\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\n";

// The pixels of a window's client area as PrintWindow draws them, row by row.
struct Pixels {
    int w = 0, h = 0;
    std::vector<COLORREF> rgb;
    COLORREF At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
    // Whether anything but white lies within a pixel of (x, y).
    bool Drawn(double x, double y) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = static_cast<int>(std::lround(x)) + dx,
                          py = static_cast<int>(std::lround(y)) + dy;
                if (px >= 0 && py >= 0 && px < w && py < h && At(px, py) != RGB(255, 255, 255)) return true;
            }
        return false;
    }
};
Pixels Print(HWND hwnd) {
    Pixels p;
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    p.w = rc.right;
    p.h = rc.bottom;
    HDC dc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = p.w;
    bi.bmiHeader.biHeight = -p.h;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    PrintWindow(hwnd, mem, PW_CLIENTONLY);
    GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < p.w * p.h; ++i)  // 0x00RRGGBB
        p.rgb.push_back(RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    return p;
}

// The picture's pixels: the points' red, and ink: what is clearly darker
// than white (not the faint edge of a smoothed glyph) and not red.
bool Red(COLORREF c) { return GetRValue(c) - std::max(GetGValue(c), GetBValue(c)) > 60; }
bool Ink(COLORREF c) { return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < 200 && !Red(c); }

// The pixels as a 24-bit BMP file, for people to look at.
void SaveBmp(const Pixels& p, const std::filesystem::path& file) {
    const int row = (p.w * 3 + 3) / 4 * 4;
    std::string b(54 + static_cast<size_t>(row) * p.h, '\0');
    const auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(p.w), 4);
    put(22, static_cast<uint32_t>(p.h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const COLORREF c = p.At(x, p.h - 1 - y);
            const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
            b[at] = static_cast<char>(GetBValue(c)), b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    std::ofstream(file, std::ios::binary) << b;
}

// The white rows between the shoulder line and the glyphs over it in a text
// detail (axis 0): up from the line's top row, across the part of the text
// the detail shows; -1 where the line or the glyphs are not found.
int GapAboveLine(const Pixels& px, const TPreviewDetail& d, const leadernote::scene::TextRun& t) {
    const leadernote::scene::Pt a = d.fit.ToPixel(t.FramePoint(0, 0)),
                                b = d.fit.ToPixel(t.FramePoint(t.w, 0));
    const int x1 = std::max(static_cast<int>(std::lround(a.x)), d.area.left + 2);
    const int x2 = std::min(static_cast<int>(std::lround(b.x)), d.area.left + d.area.width - 3);
    const int xm = (x1 + x2) / 2, base = static_cast<int>(std::lround(a.y));
    // The line: the first row of ink across the text's part, down from its base line.
    int lineTop = -1;
    for (int y = base - 3; y < base + 40 && y < d.area.top + d.area.height; ++y)
        if (Ink(px.At(xm, y)) && Ink(px.At(x1 + 1, y)) && Ink(px.At(x2 - 1, y))) {
            lineTop = y;
            break;
        }
    if (lineTop < 0) return -1;
    while (lineTop > d.area.top && Ink(px.At(xm, lineTop - 1))) --lineTop;
    for (int y = lineTop - 1; y > d.area.top; --y)
        for (int x = x1; x <= x2; ++x)
            if (Ink(px.At(x, y))) return lineTop - 1 - y;
    return -1;
}

// Hosts with text styles of 3 mm: a leader of 36 mm and one of 150 mm.
std::string StyleHost(const char* p2) {
    return std::string(
               "\xEF\xBB\xBFhcw 3 3 3 3 3 3 3 3 3 3\r\nhch 3 3 3 3 3 3 3 3 3 3\r\nhcd 0 0 0 0 0 0 0 0 0 "
               "0\r\n") +
        "cn1\r\nhp1 100 50\r\nhp2 " + p2 + "\r\n";
}
const char* const kLeader36 = "130 70";
const char* const kLeader150 = "220 140";

int ClientWidth(HWND hwnd) {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    return rc.right;
}

// A shown dialog whose executable path lies in a fresh temporary folder.
class Win32ViewTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Shut(); }

    // history, host, pane: the bytes of the history file, the exchange file
    // and the preview's state file beside the executable; empty: none.
    void Open(const std::string& history = {}, const std::string& host = {}, const std::string& pane = {}) {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        dir_ = std::wstring(tmp) + L"leadernote-view-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter_) + L"\\";
        CreateDirectoryW(dir_.c_str(), nullptr);
        for (const auto& [name, bytes] :
             {std::pair{kHistory, &history}, {L"JWC_TEMP.TXT", &host}, {kPane, &pane}})
            if (!bytes->empty())
                std::ofstream(std::filesystem::path(dir_ + name), std::ios::binary) << *bytes;
        view_ = std::make_unique<TWin32View>(GetModuleHandleW(nullptr));
        ASSERT_TRUE(view_->Create());
        std::wstring exe = dir_ + L"leadernote.exe";
        form_ = std::make_unique<TForm1>(*view_, std::u16string(exe.begin(), exe.end()));
        view_->SetForm(form_.get());
        view_->Show(SW_SHOWNORMAL);
        view_->PumpPending();
        dlg_ = view_->Handle();
    }
    void Shut() {
        if (view_ && !view_->Closed()) view_->Close();
        for (int i = 0; i < 100 && view_ && view_->PumpPending(); ++i) Sleep(1);
        form_.reset();
        view_.reset();
        for (const wchar_t* f : {L"JWC_TEMP.TXT", L"leadernote.dat", kHistory, kPane, kPhrases})
            DeleteFileW((dir_ + f).c_str());
        RemoveDirectoryW(dir_.c_str());
    }

    // Posts a message to the control that has the focus and lets the loop's
    // dialog handling take it.
    void Key(UINT msg, WPARAM wp, LPARAM lp = 0) {
        HWND target = GetFocus();
        if (!target) target = dlg_;
        PostMessageW(target, msg, wp, lp);
        view_->PumpPending();
    }

    // A host file's bytes read into `host` as the dialog reads them.
    void ReadHost(const std::string& hostBytes, TJGdata& host) {
        const std::wstring file = dir_ + L"style-host.txt";
        std::ofstream(std::filesystem::path(file), std::ios::binary) << hostBytes;
        host.OpenTempFile(std::u16string(file.begin(), file.end()));
        host.S_Init();
        DeleteFileW(file.c_str());
    }

    // The preview of the values over a host file, as the dialog builds it.
    TPreview PreviewOf(const std::string& hostBytes, const TLeaderValues& v) {
        TJGdata host;
        ReadHost(hostBytes, host);
        return BuildPreview(host, v);
    }
    // The pane's pixels with the preview drawn.
    Pixels Shown(const TPreview& p) {
        view_->PreviewWin().SetPreview(p);
        view_->PumpPending();
        return Print(view_->ControlHandle("Preview"));
    }

    static constexpr const wchar_t* kHistory = L"leadernote.history.txt";
    static constexpr const wchar_t* kPane = L"leadernote.state.txt";
    static constexpr const wchar_t* kPhrases = L"leadernote.phrases.txt";
    static inline int counter_ = 0;
    std::wstring dir_;
    std::unique_ptr<TWin32View> view_;
    std::unique_ptr<TForm1> form_;
    HWND dlg_ = nullptr;
};

TEST_F(Win32ViewTest, WindowFrameCaptionAndClientArea) {
    EXPECT_EQ(Text(dlg_), Ws(kAppTitle));
    RECT rc;
    GetClientRect(dlg_, &rc);
    EXPECT_EQ(rc.right, kFormClientWidth + kPreviewPaneWidth);  // with the preview pane
    EXPECT_EQ(rc.bottom, kFormClientHeight + kOptionsHeight);   // and the note's options below
    LONG_PTR s = Style(dlg_);
    EXPECT_TRUE(s & WS_SYSMENU);
    EXPECT_TRUE(s & WS_MINIMIZEBOX);
    EXPECT_FALSE(s & WS_MAXIMIZEBOX);
    EXPECT_FALSE(s & WS_THICKFRAME);
    EXPECT_TRUE((s & WS_CAPTION) == WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(dlg_));
    // Shown where the defaults put it; outer size from the frame.
    GetWindowRect(dlg_, &rc);
    EXPECT_EQ(view_->Left(), rc.left);
    EXPECT_EQ(view_->Top(), rc.top);
    EXPECT_EQ(view_->Width(), rc.right - rc.left);
    EXPECT_EQ(view_->Height(), rc.bottom - rc.top);
    EXPECT_GT(view_->Width(), kFormClientWidth);
    EXPECT_EQ(view_->Left(), 50);
    EXPECT_EQ(view_->Top(), 50);

    // The form's colour behind the dialog and the static controls.
    HDC dc = GetDC(dlg_);
    for (UINT msg : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}) {
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dlg_, msg, reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(view_->Panel1Label(0))));
        LOGBRUSH lb = {};
        ASSERT_TRUE(GetObjectW(brush, sizeof(lb), &lb));
        EXPECT_EQ(lb.lbColor, RGB(192, 220, 192)) << msg;
    }
    ReleaseDC(dlg_, dc);

    // Every control in Tahoma, 13 pixels.
    int children = 0;
    for (HWND c = GetWindow(dlg_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++children) {
        LOGFONTW lf = {};
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), sizeof(lf), &lf))
            << ClassOf(c) << " " << Text(c).size();
        EXPECT_EQ(lf.lfHeight, -13);
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
    // The designed controls, the pane, then the note's options: two groups of
    // three, the check box, three edits and five labels.
    EXPECT_EQ(children, 1 + 11 + 1 + 1 + 1 + 2 + 1 + 1 + 3 + 1 + 5 + 1 + 1 + 3 + 1 + 3 + 1 + 3 + 5);
}

TEST_F(Win32ViewTest, ControlsWhereTheLayoutPutsThem) {
    // Every control of the dialog's table at its place with its caption;
    // panels are drawn on the dialog, so their children are offset by them.
    for (const TControlDesc& c : kDialogControls) {
        SCOPED_TRACE(c.name);
        HWND h = view_->ControlHandle(c.name);
        if (c.kind == TControlKind::Panel) {
            EXPECT_EQ(h, nullptr);
            continue;
        }
        ASSERT_NE(h, nullptr);
        const wchar_t* cls = c.kind == TControlKind::Edit                           ? L"Edit"
            : c.kind == TControlKind::ComboBox || c.kind == TControlKind::TextCombo ? L"ComboBox"
            : c.kind == TControlKind::Label                                         ? L"Static"
            : c.kind == TControlKind::Pane                                          ? win32view::kPreviewClass
                                                                                    : L"Button";
        EXPECT_STREQ(ClassOf(h).c_str(), cls);
        if (c.kind != TControlKind::ComboBox && c.kind != TControlKind::Pane) {
            EXPECT_EQ(Text(h),
                      std::string_view(c.name) == "LabelM" ? L"" : Ws(c.caption));  // LabelM: emptied
        }
        const bool top = std::string_view(c.parent) == "Form1";
        const int panelLeft = top ? 0 : DialogControl(c.parent).left,
                  panelTop = top ? 0 : DialogControl(c.parent).top;
        Box b = BoxOf(h);
        EXPECT_EQ(b.x, panelLeft + c.left);
        EXPECT_EQ(b.y, panelTop + c.top);
        if (c.width > 0) {
            EXPECT_EQ(b.w, c.width);
            EXPECT_EQ(b.h, c.height);
        } else {  // as wide as its text
            EXPECT_GT(b.w, 10);
            EXPECT_GE(b.h, 13);
            EXPECT_LE(
                b.x + b.w,
                c.parent == std::string_view("Panel3") ? DialogControl("Panel3").width : kFormClientWidth);
        }
        EXPECT_TRUE(IsWindowVisible(h)) << "shown with the dialog";
    }
    EXPECT_TRUE(Style(view_->LabelMWin().hwnd) & SS_CENTER);

    // Radio groups fill their two columns one after the other, inside the box.
    auto& g1 = view_->RadioGroup1Win();
    ASSERT_EQ(g1.items.size(), 11u);
    Box box1 = BoxOf(g1.box);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(g1.items[i]), Ws(kMarkItems[i]));
        Box b = BoxOf(g1.items[i]);
        Box first = BoxOf(g1.items[i < 6 ? 0 : 6]);
        EXPECT_EQ(b.x, first.x);  // same column
        if (i % 6) {
            EXPECT_GT(b.y, BoxOf(g1.items[i - 1]).y);  // downwards
        }
        if (i >= 6) {
            EXPECT_EQ(b.y, BoxOf(g1.items[i - 6]).y);  // rows line up
        }
        EXPECT_GE(b.x, box1.x);
        EXPECT_LE(b.x + b.w, box1.x + box1.w);
        EXPECT_GT(b.y, box1.y + 8);  // below the caption
        EXPECT_LE(b.y + b.h, box1.y + box1.h);
    }
    EXPECT_GT(BoxOf(g1.items[6]).x, BoxOf(g1.items[0]).x + BoxOf(g1.items[0]).w - 1);
    auto& g2 = view_->RadioGroup2Win();
    ASSERT_EQ(g2.items.size(), 2u);
    EXPECT_EQ(Text(g2.items[0]), Ws(kDirectionItems[0]));
    EXPECT_EQ(Text(g2.items[1]), Ws(kDirectionItems[1]));
    EXPECT_EQ(BoxOf(g2.items[0]).y, BoxOf(g2.items[1]).y);
    EXPECT_LT(BoxOf(g2.items[0]).x + BoxOf(g2.items[0]).w, BoxOf(g2.items[1]).x + 1);
}

TEST_F(Win32ViewTest, ControlKindsLimitsAndInputMethod) {
    EXPECT_EQ(Style(view_->ComboBox1Win().hwnd) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(Style(view_->Edit3Win().combo) & 3, CBS_DROPDOWN);
    EXPECT_EQ(GetParent(view_->Edit3Win().hwnd), view_->Edit3Win().combo);
    EXPECT_STREQ(ClassOf(view_->Edit3Win().hwnd).c_str(), L"Edit");
    EXPECT_EQ(Style(view_->ButtonHandle(1)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetDlgCtrlID(view_->ButtonHandle(1)), IDOK);
    EXPECT_EQ(GetDlgCtrlID(view_->ButtonHandle(2)), IDCANCEL);
    EXPECT_EQ(LOWORD(SendMessageW(dlg_, DM_GETDEFID, 0, 0)), IDOK);
    for (HWND h : view_->RadioGroup1Win().items) EXPECT_EQ(Style(h) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    // Typing limits, and no input method where the table says so.
    for (const TControlDesc& c : kDialogControls) {
        HWND h = view_->ControlHandle(c.name);
        if (c.kind == TControlKind::TextCombo) {
            COMBOBOXINFO info = {};
            info.cbSize = sizeof(info);
            ASSERT_TRUE(GetComboBoxInfo(h, &info)) << c.name;
            h = info.hwndItem;  // the text is typed into the box's edit
        }
        if (c.kind == TControlKind::Edit || c.kind == TControlKind::TextCombo) {
            EXPECT_EQ(SendMessageW(h, EM_GETLIMITTEXT, 0, 0), c.maxLength) << c.name;
        }
        if (c.kind != TControlKind::Edit && c.kind != TControlKind::TextCombo &&
            c.kind != TControlKind::ComboBox)
            continue;
        HIMC imc = ImmGetContext(h);
        EXPECT_EQ(imc == nullptr, c.inputMethodOff) << c.name;
        if (imc) ImmReleaseContext(h, imc);
    }
}

TEST_F(Win32ViewTest, TabOrderAndAccelerators) {
    auto& g1 = view_->RadioGroup1Win();
    auto& g2 = view_->RadioGroup2Win();
    // After show the focus is on the first control: the checked end mark.
    EXPECT_EQ(GetFocus(), g1.items[0]);

    // The table's tab stops in order, each radio group entered at its checked
    // item (the first when none is checked), and round again.
    for (int item : {4, 1, -1}) {
        view_->RadioGroup1().SetItemIndex(item);
        view_->RadioGroup2().SetItemIndex(item);
        std::vector<HWND> order;
        for (const TControlDesc& c : kDialogControls) {
            if (c.tab < 0) continue;
            if (c.kind != TControlKind::RadioGroup) {
                order.push_back(view_->ControlHandle(c.name));
                continue;
            }
            const std::string_view name = c.name;
            const auto& g = name == "RadioGroup1" ? g1
                : name == "RadioGroup2"           ? g2
                : name == "RadioGroup3"           ? view_->RadioGroup3Win()
                                                  : view_->RadioGroup4Win();
            const int checked = g.ItemIndex();
            order.push_back(g.items[checked < 0 ? 0 : checked]);
        }
        order.push_back(order.front());
        HWND h = GetNextDlgTabItem(dlg_, nullptr, FALSE);
        for (HWND want : order) {
            EXPECT_EQ(h, want) << "item " << item << ": " << ClassOf(h) << " " << Text(h).size();
            h = GetNextDlgTabItem(dlg_, h, FALSE);
        }
    }

    // Tab moves through the dialog's keyboard handling.
    view_->Edit3().SetFocus();
    view_->PumpPending();
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), view_->ButtonHandle(1));

    // The groups' accelerators go to their checked item, in either case.
    view_->RadioGroup1().SetItemIndex(7);
    view_->RadioGroup2().SetItemIndex(1);
    const wchar_t t = DialogControl("RadioGroup1").accelerator, d = DialogControl("RadioGroup2").accelerator;
    const struct {
        wchar_t key;
        HWND want;
    } accel[] = {{towlower(t), g1.items[7]}, {towlower(d), g2.items[1]}, {t, g1.items[7]}};
    for (const auto& a : accel) {
        view_->Edit3().SetFocus();
        view_->PumpPending();
        ASSERT_EQ(GetFocus(), view_->Edit3Win().hwnd);
        Key(WM_SYSCHAR, a.key, 1 << 29);
        EXPECT_EQ(GetFocus(), a.want) << static_cast<char>(a.key);
    }
    // Arrow keys move the choice within a group.
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(view_->RadioGroup1().ItemIndex(), 8);

    // Alt+Y with no text: the dialog stays, the focus goes to the text.
    view_->Edit3().SetText(u"");
    Key(WM_SYSCHAR, towlower(DialogControl("Button1").accelerator), 1 << 29);
    EXPECT_FALSE(view_->Closed());
    EXPECT_EQ(GetFocus(), view_->Edit3Win().hwnd);
}

// The text-style list opens wide enough to show every item whole, whatever
// the items; the closed box keeps the width of the table.
TEST_F(Win32ViewTest, TextStyleListOpensWideEnough) {
    HWND combo = view_->ComboBox1Win().hwnd;
    const int boxWidth = DialogControl("ComboBox1").width;
    const std::u16string wide =
        u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(No10: W12.3456789012345 H12.3456789012345 D1)";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TComboBoxControl& cb = view_->ComboBox1();
        if (round == 1) cb.Add(wide);
        if (round == 2) {
            cb.Clear();
            cb.Add(u"No1");
        }
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        view_->PumpPending();
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        ASSERT_TRUE(IsWindowVisible(info.hwndList));
        RECT client;
        GetClientRect(info.hwndList, &client);
        HDC dc = GetDC(info.hwndList);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(info.hwndList, WM_GETFONT, 0, 0)));
        for (int i = 0; i < cb.Count(); ++i) {
            const std::u16string item = cb.Item(i);
            SIZE size = {};
            GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(item.c_str()),
                                  static_cast<int>(item.size()), &size);
            EXPECT_GE(client.right, size.cx + 2) << i;
        }
        SelectObject(dc, old);
        ReleaseDC(info.hwndList, dc);
        RECT list;
        GetWindowRect(info.hwndList, &list);
        EXPECT_GE(list.right - list.left, boxWidth);
        if (round == 2) {
            EXPECT_EQ(list.right - list.left, boxWidth);  // short items: as wide as the box
        }
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        view_->PumpPending();
        EXPECT_EQ(BoxOf(combo).w, boxWidth);
    }
}

TEST_F(Win32ViewTest, ControlInterfacesRoundTrip) {
    const std::u16string texts[] = {u"", u"1", u"\u6CE8\u8A18 AB", u"\U0002000B\u3000x",
                                    std::u16string(300, u'\u5B57')};
    for (TEditControl* e :
         std::initializer_list<TEditControl*>{&view_->Edit1(), &view_->Edit2(), &view_->Edit3()})
        for (const auto& t : texts) {
            e->SetText(t);
            EXPECT_EQ(e->Text(), t);  // the limits hold for typing only
        }

    const struct {
        int32_t set, want1, want2;
    } radio[] = {{0, 0, 0}, {4, 4, -1}, {1, 1, 1}, {10, 10, -1}, {-1, -1, -1}, {11, -1, -1}};
    for (const auto& r : radio) {
        view_->RadioGroup1().SetItemIndex(r.set);
        view_->RadioGroup2().SetItemIndex(r.set);
        EXPECT_EQ(view_->RadioGroup1().ItemIndex(), r.want1) << r.set;
        EXPECT_EQ(view_->RadioGroup2().ItemIndex(), r.want2) << r.set;
    }
    EXPECT_EQ(view_->RadioGroup1().Count(), 11);
    EXPECT_EQ(view_->RadioGroup2().Count(), 2);
    for (HWND h : view_->RadioGroup1Win().items) EXPECT_NE(SendMessageW(h, BM_GETCHECK, 0, 0), BST_CHECKED);

    TComboBoxControl& cb = view_->ComboBox1();
    EXPECT_EQ(cb.Count(), 11);  // filled at show
    cb.Clear();
    EXPECT_EQ(cb.Count(), 0);
    EXPECT_EQ(cb.ItemIndex(), -1);
    const std::u16string items[] = {u"\u73FE\u5728\u306E\u6587\u5B57\u7A2E(No3: W3 H3 D0.5)",
                                    u"No1: W3 H3 D0", u"No2: W2.5 H2.5 D0.25"};
    for (const auto& it : items) cb.Add(it);
    ASSERT_EQ(cb.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cb.Item(i), items[i]);
    EXPECT_EQ(cb.Item(3), u"");
    const struct { int32_t set, want; } sel[] = {{2, 2}, {3, -1}, {0, 0}, {-1, -1}, {11, -1}};
    for (const auto& s : sel) {
        cb.SetItemIndex(s.set);
        EXPECT_EQ(cb.ItemIndex(), s.want) << s.set;
    }
    // The hint is the tooltip's text.
    cb.SetHint(items[0]);
    EXPECT_EQ(cb.Hint(), items[0]);
    wchar_t tip[256] = {};
    TTTOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = dlg_;
    ti.uId = reinterpret_cast<UINT_PTR>(view_->ComboBox1Win().hwnd);
    ti.lpszText = tip;
    SendMessageW(view_->ComboBox1Win().tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(std::wstring(tip), Ws(items[0]));

    EXPECT_EQ(view_->LabelM().Caption(), u"");  // emptied at show
    view_->LabelM().SetCaption(u"\u30C6\u30B9\u30C8");
    EXPECT_EQ(view_->LabelM().Caption(), u"\u30C6\u30B9\u30C8");
    EXPECT_EQ(BoxOf(view_->LabelMWin().hwnd).w, DialogControl("LabelM").width);  // a fixed strip
}

// The annotation text box offers the recent texts, most recent first, with
// the text the settings gave. F4 and Alt+Down open the list, Esc closes only
// the list; choosing an item fills the text, and OK puts that text first in
// the history file.
TEST_F(Win32ViewTest, RecentTexts) {
    const std::u16string texts[] = {u"R5", u"4-\u03C66\u30AD\u30EA", u"t=2.3"};
    std::string file = "\xEF\xBB\xBF";
    for (const auto& t : texts) file += leadernote::platform::Utf16ToUtf8(t) + "\r\n";
    Shut();
    Open(file);
    auto& box = view_->Edit3Win();
    EXPECT_EQ(view_->Edit3().Items(), std::vector<std::u16string>(std::begin(texts), std::end(texts)));
    EXPECT_EQ(view_->Edit3().Text(), u"");

    const struct {
        const char* name;
        UINT msg;
        WPARAM key;
        LPARAM lp;
    } opens[] = {{"F4", WM_KEYDOWN, VK_F4, 0}, {"Alt+Down", WM_SYSKEYDOWN, VK_DOWN, 1 << 29}};
    auto dropped = [&] { return SendMessageW(box.combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.name);
        view_->Edit3().SetFocus();
        view_->PumpPending();
        ASSERT_EQ(GetFocus(), box.hwnd);
        Key(open.msg, open.key, open.lp);
        EXPECT_TRUE(dropped());
        Key(WM_KEYDOWN, VK_ESCAPE);
        EXPECT_FALSE(dropped());
        EXPECT_FALSE(view_->Closed());
        EXPECT_EQ(view_->Edit3().Text(), u"");
    }

    // Down through the open list to the second text, Enter to choose it.
    Key(WM_KEYDOWN, VK_F4);
    ASSERT_TRUE(dropped());
    for (int i = 0; i < 3 && SendMessageW(box.combo, CB_GETCURSEL, 0, 0) != 1; ++i) Key(WM_KEYDOWN, VK_DOWN);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(dropped());
    EXPECT_FALSE(view_->Closed());
    EXPECT_EQ(view_->Edit3().Text(), texts[1]);

    Key(WM_KEYDOWN, VK_RETURN);
    for (int i = 0; i < 50 && view_->PumpPending(); ++i) Sleep(10);
    EXPECT_TRUE(view_->Closed());
    EXPECT_TRUE(form_->OKflag);
    std::ifstream saved(std::filesystem::path(dir_ + kHistory), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + leadernote::platform::Utf16ToUtf8(texts[1]) + "\r\nR5\r\nt=2.3\r\n");
}

// Esc in the open list gives back the text as it was typed, after the
// arrows have browsed the entries into the box; the preview follows.
TEST_F(Win32ViewTest, EscInTheOpenListGivesBackTheTypedText) {
    const std::u16string typed = u"\u624B\u5165\u529B\u306E\u6587\u5B57";  // 手入力の文字
    Shut();
    Open("\xEF\xBB\xBF" + leadernote::platform::Utf16ToUtf8(u"R5\r\n\u6CE8\u8A18\r\n"), kHost);
    auto& box = view_->Edit3Win();
    view_->Edit3().SetFocus();
    view_->PumpPending();
    for (const char16_t c : typed) Key(WM_CHAR, c);
    ASSERT_EQ(view_->Edit3().Text(), typed);
    Key(WM_KEYDOWN, VK_F4);
    ASSERT_NE(SendMessageW(box.combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_NE(view_->Edit3().Text(), typed);  // an entry browsed into the box
    Key(WM_KEYDOWN, VK_ESCAPE);
    view_->PumpPending();
    EXPECT_EQ(SendMessageW(box.combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_FALSE(view_->Closed());
    EXPECT_EQ(view_->Edit3().Text(), typed);
    bool drawn = false;
    for (const leadernote::scene::Primitive& p : view_->PreviewWin().Picture().scene.layers.back().items)
        if (const auto* t = std::get_if<leadernote::scene::TextRun>(&p.shape)) drawn = t->text == typed;
    EXPECT_TRUE(drawn);
}

// Without recent texts the list does not open: not with F4, Alt+Down or the
// drop button.
TEST_F(Win32ViewTest, EmptyHistoryOpensNoList) {
    HWND combo = view_->Edit3Win().combo;
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    view_->Edit3().SetFocus();
    view_->PumpPending();
    Key(WM_KEYDOWN, VK_F4);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    Key(WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);  // as the drop button does
    view_->PumpPending();
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_FALSE(view_->Closed());
}

// A paste keeps its lines, each line break a mark (those that end a copied
// line left out); what finds no room is said in the preview's reason line.
TEST_F(Win32ViewTest, PasteKeepsLines) {
    const std::u16string m(1, kLineMark);
    const struct {
        const char* what;
        std::u16string clip, kept;
        std::u16string note;
        // clang-format off
    } cases[] = {
        {"two lines", u"R5\r\nC1", u"R5" + m + u"C1", u""},
        {"a blank line between, a line end after", u"A\n\nB\r\n", u"A" + m + m + u"B", u""},
        {"3000 characters", std::u16string(3000, u'x'), std::u16string(kNoteBoxLength, u'x'), PasteCutNote({true})},
        {"one line", u"C1", u"C1", u""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shut();
        Open({}, kHost);
        ASSERT_TRUE(OpenClipboard(dlg_));
        EmptyClipboard();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (c.clip.size() + 1) * sizeof(char16_t));
        auto* p = static_cast<char16_t*>(GlobalLock(mem));
        std::copy(c.clip.c_str(), c.clip.c_str() + c.clip.size() + 1, p);
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
        CloseClipboard();
        view_->Edit3().SetFocus();
        view_->PumpPending();
        SendMessageW(view_->Edit3Win().hwnd, WM_PASTE, 0, 0);
        view_->PumpPending();
        EXPECT_EQ(view_->Edit3().Text(), c.kept);
        EXPECT_EQ(form_->DialogValues().text, NoteFromBox(c.kept));
        const std::vector<std::u16string>& reasons = view_->PreviewWin().Picture().reasons;
        EXPECT_EQ(reasons.empty() ? std::u16string() : reasons.back(), c.note);
    }
}

// Ctrl+Enter in the text box types a line break of the note (a mark) and
// the dialog stays; Enter alone still confirms, and the note's lines reach
// the history as one line with the mark.
TEST_F(Win32ViewTest, CtrlEnterTypesANewLine) {
    const std::u16string m(1, kLineMark);
    Shut();
    Open({}, kHost);
    view_->Edit3().SetText(u"AB");
    view_->Edit3().SetFocus();
    view_->PumpPending();
    SendMessageW(view_->Edit3Win().hwnd, EM_SETSEL, 1, 1);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key(WM_KEYDOWN, VK_RETURN);
    Key(WM_CHAR, L'\n');
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_FALSE(view_->Closed());
    EXPECT_EQ(view_->Edit3().Text(), u"A" + m + u"B");
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(view_->Closed());
    EXPECT_EQ(ReadFileBytes(dir_ + kHistory),
              "\xEF\xBB\xBF"
              "A\xC2\xB6"
              "B\r\n");
}

// Each of the note's options is reached with its Alt key (a label's takes
// the focus to its edit; the check box's also switches it, and the
// direction then follows P2's side); the state file keeps them.
TEST_F(Win32ViewTest, OptionsByKeyboard) {
    Shut();
    // P2 to the left of P1 along the axis.
    Open({}, "hk 0\r\nhp1 100 50\r\nhp2 60 70\r\n");
    const struct {
        const char* control;
        HWND want;
    } stops[] = {
        {"RadioGroup3", view_->RadioGroup3Win().items[0]}, {"RadioGroup4", view_->RadioGroup4Win().items[0]},
        {"CheckBox1", view_->ControlHandle("CheckBox1")},  {"Label6", view_->ControlHandle("Edit4")},
        {"Label8", view_->ControlHandle("Edit5")},         {"Label10", view_->ControlHandle("Edit6")}};
    EXPECT_EQ(view_->RadioGroup2().ItemIndex(), 0);
    for (const auto& s : stops) {
        SCOPED_TRACE(s.control);
        view_->Edit3().SetFocus();
        view_->PumpPending();
        Key(WM_SYSCHAR, towlower(DialogControl(s.control).accelerator), 1 << 29);
        EXPECT_EQ(GetFocus(), s.want);
    }
    EXPECT_TRUE(view_->CheckBox1().Checked());
    EXPECT_EQ(view_->RadioGroup2().ItemIndex(), 1);  // 左出し: P2 lies to the left
    Key(WM_SYSCHAR, towlower(DialogControl("RadioGroup4").accelerator), 1 << 29);
    Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(view_->RadioGroup4().ItemIndex(), 1);
    EXPECT_EQ(form_->DialogValues().frame, TFrame::Rectangle);
    Key(WM_KEYDOWN, VK_ESCAPE);
    ASSERT_TRUE(view_->Closed());
    EXPECT_EQ(ReadFileBytes(dir_ + kPane),
              "\xEF\xBB\xBFpane=shown\r\nlinePitch=\r\nshoulder=0\r\nframe=1\r\nframeGap=1\r\np2Side=1\r\n"
              "coordDecimals=0\r\n");
}

TEST_F(Win32ViewTest, PositionAndScreens) {
    std::vector<TScreenRect> screens = view_->Screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_LT(screens[0].left, screens[0].right);
    EXPECT_LT(screens[0].top, screens[0].bottom);
    view_->SetPosition(10, 20);
    EXPECT_EQ(view_->Left(), 10);
    EXPECT_EQ(view_->Top(), 20);
    // Minimised, the window reports where it comes back to.
    ShowWindow(dlg_, SW_MINIMIZE);
    view_->PumpPending();
    if (IsIconic(dlg_)) {
        EXPECT_EQ(view_->Left(), 10);
        EXPECT_EQ(view_->Top(), 20);
    }
}

// Each way of answering the dialog: OK writes the exchange file, every other
// way closes without it; the settings are saved either way, the window is
// gone and the loop ends.
TEST_F(Win32ViewTest, AnswersAndClosing) {
    struct Way {
        const char* name;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        bool toDialog, ok;
    };
    // clang-format off
    const Way ways[] = {
        {"Enter", WM_KEYDOWN, VK_RETURN, 0, false, true},
        {"Alt+Y", WM_SYSCHAR, towlower(DialogControl("Button1").accelerator), 1 << 29, false, true},
        {"OK click", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, true, true},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, 0, false, false},
        {"Alt+N", WM_SYSCHAR, towlower(DialogControl("Button2").accelerator), 1 << 29, false, false},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 << 29, false, false},
        {"close box", WM_SYSCOMMAND, SC_CLOSE, 0, true, false},
        {"WM_CLOSE", WM_CLOSE, 0, 0, true, false},
    };
    // clang-format on
    bool first = true;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        if (!first) {
            Shut();
            Open();
        }
        first = false;
        view_->Edit3().SetText(u"AB");
        view_->Edit3().SetFocus();
        view_->PumpPending();
        PostMessageW(w.toDialog ? dlg_ : GetFocus(), w.msg, w.wp, w.lp);
        bool running = true;
        for (int i = 0; i < 50 && running; ++i) {
            running = view_->PumpPending();
            if (running) Sleep(10);
        }
        EXPECT_FALSE(running) << "the loop did not end";
        EXPECT_TRUE(view_->Closed());
        EXPECT_FALSE(IsWindow(dlg_));
        EXPECT_EQ(FileThere(dir_ + L"JWC_TEMP.TXT"), w.ok);
        EXPECT_TRUE(FileThere(dir_ + L"leadernote.dat"));
        EXPECT_EQ(form_->OKflag, w.ok);
    }
}

// Enter presses the button that has the focus: tabbed on to Cancel, Enter
// cancels (as the user guide warns); on OK, it confirms.
TEST_F(Win32ViewTest, EnterPressesTheFocusedButton) {
    for (const bool toCancel : {true, false}) {
        SCOPED_TRACE(toCancel ? "Cancel" : "OK");
        Shut();
        Open();
        view_->Edit3().SetText(u"AB");
        view_->Edit3().SetFocus();
        view_->PumpPending();
        Key(WM_KEYDOWN, VK_TAB);
        if (toCancel) Key(WM_KEYDOWN, VK_TAB);
        ASSERT_EQ(GetFocus(), view_->ButtonHandle(toCancel ? 2 : 1));
        Key(WM_KEYDOWN, VK_RETURN);
        for (int i = 0; i < 50 && !view_->Closed(); ++i) {
            view_->PumpPending();
            Sleep(10);
        }
        EXPECT_TRUE(view_->Closed());
        EXPECT_EQ(FileThere(dir_ + L"JWC_TEMP.TXT"), !toCancel);
        EXPECT_EQ(form_->OKflag, !toCancel);
    }
}

// Alt+P hides the preview pane and gives the designed client area back, and
// shows it again; the window keeps its place. The state at the close is
// in the state file, and the next dialog starts with it.
TEST_F(Win32ViewTest, PreviewPaneShownAndHidden) {
    HWND pane = view_->ControlHandle("Preview");
    EXPECT_TRUE(IsWindowVisible(pane));
    EXPECT_EQ(ClientWidth(dlg_), kFormClientWidth + kPreviewPaneWidth);
    const RECT before = [&] {
        RECT r;
        GetWindowRect(dlg_, &r);
        return r;
    }();
    view_->Edit3().SetFocus();
    view_->PumpPending();
    const wchar_t p = towlower(DialogControl("Button3").accelerator);
    for (const bool shown : {false, true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        Key(WM_SYSCHAR, p, 1 << 29);
        EXPECT_EQ(IsWindowVisible(pane) != FALSE, shown);
        EXPECT_EQ(ClientWidth(dlg_), shown ? kFormClientWidth + kPreviewPaneWidth : kFormClientWidth);
        RECT r;
        GetClientRect(dlg_, &r);
        EXPECT_EQ(r.bottom, kFormClientHeight + (shown ? kOptionsHeight : 0));
        EXPECT_EQ(IsWindowVisible(view_->ControlHandle("Edit4")) != FALSE,
                  shown);  // the options with the pane
        GetWindowRect(dlg_, &r);
        EXPECT_EQ(r.left, before.left);  // it widens to the right
        EXPECT_EQ(r.top, before.top);
        EXPECT_FALSE(view_->Closed());
    }
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_TRUE(view_->Closed());
    EXPECT_EQ(ReadFileBytes(dir_ + kPane).substr(0, 16), "\xEF\xBB\xBFpane=hidden\r\n");
    const std::string state = ReadFileBytes(dir_ + kPane);
    Shut();
    Open({}, {}, state);
    EXPECT_FALSE(IsWindowVisible(view_->ControlHandle("Preview")));
    EXPECT_EQ(ClientWidth(dlg_), kFormClientWidth);
}

// The pane draws the leader where the model puts it: along the leader line
// from P1 to P2 the picture is drawn over, the white area's corners stay
// white; a refusal's reason fills the line below the picture.
TEST_F(Win32ViewTest, PreviewPanePixels) {
    const struct {
        const char* name;
        std::u16string text;
        int mark, direction;
        // clang-format off
    } cases[] = {
        {"right", u"C1", 0, 0},
        {"left, Japanese text", u"4-\u03C66\u30AD\u30EA", 6, 1},
        {"no text", u"", 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shut();
        Open({}, kHost);
        view_->RadioGroup1().SetItemIndex(c.mark);
        view_->RadioGroup2().SetItemIndex(c.direction);
        view_->Edit3().SetText(c.text);
        form_->ControlsChanged();  // as the controls report a change by the user
        view_->PumpPending();
        const TPreview& picture = view_->PreviewWin().Picture();
        EXPECT_EQ(picture.reasons.empty(), !c.text.empty());
        HWND pane = view_->ControlHandle("Preview");
        const Pixels px = Print(pane);
        ASSERT_EQ(px.w, kPreviewPaneWidth);
        ASSERT_EQ(px.h, kFormClientHeight);
        const TPreviewLayout lay = LayOutPreview(picture, px.w, px.h);
        const leadernote::scene::Fit& fit = lay.fit;
        const leadernote::scene::Pt p1 = fit.ToPixel({100, 50}), p2 = fit.ToPixel({130, 70});
        for (int i = 2; i <= 8; ++i) {
            const double t = i / 10.0;
            EXPECT_TRUE(px.Drawn(p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y))) << t;
        }
        const TPaneRect& area = lay.picture;
        EXPECT_EQ(px.At(area.left + 3, area.top + 3), RGB(255, 255, 255));
        EXPECT_EQ(px.At(area.left + area.width - 4, area.top + 3), RGB(255, 255, 255));
        EXPECT_EQ(px.At(0, 0), win32view::kFormColor);
        const TPaneRect& line = lay.reasonArea;
        int reasonPixels = 0;
        for (int y = line.top; y < line.top + line.height; ++y)
            for (int x = line.left; x < line.left + line.width; ++x)
                reasonPixels += px.At(x, y) != win32view::kFormColor;
        EXPECT_EQ(reasonPixels > 20, c.text.empty()) << reasonPixels;
    }
}

// Typing, a recent text chosen from the list and a choice in a group each
// redraw the pane with the values as they stand.
TEST_F(Win32ViewTest, PreviewFollowsChanges) {
    std::string history = "\xEF\xBB\xBF" + leadernote::platform::Utf16ToUtf8(u"R5\r\n\u6CE8\u8A18\r\n");
    Shut();
    Open(history, kHost);
    const auto answerText = [&] {
        for (const leadernote::scene::Primitive& p : view_->PreviewWin().Picture().scene.layers.back().items)
            if (const auto* t = std::get_if<leadernote::scene::TextRun>(&p.shape)) return t->text;
        return std::u16string();
    };
    view_->Edit3().SetFocus();
    view_->PumpPending();
    for (const wchar_t c : {L'C', L'1'}) Key(WM_CHAR, c);
    EXPECT_EQ(answerText(), u"C1");
    EXPECT_TRUE(view_->PreviewWin().Picture().reasons.empty());

    Key(WM_KEYDOWN, VK_F4);
    for (int i = 0; i < 3 && SendMessageW(view_->Edit3Win().combo, CB_GETCURSEL, 0, 0) != 1; ++i)
        Key(WM_KEYDOWN, VK_DOWN);
    Key(WM_KEYDOWN, VK_RETURN);
    view_->PumpPending();
    EXPECT_EQ(view_->Edit3().Text(), u"\u6CE8\u8A18");
    EXPECT_EQ(answerText(), u"\u6CE8\u8A18");

    // To the left of P2 now, in a picture that stays where it was.
    const TPreview right = view_->PreviewWin().Picture();
    SendMessageW(view_->RadioGroup2Win().items[1], BM_CLICK, 0, 0);
    view_->PumpPending();
    const TPreview& left = view_->PreviewWin().Picture();
    EXPECT_TRUE(left.toLeft && !right.toLeft);
    EXPECT_EQ(left.box.x1, right.box.x1);
    EXPECT_EQ(left.box.y1, right.box.y1);
    EXPECT_EQ(left.box.x2, right.box.x2);
    EXPECT_EQ(left.box.y2, right.box.y2);

    view_->Edit1().SetFocus();
    view_->PumpPending();
    Key(WM_CHAR, L'0');  // the scale's text selected by the focus: now "0"
    EXPECT_EQ(view_->PreviewWin().Picture().reasons, std::vector{RefusalReason(TLeaderRefusal::Scale)});
}

// The pane keeps the host's part of its picture drawn while the framing
// stays and draws it again when it changes: a run of previews over one
// host's side, some keeping the framing (a key in the text) and some not (a
// scale that moves the box), each shows the pixels of the same preview
// drawn whole.
TEST_F(Win32ViewTest, PreviewKeepsHostPart) {
    std::string bytes = "\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
    for (int i = 0; i <= 12; ++i) {
        const std::string a = std::to_string(90 + 4 * i), b = std::to_string(40 + 3 * i);
        bytes += a + " 40 " + a + " 80\r\n90 " + b + " 150 " + b + "\r\n";
    }
    bytes += "ci 115 60 7\r\ncn3\r\nch 95 75 1 0 \"grey\"\r\n";
    TJGdata host;
    ReadHost(bytes, host);
    const TPreviewHost side(host);
    const TLeaderValues values[] = {
        {1, 1.0, 0, 0, 0.5, u"R5"}, {1, 1.0, 0, 0, 0.5, u"R6"}, {1, 8.0, 0, 0, 0.5, u"R6"},
        {1, 8.0, 0, 0, 0.5, u"R7"}, {1, 1.0, 0, 1, 0.5, u"R7"},
    };
    std::vector<TPreview> previews;
    std::vector<Pixels> whole;
    for (const TLeaderValues& v : values) {
        previews.push_back(BuildPreview(side, v));
        ASSERT_NE(previews.back().hostStamp, 0u);
        TPreview p = previews.back();
        p.hostStamp = 0;  // not known: drawn whole
        whole.push_back(Shown(p));
    }
    EXPECT_EQ(previews[1].hostStamp, previews[0].hostStamp);  // a key kept the layer
    EXPECT_TRUE(previews[2].box.x2 != previews[1].box.x2 ||
                previews[2].box.y1 != previews[1].box.y1);  // the larger mark moved the box
    for (std::size_t i = 0; i < previews.size(); ++i) {
        SCOPED_TRACE(i);
        const Pixels px = Shown(previews[i]);
        ASSERT_EQ(px.w, whole[i].w);
        ASSERT_EQ(px.h, whole[i].h);
        EXPECT_TRUE(px.rgb == whole[i].rgb);
        if (i == 0) {  // the host's grey is in the picture
            int grey = 0;
            for (COLORREF c : px.rgb) grey += c != RGB(255, 255, 255) && c != win32view::kFormColor;
            EXPECT_GT(grey, 100);
        }
    }
}

// A host of many entities near the leader is drawn over several repaints,
// each with a slice of the host's part, the next one posted until all of it
// is there: the picture is then the one drawn whole.
TEST_F(Win32ViewTest, PreviewHostPartInSlices) {
    TJGdata host;
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    for (int i = 0; i < 20000; ++i) {
        const double x = 90 + (i % 200) * 0.3, y = 40 + (i / 200) * 0.4;
        host.A_Line(x, y, x, y + 0.1);
    }
    host.S_Init();
    const TPreviewHost side(host);
    const TPreview p = BuildPreview(side, {1, 1.0, 0, 0, 0.5, u"R5"});
    TPreview known = p;
    known.hostStamp = 0;  // not known: drawn whole
    const Pixels whole = Shown(known);
    view_->PreviewWin().SetPreview(p);
    const Pixels first = Print(view_->ControlHandle("Preview"));  // one repaint: one slice
    EXPECT_FALSE(view_->PreviewWin().HostPartDrawn());
    EXPECT_FALSE(first.rgb == whole.rgb);
    view_->PumpPending();  // the slices posted, one after the other
    EXPECT_TRUE(view_->PreviewWin().HostPartDrawn());
    const Pixels done = Print(view_->ControlHandle("Preview"));
    EXPECT_TRUE(done.rgb == whole.rgb);
}

// A long text moves the box beyond the host's layer that the pane shows: the
// new layer is made a part at each build, the pane asking for the next after
// the input and its repaint, the old layer shown meanwhile, until the
// picture is the one drawn whole.
TEST_F(Win32ViewTest, PreviewNewLayerOverBuilds) {
    std::string bytes = "\xEF\xBB\xBFhp1 100 50\r\nhp2 130 70\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
    for (int i = 0; i < 60000; ++i) {
        const std::string x = std::to_string(60 + (i % 300) * 0.5), y = std::to_string(20 + (i / 300) * 0.4);
        bytes += x + " " + y + " " + x + " " + std::to_string(20.2 + (i / 300) * 0.4) + "\r\n";
    }
    Shut();
    Open({}, bytes);
    view_->PumpPending();
    const uint64_t before = view_->PreviewWin().Picture().hostStamp;
    ASSERT_NE(before, 0u);
    view_->Edit3().SetText(std::u16string(40, u'A'));
    form_->ControlsChanged();  // as the controls report a change by the user
    EXPECT_TRUE(view_->PreviewWin().Picture().hostPending);  // a second part made: not yet all
    EXPECT_EQ(view_->PreviewWin().Picture().hostStamp, before);
    view_->PumpPending();  // the builds asked for, one after the other, and the slices
    const TPreview done = view_->PreviewWin().Picture();
    EXPECT_FALSE(done.hostPending);
    EXPECT_NE(done.hostStamp, before);
    EXPECT_TRUE(view_->PreviewWin().HostPartDrawn());
    const Pixels shown = Print(view_->ControlHandle("Preview"));
    TPreview known = done;
    known.hostStamp = 0;  // not known: drawn whole
    EXPECT_TRUE(Shown(known).rgb == shown.rgb);
}

// Where the mark or the text is drawn too small to read, the pane shows a
// detail of that end: the mark there at least 16 pixels, the ring of P1
// outside it, the text at least 11 pixels high and the distance between it
// and the shoulder line a white gap, none for a distance of 0.
TEST_F(Win32ViewTest, PreviewDetails) {
    for (const char* leader : {kLeader36, kLeader150})
        for (const double scale : {0.5, 1.0, 3.0})
            for (const int direction : {0, 1}) {
                std::vector<int> gaps;  // for 0.5 and 0
                for (const double distance : {0.5, 0.0}) {
                    SCOPED_TRACE(std::string(leader) + " scale " + std::to_string(scale) + " direction " +
                                 std::to_string(direction) + " distance " + std::to_string(distance));
                    const TPreview p =
                        PreviewOf(StyleHost(leader), {5, scale, 0, direction, distance, u"H1"});
                    const Pixels px = Shown(p);
                    const TPreviewLayout lay = LayOutPreview(p, px.w, px.h);
                    const leadernote::scene::MarkGlyph* mark = nullptr;
                    const leadernote::scene::TextRun* text = nullptr;
                    for (const leadernote::scene::Primitive& q : p.scene.layers.back().items) {
                        if (!mark) mark = std::get_if<leadernote::scene::MarkGlyph>(&q.shape);
                        if (!text) text = std::get_if<leadernote::scene::TextRun>(&q.shape);
                    }
                    ASSERT_TRUE(mark && text);
                    const bool markDetail = lay.fit.k * mark->size < 16,
                               textDetail = lay.fit.k * text->height < 11;
                    ASSERT_EQ(lay.details.size(), size_t{markDetail} + size_t{textDetail});
                    for (const TPreviewDetail& d : lay.details) {
                        EXPECT_TRUE(Ink(px.At(d.area.left, d.area.top + d.area.height / 2)));  // the frame
                        int factorInk = 0;
                        for (int y = d.area.top - 14; y < d.area.top; ++y)
                            for (int x = d.area.left; x < d.area.left + 20; ++x)
                                factorInk += px.At(x, y) != win32view::kFormColor;
                        EXPECT_GT(factorInk, 10);
                        if (d.end == TPreviewDetail::End::Mark) {
                            const double size = d.fit.k * mark->size;
                            EXPECT_GE(size, 16);
                            const leadernote::scene::Pt at = d.fit.ToPixel(mark->at);
                            const int x = static_cast<int>(std::lround(at.x));
                            EXPECT_TRUE(
                                Ink(px.At(x, static_cast<int>(std::lround(at.y)))));  // the filled square
                            int red = 0, redInside = 0;  // the ring below it, outside it
                            for (int y = static_cast<int>(std::lround(at.y)); y < at.y + size; ++y) {
                                red += Red(px.At(x, y));
                                redInside += Red(px.At(x, y)) && y < at.y + size * 0.45;
                            }
                            EXPECT_GT(red, 0);
                            EXPECT_EQ(redInside, 0);
                        } else {
                            EXPECT_GE(d.fit.k * text->height, 11);
                            gaps.push_back(GapAboveLine(px, d, *text));
                            EXPECT_GE(gaps.back(), 0) << "no shoulder line or no text over it";
                        }
                    }
                }
                // The distance of 0.5 mm shows as white rows between the line and
                // the text; a distance of 0 as none, or one or two (GDI's glyphs of
                // about 27 pixels start two rows above their base line).
                if (gaps.size() == 2) {
                    EXPECT_GE(gaps[0], 3) << leader << " " << scale << " " << direction;
                    EXPECT_LE(gaps[1], 2) << leader << " " << scale << " " << direction;
                }
            }
}

// The eleven marks at the scales 0.5, 1 and 3 on a short and a long leader:
// each one's picture (its detail, or the picture where it needs none) differs
// from every other's but for the first and the last item, which are the same
// character. With LEADERNOTE_ARTIFACTS set, the pictures are kept there as
// preview-<leader>-<scale>-<item>.bmp.
// A note of three lines, framed or not, on its shoulder, split or every line
// underlined: each line is drawn within its box, and every line of the
// answer and the frame's outline where the scene puts them.
TEST_F(Win32ViewTest, PreviewNoteBlockAndFrame) {
    namespace sc = leadernote::scene;
    for (const int frame : {0, 1, 2})
        for (const int shoulder : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", shoulder " << shoulder);
            TLeaderValues v{1, 1.0, 0, 0, 0.5, u"\u5916\u58C1 ALC t=100\nNo.2 line\nthird"};
            v.shoulder = static_cast<TShoulder>(shoulder);
            v.frame = static_cast<TFrame>(frame);
            const TPreview p = PreviewOf(StyleHost("220 140"), v);
            const Pixels px = Shown(p);
            const sc::Fit& fit = LayOutPreview(p, px.w, px.h).fit;
            int texts = 0, circles = 0;
            for (const sc::Primitive& q : p.scene.layers.back().items) {
                if (const auto* s = std::get_if<sc::Segment>(&q.shape)) {
                    const sc::Pt m = fit.ToPixel({(s->a.x + s->b.x) / 2, (s->a.y + s->b.y) / 2});
                    EXPECT_TRUE(px.Drawn(m.x, m.y)) << "a line of the answer";
                } else if (const auto* e = std::get_if<sc::EllipseArc>(&q.shape)) {
                    for (int deg = 0; deg < 360; deg += 45) {
                        const sc::Pt m = fit.ToPixel(
                            sc::EllipsePoint(e->centre.x, e->centre.y, e->r, e->he, e->ka, e->from + deg));
                        EXPECT_TRUE(px.Drawn(m.x, m.y)) << "the circle at " << deg;
                    }
                    ++circles;
                } else if (const auto* t = std::get_if<sc::TextRun>(&q.shape)) {
                    const sc::Pt a = fit.ToPixel(t->FramePoint(0, 0)), b = fit.ToPixel(t->FramePoint(t->w, t->h));
                    int drawn = 0;
                    for (int y = static_cast<int>(std::lround(std::min(a.y, b.y)));
                         y <= std::lround(std::max(a.y, b.y)); ++y)
                        for (int x = static_cast<int>(std::lround(std::min(a.x, b.x)));
                             x <= std::lround(std::max(a.x, b.x)); ++x)
                            drawn += x >= 0 && y >= 0 && x < px.w && y < px.h && px.At(x, y) != RGB(255, 255, 255);
                    EXPECT_GT(drawn, 3) << "a line of the note";
                    ++texts;
                }
            }
            EXPECT_EQ(texts, 3);
            EXPECT_EQ(circles, frame == 2 ? 1 : 0);
        }
}

TEST_F(Win32ViewTest, PreviewMarksToldApart) {
    const char* keep = std::getenv("LEADERNOTE_ARTIFACTS");
    for (const char* leader : {kLeader36, kLeader150})
        for (const double scale : {0.5, 1.0, 3.0}) {
            const std::string name = std::string(leader == kLeader36 ? "36" : "150") + "-" +
                (scale == 0.5       ? "0.5"
                     : scale == 1.0 ? "1"
                                    : "3");
            std::vector<std::string> marks;
            for (int item = 0; item < 11; ++item) {
                SCOPED_TRACE(name + " item " + std::to_string(item));
                const TPreview p =
                    PreviewOf(StyleHost(leader), {item + 1, scale, 0, 0, 0.5, u"4-\u03C66\u30AD\u30EA"});
                const Pixels px = Shown(p);
                if (keep && *keep)
                    SaveBmp(px,
                            std::filesystem::path(keep) /
                                ("preview-" + name + "-" + (item < 10 ? "0" : "") + std::to_string(item) +
                                 ".bmp"));
                const TPreviewLayout lay = LayOutPreview(p, px.w, px.h);
                leadernote::scene::Fit fit = lay.fit;
                for (const TPreviewDetail& d : lay.details)
                    if (d.end == TPreviewDetail::End::Mark) fit = d.fit;
                EXPECT_GE(fit.k * 2 * scale, 16);
                const leadernote::scene::Pt at = fit.ToPixel({100, 50});
                const int half = static_cast<int>(std::max(8.0, fit.k * 2 * scale * 0.71));
                std::string bits;
                for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
                    for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x)
                        bits += x >= 0 && y >= 0 && x < px.w && y < px.h && Ink(px.At(x, y)) ? '#' : '.';
                marks.push_back(bits);
            }
            for (int i = 0; i < 11; ++i)
                for (int j = i + 1; j < 11; ++j) {
                    if (i == 0 && j == 10) continue;
                    int differ = 0;
                    for (size_t k = 0; k < std::min(marks[i].size(), marks[j].size()); ++k)
                        differ += marks[i][k] != marks[j][k];
                    EXPECT_GE(differ, 12) << name << ": items " << i << " and " << j;
                }
        }
}

}  // namespace
