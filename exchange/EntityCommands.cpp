// Entity output commands: one entity as the host's record lines. Degenerate
// shapes are dropped without a word; texts are written as single lines.
#include <algorithm>
#include <cassert>
#include <cmath>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "Geometry.h"

using cadgaibu::Coincide;
using cadgaibu::kTol;

namespace {
// A size counts as zero up to the tolerance, either sign.
bool Zero(double v) { return std::fabs(v) <= kTol; }

// Text record key by text kind.
const char16_t* TextKey(int32_t no) {
    // The position in this table is the kind code itself and matches the codes the reader assigns
    // to the same keys, so reordering entries would change kinds on the way back in.
    static const char16_t* const keys[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                           u"cp", u"ct", u"ck", u"cz", u"c2"};
    return no >= 1 && no <= 9 ? keys[no] : keys[0];
}
}  // namespace

namespace {
// key, then each number after a space (none before the first when the key is
// empty), written at o; returns the end. Room: 4 + 33 units per number.
char16_t* PutNumRec(char16_t* o, const char16_t* key, std::initializer_list<double> nums) {
    char16_t* const start = o;
    while (*key) *o++ = *key++;
    for (double v : nums) {
        // Testing the output position rather than the loop index covers both cases: after "pt" the
        // first number gets a space, after an empty key it does not.
        if (o != start) *o++ = u' ';
        o = FloatStrTo(o, v);
    }
    return o;
}
constexpr std::size_t kMaxNums = 8;  // the most numbers a record has (4-point solid)
}  // namespace

std::u16string TJGdata::NumRec(const char16_t* key, std::initializer_list<double> nums) {
    char16_t buf[4 + 33 * kMaxNums];
    // The assert is gone when NDEBUG is defined, so a record with a ninth number needs kMaxNums
    // raised first.
    assert(nums.size() <= kMaxNums);
    return std::u16string(buf, PutNumRec(buf, key, nums));
}

// Builds key and numbers on the stack and hands them over with the tail as two parts, so no joined
// string is made here. The tail must bring its own leading space.
void TJGdata::SendRec(const char16_t* key, std::initializer_list<double> nums, std::u16string_view tail) {
    char16_t buf[4 + 33 * kMaxNums];
    assert(nums.size() <= kMaxNums);
    const std::size_t len = static_cast<std::size_t>(PutNumRec(buf, key, nums) - buf);
    // As in SendMem: the line goes to t_Mem[t_MemN].
    t_Mem.Put(static_cast<std::size_t>(std::max(t_MemN, 0)), std::u16string_view(buf, len), tail);
    t_MemN = static_cast<int32_t>(t_Mem.count());
}

// Control characters vanish without a replacement: "A", CR, LF, "B" becomes "AB". A line break
// left in would split the record in two.
std::u16string TJGdata::OneLine(const std::u16string& s) {
    std::u16string r;
    r.reserve(s.size());
    for (char16_t c : s)
        if (c >= 0x20) r += c;
    return r;
}

void TJGdata::S_Comment(const std::u16string& s) { SendMem(u"h#" + OneLine(s)); }

// The record has no key; the reader takes four tokens that match no table row as a line.
void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (Coincide(x1, y1, x2, y2)) return;
    SendRec(u"", {x1, y1, x2, y2});
}

void TJGdata::S_PLineStart() { SendMem(u"pl"); }

void TJGdata::S_PLineEnd() { SendMem(u"#"); }

// Segments are only collected here; S_PLine does the degenerate check when it writes them.
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    t_PLine.push_back(TCadPLine{px1, py1, px2, py2});
    t_PLineN = static_cast<int32_t>(t_PLine.size());
}

void TJGdata::S_PLineReset() {
    t_PLine.clear();
    t_PLineN = 0;
}

