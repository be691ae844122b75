// Life cycle and store primitives of the drawing context.
#include <leadernote/CadGaibu.h>
#include "ContextInternals.h"
#include "Store.h"

namespace {
template <typename T>
void ClearGrowable(std::vector<T>& arr, int32_t& count) {
    std::vector<T>().swap(arr);
    count = 0;
}

void ClearGrowable(TLineBuffer& buf, int32_t& count) {
    buf.Clear();
    count = 0;
}

// The entity index, the fifteen entity arrays, the output buffer and the
// polyline buffer, each emptied with its count.
void ClearGrowables(TJGdata& g) {
    ClearGrowable(g.EntNo, g.EntN);
    ClearGrowable(g.EntLine, g.EntLineN);
    ClearGrowable(g.EntCirc, g.EntCircN);
    ClearGrowable(g.EntArc, g.EntArcN);
    ClearGrowable(g.EntText, g.EntTextN);
    ClearGrowable(g.EntPnt, g.EntPntN);
    ClearGrowable(g.EntMark, g.EntMarkN);
    ClearGrowable(g.EntDim, g.EntDimN);
    ClearGrowable(g.EntBlk, g.EntBlkN);
    ClearGrowable(g.EntSld2, g.EntSld2N);
    ClearGrowable(g.EntSld3, g.EntSld3N);
    ClearGrowable(g.EntSld4, g.EntSld4N);
    ClearGrowable(g.EntSldC, g.EntSldCN);
    ClearGrowable(g.EntSldE, g.EntSldEN);
    ClearGrowable(g.EntSldO, g.EntSldON);
    ClearGrowable(g.EntSldG, g.EntSldGN);
    ClearGrowable(g.t_Mem, g.t_MemN);
    ClearGrowable(g.t_PLine, g.t_PLineN);
}
}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
    S_Init();  // the flags and the attribute values start as for writing
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    for (auto& m : Mojisyu) m = TCadMojisyu{3.0, 3.0, 0.0, 2};
    // RGB keeps what the host sent: DataInit leaves it alone.
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();
    IPoints.assign(100, TCadIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());

    ClearGrowables(*this);
    EntSunLine = TCadEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    // Releases the storage and resets the counts with it, so that a call
    // after this one finds an empty context, not counts beyond its arrays.
    std::vector<int32_t>().swap(LGrpStat);
    std::vector<std::u16string>().swap(LGrpName);
    std::vector<int32_t>().swap(LayStat);
    std::vector<std::u16string>().swap(LayName);
    ClearGrowable(IPoints, IPointN);
    ClearGrowables(*this);
}

void TJGdataInternals::AddEntNo(TJGdata& g, int32_t yn, int32_t no) {
    TCadEntNo& e = GrowAppend(g.EntNo, g.EntN);
    e.yn = yn;
    e.no = no;
}

void TJGdataInternals::GetEntAttr(const TJGdata& g, TCadEntAttr& at) {
    at.IPNo = g.w_IPNo;
    at.LGrp = g.w_LGrp;
    at.Lay = g.w_Lay;
    at.Col = g.w_Col;
    at.Ltp = g.w_Ltp;
    at.Wid = g.w_Wid;
    at.Attr = g.w_Attr;
}

void TJGdataInternals::FillTextStyle(const TJGdata& g, TCadEntText& t) {
    t.cc = g.w_Mbs;
    t.cn = g.w_Mjs;
    if (g.w_Mjs >= 1 && g.w_Mjs <= 10) {
        const TCadMojisyu& s = g.Mojisyu[static_cast<std::size_t>(g.w_Mjs)];
        t.mw = s.W;
        t.mh = s.H;
        t.md = s.D;
        t.att.Col = s.C;
    } else {
        t.mw = g.w_MjsW;
        t.mh = g.w_MjsH;
        t.md = g.w_MjsD;
        t.att.Col = g.w_MjsC;
    }
    t.fo = g.w_Font;
}
