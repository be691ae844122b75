// What a command asks of the store beyond reading and writing it: where a
// text stands, the used part of each array, and attributes for the adders.
#include <leadernote/CadGaibu.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include <leadernote/MyFunc.h>
#include <leadernote/Trig.h>
#include "ContextInternals.h"

namespace {

// The first `count` elements of a growable array; a count outside the
// array's length is cut to it.
template <typename T>
std::span<T> UsedOf(std::vector<T>& arr, int32_t count) {
    return {arr.data(), std::min(static_cast<std::size_t>(std::max(count, 0)), arr.size())};
}
template <typename T>
std::span<const T> UsedOf(const std::vector<T>& arr, int32_t count) {
    return {arr.data(), std::min(static_cast<std::size_t>(std::max(count, 0)), arr.size())};
}

bool Finite(std::initializer_list<double> vs) {
    for (double v : vs)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

std::optional<TCadTextBox> TJGdata::TextBox(const TCadEntText& t) const {
    if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mw, t.mh, t.md})) return std::nullopt;
    TCadTextBox b;
    b.scale = Zusun ? 1.0 : LGrpPaperScale(t.att.LGrp);
    const double s = b.scale;
    b.angle = (t.x2 == 0.0 && t.y2 == 0.0) ? 0.0 : Atan2Z(t.y2, t.x2) * (180.0 / kPi);
    b.vertical = t.no == 1;

    // The characters as S_Text() writes them: control characters left out, a
    // surrogate pair one character, a half-width one half the advance.
    const double full = b.vertical ? (t.mh + t.md) * s : (t.mw + t.md) * s;
    b.advance = full;
    double along = 0.0;
    bool afterHigh = false;  // the last unit written opened a surrogate pair
    for (const char16_t c : t.st) {
        if (c < u' ') continue;
        if (afterHigh && SurrogateKind(c) == 2) {
            afterHigh = false;
            continue;
        }
        afterHigh = SurrogateKind(c) == 1;
        ++b.chars;
        along += IsHalfWidth(c) ? full / 2 : full;
    }
    if (b.vertical) {
        // One column, a character width wide, the characters from the top down.
        b.w = std::max(0.0, t.mw * s);
        b.h = full * static_cast<double>(b.chars);
    } else {
        b.w = along;
        b.h = std::max(0.0, t.mh * s);
    }

    // (x1, y1) lies (cc % 3) halves of the width and (cc / 3) halves of the
    // height from the lower left corner.
    const int32_t cc = t.cc >= 0 && t.cc <= 8 ? t.cc : 0;
    double sn = 0.0, cs = 1.0;
    SinCosZ(b.angle * (kPi / 180.0), sn, cs);
    const double ox = -0.5 * (cc % 3) * b.w, oy = -0.5 * (cc / 3) * b.h;
    const double x0 = t.x1 + ox * cs - oy * sn, y0 = t.y1 + ox * sn + oy * cs;
    auto at = [&](double fx, double fy, double& px, double& py) {
        px = x0 + fx * cs - fy * sn;
        py = y0 + fx * sn + fy * cs;
    };
    at(0.0, 0.0, b.x[0], b.y[0]);
    at(b.w, 0.0, b.x[1], b.y[1]);
    at(b.w, b.h, b.x[2], b.y[2]);
    at(0.0, b.h, b.x[3], b.y[3]);
    at(b.w / 2, b.h / 2, b.cx, b.cy);
    return b;
}

std::span<TCadEntLine> TJGdata::Lines() { return UsedOf(EntLine, EntLineN); }
std::span<const TCadEntLine> TJGdata::Lines() const { return UsedOf(EntLine, EntLineN); }
std::span<TCadEntCircle> TJGdata::Circles() { return UsedOf(EntCirc, EntCircN); }
std::span<const TCadEntCircle> TJGdata::Circles() const { return UsedOf(EntCirc, EntCircN); }
std::span<TCadEntArc> TJGdata::Arcs() { return UsedOf(EntArc, EntArcN); }
std::span<const TCadEntArc> TJGdata::Arcs() const { return UsedOf(EntArc, EntArcN); }
std::span<TCadEntText> TJGdata::Texts() { return UsedOf(EntText, EntTextN); }
std::span<const TCadEntText> TJGdata::Texts() const { return UsedOf(EntText, EntTextN); }
std::span<TCadEntPnt> TJGdata::Points() { return UsedOf(EntPnt, EntPntN); }
std::span<const TCadEntPnt> TJGdata::Points() const { return UsedOf(EntPnt, EntPntN); }
std::span<TCadEntMark> TJGdata::Marks() { return UsedOf(EntMark, EntMarkN); }
std::span<const TCadEntMark> TJGdata::Marks() const { return UsedOf(EntMark, EntMarkN); }
std::span<TCadEntDim> TJGdata::Dims() { return UsedOf(EntDim, EntDimN); }
std::span<const TCadEntDim> TJGdata::Dims() const { return UsedOf(EntDim, EntDimN); }
std::span<TCadEntBlk> TJGdata::Blocks() { return UsedOf(EntBlk, EntBlkN); }
std::span<const TCadEntBlk> TJGdata::Blocks() const { return UsedOf(EntBlk, EntBlkN); }
std::span<TCadEntSld2> TJGdata::Solids2() { return UsedOf(EntSld2, EntSld2N); }
std::span<const TCadEntSld2> TJGdata::Solids2() const { return UsedOf(EntSld2, EntSld2N); }
std::span<TCadEntSld3> TJGdata::Solids3() { return UsedOf(EntSld3, EntSld3N); }
std::span<const TCadEntSld3> TJGdata::Solids3() const { return UsedOf(EntSld3, EntSld3N); }
std::span<TCadEntSld4> TJGdata::Solids4() { return UsedOf(EntSld4, EntSld4N); }
std::span<const TCadEntSld4> TJGdata::Solids4() const { return UsedOf(EntSld4, EntSld4N); }
std::span<TCadEntSldC> TJGdata::SolidsC() { return UsedOf(EntSldC, EntSldCN); }
std::span<const TCadEntSldC> TJGdata::SolidsC() const { return UsedOf(EntSldC, EntSldCN); }
std::span<TCadEntSldC> TJGdata::SolidsE() { return UsedOf(EntSldE, EntSldEN); }
std::span<const TCadEntSldC> TJGdata::SolidsE() const { return UsedOf(EntSldE, EntSldEN); }
std::span<TCadEntSldD> TJGdata::SolidsO() { return UsedOf(EntSldO, EntSldON); }
std::span<const TCadEntSldD> TJGdata::SolidsO() const { return UsedOf(EntSldO, EntSldON); }
std::span<TCadEntSldD> TJGdata::SolidsG() { return UsedOf(EntSldG, EntSldGN); }
std::span<const TCadEntSldD> TJGdata::SolidsG() const { return UsedOf(EntSldG, EntSldGN); }
std::span<const TCadEntNo> TJGdata::Index() const { return UsedOf(EntNo, EntN); }

TLineView TJGdata::Queued() const {
    return {t_Mem, std::min(static_cast<std::size_t>(std::max(t_MemN, 0)), t_Mem.count())};
}

TCadEntAttr TJGdata::AdderAttr(const TCadEntAttr& like) const {
    TCadEntAttr at;
    TJGdataInternals::GetEntAttr(*this, at);
    at.LGrp = like.LGrp;
    at.Lay = like.Lay;
    at.Col = like.Col;
    return at;
}
