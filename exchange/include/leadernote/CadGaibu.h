// CadGaibu: the drawing context of one run of an external command.
// TJGdata holds what the host wrote into the exchange file (settings, current
// attributes, indicated points, layers, entities), the attribute-stream state
// used for writing, and the output buffer of records for the host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCadIndPoint {
    bool flg = false;
    double x = 0.0;
    double y = 0.0;
    int32_t sta = 0;
};

struct TCadEntNo {
    int32_t yn = 0;  // entity kind code 1..15
    int32_t no = 0;  // 0-based position in the array of that kind
};

struct TCadEntAttr {
    int32_t IPNo = 0;
    int32_t LGrp = 0;
    int32_t Lay = 0;
    int32_t Col = 0;
    int32_t Ltp = 0;
    int32_t Wid = 0;
    int32_t Attr = 0;
};

struct TCadEntLine {
    TCadEntAttr att;
    int32_t CrvNo = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TCadEntCircle {
    TCadEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TCadEntArc {
    TCadEntAttr att;
    double cx = 0.0, cy = 0.0, cr = 0.0;
    double sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

struct TCadEntText {
    TCadEntAttr att;
    int32_t no = 0;
    int32_t cc = 0;
    int32_t cn = 0;
    double mw = 0.0, mh = 0.0, md = 0.0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    std::u16string fo;
    std::u16string st;
};

struct TCadEntPnt {
    TCadEntAttr att;
    double px = 0.0, py = 0.0;
};

struct TCadEntMark {
    TCadEntAttr att;
    double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
    int32_t cod = 0;
};

struct TCadEntDim {
    TCadEntAttr att;
    TCadEntLine lin;
    TCadEntText txt;
};

struct TCadEntBlk {
    TCadEntAttr att;
    double px = 0.0, py = 0.0;
    std::u16string nam;
};

struct TCadEntSld2 {
    TCadEntAttr att;
    int32_t Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TCadEntSld3 {
    TCadEntAttr att;
    int32_t Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TCadEntSld4 {
    TCadEntAttr att;
    int32_t Color = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TCadEntSldC {
    TCadEntAttr att;
    int32_t Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    int32_t fl = 0;
};

struct TCadEntSldD {
    TCadEntAttr att;
    int32_t Color = 0;
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    double ri = 0.0;
};

struct TCadPLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TCadMojisyu {
    double W = 0.0;
    double H = 0.0;
    double D = 0.0;
    int32_t C = 0;
};

// Entity kind codes (TCadEntNo::yn).
enum : int32_t {
    kEntLine = 1, kEntCirc = 2, kEntArc = 3, kEntText = 4, kEntPnt = 5, kEntMark = 6,
    kEntDim = 7, kEntBlk = 8, kEntSld2 = 9, kEntSld3 = 10, kEntSld4 = 11,
    kEntSldC = 12, kEntSldE = 13, kEntSldO = 14, kEntSldG = 15,
};

class TJGdata {
    // Tests inspect the attribute-stream state through this peer.
    friend struct TJGdataTestPeer;

    // ---- attribute-stream state: reading state, then change tracking ----
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
         w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
    int32_t w_IPNo = 0;
    int32_t w_LGrp = 0;
    int32_t w_Lay = 0;
    int32_t w_Col = 1;
    int32_t w_Ltp = 1;
    int32_t w_Wid = 0;
    int32_t w_Mjs = 1;
    double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
    int32_t w_MjsC = 1;
    int32_t w_Mbs = 0;
    std::u16string w_Font;
    int32_t w_Attr = 0;
    int32_t w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
    int32_t w_PtCol = 1;
    int32_t w_SlCol = 0;

public:
    // ---- drawing settings and the host's current values ----
    bool MojiCode = false;
    double Jikukaku = 0.0;
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale{};
    double ZumenXsize = 1189.0;
    double ZumenYsize = 841.0;
    std::array<TCadMojisyu, 11> Mojisyu{};  // text styles No1..No10; element 0 unused
    std::array<int32_t, 356> RGB{};
    bool Zusun = false;
    double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
    int32_t CurLGrp = 0;
    int32_t CurLay = 0;
    int32_t CurCol = 1;
    int32_t CurLtp = 1;
    int32_t CurWid = 0;
    int32_t CurMjs = 1;
    double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
    int32_t CurMjsC = 1;
    std::u16string CurFont;
    std::vector<TCadIndPoint> IPoints;    // length 100; element 0 unused
    int32_t IPointN = 0;
    bool WidF = false;
    std::vector<int32_t> LGrpStat;        // 16
    std::vector<std::u16string> LGrpName; // 16
    std::vector<int32_t> LayStat;         // 256, index LGrp*16 + Lay
    std::vector<std::u16string> LayName;  // 256

    // ---- the entity store (growable arrays: the vector's size is the
    // allocated length; the N field counts the used elements) ----
    int32_t EntN = 0;          std::vector<TCadEntNo> EntNo;
    int32_t EntLineN = 0;      std::vector<TCadEntLine> EntLine;
    TCadEntLine EntSunLine;
    int32_t EntCircN = 0;      std::vector<TCadEntCircle> EntCirc;
    int32_t EntArcN = 0;       std::vector<TCadEntArc> EntArc;
    int32_t EntTextN = 0;      std::vector<TCadEntText> EntText;
    int32_t EntPntN = 0;       std::vector<TCadEntPnt> EntPnt;
    int32_t EntMarkN = 0;      std::vector<TCadEntMark> EntMark;
    int32_t EntDimN = 0;       std::vector<TCadEntDim> EntDim;
    int32_t EntBlkN = 0;       std::vector<TCadEntBlk> EntBlk;
    int32_t EntSld2N = 0;      std::vector<TCadEntSld2> EntSld2;
    int32_t EntSld3N = 0;      std::vector<TCadEntSld3> EntSld3;
    int32_t EntSld4N = 0;      std::vector<TCadEntSld4> EntSld4;
    int32_t EntSldCN = 0;      std::vector<TCadEntSldC> EntSldC;
    int32_t EntSldEN = 0;      std::vector<TCadEntSldC> EntSldE;
    int32_t EntSldON = 0;      std::vector<TCadEntSldD> EntSldO;
    int32_t EntSldGN = 0;      std::vector<TCadEntSldD> EntSldG;

    // ---- output ----
    int32_t t_MemN = 0;        std::vector<std::u16string> t_Mem;
    int32_t t_PLineN = 0;      std::vector<TCadPLine> t_PLine;
    int32_t aCol = 0;
    int32_t aSCol = 0;

    // ---- life cycle (CadGaibu.cpp) ----
    TJGdata();                 // Create
    virtual ~TJGdata();        // Destroy
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;
    void DataInit();
    void DataFree();

    // ---- reading (Reader.cpp) ----
    bool OpenTempFile(const std::u16string& fn);

    // ---- output buffer and file (Writer.cpp) ----
    void SendMem(const std::u16string& s);
    void S_Comment(const std::u16string& s);
    void StopCadGaibu();
    void S_Init();
    bool SaveTempFile(const std::u16string& fn);

    // ---- attribute output commands (AttrCommands.cpp) ----
    void S_Area();
    void S_LGrp(int32_t lgrp);
    void S_Lay(int32_t lay);
    void S_Col(int32_t col, int32_t mode);
    void S_Ltp(int32_t ltp, int32_t mode);
    void S_Wid(int32_t wid);
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void S_Mbs(int32_t mbs);
    void S_Font(const std::u16string& fnt);
    void S_PCol(int32_t col, int32_t mode);
    void S_SCol(int32_t col);
    void S_SColRGB(int32_t r, int32_t g, int32_t b);
    void S_Attr(int32_t att);
    void S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5);
    void S_Attr(int32_t z1, int32_t z2, int32_t z3, int32_t z4, int32_t z5);

    // ---- entity output commands (EntityCommands.cpp) ----
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_PLineReset();
    void S_PLine();
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2,
                  double x3, double y3, double x4, double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

    // ---- re-emission (Reemit.cpp) ----
    void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                  int32_t a5, int32_t a6, int32_t a7, int32_t a8);
    void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                   int32_t a5, int32_t a6, int32_t a7, int32_t a8);

    // ---- appending (Append.cpp) ----
    void CopyEntAttr(TCadEntAttr& a1, const TCadEntAttr& a2);
    void A_LGrp(int32_t lgrp);
    void A_Lay(int32_t lay);
    void A_Col(int32_t col, int32_t mode);
    void A_Ltp(int32_t ltp, int32_t mode);
    void A_Wid(int32_t wid);
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void A_Mbs(int32_t mbs);
    void A_Font(const std::u16string& fnt);
    void A_PCol(int32_t col, int32_t mode);
    void A_SCol(int32_t col);
    void A_SColRGB(int32_t r, int32_t g, int32_t b);
    void A_Attr(int32_t att);

    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int32_t acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

    void A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(const TCadEntAttr& at, double ax, double ay);
    void A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod);
    void A_Circle(const TCadEntAttr& at, double ax, double ay, double ar);
    void A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    void A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3, double ax4, double ay4);
    void A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);

private:
    // ---- store primitives (CadGaibu.cpp) ----
    void AddEntNo(int32_t yn, int32_t no);
    void GetEntAttr(TCadEntAttr& at) const;
    // Registers a new entity of kind yn in EntNo, grows its array and returns
    // the new element with the current attributes; the caller fills the rest.
    template <typename T>
    T& AppendEnt(int32_t yn, std::vector<T>& arr, int32_t& count);
    // A text's base point, style number, sizes, text colour and font from the
    // current attributes: a numbered style's values, else the free size.
    void FillTextStyle(TCadEntText& t) const;

