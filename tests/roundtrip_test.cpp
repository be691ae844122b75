// Round trip: entities written with the output commands, saved as an exchange
// file and read back into a fresh context come back with their geometry,
// texts and attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <tuple>

#include <leadernote/MyFunc.h>
#include "TestSupport.h"

namespace {
namespace fs = std::filesystem;

// IPNo, LGrp, Lay, Col, Ltp, Wid, Attr
using Att = std::tuple<int, int, int, int, int, int, int>;
// Flattens the record into a tuple in the order listed above, so one EXPECT_EQ checks the seven
// fields together. Expected values must keep that order.
Att AttOf(const TCadEntAttr& a) { return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}; }

const std::u16string kMincho = u"<ＭＳ 明朝>";
// Leading, doubled and trailing spaces must all survive the file. The text is plain ASCII, so its
// check needs no code page conversion.
const std::u16string kSpaced = u"  A  B  ";
const std::u16string kJapanese = u"日本語の注釈テキスト";

// Writes one entity of every kind, each after the attribute records it needs.
void WriteAll(TJGdata& g) {
    g.WidF = true;
    g.S_Comment(u"round trip");
    g.S_LGrp(2);
    g.S_Lay(5);
    g.S_Col(3, 0);
    g.S_Ltp(2, 0);
    g.S_Wid(4);
    // S_Attr holds for the next entity only: this line is expected back with 1, the polyline after
    // it with 0.
    g.S_Attr(1);
    g.S_Line(0, 0, 10, 0.5);
    // Each call gives a segment as x1, y1, x2, y2. The middle one runs from (1, 0) to (1, 0) and
    // has no length, so only two lines are expected back, both with curve number 1.
    g.S_PLineSet(0, 0, 1, 0);
    g.S_PLineSet(1, 0, 1, 0);
    g.S_PLineSet(1, 0, 1, 1);
    g.S_PLine();
    g.S_Attr(8);
    // Small, huge, many-digit and negative coordinates, later compared for exact equality, so
    // writing and reading must not round them.
    g.S_Line(-1e-5, 1e15, 123456.789, -0.25);

    g.S_LGrp(15);
    g.S_Lay(10);
    // With 1 as second argument the numbers are mapped: colour 12 is expected back as 103, and
    // line type 19 below as 31. With 0, as above, they come back as given.
    g.S_Col(12, 1);
    g.S_Ltp(19, 1);
    g.S_Wid(30000);
    g.S_Circle(1.25, -2, 3);
    // The first and third flags become bits 1 and 4, so the arc is expected with 5.
    g.S_Attr(true, false, true, false, false);
    g.S_Arc(0, 0, 5, 10, 200, 0.5, 30);
    g.S_PCol(7, 0);
    g.S_Ten(1.5, -2);
    g.S_Attr(16);
    // Two arguments are not read back as given: the 0 is expected as bai 1 and the 12 as cod -3.
    g.S_Mark(3, 4, 0, 90, 12);

    // Style 3 is given without sizes, yet its text is expected 3 by 3 and in colour 2, which
    // belong to the style. Style 0 below brings its own sizes and colour 4.
    g.S_Mjs(3, 0, 0, 0, 0, 0);
    g.S_Mbs(5);
    g.S_Font(kMincho);
    g.S_Text(0, 10, 20, 10, 0, kSpaced);
    g.S_Mjs(0, 2.5, 3.5, 0.25, 4, 0);
    g.S_Mbs(9);
    g.S_Text(9, -3, 7, 0, 10, kJapanese);

    g.S_Col(5, 0);
    // A blank text is replaced by the measured length: from (0, 0) to (3, 4) it is expected to
    // read "5". A text that is given, as in the next call, is kept.
    g.S_Dim(0, 0, 3, 4, 1.5, 2.5, 0.8, 0.6, u" ");
    g.S_Dim(0, 10, 100, 10, 50, 11, 1, 0, u"100 mm");

    g.S_SCol(255);
    g.S_Solid2(0, 0, 1, 1);
    g.S_Solid3(0, 0, 1, 0, 0, 1);
    // Packed with the first component lowest: 1 + 2 * 256 + 3 * 65536 = 197121, the colour
    // expected of the solids that follow.
    g.S_SColRGB(1, 2, 3);
    g.S_Solid4(0, 0, 2, 0, 2, 2, 0, 2);
    g.S_Solid4(0, 0, 2, 0, 2, 2, 0, 0);  // fourth corner on the first: a 3-point solid
    g.S_SolidC(0, 0, 2, 1, 0, 10, 20, -1);
    // Comes back as kind kEntSldE, not under the letter of the call.
    g.S_SolidD(1, 2, 3, 0.5, 15, 0, 90, 100);
    g.S_SolidO(0, 0, 5, 1, 0, 0, 90, 2);
    g.S_SolidG(0, 0, 5, -1, 0, 0, 90, 4.5);
}

