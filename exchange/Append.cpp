// Appending entities of the command's own to the store: the A_ setters of the
// current attributes, the adders with their checks and normalisations, and the
// pen colour table.
#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include "ContextInternals.h"
#include "EntityRules.h"
#include "Store.h"

namespace rules = cadgaibu;
using Internals = TJGdataInternals;

// Looks a pen colour up in one of two tables by its offset: 1..9 in kPen from 1, 101..116 in kExt
// from 101. So 103 takes kExt[2], which is 0, 255, 0. The ranges must stay in step with the table
// sizes.
int32_t TJGdata::ColRGB(int32_t col) {
    struct Rgb {
        int32_t r, g, b;
    };
    // Pen colours 1..9.
    static constexpr Rgb kPen[9] = {
        {0, 192, 192}, {0, 0, 0},     {0, 192, 0},   {192, 192, 0},   {192, 0, 192},
        {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
    };
    // Extended colours 101..116 (pen numbers 10..25 after PenColNo).
    static constexpr Rgb kExt[16] = {
        {0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
        {0, 255, 255}, {0, 0, 0},      {192, 0, 128},   {192, 128, 64},  {255, 128, 0}, {128, 192, 128},
        {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128},
    };
    // Stays null for a number in neither table, such as 0, 10 or 117; the result is then 0 rather
    // than an error.
    const Rgb* c = nullptr;
    if (col >= 1 && col <= 9) c = &kPen[col - 1];
    else if (col >= 101 && col <= 116) c = &kExt[col - 101];
    return c ? MakeRGB(c->r, c->g, c->b) : 0;
}

// Copies the seven attribute fields, the same set GetEntAttr fills. A field added to TCadEntAttr
// has to be added in both places, or it is silently left behind.
void TJGdata::CopyEntAttr(TCadEntAttr& a1, const TCadEntAttr& a2) {
    a1.IPNo = a2.IPNo;
    a1.LGrp = a2.LGrp;
    a1.Lay = a2.Lay;
    a1.Col = a2.Col;
    a1.Ltp = a2.Ltp;
    a1.Wid = a2.Wid;
    a1.Attr = a2.Attr;
}

// ---- setters of the current attributes ----

void TJGdata::A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }

// Stores the value without writing a record or setting a forced-write flag. S_Lay compares against
// this same w_Lay, so output that follows the A_ setters relies on S_Init to force the first
// records out.
void TJGdata::A_Lay(int32_t lay) { w_Lay = lay; }

// Mode 1 takes col in the command's numbering: 12 becomes 103, and 0 or below becomes CurCol. In
// another mode the number is stored as given. The mapping comes first because ColRGB knows the
// extended colours only as 101..116.
void TJGdata::A_Col(int32_t col, int32_t mode) {
    if (mode == 1) col = Internals::PenColNo(*this, col);
    w_Col = col;
    aCol = ColRGB(col);
}

// In mode 1 the mapping has a jump: 18 becomes 19, but 19 becomes 31. Zero or below gives CurLtp.
void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) ltp = Internals::LtpNo(*this, ltp);
    w_Ltp = ltp;
}

// -1 stands for CurWid; other values outside 0..30000 become 0, so -5 and 30001 both store 0.
// Unlike S_Wid, this does not ask WidF whether the host sent a width.
void TJGdata::A_Wid(int32_t wid) { w_Wid = Internals::WidNo(*this, wid); }

// Sets the text style that FillTextStyle later gives to texts and dimensions. The sizes and colour
// stored here reach a text only under style 0; for 1..10 it reads the Mojisyu entry instead.
void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    // Changes its arguments in place, so it has to run before they are stored. With mjs 11 and
    // CurMjs 3, the style becomes 3 and the sizes stay as passed; with CurMjs 0, the host's free
    // sizes and colour replace them.
    Internals::MjsNo(*this, mjs, mw, mh, md, col, mode);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    aCol = ColRGB(col);
}

void TJGdata::A_Mbs(int32_t mbs) { w_Mbs = Internals::MbsNo(mbs); }