    // ---- reader (Reader.cpp) ----
    void ParseTempLine(const std::u16string& line);

    // ---- mappings (AttrCommands.cpp) ----
    int32_t PenColNo(int32_t col) const;
    int32_t LtpNo(int32_t ltp) const;

    // ---- re-emitters (Reemit.cpp) ----
    void S_EntLine(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid);
    void S_EntLineP(int32_t no, int32_t p, int32_t& o, int32_t lg, int32_t ly, int32_t col, int32_t ltp,
                    int32_t wid);
    void S_EntCirc(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid);
    void S_EntArc(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid);
    void S_EntText(int32_t no, int32_t lg, int32_t ly, int32_t tcol, int32_t mbs);
    void S_EntPnt(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t wid);
    void S_EntMark(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t wid);
    void S_EntDim(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid, int32_t tcol,
                  int32_t mbs);
    void S_EntSld2(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol, int32_t wid);
    void S_EntSld3(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol);
    void S_EntSld4(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol);
    void S_EntSldC(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol);
    void S_EntSldE(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol, int32_t wid);
    void S_EntSldO(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol);
    void S_EntSldG(int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t scol);

    // ---- appending (Append.cpp) ----
    int32_t ColRGB(int32_t col) const;

    // Further private helpers: declare them below, in the section of the file
    // that defines them.
    // [reader helpers]
    struct TempReader;  // tokens and record handlers of the reader (Reader.cpp)
    // [writer helpers]
    // [output command helpers]
    // Normalisations shared by the attribute commands and the A_ setters.
    int32_t WidNo(int32_t wid) const;  // -1: the host's width; outside 0..30000: 0
    // Colour mapping for mode 1, and a style outside 0..10 replaced by the
    // host's current one (with its free size when that is style 0).
    void MjsNo(int32_t& mjs, double& mw, double& mh, double& md, int32_t& col, int32_t mode) const;
    static int32_t MbsNo(int32_t mbs);                       // outside 0..8: 0
    static int32_t RGBNo(int32_t col);                       // outside 0..FFFFFF: 0
    static int32_t PackRGB(int32_t r, int32_t g, int32_t b);  // a part outside 0..255 counts 0
    // key followed by the numbers (FloatStr), joined by single spaces.
    static std::u16string NumRec(const char16_t* key, std::initializer_list<double> nums);
    // Queues NumRec(key, nums) followed by tail, made in place (one string per line).
    void SendRec(const char16_t* key, std::initializer_list<double> nums, std::u16string_view tail = {});
    // s without the characters below U+0020, which would break the line apart.
    static std::u16string OneLine(const std::u16string& s);
    // [re-emission helpers]
    void S_EntOne(int32_t yn, int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                  int32_t a5, int32_t a6, int32_t a7, int32_t a8);
    void S_EntTextStyle(const TCadEntText& t, int32_t tcol, int32_t mbs);
    void S_EntSolidHead(const TCadEntAttr& att, int32_t color, int32_t lg, int32_t ly, int32_t col,
                        int32_t scol);
    // [appending helpers]
    template <typename T, typename F>
    void AppendWithAttr(const TCadEntAttr& at, std::vector<T>& arr, const int32_t& count, F&& plain);
};

// Growth rule of the store and the output buffer: the count rises by one and,
// when the new count leaves 1 on division by 1000, the length becomes count + 999.
// Returns the new element.
template <typename T>
T& GrowAppend(std::vector<T>& arr, int32_t& count) {
    ++count;
    if (count % 1000 == 1) arr.resize(static_cast<std::size_t>(count) + 999);
    return arr[static_cast<std::size_t>(count) - 1];
}

template <typename T>
T& TJGdata::AppendEnt(int32_t yn, std::vector<T>& arr, int32_t& count) {
    AddEntNo(yn, count);
    T& e = GrowAppend(arr, count);  // spare elements are fresh and zeroed
    GetEntAttr(e.att);
    return e;
}