// The buffer is left as it is, so call S_PLineReset before collecting the next polyline or the old
// segments are written again. A single segment goes out as a plain line without "pl" and "#".
void TJGdata::S_PLine() {
    if (t_PLineN <= 0) return;
    const bool group = t_PLineN > 1;
    if (group) S_PLineStart();
    for (int32_t i = 0; i < t_PLineN; ++i) {
        const TCadPLine& p = t_PLine[static_cast<std::size_t>(i)];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    if (group) S_PLineEnd();
}

void TJGdata::S_Ten(double x, double y) { SendRec(u"pt", {x, y}); }

// Unlike a degenerate shape, a bad argument is replaced: code 12 becomes -3 and a zero bai becomes
// 1. The six tokens tell this "pt" from the three of S_Ten.
void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    if (cod < -7 || cod > 11) cod = -3;
    if (Zero(bai)) bai = 1.0;
    SendRec(u"pt", {x, y, bai, ang}, u' ' + IntStr(cod));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (r <= kTol) return;
    SendRec(u"ci", {x, y, r});
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    // A negative h passes, a negative radius does not. Here the angles precede h and ka, while the
    // "sc", "se", "so" and "sg" records put h and ka first.
    if (r <= kTol || Zero(h)) return;
    SendRec(u"ci", {x, y, r, sa, ea, h, ka});
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    // x2, y2 is tested against zero, not against x1, y1: it is an offset, not a second point.
    if ((Zero(x2) && Zero(y2)) || StripSpaces(m).empty()) return;
    // The opening quote makes the reader take the rest of the line as one token, so spaces and
    // further quotes in the text survive and no closing quote is needed.
    SendRec(TextKey(no), {x1, y1, x2, y2}, u" \"" + OneLine(m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, const std::u16string& m) {
    if (Coincide(lx1, ly1, lx2, ly2) || (Zero(tx2) && Zero(ty2))) return;
    std::u16string txt;
    if (StripSpaces(m).empty()) {
        // A blank text shows the measured length, rounded to the tolerance.
        const double len = PointDist(lx1, ly1, lx2, ly2);
        // For example, 2.00000000004 gives 20000000000.4 steps, plus 0.5 truncated to 20000000000,
        // hence 2.
        txt = FloatStr(std::trunc(len / kTol + 0.5) * kTol);
    } else {
        txt = OneLine(m);
    }
    // The order matters: "msg" makes the reader hold the next line as the dimension's own, and the
    // "cs" text then completes it.
    SendMem(u"msg");
    SendRec(u"", {lx1, ly1, lx2, ly2});
    SendRec(u"cs", {tx1, ty1, tx2, ty2}, u" \"" + txt);
}

// Solids carry no colour of their own; the reader gives them the last "lc10" value, so that record
// has to go out first.
void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (Coincide(x1, y1, x2, y2)) return;
    SendRec(u"sl", {x1, y1, x2, y2});
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1)) return;
    SendRec(u"sl", {x1, y1, x2, y2, x3, y3});
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    // Merged neighbours leave a triangle: (0,0), (0,0), (4,0), (4,3) becomes (0,0), (4,0), (4,3).
    // S_Solid3 tests again, so a second merged pair drops the shape.
    if (Coincide(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
    if (Coincide(x3, y3, x1, y1)) return;  // opposite corners meet: no area
    if (Coincide(x4, y4, x1, y1)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    if (Coincide(x3, y3, x2, y2)) return S_Solid3(x1, y1, x2, y2, x4, y4);
    if (Coincide(x4, y4, x2, y2)) return;  // opposite corners meet
    if (Coincide(x4, y4, x3, y3)) return S_Solid3(x1, y1, x2, y2, x3, y3);
    SendRec(u"sl", {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    // An unlisted code drops the whole record; S_SolidD accepts only 100 and 0.
    if (r <= kTol || Zero(h) || (cod != 100 && cod != 5 && cod != 0 && cod != -1)) return;
    SendRec(u"sc", {x, y, r, h, ka, sa, da}, u' ' + IntStr(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (r <= kTol || Zero(h) || (cod != 100 && cod != 0)) return;
    SendRec(u"se", {x, y, r, h, ka, sa, da}, u' ' + IntStr(cod));
}

namespace {
// Ring solids need a positive inner radius clearly inside the outer one.
bool RingBad(double r, double h, double ri) { return r <= kTol || ri <= kTol || ri >= r - kTol || Zero(h); }
}  // namespace

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    // With r = 5, an ri of 4.9 passes, while 5 or 0 drops the ring.
    if (RingBad(r, h, ri)) return;
    SendRec(u"so", {x, y, r, h, ka, sa, da, ri});
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (RingBad(r, h, ri)) return;
    SendRec(u"sg", {x, y, r, h, ka, sa, da, ri});
}
