// Entity output commands: one entity as the host's record lines. Degenerate
// shapes are dropped without a word; texts are written as single lines.
#include <algorithm>
#include <cassert>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "EntityRules.h"
#include "OutputQueue.h"

namespace rules = cadgaibu;

namespace {
// key, then each number after a space (none before the first when the key is
// empty), written at o; returns the end. Room: 4 + 33 units per number.
char16_t* PutNumRec(char16_t* o, const char16_t* key, std::initializer_list<double> nums) {
    char16_t* const start = o;
    while (*key) *o++ = *key++;
    for (double v : nums) {
        if (o != start) *o++ = u' ';
        o = FloatStrTo(o, v);
    }
    return o;
}
constexpr std::size_t kMaxNums = 8;  // the most numbers a record has (4-point solid)

// NumRec(key, nums) as its ASCII bytes at o; returns the end, or null when a
// number cannot be written in ASCII (a decimal separator beyond ASCII) or the
// key is not ASCII. Room: 4 + 33 bytes per number.
char* PutNumRecAscii(char* o, const char16_t* key, std::initializer_list<double> nums) {
    char* const start = o;
    for (; *key; ++key) {
        if (*key >= 0x80) return nullptr;
        *o++ = static_cast<char>(*key);
    }
    for (double v : nums) {
        if (o != start) *o++ = ' ';
        o = FloatStrAsciiTo(o, v);
        if (!o) return nullptr;
    }
    return o;
}

// Queues NumRec(key, nums) followed by tail. A line that goes after the last
// one is written straight into the output buffer as bytes (every record's key
// and numbers are ASCII); otherwise, or when a number is not ASCII, it is made
// as text in place and queued (one string per line either way).
void SendRec(TJGdata& g, const char16_t* key, std::initializer_list<double> nums,
             std::u16string_view tail = {}) {
    assert(nums.size() <= kMaxNums);
    if (static_cast<std::size_t>(std::max(g.t_MemN, 0)) == g.t_Mem.count()) [[likely]] {
        char* const start = TLineBufferAccess::LineRoom(g.t_Mem, 4 + 33 * nums.size() + 3 * tail.size());
        if (char* const headEnd = PutNumRecAscii(start, key, nums)) [[likely]] {
            TLineBufferAccess::AppendAsciiHead(g.t_Mem, start, headEnd, tail);
            g.t_MemN = static_cast<int32_t>(g.t_Mem.count());
            return;
        }
    }
    char16_t buf[4 + 33 * kMaxNums];
    const std::size_t len = static_cast<std::size_t>(PutNumRec(buf, key, nums) - buf);
    QueueAtCount(g.t_Mem, g.t_MemN, std::u16string_view(buf, len), tail);
}
}  // namespace

std::u16string TJGdataInternals::NumRec(const char16_t* key, std::initializer_list<double> nums) {
    char16_t buf[4 + 33 * kMaxNums];
    assert(nums.size() <= kMaxNums);
    return std::u16string(buf, PutNumRec(buf, key, nums));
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

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (!rules::LineValid(x1, y1, x2, y2)) return;
    SendRec(*this, u"", {x1, y1, x2, y2});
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

void TJGdata::S_Ten(double x, double y) { SendRec(*this, u"pt", {x, y}); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    SendRec(*this, u"pt", {x, y, rules::MarkScale(bai), ang}, u' ' + IntStr(rules::MarkCode(cod)));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (!rules::CircleValid(r)) return;
    SendRec(*this, u"ci", {x, y, r});
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (!rules::ArcValid(r, h)) return;
    SendRec(*this, u"ci", {x, y, r, sa, ea, h, ka});
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (!rules::TextValid(x2, y2, m)) return;
    SendRec(*this, rules::TextKey(no), {x1, y1, x2, y2}, u" \"" + OneLine(m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, const std::u16string& m) {
    if (!rules::DimensionValid(lx1, ly1, lx2, ly2, tx2, ty2)) return;
    const std::u16string txt = OneLine(rules::DimensionText(m, lx1, ly1, lx2, ly2));
    SendMem(u"msg");
    SendRec(*this, u"", {lx1, ly1, lx2, ly2});
    SendRec(*this, rules::TextKey(rules::kDimTextKind), {tx1, ty1, tx2, ty2}, u" \"" + txt);
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (!rules::Solid2Valid(x1, y1, x2, y2)) return;
    SendRec(*this, u"sl", {x1, y1, x2, y2});
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!rules::Solid3Valid(x1, y1, x2, y2, x3, y3)) return;
    SendRec(*this, u"sl", {x1, y1, x2, y2, x3, y3});
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    const rules::Solid4Shape s = rules::ReduceSolid4({{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
    switch (s.count) {
    case 4: SendRec(*this, u"sl", {x1, y1, x2, y2, x3, y3, x4, y4}); break;
    case 3: S_Solid3(s.c[0].x, s.c[0].y, s.c[1].x, s.c[1].y, s.c[2].x, s.c[2].y); break;
    default: break;  // opposite corners meet: no area
    }
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (!rules::SolidCValid(r, h, cod)) return;
    SendRec(*this, u"sc", {x, y, r, h, ka, sa, da}, u' ' + IntStr(cod));
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (!rules::SolidDValid(r, h, cod)) return;
    SendRec(*this, u"se", {x, y, r, h, ka, sa, da}, u' ' + IntStr(cod));
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (!rules::RingSolidValid(r, h, ri)) return;
    SendRec(*this, u"so", {x, y, r, h, ka, sa, da, ri});
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (!rules::RingSolidValid(r, h, ri)) return;
    SendRec(*this, u"sg", {x, y, r, h, ka, sa, da, ri});
}