class RoundTrip : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Number formatting would otherwise depend on the machine's regional settings. The
        // override outlives the fixture, so TearDown has to reset it.
        leadernote::platform::OverrideDecimalSeparator(u'.');
        // The random suffix keeps runs at the same time out of each other's directory, since both
        // use the same file name.
        dir_ = fs::temp_directory_path() / ("leadernote_rt_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The error_code overload does not throw, so a directory that cannot be removed does not
        // fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        leadernote::platform::OverrideDecimalSeparator(0);
    }
    fs::path dir_;
};

TEST_P(RoundTrip, EveryEntityKindComesBack) {
    const bool utf8 = GetParam();
    const std::u16string fn = (dir_ / "JWC_TEMP.TXT").u16string();
    {
        // The writer is gone before reading starts, so whatever r holds can only have come from
        // the file.
        TJGdata w;
        w.MojiCode = utf8;
        w.S_Init();
        WriteAll(w);
        w.SaveTempFile(fn);
    }
    // MojiCode is not set here: the reader has to find the encoding from the file itself, which is
    // checked below.
    TJGdata r;
    r.OpenTempFile(fn);

    // Without UTF-8 the texts pass through the ANSI code page; whatever it
    // cannot hold comes back as its replacement.
    const bool bom = utf8 || leadernote::platform::AnsiCodePageIsUtf8();
    // Runs the expected text through the same conversion as the file, so the check holds on any
    // code page, including one without Japanese characters.
    auto viaFile = [bom](const std::u16string& s) {
        return bom ? s : leadernote::platform::AnsiToUtf16(leadernote::platform::Utf16ToAnsi(s));
    };
    EXPECT_EQ(r.MojiCode, bom);

    // The first attribute records became the host's current values.
    EXPECT_EQ(std::tuple(r.CurLGrp, r.CurLay, r.CurCol, r.CurLtp, r.CurWid, r.CurMjs, r.WidF),
              std::tuple(2, 5, 3, 2, 4, 3, true));
    // The first font record comes long after the first entity and still counts as the current one.
    EXPECT_EQ(U8(r.CurFont), U8(viaFile(kMincho)));

    // In the order of writing. The polyline gives the second and third lines, and the four-corner
    // solid that closes on its first corner gives the second kEntSld3.
    const std::vector<int> kinds = {kEntLine, kEntLine, kEntLine, kEntLine, kEntCirc, kEntArc,  kEntPnt,
                                    kEntMark, kEntText, kEntText, kEntDim,  kEntDim,  kEntSld2, kEntSld3,
                                    kEntSld4, kEntSld3, kEntSldC, kEntSldE, kEntSldO, kEntSldG};
    // An ASSERT, as are the other counts, because the code after it indexes the arrays.
    ASSERT_EQ(r.EntN, static_cast<int>(kinds.size()));
    std::vector<int> got;
    for (int i = 0; i < r.EntN; ++i) got.push_back(r.EntNo[i].yn);
    EXPECT_EQ(got, kinds);

    const Att grp2 = {0, 2, 5, 3, 2, 4, 0};
    ASSERT_EQ(r.EntLineN, 4);
    const auto& L = r.EntLine;
    EXPECT_EQ(std::tuple(L[0].x1, L[0].y1, L[0].x2, L[0].y2, L[0].CrvNo), std::tuple(0.0, 0.0, 10.0, 0.5, 0));
    EXPECT_EQ(AttOf(L[0].att), Att(0, 2, 5, 3, 2, 4, 1));
    EXPECT_EQ(std::tuple(L[1].x1, L[1].y1, L[1].x2, L[1].y2, L[1].CrvNo), std::tuple(0.0, 0.0, 1.0, 0.0, 1));
    EXPECT_EQ(std::tuple(L[2].x1, L[2].y1, L[2].x2, L[2].y2, L[2].CrvNo), std::tuple(1.0, 0.0, 1.0, 1.0, 1));
    EXPECT_EQ(AttOf(L[1].att), grp2);
    EXPECT_EQ(AttOf(L[2].att), grp2);
    EXPECT_EQ(std::tuple(L[3].x1, L[3].y1, L[3].x2, L[3].y2, L[3].CrvNo),
              std::tuple(-1e-5, 1e15, 123456.789, -0.25, 0));
    EXPECT_EQ(AttOf(L[3].att), Att(0, 2, 5, 3, 2, 4, 8));

    const Att grp15 = {0, 15, 10, 103, 31, 30000, 0};
    ASSERT_EQ(r.EntCircN, 1);
    EXPECT_EQ(std::tuple(r.EntCirc[0].cx, r.EntCirc[0].cy, r.EntCirc[0].cr), std::tuple(1.25, -2.0, 3.0));
    EXPECT_EQ(AttOf(r.EntCirc[0].att), grp15);
    ASSERT_EQ(r.EntArcN, 1);
    const auto& A = r.EntArc[0];
    EXPECT_EQ(std::tuple(A.cx, A.cy, A.cr, A.sa, A.ea, A.he, A.ka),
              std::tuple(0.0, 0.0, 5.0, 10.0, 200.0, 0.5, 30.0));
    EXPECT_EQ(AttOf(A.att), Att(0, 15, 10, 103, 31, 30000, 5));
    ASSERT_EQ(r.EntPntN, 1);
    EXPECT_EQ(std::tuple(r.EntPnt[0].px, r.EntPnt[0].py), std::tuple(1.5, -2.0));
    EXPECT_EQ(AttOf(r.EntPnt[0].att), Att(0, 15, 10, 7, 31, 30000, 0));
    ASSERT_EQ(r.EntMarkN, 1);
    const auto& M = r.EntMark[0];
    EXPECT_EQ(std::tuple(M.px, M.py, M.bai, M.ang, M.cod), std::tuple(3.0, 4.0, 1.0, 90.0, -3));
    EXPECT_EQ(AttOf(M.att), Att(0, 15, 10, 7, 31, 30000, 16));

    ASSERT_EQ(r.EntTextN, 2);
    const auto& T0 = r.EntText[0];
    EXPECT_EQ(std::tuple(T0.no, T0.cc, T0.cn, T0.mw, T0.mh, T0.md), std::tuple(0, 5, 3, 3.0, 3.0, 0.0));
    // The direction (10, 0) comes back as given, not scaled to unit length.
    EXPECT_EQ(std::tuple(T0.x1, T0.y1, T0.x2, T0.y2), std::tuple(10.0, 20.0, 10.0, 0.0));
    EXPECT_EQ(U8(T0.st), U8(kSpaced));
    EXPECT_EQ(U8(T0.fo), U8(viaFile(kMincho)));
    EXPECT_EQ(AttOf(T0.att), Att(0, 15, 10, 2, 31, 30000, 0));  // colour of text style 3
    const auto& T1 = r.EntText[1];
    EXPECT_EQ(std::tuple(T1.no, T1.cc, T1.cn, T1.mw, T1.mh, T1.md), std::tuple(9, 0, 0, 2.5, 3.5, 0.25));
    EXPECT_EQ(std::tuple(T1.x1, T1.y1, T1.x2, T1.y2), std::tuple(-3.0, 7.0, 0.0, 10.0));
    EXPECT_EQ(U8(T1.st), U8(viaFile(kJapanese)));
    EXPECT_EQ(AttOf(T1.att), Att(0, 15, 10, 4, 31, 30000, 0));  // free-style colour
    if (bom) { EXPECT_EQ(U8(T1.st), U8(kJapanese)); }

    ASSERT_EQ(r.EntDimN, 2);
    const auto& D0 = r.EntDim[0];
    EXPECT_EQ(std::tuple(D0.lin.x1, D0.lin.y1, D0.lin.x2, D0.lin.y2), std::tuple(0.0, 0.0, 3.0, 4.0));
    EXPECT_EQ(AttOf(D0.lin.att), Att(0, 15, 10, 5, 31, 30000, 0));
    EXPECT_EQ(AttOf(D0.att), Att(0, 15, 10, 5, 31, 30000, 0));
    // The dimension's text takes the style last set, the free one, hence cn 0 and width 2.5.
    EXPECT_EQ(std::tuple(D0.txt.no, D0.txt.cn, D0.txt.mw, D0.txt.x1, D0.txt.y1, D0.txt.x2, D0.txt.y2),
              std::tuple(2, 0, 2.5, 1.5, 2.5, 0.8, 0.6));
    EXPECT_EQ(U8(D0.txt.st), "5");
    EXPECT_EQ(U8(r.EntDim[1].txt.st), "100 mm");
    EXPECT_EQ(r.EntDim[1].lin.x2, 100.0);

    // Solids are expected with colour number 10 although S_Col last set 5; their own colour is in
    // Color.
    const Att sld = {0, 15, 10, 10, 31, 30000, 0};
    ASSERT_EQ(r.EntSld2N, 1);
    EXPECT_EQ(std::tuple(r.EntSld2[0].Color, r.EntSld2[0].x2, r.EntSld2[0].y2), std::tuple(255, 1.0, 1.0));
    EXPECT_EQ(AttOf(r.EntSld2[0].att), sld);
    ASSERT_EQ(r.EntSld3N, 2);
    const auto& S3 = r.EntSld3[0];
    EXPECT_EQ(std::tuple(S3.Color, S3.x1, S3.y1, S3.x2, S3.y2, S3.x3, S3.y3),
              std::tuple(255, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0));
    const auto& S3b = r.EntSld3[1];
    EXPECT_EQ(std::tuple(S3b.Color, S3b.x2, S3b.y2, S3b.x3, S3b.y3), std::tuple(197121, 2.0, 0.0, 2.0, 2.0));
    ASSERT_EQ(r.EntSld4N, 1);
    const auto& S4 = r.EntSld4[0];
    EXPECT_EQ(std::tuple(S4.Color, S4.x1, S4.y1, S4.x2, S4.y2, S4.x3, S4.y3, S4.x4, S4.y4),
              std::tuple(197121, 0.0, 0.0, 2.0, 0.0, 2.0, 2.0, 0.0, 2.0));
    EXPECT_EQ(AttOf(S4.att), sld);

    ASSERT_EQ(r.EntSldCN, 1);
    const auto& C = r.EntSldC[0];
    EXPECT_EQ(std::tuple(C.Color, C.cx, C.cy, C.cr, C.he, C.ka, C.sa, C.da, C.fl),
              std::tuple(197121, 0.0, 0.0, 2.0, 1.0, 0.0, 10.0, 20.0, -1));
    ASSERT_EQ(r.EntSldEN, 1);
    const auto& E = r.EntSldE[0];
    EXPECT_EQ(std::tuple(E.cx, E.cy, E.cr, E.he, E.ka, E.sa, E.da, E.fl),
              std::tuple(1.0, 2.0, 3.0, 0.5, 15.0, 0.0, 90.0, 100));
    ASSERT_EQ(r.EntSldON, 1);
    const auto& O = r.EntSldO[0];
    EXPECT_EQ(std::tuple(O.cr, O.he, O.da, O.ri), std::tuple(5.0, 1.0, 90.0, 2.0));
    ASSERT_EQ(r.EntSldGN, 1);
    const auto& G = r.EntSldG[0];
    EXPECT_EQ(std::tuple(G.Color, G.cr, G.he, G.da, G.ri), std::tuple(197121, 5.0, -1.0, 90.0, 4.5));
    EXPECT_EQ(AttOf(G.att), sld);
}

// The "Ansi" run also expects UTF-8 where that is the system's ANSI code page.
INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Utf8" : "Ansi"; });
}  // namespace
