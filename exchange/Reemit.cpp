// Writing the stored entities back as drawing records, each attribute either
// replaced by an override or kept as stored; S_EntAllp also rebuilds polylines.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "Store.h"

namespace {

// Layer group and layer overrides count only within 0..15; the other
// overrides only when they are not -1.
int32_t Pick15(int32_t over, int32_t stored) { return (over >= 0 && over <= 15) ? over : stored; }
int32_t PickSet(int32_t over, int32_t stored) { return over != -1 ? over : stored; }

// One polyline member found by the first pass of S_EntAllp.
struct CurveLine {
    int32_t crv;  // curve number, > 0
    int32_t no;   // position in EntLine
};

// Orders the members by curve number, keeping EntNo order within a curve.
// `members` arrives in EntNo order; n is the highest curve number.
void GroupByCurve(std::vector<CurveLine>& members, int32_t n) {
    const std::size_t m = members.size();
    if (static_cast<uint64_t>(n) <= 2 * static_cast<uint64_t>(m) + 1024) {
        // Few distinct numbers: a stable counting sort, linear in m + n.
        std::vector<std::size_t> start(static_cast<std::size_t>(n) + 2, 0);
        for (const CurveLine& c : members) ++start[static_cast<std::size_t>(c.crv) + 1];
        for (std::size_t j = 1; j < start.size(); ++j) start[j] += start[j - 1];
        std::vector<CurveLine> out;
        GrowStorage(out, m);
        out.resize(m);
        for (const CurveLine& c : members) out[start[static_cast<std::size_t>(c.crv)]++] = c;
        members.swap(out);
    } else {
        // Sparse, possibly huge numbers: sort the present ones.
        std::stable_sort(members.begin(), members.end(),
                         [](const CurveLine& a, const CurveLine& b) { return a.crv < b.crv; });
    }
}

// ---- re-emitters of single stored entities ----

// Layer group and layer from `layer`, then colour, line type and width from
// `pen` (a dimension takes the latter from its line part).
void S_EntPen(TJGdata& g, const TCadEntAttr& layer, const TCadEntAttr& pen, int32_t lg, int32_t ly,
              int32_t col, int32_t ltp, int32_t wid) {
    g.S_LGrp(Pick15(lg, layer.LGrp));
    g.S_Lay(Pick15(ly, layer.Lay));
    g.S_Col(PickSet(col, pen.Col), 0);
    g.S_Ltp(PickSet(ltp, pen.Ltp), 0);
    g.S_Wid(PickSet(wid, pen.Wid));
}

// A polyline's first line writes its start record "pl" between the pen
// records and the z records.
void S_EntLine(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid,
               bool opensPolyline = false) {
    const TCadEntLine& e = g.EntLine[static_cast<std::size_t>(no)];
    S_EntPen(g, e.att, e.att, lg, ly, col, ltp, wid);
    if (opensPolyline) g.S_PLineStart();
    g.S_Attr(e.att.Attr);
    g.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void S_EntCirc(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid) {
    const TCadEntCircle& e = g.EntCirc[static_cast<std::size_t>(no)];
    S_EntPen(g, e.att, e.att, lg, ly, col, ltp, wid);
    g.S_Attr(e.att.Attr);
    g.S_Circle(e.cx, e.cy, e.cr);
}

void S_EntArc(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid) {
    const TCadEntArc& e = g.EntArc[static_cast<std::size_t>(no)];
    S_EntPen(g, e.att, e.att, lg, ly, col, ltp, wid);
    g.S_Attr(e.att.Attr);
    g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

// Style, base point and font of a text: a text colour override writes the
// free style 0 with the text's own sizes.
void S_EntTextStyle(TJGdata& g, const TCadEntText& t, int32_t tcol, int32_t mbs) {
    if (tcol == -1) g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else g.S_Mjs(0, t.mw, t.mh, t.md, tcol, 0);
    g.S_Mbs(PickSet(mbs, t.cc));
    g.S_Font(t.fo);
}

void S_EntText(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t tcol, int32_t mbs) {
    const TCadEntText& e = g.EntText[static_cast<std::size_t>(no)];
    g.S_LGrp(Pick15(lg, e.att.LGrp));
    g.S_Lay(Pick15(ly, e.att.Lay));
    S_EntTextStyle(g, e, tcol, mbs);
    g.S_Attr(e.att.Attr);
    g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

// Layer group, layer, point colour, width and z records of a point or a
// point mark.
void S_EntPointAttr(TJGdata& g, const TCadEntAttr& a, int32_t lg, int32_t ly, int32_t col, int32_t wid) {
    g.S_LGrp(Pick15(lg, a.LGrp));
    g.S_Lay(Pick15(ly, a.Lay));
    g.S_PCol(PickSet(col, a.Col), 0);
    g.S_Wid(PickSet(wid, a.Wid));
    g.S_Attr(a.Attr);
}

void S_EntPnt(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t wid) {
    const TCadEntPnt& e = g.EntPnt[static_cast<std::size_t>(no)];
    S_EntPointAttr(g, e.att, lg, ly, col, wid);
    g.S_Ten(e.px, e.py);
}

void S_EntMark(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t wid) {
    const TCadEntMark& e = g.EntMark[static_cast<std::size_t>(no)];
    S_EntPointAttr(g, e.att, lg, ly, col, wid);
    g.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void S_EntDim(TJGdata& g, int32_t no, int32_t lg, int32_t ly, int32_t col, int32_t ltp, int32_t wid,
              int32_t tcol, int32_t mbs) {
    const TCadEntDim& e = g.EntDim[static_cast<std::size_t>(no)];
    S_EntPen(g, e.att, e.lin.att, lg, ly, col, ltp, wid);
    S_EntTextStyle(g, e.txt, tcol, mbs);
    g.S_Attr(e.att.Attr);
    g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

// One solid of any kind: layer group, layer, its colour, the width (only
// for the kinds that carry one: `wid` is null for the others), the z records,
// then `write(e)`, its entity command. A colour override of 10 selects the
// RGB solid colour override; without an override, a stored colour 10 writes
// the stored RGB value.
template <typename T, typename Write>
void S_EntSolid(TJGdata& g, const T& e, const int32_t* wid, int32_t lg, int32_t ly, int32_t col, int32_t scol,
                Write&& write) {
    g.S_LGrp(Pick15(lg, e.att.LGrp));
    g.S_Lay(Pick15(ly, e.att.Lay));
    if (col == -1) {
        if (e.att.Col == 10) g.S_SCol(e.Color);
        else g.S_Col(e.att.Col, 0);
    } else if (col == 10) {
        g.S_SCol(scol);
    } else {
        g.S_Col(col, 0);
    }
    if (wid) g.S_Wid(PickSet(*wid, e.att.Wid));
    g.S_Attr(e.att.Attr);
    write(e);
}

// One index entry through the re-emitter of its kind; block insertions and
// unknown kinds write nothing.
void S_EntOne(TJGdata& g, int32_t yn, int32_t no, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
              int32_t a6, int32_t a7, int32_t a8) {
    // A solid of the array `arr`: width only for the 2-point solid and "se";
    // a8 is the RGB colour override.
    auto solid = [&](const auto& arr, const int32_t* wid, auto write) {
        S_EntSolid(g, arr[static_cast<std::size_t>(no)], wid, a1, a2, a3, a8, write);
    };
    switch (yn) {
    case kEntLine: S_EntLine(g, no, a1, a2, a3, a4, a5); break;
    case kEntCirc: S_EntCirc(g, no, a1, a2, a3, a4, a5); break;
    case kEntArc: S_EntArc(g, no, a1, a2, a3, a4, a5); break;
    case kEntText: S_EntText(g, no, a1, a2, a6, a7); break;
    case kEntPnt: S_EntPnt(g, no, a1, a2, a3, a5); break;
    case kEntMark: S_EntMark(g, no, a1, a2, a3, a5); break;
    case kEntDim: S_EntDim(g, no, a1, a2, a3, a4, a5, a6, a7); break;
    case kEntSld2: solid(g.EntSld2, &a5, [&g](const auto& e) { g.S_Solid2(e.x1, e.y1, e.x2, e.y2); }); break;
    case kEntSld3:
        solid(g.EntSld3, nullptr, [&g](const auto& e) { g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3); });
        break;
    case kEntSld4:
        solid(g.EntSld4, nullptr,
              [&g](const auto& e) { g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4); });
        break;
    case kEntSldC:
        solid(g.EntSldC, nullptr,
              [&g](const auto& e) { g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl); });
        break;
    case kEntSldE:
        solid(g.EntSldE, &a5,
              [&g](const auto& e) { g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl); });
        break;
    case kEntSldO:
        solid(g.EntSldO, nullptr,
              [&g](const auto& e) { g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri); });
        break;
    case kEntSldG:
        solid(g.EntSldG, nullptr,
              [&g](const auto& e) { g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri); });
        break;
    default: break;
    }
}

}  // namespace