// An empty name or "<>" selects the host's current font. The name is kept as given here; S_Font is
// the one that passes it through OneLine.
void TJGdata::A_Font(const std::u16string& fnt) { w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt; }

// Points and marks have this colour of their own, apart from w_Col. The RGB result aCol is shared
// with A_Col and A_Mjs, so it reflects whichever of them ran last.
void TJGdata::A_PCol(int32_t col, int32_t mode) {
    if (mode == 1) col = Internals::PenColNo(*this, col);
    w_PtCol = col;
    aCol = ColRGB(col);
}

void TJGdata::A_SCol(int32_t col) {
    // A value outside 0..FFFFFF becomes 0; it is not masked to its low 24 bits.
    col = Internals::RGBNo(col);
    w_SlCol = col;
    // The solid colour is already an RGB value; it is its own RGB result.
    aSCol = col;
}

// Red is the lowest byte: 255, 128, 0 gives 255 + 128*256 = 33023. A part outside 0..255 counts as
// 0 and is not clamped, so 300 gives 0, not 255.
void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
    const int32_t v = Internals::PackRGB(r, g, b);
    w_SlCol = v;
    aSCol = v;
}

// Keeps bits 1, 2, 4, 8 and 16 and drops the rest. Bit 16 wins over bit 8, as in S_Attr: 31 is
// stored as 23, while 40 is stored as 8.
void TJGdata::A_Attr(int32_t att) {
    int32_t v = (att & 1) + (att & 2) + (att & 4) + (att & 16);
    if ((att & 8) != 0 && (att & 16) == 0) v += 8;
    w_Attr = v;
}

// ---- adders ----
// Each one registers the entity in EntNo under its position, grows its kind's
// array and fills the new element with the current attributes.

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // A rejected line leaves without a message and before the append, so neither the index nor the
    // array changes. Callers can tell only by comparing the count, as the forms with an attribute
    // record do.
    if (!rules::LineValid(ax1, ay1, ax2, ay2)) return;
    // The reference holds only until the next append to the same array, which may move its
    // elements.
    TCadEntLine& e = Internals::AppendEnt(*this, kEntLine, EntLine, EntLineN);
    e.CrvNo = 0;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

// Has no validity test, so each call stores a point.
void TJGdata::A_Ten(double ax, double ay) {
    TCadEntPnt& e = Internals::AppendEnt(*this, kEntPnt, EntPnt, EntPntN);
    e.px = ax;
    e.py = ay;
    // Replaces the line colour w_Col that AppendEnt has just put into att.
    e.att.Col = w_PtCol;
}

// Nothing is rejected here: scale and code pass through their rules and the result is stored, so
// the element may differ from the arguments. The angle is kept as passed.
void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
    TCadEntMark& e = Internals::AppendEnt(*this, kEntMark, EntMark, EntMarkN);
    e.px = ax;
    e.py = ay;
    e.bai = rules::MarkScale(abai);
    e.ang = aang;
    e.cod = rules::MarkCode(acod);
    e.att.Col = w_PtCol;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    if (!rules::CircleValid(ar)) return;
    TCadEntCircle& e = Internals::AppendEnt(*this, kEntCirc, EntCirc, EntCircN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
}

// Only the radius can reject an arc, by the same test as for a circle. The ratio is normalised by
// ArcRatio, and the angles are stored unchecked.
void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
    if (!rules::CircleValid(ar)) return;
    TCadEntArc& e = Internals::AppendEnt(*this, kEntArc, EntArc, EntArcN);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    e.he = rules::ArcRatio(ah);
    e.ka = aka;
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am) {
    if (!rules::TextValid(ax2, ay2, am)) return;
    // Copy the text first: am may be a text of the store, which the append moves.
    std::u16string st = am;
    TCadEntText& e = Internals::AppendEnt(*this, kEntText, EntText, EntTextN);
    e.no = rules::TextKind(ano);
    // Also overwrites att.Col with the style's text colour, so the w_Col set by AppendEnt does not
    // survive for a text.
    Internals::FillTextStyle(*this, e);
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.st = std::move(st);
}

