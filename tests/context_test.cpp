// The drawing context: defaults, DataInit, the growth of the store and the
// output buffer, DataFree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "TestSupport.h"

namespace {
using P = TJGdataInternals;

// Shared by the tests of a new context and of DataInit, so both are held to the same state. The
// colour table is left out on purpose, because DataInit keeps it and only a new context has it at
// zero.
void ExpectDefaults(TJGdata& g) {
    // With these flags set, the first call of each setter is written even when its value equals
    // the tracked default.
    EXPECT_TRUE(P::w_FlgLGrp(g) && P::w_FlgLay(g) && P::w_FlgCol(g) && P::w_FlgLtp(g) && P::w_FlgWid(g) &&
                P::w_FlgMjs(g) && P::w_FlgMbs(g) && P::w_FlgFont(g) && P::w_FlgPCol(g) && P::w_FlgSCol(g));
    // w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Mjs, w_MjsC, w_Mbs, w_Attr, w_CrvNo, w_PtCol, w_SlCol
    EXPECT_EQ(std::vector<int>({P::w_IPNo(g), P::w_LGrp(g), P::w_Lay(g), P::w_Col(g), P::w_Ltp(g),
                                P::w_Wid(g), P::w_Mjs(g), P::w_MjsC(g), P::w_Mbs(g), P::w_Attr(g),
                                P::w_CrvNo(g), P::w_PtCol(g), P::w_SlCol(g)}),
              std::vector<int>({0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(std::vector<double>({P::w_MjsW(g), P::w_MjsH(g), P::w_MjsD(g)}),
              std::vector<double>({2, 2, 0}));
    // Checked once by code unit and once as UTF-8 text, so an error in the conversion or in the
    // source encoding shows up too.
    EXPECT_EQ(P::w_Font(g), u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
    EXPECT_EQ(U8(P::w_Font(g)), "<ＭＳ ゴシック>");
    EXPECT_FALSE(P::w_CrvFl(g) || P::w_DimFl(g));

    EXPECT_FALSE(g.MojiCode || g.Zusun || g.WidF);
    EXPECT_EQ(g.Jikukaku, 0.0);
    EXPECT_TRUE(g.ZumenFile.empty());
    for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(std::vector<double>({g.ZumenXsize, g.ZumenYsize}), std::vector<double>({1189, 841}));
    // The numbered styles are read from index 1 to 10, matching the numbers S_Mjs accepts; index 0
    // is not checked.
    for (int k = 1; k <= 10; ++k) {
        const TCadMojisyu& m = g.Mojisyu[k];
        // The integer colour is cast to double so that one vector comparison covers the four
        // fields and prints them together.
        EXPECT_EQ(std::vector<double>({m.W, m.H, m.D, double(m.C)}), std::vector<double>({3, 3, 0, 2})) << k;
    }
    EXPECT_EQ(std::vector<double>({g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY2}),
              std::vector<double>({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>({g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp, g.CurWid, g.CurMjs, g.CurMjsC}),
              std::vector<int>({0, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(std::vector<double>({g.CurMjsW, g.CurMjsH, g.CurMjsD}), std::vector<double>({2, 2, 0}));
    EXPECT_TRUE(g.CurFont.empty());
    // The loop below would pass without checking anything on an empty array, so a wrong size ends
    // this helper here. The calling test still goes on.
    ASSERT_EQ(g.IPoints.size(), 100u);
    for (const TCadIndPoint& p : g.IPoints) {
        EXPECT_FALSE(p.flg);
        EXPECT_EQ(std::vector<double>({p.x, p.y, double(p.sta)}), std::vector<double>({0, 0, 0}));
    }
    EXPECT_EQ(g.IPointN, 0);
    // Comparing whole vectors checks the length along with the contents: 16 layer groups, and 256
    // layers, which is 16 for each group.
    EXPECT_EQ(g.LGrpStat, std::vector<int32_t>(16, 0));
    EXPECT_EQ(g.LGrpName, std::vector<std::u16string>(16));
    EXPECT_EQ(g.LayStat, std::vector<int32_t>(256, 0));
    EXPECT_EQ(g.LayName, std::vector<std::u16string>(256));

    // Every count 0, every growable array empty.
    EXPECT_EQ(std::vector<int>({g.EntN, g.EntLineN, g.EntCircN, g.EntArcN, g.EntTextN, g.EntPntN, g.EntMarkN,
                                g.EntDimN, g.EntBlkN, g.EntSld2N, g.EntSld3N, g.EntSld4N, g.EntSldCN,
                                g.EntSldEN, g.EntSldON, g.EntSldGN, g.t_MemN, g.t_PLineN}),
              std::vector<int>(18, 0));
    // Zero counts are not enough. The arrays themselves must be empty, because the first append is
    // expected to create a block of exactly 1000.
    EXPECT_TRUE(g.EntNo.empty() && g.EntLine.empty() && g.EntCirc.empty() && g.EntArc.empty() &&
                g.EntText.empty() && g.EntPnt.empty() && g.EntMark.empty() && g.EntDim.empty() &&
                g.EntBlk.empty() && g.EntSld2.empty() && g.EntSld3.empty() && g.EntSld4.empty() &&
                g.EntSldC.empty() && g.EntSldE.empty() && g.EntSldO.empty() && g.EntSldG.empty() &&
                g.t_Mem.length() == 0 && g.t_PLine.empty());

    // This line is not all zero by default: it runs from 0,0 to 1,0 with colour and line type 1.
    const TCadEntLine& s = g.EntSunLine;
    EXPECT_EQ(std::vector<int>(
                  {s.att.IPNo, s.att.LGrp, s.att.Lay, s.att.Col, s.att.Ltp, s.att.Wid, s.att.Attr, s.CrvNo}),
              std::vector<int>({0, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<double>({s.x1, s.y1, s.x2, s.y2}), std::vector<double>({0, 0, 1, 0}));
    EXPECT_EQ(std::vector<int>({g.aCol, g.aSCol}), std::vector<int>({0, 0}));
}

TEST(Context, FreshDefaults) {
    TJGdata g;
    ExpectDefaults(g);
    // ASSERT stops at the first wrong entry, where EXPECT could report the same fault 356 times.
    for (int32_t v : g.RGB) ASSERT_EQ(v, 0);
    EXPECT_EQ(g.RGB.size(), 356u);
}

// DataInit puts back every default after a full read and some output, but
// leaves the colour table as the host filled it.
TEST(Context, DataInitRestoresDefaultsAndKeepsRgb) {
    // The values in these lines differ from the defaults, such as lc5 and lw3 against 1 and 0, so
    // a field that DataInit left alone would show in the comparison.
    TJGdata g;
    for (const char* l : {"hk 30",
                          "hs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2",
                          "hzs 1 2",
                          "hcw 9 9 9 9 9 9 9 9 9 9",
                          "bz",
                          "hn 1 2 3 4",
                          "hrgb 1 2 3 4 5 6 7 8",
                          "file=x",
                          "lg3 1",
                          "lgnA",
                          "ly2 1",
                          "lynB",
                          "lc5",
                          "lt2",
                          "lw3",
                          "cn0 1 1 1 1",
                          "cn\"$F",
                          "cc3",
                          "pn4",
                          "lc10 99",
                          "hp1 1 1",
                          "z1",
                          "hhp2",
                          "pl",
                          "0 0 1 1",
                          "msg",
                          "5 5 6 6",
                          "ci 0 0 1",
                          "ch 0 0 1 0 \"t"}) {
        g.ParseTempLine(U16(l));
    }
    // From here on, state is set directly or through the output side, so that the reset is also
    // tested on the queue, the polyline store and the colour fields.
    g.MojiCode = true;
    g.SendMem(u"x");
    // The count and the array are set by hand and kept consistent: one point in use, in a block of
    // 1000.
    g.t_PLineN = 1;
    g.t_PLine.resize(1000);
    g.aCol = g.aSCol = 7;
    g.DataInit();
    ExpectDefaults(g);
    // The hrgb line put 1 to 8 into entries 0 to 7. Checking the first and the last shows that
    // DataInit kept them.
    EXPECT_EQ(g.RGB[0], 1);
    EXPECT_EQ(g.RGB[7], 8);
}

// Growable arrays: length 1000 from the first append to the 1000th, 2000 from the 1001st.
TEST(Context, GrowthInBlocksOf1000) {
    // How many appends to add to those made so far, and the array length expected afterwards.
    struct Step {
        int appends;
        std::size_t length;
    };
    // The running totals are 1, 1000, 1001, 2000 and 2001, which puts a check on each side of two
    // block boundaries.
    const std::vector<Step> steps = {{1, 1000}, {999, 1000}, {1, 2000}, {999, 2000}, {1, 3000}};

    // g is filled by direct appends and read by parsing circle lines, so both ways of adding
    // entries are held to the same growth.
    TJGdata g, read;
    // Counts across the steps and is not reset, because the arrays go on growing from one step to
    // the next.
    int n = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.appends; ++i, ++n) {
            // The kind runs through 1 to 15 and the index is n, so an entry moved or lost while
            // growing can be recognised. Entry 1000 gets kind 1 + 1000 % 15 = 11.
            P::AddEntNo(g, 1 + n % 15, n);
            g.SendMem(IntStr(n));
            read.ParseTempLine(u"ci 1 2 3");
        }
        SCOPED_TRACE(n);
        EXPECT_EQ(g.EntN, n);
        EXPECT_EQ(g.EntNo.size(), s.length);
        EXPECT_EQ(g.t_MemN, n);
        EXPECT_EQ(g.t_Mem.length(), s.length);
        EXPECT_EQ(read.EntCircN, n);
        EXPECT_EQ(read.EntCirc.size(), s.length);
        // Each parsed circle adds one entry to the circle array and one to the common entity list,
        // so both counts stay equal.
        EXPECT_EQ(read.EntN, n);
        EXPECT_EQ(read.EntNo.size(), s.length);
    }
    // Growing keeps what was there; spare entries are empty.
    EXPECT_EQ(std::vector<int>({g.EntNo[0].yn, g.EntNo[0].no, g.EntNo[1000].yn, g.EntNo[1000].no}),
              std::vector<int>({1, 0, 1 + 1000 % 15, 1000}));
    EXPECT_EQ(g.t_Mem[0], u"0");
    EXPECT_EQ(g.t_Mem[2000], u"2000");
    // After 2001 appends the last used index is 2000. Index 2001 exists because the length is
    // 3000, and it must be blank.
    EXPECT_TRUE(g.t_Mem[2001].empty());
    // The radius is the third number of "ci 1 2 3"; entry 1999 is the last one of the second
    // block.
    EXPECT_EQ(read.EntCirc[1999].cr, 3.0);
    EXPECT_EQ(read.EntCirc[2001].cr, 0.0);
}

// StopCadGaibu empties the buffer; the next line starts a fresh block of 1000.
TEST(Context, StopCadGaibuStartsAFreshBlock) {
    TJGdata g;
    // 1500 lines take the buffer to a length of 2000, so the 1000 expected later can't be a
    // leftover size.
    for (int i = 0; i < 1500; ++i) g.SendMem(u"line");
    g.StopCadGaibu();
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.t_Mem.length(), 0u);
    g.SendMem(u"again");
    EXPECT_EQ(g.t_MemN, 1);
    EXPECT_EQ(g.t_Mem.length(), 1000u);
    EXPECT_EQ(QueuedLines(g), std::vector<std::u16string>({u"again"}));
    // This slot held "line" before the stop, so old text that came back with the new block would
    // be seen here.
    EXPECT_TRUE(g.t_Mem[1].empty());
}

// DataFree empties every array with its count, so a later call works on an
// empty context instead of writing through an empty array.
TEST(Context, DataFreeReleasesStorageAndResetsCounts) {
    // Puts something in the indicated points, the entities, the output buffer and the polyline
    // store, so the empty arrays and zero counts below are the work of DataFree.
    TJGdata g;
    g.ParseTempLine(u"hp1 10 20");
    g.ParseTempLine(u"0 0 1 1");
    g.A_Circle(0, 0, 5);
    g.SendMem(u"x");
    g.S_PLineSet(0, 0, 1, 1);
    g.DataFree();
    // Unlike DataInit, which brings back 100 points, 16 groups and 256 layers, DataFree leaves
    // these fixed-size arrays empty too.
    EXPECT_TRUE(g.IPoints.empty() && g.LGrpStat.empty() && g.LGrpName.empty() && g.LayStat.empty() &&
                g.LayName.empty() && g.EntNo.empty() && g.EntLine.empty() && g.EntCirc.empty() &&
                g.t_Mem.length() == 0 && g.t_PLine.empty());
    EXPECT_EQ(std::vector<int>({g.IPointN, g.EntN, g.EntLineN, g.EntCircN, g.t_MemN, g.t_PLineN}),
              std::vector<int>({0, 0, 0, 0, 0, 0}));
    // Further use after DataFree: the buffer has to grow again from nothing, S_PLine finds no
    // points and writes nothing, and A_Line stores an entity without queuing a line. That is why
    // "y" is the only line queued.
    g.SendMem(u"y");
    g.S_PLine();
    g.A_Line(0, 0, 1, 1);
    EXPECT_EQ(QueuedLines(g), std::vector<std::u16string>({u"y"}));
    // The line is the first entity again, kind 1 with index 0. A count left over from before would
    // have put it at a higher index.
    EXPECT_EQ(std::vector<int>({g.EntN, g.EntLineN, g.EntNo[0].yn, g.EntNo[0].no}),
              std::vector<int>({1, 1, 1, 0}));
}

// The exchange file lies in the executable's folder, whichever slash ends it;
// an executable without a folder, or an unknown one, gives no file at all
// (never the current folder's). The running test program has a folder.
TEST(Context, TempFilePathBesideTheExecutable) {
    // The path is cut after its last slash of either kind and the file name is appended. Earlier
    // separators stay as written, so C:/a\b/ keeps its mixture, and dots in folder or program
    // names play no part. For /relayer the root slash itself is the folder.
    struct Case {
        std::u16string exe, file;
    };
    // clang-format off
    const Case cases[] = {
        {u"C:\\cad\\ext\\leadernote.exe", u"C:\\cad\\ext\\JWC_TEMP.TXT"},
        {u"/opt/cad.d/relayer", u"/opt/cad.d/JWC_TEMP.TXT"},
        {u"C:/a\\b/lead.note.exe", u"C:/a\\b/JWC_TEMP.TXT"},
        {u"/relayer", u"/JWC_TEMP.TXT"},
        {u"relayer.exe", u""},
        {u"", u""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(U8(TJGdata::TempFilePath(c.exe)), U8(c.file)) << U8(c.exe);
    // Without an argument the function must give the same result as with the running program's own
    // path.
    EXPECT_EQ(TJGdata::TempFilePath(), TJGdata::TempFilePath(leadernote::platform::ExecutablePath()));
    // The line above would also hold if both sides were empty; this one makes sure that a file
    // name came out.
    EXPECT_TRUE(TJGdata::TempFilePath().ends_with(u"JWC_TEMP.TXT"));
}

}  // namespace