// ---- the passes ----

bool TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) {
    if (Zusun) SendMem(u"bz");
    const int32_t count = EntN;
    bool aborted = false;
    for (int32_t i = 0; i < count; ++i) {
        // Escape is polled before every hundredth entity; a press drops
        // everything queued so far.
        if (i % 100 == 0 && EscPressed()) {
            StopCadGaibu();
            aborted = true;
            break;
        }
        const TCadEntNo en = EntNo[static_cast<std::size_t>(i)];
        S_EntOne(*this, en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
    return !aborted;
}

bool TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8) {
    if (Zusun) SendMem(u"bz");
    const int32_t count = EntN;
    bool aborted = false;
    int32_t n = 0;  // highest curve number
    // Room for every line at once (only what is filled is ever touched).
    std::vector<CurveLine> members;
    GrowStorage(members, static_cast<std::size_t>(std::max(EntLineN, 0)));

    // First pass: everything that is not a polyline member, in EntNo order;
    // polyline members are only noted.
    for (int32_t i = 0; i < count; ++i) {
        if (i % 100 == 0 && EscPressed()) {
            aborted = true;
            break;
        }
        const TCadEntNo en = EntNo[static_cast<std::size_t>(i)];
        const int32_t crv = en.yn == kEntLine ? EntLine[static_cast<std::size_t>(en.no)].CrvNo : 0;
        if (crv > 0) {
            n = std::max(n, crv);
            members.push_back({crv, en.no});
        } else {
            S_EntOne(*this, en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
        }
    }

    // Second pass: one polyline per curve number, ascending, its lines in
    // EntNo order: "pl" with the first line, "#" after the last. The members
    // are grouped once, so the pass is linear. Curve numbers that no line
    // carries write nothing and cost nothing: Escape is polled once before
    // each curve that is present.
    if (!aborted && n > 0) {
        GroupByCurve(members, n);
        for (std::size_t first = 0; first < members.size();) {
            if (EscPressed()) {
                aborted = true;
                break;
            }
            std::size_t end = first;
            while (end < members.size() && members[end].crv == members[first].crv) ++end;
            for (std::size_t q = first; q < end; ++q)
                S_EntLine(*this, members[q].no, a1, a2, a3, a4, a5, q == first);
            S_PLineEnd();
            first = end;
        }
    }

    if (aborted) StopCadGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
    return !aborted;
}