// Stores line and text as one entity with a single index entry. The line's end points serve twice:
// as geometry, and as input to DimensionText, which makes the stored text from them and m.
void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, const std::u16string& m) {
    if (!rules::DimensionValid(lx1, ly1, lx2, ly2, tx2, ty2)) return;
    // Made first: m may be a text of the store, which the append moves.
    std::u16string st = rules::DimensionText(m, lx1, ly1, lx2, ly2);
    TCadEntDim& e = Internals::AppendEnt(*this, kEntDim, EntDim, EntDimN);
    // The line and the text inside a dimension have attribute records of their own, besides the
    // one AppendEnt fills for the whole.
    Internals::GetEntAttr(*this, e.lin.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = lx1;
    e.lin.y1 = ly1;
    e.lin.x2 = lx2;
    e.lin.y2 = ly2;
    // Must come before FillTextStyle, which puts the style's colour into this record; the other
    // way round, w_Col would overwrite it.
    Internals::GetEntAttr(*this, e.txt.att);
    e.txt.no = rules::kDimTextKind;
    Internals::FillTextStyle(*this, e.txt);
    e.txt.x1 = tx1;
    e.txt.y1 = ty1;
    e.txt.x2 = tx2;
    e.txt.y2 = ty2;
    e.txt.st = std::move(st);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (!rules::Solid2Valid(ax1, ay1, ax2, ay2)) return;
    TCadEntSld2& e = Internals::AppendEnt(*this, kEntSld2, EntSld2, EntSld2N);
    // The fill colour lives in Color, apart from att.Col, which keeps the current line colour.
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (!rules::Solid3Valid(ax1, ay1, ax2, ay2, ax3, ay3)) return;
    TCadEntSld3& e = Internals::AppendEnt(*this, kEntSld3, EntSld3, EntSld3N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) {
    // The rule decides from the corners what is stored. A count of 3 passes the reduced corners on
    // to A_Solid3, whose own test may still reject them; a count of 4 stores the original
    // arguments.
    const rules::Solid4Shape s = rules::ReduceSolid4({{ax1, ay1}, {ax2, ay2}, {ax3, ay3}, {ax4, ay4}});
    if (s.count == 3) return A_Solid3(s.c[0].x, s.c[0].y, s.c[1].x, s.c[1].y, s.c[2].x, s.c[2].y);
    if (s.count != 4) return;  // opposite corners meet: no area
    TCadEntSld4& e = Internals::AppendEnt(*this, kEntSld4, EntSld4, EntSld4N);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
    e.x4 = ax4;
    e.y4 = ay4;
}

namespace {
// A template because the two element types share these fields but differ in the last one, fl or
// ri, which the caller sets afterwards.
template <typename T>
void FillArcSolid(T& e, int32_t color, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada) {
    e.Color = color;
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.he = ah;
    e.ka = aka;
    e.sa = asa;
    e.da = ada;
}
}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
    if (!rules::SolidCValid(ar, ah, acod)) return;
    TCadEntSldC& e = Internals::AppendEnt(*this, kEntSldC, EntSldC, EntSldCN);
    FillArcSolid(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.fl = acod;
}

// Uses the same element type as A_SolidC, but its own validity rule, and stores into EntSldE under
// kEntSldE, not into an array named after the method.
void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
    if (!rules::SolidDValid(ar, ah, acod)) return;
    TCadEntSldC& e = Internals::AppendEnt(*this, kEntSldE, EntSldE, EntSldEN);
    FillArcSolid(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.fl = acod;
}

// The same test and fields as A_SolidG; only the kind and the array differ.
void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    if (!rules::RingSolidStorable(ar, ah, ari)) return;
    TCadEntSldD& e = Internals::AppendEnt(*this, kEntSldO, EntSldO, EntSldON);
    FillArcSolid(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    if (!rules::RingSolidStorable(ar, ah, ari)) return;
    TCadEntSldD& e = Internals::AppendEnt(*this, kEntSldG, EntSldG, EntSldGN);
    FillArcSolid(e, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    e.ri = ari;
}

// ---- the forms with an explicit attribute record ----
// `at` may be the att of an element of the store, which the append can move:
// it is copied before anything else. When the plain form stored an element,
// that element's whole att is replaced by the copy.

namespace {
// Detects success by the count: it is a reference, read again after plain() has run, while
// `before` is a fixed copy. If it goes from 4 to 5, element 4 gets the attributes; if the entity
// was rejected, the last older element stays untouched. The element is found by the count because
// the array may hold spare elements beyond it.
template <typename T, typename F>
void AppendWithAttr(const TCadEntAttr& at, std::vector<T>& arr, const int32_t& count, F&& plain) {
    const TCadEntAttr a = at;
    const int32_t before = count;
    plain();
    if (count > before) arr[static_cast<std::size_t>(count) - 1].att = a;
}
}  // namespace

void TJGdata::A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    AppendWithAttr(at, EntLine, EntLineN, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

// The colour in `at` replaces the point colour w_PtCol as well.
void TJGdata::A_Ten(const TCadEntAttr& at, double ax, double ay) {
    AppendWithAttr(at, EntPnt, EntPntN, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod) {
    AppendWithAttr(at, EntMark, EntMarkN, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(const TCadEntAttr& at, double ax, double ay, double ar) {
    AppendWithAttr(at, EntCirc, EntCircN, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    AppendWithAttr(at, EntArc, EntArcN, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

// Only att comes from the caller; style number, sizes and font are still the current ones. The
// text colour becomes at.Col, for a numbered style too, unlike in A_Dim.
void TJGdata::A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    AppendWithAttr(at, EntText, EntTextN, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, const std::u16string& m) {
    // Written out instead of using AppendWithAttr because three attribute records have to be
    // replaced. `at` may lie inside EntDim, hence the copy before the append.
    const TCadEntAttr a = at;
    const int32_t before = EntDimN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    if (EntDimN == before) return;
    TCadEntDim& e = EntDim[static_cast<std::size_t>(EntDimN) - 1];
    // With at.Col 5 and a style 3 whose colour is 2, the dimension and its line end up with 5 and
    // the text with 2; under style 0 all three have 5.
    e.att = a;
    e.lin.att = a;
    e.txt.att = a;
    // A numbered style keeps its own text colour.
    if (e.txt.cn >= 1 && e.txt.cn <= 10) e.txt.att.Col = Mojisyu[static_cast<std::size_t>(e.txt.cn)].C;
}

void TJGdata::A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2) {
    AppendWithAttr(at, EntSld2, EntSld2N, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
    AppendWithAttr(at, EntSld3, EntSld3N, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
    // The four-point rule may store a three-point solid instead: whichever
    // array grew gets the attributes.
    const TCadEntAttr a = at;
    // Both counts are taken before the call, since the outcome is known only afterwards. At most
    // one grows; when the solid is rejected neither does, and no stored element is changed.
    const int32_t before3 = EntSld3N;
    const int32_t before4 = EntSld4N;
    A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    if (EntSld4N > before4) EntSld4[static_cast<std::size_t>(EntSld4N) - 1].att = a;
    if (EntSld3N > before3) EntSld3[static_cast<std::size_t>(EntSld3N) - 1].att = a;
}

void TJGdata::A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int32_t acod) {
    AppendWithAttr(at, EntSldC, EntSldCN, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int32_t acod) {
    // The array and count named here must be those the plain form appends to, EntSldE for
    // A_SolidD; with another pair the growth would go unnoticed and the attributes would be lost.
    AppendWithAttr(at, EntSldE, EntSldEN, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    AppendWithAttr(at, EntSldO, EntSldON, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    // Color is not part of att, so the ring keeps the current solid colour w_SlCol whatever `at`
    // holds.
    AppendWithAttr(at, EntSldG, EntSldGN, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
