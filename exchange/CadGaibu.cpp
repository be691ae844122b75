// Life cycle and store primitives of the drawing context.
#include <leadernote/CadGaibu.h>

namespace {
template <typename T>
void ClearGrowable(std::vector<T>& arr, int32_t& count) {
    std::vector<T>().swap(arr);
    count = 0;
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

    ClearGrowable(EntNo, EntN);
    ClearGrowable(EntLine, EntLineN);
    EntSunLine = TCadEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;
    ClearGrowable(EntCirc, EntCircN);
    ClearGrowable(EntArc, EntArcN);
    ClearGrowable(EntText, EntTextN);
    ClearGrowable(EntPnt, EntPntN);
    ClearGrowable(EntMark, EntMarkN);
    ClearGrowable(EntDim, EntDimN);
    ClearGrowable(EntBlk, EntBlkN);
    ClearGrowable(EntSld2, EntSld2N);
    ClearGrowable(EntSld3, EntSld3N);
    ClearGrowable(EntSld4, EntSld4N);
    ClearGrowable(EntSldC, EntSldCN);
    ClearGrowable(EntSldE, EntSldEN);
    ClearGrowable(EntSldO, EntSldON);
    ClearGrowable(EntSldG, EntSldGN);
    ClearGrowable(t_Mem, t_MemN);
    ClearGrowable(t_PLine, t_PLineN);
    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    // Releases the storage; the counts stay as they were.
    std::vector<int32_t>().swap(LGrpStat);
    std::vector<std::u16string>().swap(LGrpName);
    std::vector<int32_t>().swap(LayStat);
    std::vector<std::u16string>().swap(LayName);
    std::vector<TCadIndPoint>().swap(IPoints);
    std::vector<TCadEntNo>().swap(EntNo);
    std::vector<TCadEntLine>().swap(EntLine);
    std::vector<TCadEntCircle>().swap(EntCirc);
    std::vector<TCadEntArc>().swap(EntArc);
    std::vector<TCadEntText>().swap(EntText);
    std::vector<TCadEntPnt>().swap(EntPnt);
    std::vector<TCadEntMark>().swap(EntMark);
    std::vector<TCadEntDim>().swap(EntDim);
    std::vector<TCadEntBlk>().swap(EntBlk);
    std::vector<TCadEntSld2>().swap(EntSld2);
    std::vector<TCadEntSld3>().swap(EntSld3);
    std::vector<TCadEntSld4>().swap(EntSld4);
    std::vector<TCadEntSldC>().swap(EntSldC);
    std::vector<TCadEntSldC>().swap(EntSldE);
    std::vector<TCadEntSldD>().swap(EntSldO);
    std::vector<TCadEntSldD>().swap(EntSldG);
    std::vector<std::u16string>().swap(t_Mem);
    std::vector<TCadPLine>().swap(t_PLine);
}

void TJGdata::AddEntNo(int32_t yn, int32_t no) {
    TCadEntNo& e = GrowAppend(EntNo, EntN);
    e.yn = yn;
    e.no = no;
}

void TJGdata::GetEntAttr(TCadEntAttr& at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

void TJGdata::FillTextStyle(TCadEntText& t) const {
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    if (w_Mjs >= 1 && w_Mjs <= 10) {
        const TCadMojisyu& s = Mojisyu[static_cast<std::size_t>(w_Mjs)];
        t.mw = s.W;
        t.mh = s.H;
        t.md = s.D;
        t.att.Col = s.C;
    } else {
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
    }
    t.fo = w_Font;
}
