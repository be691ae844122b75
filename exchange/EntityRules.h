// The rules of each entity kind: which shapes are degenerate, which values are
// normalised, and the text keys. The entity commands (what is written) and the
// adders (what is stored) both decide by these functions; the reader keeps its
// own, tighter, reduction of solids (Reader.cpp). Private to exchange/.
//
// Two kinds of bound, both with the tolerance kTol (Geometry.h): points
// coincide when both coordinates differ by less than kTol (Coincide); a radius,
// ratio, scale or direction vector is zero when its absolute value is at most
// kTol (IsZero), and a radius must lie above kTol (negative radii fail too).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "Geometry.h"

namespace cadgaibu {

/// A radius the host can draw: not at most the tolerance (zero and negative
/// radii fail; a radius that is not a number passes, on both sides).
inline bool RadiusValid(double r) { return !(r <= kTol); }

/// A direction vector that points somewhere: not both parts zero.
inline bool HasDirection(double dx, double dy) { return !(IsZero(dx) && IsZero(dy)); }

/// A text that shows nothing: empty once its spaces, full-width spaces and
/// control characters are removed (StripSpaces).
bool IsBlank(const std::u16string& m);

// ---- lines (kind 1) and two-point solids (kind 9) ----

/// A line or a two-point solid needs two distinct ends.
inline bool LineValid(double x1, double y1, double x2, double y2) { return !Coincide(x1, y1, x2, y2); }
inline bool Solid2Valid(double x1, double y1, double x2, double y2) { return !Coincide(x1, y1, x2, y2); }

// ---- point marks (kind 6) ----

/// The mark kind: -7 to 11; any other code becomes -3.
inline int32_t MarkCode(int32_t cod) { return cod < -7 || cod > 11 ? -3 : cod; }
/// The mark scale: a zero scale becomes 1.
inline double MarkScale(double bai) { return IsZero(bai) ? 1.0 : bai; }

// ---- circles (kind 2) and arcs (kind 3) ----

/// A circle needs a radius.
inline bool CircleValid(double r) { return RadiusValid(r); }
/// The writer's arc needs a radius and a non-zero ratio `h`.
inline bool ArcValid(double r, double h) { return RadiusValid(r) && !IsZero(h); }
/// The adders store an arc of zero ratio with ratio 1 (circular) instead of
/// dropping it.
inline double ArcRatio(double h) { return IsZero(h) ? 1.0 : h; }

// ---- texts (kind 4) ----

/// The record key of each text kind 0 to 9; the reader maps the keys back to the same kinds.
inline constexpr const char16_t* kTextKeys[10] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                  u"cp", u"ct", u"ck", u"cz", u"c2"};
/// The text kind of a dimension's text part: "cs".
inline constexpr int32_t kDimTextKind = 2;
/// The text kind: 0 to 9; any other number is kind 0 ("ch").
inline int32_t TextKind(int32_t no) { return no >= 0 && no <= 9 ? no : 0; }
/// The record key of text kind `no` (kind 0's for every number outside 0 to 9).
inline const char16_t* TextKey(int32_t no) { return kTextKeys[TextKind(no)]; }
/// A text needs a direction (dx, dy) and something to show.
inline bool TextValid(double dx, double dy, const std::u16string& m) {
    return HasDirection(dx, dy) && !IsBlank(m);
}

// ---- dimensions (kind 7) ----

/// A dimension needs a line of two distinct ends and a text direction (tdx, tdy).
inline bool DimensionValid(double lx1, double ly1, double lx2, double ly2, double tdx, double tdy) {
    return !Coincide(lx1, ly1, lx2, ly2) && HasDirection(tdx, tdy);
}
/// The text of a dimension: `m` as given, or, when `m` is blank, the length of
/// the line from (lx1, ly1) to (lx2, ly2) rounded to a multiple of the
/// tolerance (halves up: the integer part of length / kTol + 0.5, times kTol)
/// and written with FloatStr.
std::u16string DimensionText(const std::u16string& m, double lx1, double ly1, double lx2, double ly2);

// ---- solids of three and four corners (kinds 10 and 11) ----

/// A three-corner solid needs three distinct corners (pairs 1-2, 2-3, 3-1).
inline bool Solid3Valid(double x1, double y1, double x2, double y2, double x3, double y3) {
    return !Coincide(x1, y1, x2, y2) && !Coincide(x2, y2, x3, y3) && !Coincide(x3, y3, x1, y1);
}

struct Corner {
    double x, y;
};

/// What a solid of four corners becomes (ReduceSolid4): `count` 4 (all four),
/// 3 (the corners c[0] .. c[2], in order) or 0 (nothing: opposite corners meet).
struct Solid4Shape {
    int count;
    Corner c[3];
};

/// The four-corner rule, for the corners p[0] .. p[3] in order. The first rule
/// that applies decides: p2 on p1: p1 p3 p4; p3 on p1: nothing; p4 on p1:
/// p1 p2 p3; p3 on p2: p1 p2 p4; p4 on p2: nothing; p4 on p3: p1 p2 p3; else
/// all four. A three-corner result is then tested as such (Solid3Valid), so
/// more coincidences may leave nothing.
inline Solid4Shape ReduceSolid4(const Corner (&p)[4]) {
    const auto on = [](const Corner& a, const Corner& b) { return Coincide(a.x, a.y, b.x, b.y); };
    if (on(p[1], p[0])) return {3, {p[0], p[2], p[3]}};
    if (on(p[2], p[0])) return {0, {}};
    if (on(p[3], p[0])) return {3, {p[0], p[1], p[2]}};
    if (on(p[2], p[1])) return {3, {p[0], p[1], p[3]}};
    if (on(p[3], p[1])) return {0, {}};
    if (on(p[3], p[2])) return {3, {p[0], p[1], p[2]}};
    return {4, {}};
}

// ---- arc solids (kinds 12 to 15) ----

/// An arc solid needs a radius and a non-zero ratio `h`.
inline bool ArcSolidValid(double r, double h) { return RadiusValid(r) && !IsZero(h); }
/// Kind 12 ("sc"): also one of the codes 100, 5, 0, -1.
inline bool SolidCValid(double r, double h, int32_t cod) {
    return ArcSolidValid(r, h) && (cod == 100 || cod == 5 || cod == 0 || cod == -1);
}
/// Kind 13 ("se"): also one of the codes 100, 0.
inline bool SolidDValid(double r, double h, int32_t cod) {
    return ArcSolidValid(r, h) && (cod == 100 || cod == 0);
}
/// Kinds 14 and 15 ("so", "sg"), the ring solids: also an inner radius `ri`
/// above the tolerance and clearly inside the outer one (below r - kTol).
inline bool RingSolidValid(double r, double h, double ri) {
    return !(r <= kTol || ri <= kTol || ri >= r - kTol || IsZero(h));
}
/// The adders' ring test is RingSolidValid with one more condition: a size
/// that is not a number (NaN) never passes (the writer lets it through).
inline bool RingSolidStorable(double r, double h, double ri) {
    return RingSolidValid(r, h, ri) && !std::isnan(r) && !std::isnan(h) && !std::isnan(ri);
}

}  // namespace cadgaibu
