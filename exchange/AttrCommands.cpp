// Attribute output commands: each tracked record is written only when its
// value changes or its forced-write flag is set (S_Init sets them all).
#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "ContextInternals.h"

#include <limits>

namespace {
// Upper-case hexadecimal, at least one digit; a negative value as its
// 32-bit two's complement.
std::u16string HexStr(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    std::u16string s;
    do {
        s.insert(s.begin(), u"0123456789ABCDEF"[u & 15u]);
        u >>= 4;
    } while (u != 0);
    return s;
}

// v + d for d > 0, or the largest Integer where the sum would not fit: a pen
// or line-type number that large maps to the top of the range rather than
// wrapping round to a negative number, and the record keeps a value that an
// Integer field reads back.
int32_t AddUpToMax(int32_t v, int32_t d) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    return v > kMax - d ? kMax : v + d;
}
}  // namespace

using Internals = TJGdataInternals;

int32_t Internals::PenColNo(const TJGdata& g, int32_t col) {
    if (col <= 0) return g.CurCol;
    if (col <= 9) return col;
    return AddUpToMax(col, 91);
}

int32_t Internals::LtpNo(const TJGdata& g, int32_t ltp) {
    if (ltp <= 0) return g.CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return AddUpToMax(ltp, 12);
}

int32_t Internals::WidNo(const TJGdata& g, int32_t wid) {
    if (wid == -1) wid = g.CurWid;
    return wid < 0 || wid > 30000 ? 0 : wid;
}

void Internals::MjsNo(const TJGdata& g, int32_t& mjs, double& mw, double& mh, double& md, int32_t& col,
                      int32_t mode) {
    if (mode == 1) col = PenColNo(g, col);
    if (mjs < 0 || mjs > 10) {
        mjs = g.CurMjs;
        if (mjs == 0) {
            mw = g.CurMjsW;
            mh = g.CurMjsH;
            md = g.CurMjsD;
            col = g.CurMjsC;
        }
    }
}

int32_t Internals::MbsNo(int32_t mbs) { return mbs < 0 || mbs > 8 ? 0 : mbs; }

int32_t Internals::RGBNo(int32_t col) { return col < 0 || col > 0xFFFFFF ? 0 : col; }

int32_t Internals::PackRGB(int32_t r, int32_t g, int32_t b) {
    auto part = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
    return part(r) + part(g) * 256 + part(b) * 65536;
}

void TJGdata::S_Area() { SendMem(Internals::NumRec(u"hn", {AreaX1, AreaY1, AreaX2, AreaY2})); }

void TJGdata::S_LGrp(int32_t lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    SendMem(u"lg" + HexStr(lgrp));
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;  // a layer number means something only within its group
}

void TJGdata::S_Lay(int32_t lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    SendMem(u"ly" + HexStr(lay));
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
    if (mode == 1) col = Internals::PenColNo(*this, col);
    if (!w_FlgCol && col == w_Col) return;
    SendMem(u"lc" + IntStr(col));
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) ltp = Internals::LtpNo(*this, ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    SendMem(u"lt" + IntStr(ltp));
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
    if (!WidF) return;  // the host did not send a width: it does not use one
    wid = Internals::WidNo(*this, wid);
    if (!w_FlgWid && wid == w_Wid) return;
    SendMem(u"lw" + IntStr(wid));
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    Internals::MjsNo(*this, mjs, mw, mh, md, col, mode);
    const bool freeChanged = mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !freeChanged) return;
    if (mjs != 0) {
        SendMem(u"cn" + IntStr(mjs));
    } else {
        SendMem(Internals::NumRec(u"cn0", {mw, mh, md, static_cast<double>(col)}));
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
    mbs = Internals::MbsNo(mbs);
    if (!w_FlgMbs && mbs == w_Mbs) return;
    SendMem(u"cc" + IntStr(mbs));
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
    // Compare and keep the name as it goes into the file.
    std::u16string name = OneLine(fnt);
    if (name.empty() || name == u"<>") name = OneLine(CurFont);
    if (!w_FlgFont && name == w_Font) return;
    SendMem(u"cn\"$" + name);
    w_Font = std::move(name);
    w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
    if (mode == 1) col = Internals::PenColNo(*this, col);
    if (!w_FlgPCol && col == w_PtCol) return;
    SendMem(u"pn" + IntStr(col));
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
    col = Internals::RGBNo(col);
    // The record also makes 10 the line colour, so it is due whenever the
    // line colour is not already 10.
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    SendMem(u"lc10 " + IntStr(col));
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) {
    const int32_t col = Internals::PackRGB(r, g, b);
    if (!w_FlgSCol && col == w_SlCol) return;
    SendMem(u"lc10 " + IntStr(col));
    w_SlCol = col;
    w_FlgSCol = false;
}

void TJGdata::S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5) {
    if (z1) SendMem(u"z1");
    if (z2) SendMem(u"z2");
    if (z3) SendMem(u"z3");
    if (z4 && !z5) SendMem(u"z4");
    if (z5) SendMem(u"z5");
}

void TJGdata::S_Attr(int32_t att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(int32_t z1, int32_t z2, int32_t z3, int32_t z4, int32_t z5) {
    S_Attr(z1 != 0, z2 != 0, z3 != 0, z4 != 0, z5 != 0);
}
