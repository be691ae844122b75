// Reading the host's exchange file into the drawing context.
//
// Each line is cut into tokens and matched against the record table below,
// first row first. Attribute records change the reading state (the w_ fields);
// each entity record takes that state with it into the store.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
// The SSE2 fast paths (every x86-64); a build with LEADERNOTE_SCALAR_ONLY
// compiles the scalar ones in their place, so that the tests can run them.
#if defined(__SSE2__) && !defined(LEADERNOTE_SCALAR_ONLY)
#define LN_SSE2 1
#include <emmintrin.h>
#endif

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "ContextInternals.h"
#include "EntityRules.h"
#include "PlatformInternal.h"
#include "Store.h"

using cadgaibu::kDimTextKind;
using cadgaibu::kTextKeys;

struct TJGdataInternals::TempReader {
    // The token list holds 400 tokens; further tokens of a line are dropped.
    static constexpr int kMaxTokens = 400;

    // The tokens of one line, their characters back to back in one buffer that
    // is reused from line to line (no allocation per token or per line).
    class Tokens {
    public:
        int n = 0;  // token count; the last token may be empty

        void Split(std::u16string_view line) {
            // A huge line must not pin its buffer for the rest of the run.
            if (cap_ < line.size() || (cap_ > kKeepChars && line.size() <= kKeepChars)) {
                // The size changes only once the new buffer is there: a failed
                // allocation leaves the old buffer and its size as they were.
                const std::size_t cap = std::max(line.size(), kKeepChars / 4);
                chars_ = std::make_unique<char16_t[]>(cap);
                cap_ = cap;
            }
            char16_t* const base = chars_.get();
            char16_t* o = base;
            const char16_t* p = line.data();
            const char16_t* const end = p + line.size();
            int k = 0;
            start_[0] = 0;
            while (p != end) {
#ifdef LN_SSE2
                // Ordinary characters are copied eight at a time, up to the
                // next separator, quote, '=' or control character (units at or
                // above 0x8000 also stop the run: they compare as negative).
                if (end - p >= 8) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i special =
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')),
                                                  _mm_cmpeq_epi16(v, _mm_set1_epi16(u'"'))),
                                     _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'=')),
                                                  _mm_cmplt_epi16(v, _mm_set1_epi16(0x20))));
                    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
                    const int run = mask ? std::countr_zero(mask) / 2 : 8;
                    // The output never runs ahead of the input: eight units fit.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                    o += run;
                    p += run;
                    if (run == 8) continue;
                }
#endif
                const char16_t c = *p++;
                if (c == u'"') break;  // the rest of the line is one text, quote dropped
                if (c == u'=') {       // kept, and the rest of the line joins this token
                    *o++ = c;
                    break;
                }
                if (c == u' ' || c == u'\t') {
                    const auto used = static_cast<uint32_t>(o - base);
                    if (used > start_[k]) {
                        if (k + 1 == kMaxTokens) {
                            p = end;
                            break;
                        }
                        start_[++k] = used;
                    }
                    continue;
                }
                if (c >= 0x20) *o++ = c;  // control characters are never kept
            }
            // Once splitting is off, everything but control characters is text.
            for (; p != end; ++p)
                if (*p >= 0x20) *o++ = *p;
            n = k + 1;
            start_[n] = static_cast<uint32_t>(o - base);
        }

        std::u16string_view operator[](int k) const {
            if (k < 0 || k >= n) return {};
            return {chars_.get() + start_[k], start_[k + 1] - start_[k]};
        }
        double Num(int k) const { return StrToFloatZ((*this)[k]); }
        int32_t Int(int k) const { return StrToIntZ((*this)[k]); }
        static int32_t IntOf(std::u16string_view s) { return StrToIntZ(s); }

    private:
        static constexpr std::size_t kKeepChars = 1 << 16;
        std::unique_ptr<char16_t[]> chars_;
        std::size_t cap_ = 0;
        std::array<uint32_t, kMaxTokens + 1> start_{};
    };

    using Handler = void (*)(TJGdata& g, Tokens& tk, int32_t arg);

    // One row of the record table: the first token either is the key or
    // starts with it; the token count must lie in [minN, maxN].
    struct Row {
        bool exact;
        std::u16string_view key;
        int minN;
        int maxN;
        Handler apply;
        int32_t arg;
    };

    static void Apply(TJGdata& g, Tokens& tk);
    static void ParseLine(TJGdata& g, std::u16string_view line);

    // ---- helpers ----
    static std::u16string_view From(std::u16string_view s, std::size_t i) {
        return i < s.size() ? s.substr(i) : std::u16string_view();
    }
    static std::u16string_view Between(std::u16string_view s, std::size_t from, std::size_t to) {
        if (to == std::u16string_view::npos) return From(s, from);
        return to > from ? s.substr(from, to - from) : std::u16string_view();
    }
    // Corners that the reader merges when it stores a 3- or 4-corner solid.
    // The bound (at most 1e-12) is the host's own, not the writer's and the
    // adders' Coincide (below 1e-10; their solid rules are in EntityRules.h):
    // the reader stores solids as the host holds them, while Coincide decides
    // what the command may send back.
    static bool SamePoint(double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) <= 1e-12 && std::fabs(ay - by) <= 1e-12;
    }
    // Value of the hexadecimal digit at s[i]; 0 when missing or not a digit.
    static int32_t HexDigitAt(std::u16string_view s, std::size_t i) {
        const int32_t d = i < s.size() ? HexDigitValue(s[i]) : -1;
        return d < 0 ? 0 : d;
    }
    // Index of the current layer in LayStat/LayName, or -1 outside the tables.
    static int LayerIndex(const TJGdata& g) {
        if (g.w_LGrp < 0 || g.w_LGrp > 15 || g.w_Lay < 0 || g.w_Lay > 15) return -1;
        const int i = g.w_LGrp * 16 + g.w_Lay;
        return i < static_cast<int>(g.LayStat.size()) && i < static_cast<int>(g.LayName.size()) ? i : -1;
    }
    static bool GroupOk(const TJGdata& g) {
        return g.w_LGrp >= 0 && g.w_LGrp < static_cast<int>(g.LGrpStat.size()) &&
            g.w_LGrp < static_cast<int>(g.LGrpName.size());
    }
    // Name of a "lgn"/"lyn" record: the rest of the key token, then every
    // further token after one space.
    static std::u16string NameOf(Tokens& tk) {
        std::u16string name(From(tk[0], 3));
        for (int k = 1; k < tk.n; ++k) {
            name.push_back(u' ');
            name.append(tk[k]);
        }
        return name;
    }

    // The state that a keyed entity record (circle or arc, text or dimension
    // text, point, point mark, block insertion, solid) leaves behind.
    static void EntityDone(TJGdata& g) {
        g.w_Attr = 0;
        g.w_IPNo = 0;
        g.w_CrvFl = false;
        g.w_DimFl = false;
    }

    // The first record of an attribute also gives the host's current value.
    static void TakeValue(bool& first, int32_t& cur, int32_t& w, int32_t v) {
        if (first) {
            cur = v;
            first = false;
        }
        w = v;
    }

    // ---- header records ----
    static void FileName(TJGdata& g, Tokens& tk) { g.ZumenFile.assign(From(tk[0], 5)); }
    static void Jikukaku(TJGdata& g, Tokens& tk, int32_t) { g.Jikukaku = tk.Num(1); }
    static void Scales(TJGdata& g, Tokens& tk, int32_t) {
        for (int i = 0; i < 16; ++i) g.LGrpScale[i] = tk.Num(i + 1);
    }
    static void PaperSize(TJGdata& g, Tokens& tk, int32_t) {
        g.ZumenXsize = tk.Num(1);
        g.ZumenYsize = tk.Num(2);
    }
    // arg: 0 widths, 1 heights, 2 spacings, 3 colours.
    static void Styles(TJGdata& g, Tokens& tk, int32_t arg) {
        for (int k = 1; k <= 10; ++k) {
            TCadMojisyu& m = g.Mojisyu[k];
            switch (arg) {
            case 0: m.W = tk.Num(k); break;
            case 1: m.H = tk.Num(k); break;
            case 2: m.D = tk.Num(k); break;
            default: m.C = tk.Int(k); break;
            }
        }
    }
    static void Zusun(TJGdata& g, Tokens&, int32_t) { g.Zusun = true; }
    static void Area(TJGdata& g, Tokens& tk, int32_t) {
        g.AreaX1 = tk.Num(1);
        g.AreaY1 = tk.Num(2);
        g.AreaX2 = tk.Num(3);
        g.AreaY2 = tk.Num(4);
    }
    // Values beyond the table's 356 entries are dropped.
    static void Rgb(TJGdata& g, Tokens& tk, int32_t) {
        const int last = std::min(tk.n - 1, static_cast<int>(g.RGB.size()));
        for (int k = 1; k <= last; ++k) g.RGB[k - 1] = tk.Int(k);
    }

    // ---- layers ----
    static void LGrpName(TJGdata& g, Tokens& tk, int32_t) {
        if (GroupOk(g)) g.LGrpName[g.w_LGrp] = NameOf(tk);
    }
    static void LayName(TJGdata& g, Tokens& tk, int32_t) {
        const int i = LayerIndex(g);
        if (i >= 0) g.LayName[i] = NameOf(tk);
    }
    static void LGrp(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = HexDigitAt(tk[0], 2);
        TakeValue(g.w_FlgLGrp, g.CurLGrp, g.w_LGrp, v);
        if (tk.n >= 2 && GroupOk(g)) g.LGrpStat[g.w_LGrp] = tk.Int(1);
        g.w_CrvFl = false;
    }
    static void Lay(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = HexDigitAt(tk[0], 2);
        TakeValue(g.w_FlgLay, g.CurLay, g.w_Lay, v);
        const int i = LayerIndex(g);
        if (tk.n >= 2 && i >= 0) g.LayStat[i] = tk.Int(1);
        g.w_CrvFl = false;
    }

    // ---- attributes ----
    static void Col(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = tk.IntOf(From(tk[0], 2));
        TakeValue(g.w_FlgCol, g.CurCol, g.w_Col, v);
        if (v == 10 && tk.n >= 2) g.w_SlCol = tk.Int(1);
        g.w_CrvFl = false;
    }
    static void Ltp(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = tk.IntOf(From(tk[0], 2));
        TakeValue(g.w_FlgLtp, g.CurLtp, g.w_Ltp, v);
        g.w_CrvFl = false;
    }
    static void Wid(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = tk.IntOf(From(tk[0], 2));
        TakeValue(g.w_FlgWid, g.CurWid, g.w_Wid, v);
        g.w_CrvFl = false;
        g.WidF = true;
    }
    static void Font(TJGdata& g, Tokens& tk, int32_t) {
        const std::u16string_view name = From(tk[0], 3);
        if (g.CurFont.empty()) g.CurFont.assign(name);
        g.w_Font.assign(name);
        g.w_CrvFl = false;
    }
    static void Mjs(TJGdata& g, Tokens& tk, int32_t) {
        const int32_t v = tk.IntOf(From(tk[0], 2));
        const bool freeSize = v == 0 && tk.n >= 5;
        double w = 0.0, h = 0.0, d = 0.0;
        int32_t c = 0;
        if (freeSize) {
            w = tk.Num(1);
            h = tk.Num(2);
            d = tk.Num(3);
            c = tk.Int(4);
        }
        if (g.w_FlgMjs) {
            g.CurMjs = v;
            if (freeSize) {
                g.CurMjsW = w;
                g.CurMjsH = h;
                g.CurMjsD = d;
                g.CurMjsC = c;
            }
            g.w_FlgMjs = false;
        }
        g.w_Mjs = v;
        if (freeSize) {
            g.w_MjsW = w;
            g.w_MjsH = h;
            g.w_MjsD = d;
            g.w_MjsC = c;
        }
        g.w_CrvFl = false;
    }
    static void Mbs(TJGdata& g, Tokens& tk, int32_t) {
        const std::u16string_view t0 = tk[0];
        const char16_t c = t0.size() > 2 ? t0[2] : u'\0';
        g.w_Mbs = c >= u'0' && c <= u'8' ? c - u'0' : 0;
        g.w_CrvFl = false;
    }
    static void AttrBit(TJGdata& g, Tokens&, int32_t bit) { g.w_Attr |= bit; }
    static void PtCol(TJGdata& g, Tokens& tk, int32_t) {
        g.w_PtCol = tk.IntOf(From(tk[0], 2));
        g.w_CrvFl = false;
    }
    static void PLineStart(TJGdata& g, Tokens&, int32_t) {
        ++g.w_CrvNo;
        g.w_CrvFl = true;
        g.w_DimFl = false;
    }
    static void DimStart(TJGdata& g, Tokens&, int32_t) {
        g.w_DimFl = true;
        g.w_CrvFl = false;
    }
    static void EndMark(TJGdata& g, Tokens&, int32_t) {
        g.w_CrvFl = false;
        g.w_DimFl = false;
    }

    // ---- indicated points ----
    static void IndPoint(TJGdata& g, Tokens& tk, int32_t) {
        static constexpr std::u16string_view kSuffix[] = {u"-", u"ln", u"ci", u"ch"};
        const std::u16string_view t0 = tk[0];
        std::u16string_view number = From(t0, 2);
        int32_t code = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const std::size_t pos = t0.find(kSuffix[i]);
            if (pos == std::u16string_view::npos) continue;
            code = i + 1;
            number = Between(t0, 2, pos);
        }
        const int32_t k = tk.IntOf(number);
        if (k < 1 || k > 99 || k >= static_cast<int32_t>(g.IPoints.size())) return;
        TCadIndPoint& p = g.IPoints[k];
        p.flg = true;
        p.x = tk.Num(1);
        p.y = tk.Num(2);
        p.sta = code;
        ++g.IPointN;
    }
    static void NextIPNo(TJGdata& g, Tokens& tk, int32_t) {
        const std::u16string_view t0 = tk[0];
        std::size_t end = t0.find(u"ch");
        if (end == std::u16string_view::npos) end = t0.find(u"ci");
        if (end == std::u16string_view::npos) end = t0.find(u"ln");
        g.w_IPNo = tk.IntOf(Between(t0, 3, end));
    }

    // ---- entities ----
    static void Circle(TJGdata& g, Tokens& tk, int32_t) {
        TCadEntCircle& e = AppendEnt(g, kEntCirc, g.EntCirc, g.EntCircN);
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        EntityDone(g);
    }
    static void Arc(TJGdata& g, Tokens& tk, int32_t) {
        TCadEntArc& e = AppendEnt(g, kEntArc, g.EntArc, g.EntArcN);
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        e.sa = tk.Num(4);
        e.ea = tk.Num(5);
        e.he = tk.Num(6);
        e.ka = tk.Num(7);
        EntityDone(g);
    }
    // A text record's fields; the style's colour replaces the pen colour.
    static void FillText(TJGdata& g, Tokens& tk, int32_t code, TCadEntText& t) {
        GetEntAttr(g, t.att);
        t.no = code;
        FillTextStyle(g, t);
        t.x1 = tk.Num(1);
        t.y1 = tk.Num(2);
        t.x2 = tk.Num(3);
        t.y2 = tk.Num(4);
        t.st.assign(tk[5]);
    }
    // arg: the text kind code of the key. "cs" inside a dimension completes it.
    static void Text(TJGdata& g, Tokens& tk, int32_t code) {
        if (code == kDimTextKind && g.w_DimFl) {
            TCadEntDim& d = AppendEnt(g, kEntDim, g.EntDim, g.EntDimN);
            d.lin = g.EntSunLine;
            d.lin.CrvNo = 0;
            FillText(g, tk, kDimTextKind, d.txt);
        } else {
            TCadEntText& t = AppendEnt(g, kEntText, g.EntText, g.EntTextN);
            FillText(g, tk, code, t);
        }
        EntityDone(g);
    }
    static void Point(TJGdata& g, Tokens& tk, int32_t) {
        TCadEntPnt& e = AppendEnt(g, kEntPnt, g.EntPnt, g.EntPntN);
        e.att.Col = g.w_PtCol;
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        EntityDone(g);
    }
    static void Mark(TJGdata& g, Tokens& tk, int32_t) {
        TCadEntMark& e = AppendEnt(g, kEntMark, g.EntMark, g.EntMarkN);
        e.att.Col = g.w_PtCol;
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        e.bai = tk.Num(3);
        e.ang = tk.Num(4);
        e.cod = tk.Int(5);
        EntityDone(g);
    }
    static void Block(TJGdata& g, Tokens& tk, int32_t) {
        TCadEntBlk& e = AppendEnt(g, kEntBlk, g.EntBlk, g.EntBlkN);
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        e.nam.assign(tk[3]);
        EntityDone(g);
    }

    static void AddSolid2(TJGdata& g, double x1, double y1, double x2, double y2) {
        TCadEntSld2& e = AppendEnt(g, kEntSld2, g.EntSld2, g.EntSld2N);
        e.Color = g.w_SlCol;
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    }
    static void AddSolid3(TJGdata& g, double x1, double y1, double x2, double y2, double x3, double y3) {
        TCadEntSld3& e = AppendEnt(g, kEntSld3, g.EntSld3, g.EntSld3N);
        e.Color = g.w_SlCol;
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2, e.x3 = x3, e.y3 = y3;
    }
    static void Solid2(TJGdata& g, Tokens& tk, int32_t) {
        AddSolid2(g, tk.Num(1), tk.Num(2), tk.Num(3), tk.Num(4));
        EntityDone(g);
    }
    // Three corners: a repeated corner makes a 2-point solid.
    static void Solid3(TJGdata& g, Tokens& tk, int32_t) {
        const double x1 = tk.Num(1), y1 = tk.Num(2), x2 = tk.Num(3), y2 = tk.Num(4);
        const double x3 = tk.Num(5), y3 = tk.Num(6);
        if (SamePoint(x1, y1, x2, y2)) AddSolid2(g, x1, y1, x3, y3);
        else if (SamePoint(x2, y2, x3, y3)) AddSolid2(g, x1, y1, x2, y2);
        else AddSolid3(g, x1, y1, x2, y2, x3, y3);
        EntityDone(g);
    }
    // Four corners: repeated corners reduce it to a 3- or 2-point solid.
    static void Solid4(TJGdata& g, Tokens& tk, int32_t) {
        const double x1 = tk.Num(1), y1 = tk.Num(2), x2 = tk.Num(3), y2 = tk.Num(4);
        const double x3 = tk.Num(5), y3 = tk.Num(6), x4 = tk.Num(7), y4 = tk.Num(8);
        const bool e12 = SamePoint(x1, y1, x2, y2), e13 = SamePoint(x1, y1, x3, y3);
        const bool e23 = SamePoint(x2, y2, x3, y3), e24 = SamePoint(x2, y2, x4, y4);
        const bool e34 = SamePoint(x3, y3, x4, y4), e14 = SamePoint(x1, y1, x4, y4);
        if (e12 && e13) AddSolid2(g, x1, y1, x4, y4);
        else if (e23 && e24) AddSolid2(g, x1, y1, x2, y2);
        else if (e12 && e34) AddSolid2(g, x1, y1, x3, y3);
        else if (e14 || e24 || e34) AddSolid3(g, x1, y1, x2, y2, x3, y3);
        else if (e13 || e23) AddSolid3(g, x1, y1, x2, y2, x4, y4);
        else if (e12) AddSolid3(g, x1, y1, x3, y3, x4, y4);
        else {
            TCadEntSld4& e = AppendEnt(g, kEntSld4, g.EntSld4, g.EntSld4N);
            e.Color = g.w_SlCol;
            e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
            e.x3 = x3, e.y3 = y3, e.x4 = x4, e.y4 = y4;
        }
        EntityDone(g);
    }
    template <typename T>
    static void FillArcSolid(TJGdata& g, Tokens& tk, T& e) {
        e.Color = g.w_SlCol;
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        e.he = tk.Num(4);
        e.ka = tk.Num(5);
        e.sa = tk.Num(6);
        e.da = tk.Num(7);
    }
    // arg: kind 12 ("sc") or 13 ("se").
    static void SolidC(TJGdata& g, Tokens& tk, int32_t kind) {
        TCadEntSldC& e = kind == kEntSldC ? AppendEnt(g, kEntSldC, g.EntSldC, g.EntSldCN)
                                          : AppendEnt(g, kEntSldE, g.EntSldE, g.EntSldEN);
        FillArcSolid(g, tk, e);
        e.fl = tk.Int(8);
        EntityDone(g);
    }
    // arg: kind 14 ("so") or 15 ("sg").
    static void SolidD(TJGdata& g, Tokens& tk, int32_t kind) {
        TCadEntSldD& e = kind == kEntSldO ? AppendEnt(g, kEntSldO, g.EntSldO, g.EntSldON)
                                          : AppendEnt(g, kEntSldG, g.EntSldG, g.EntSldGN);
        FillArcSolid(g, tk, e);
        e.ri = tk.Num(8);
        EntityDone(g);
    }
    // Four numbers and no key: a line, or the line of the dimension being read.
    static void Line(TJGdata& g, Tokens& tk) {
        const double x1 = tk.Num(0), y1 = tk.Num(1), x2 = tk.Num(2), y2 = tk.Num(3);
        TCadEntLine* e = nullptr;
        if (g.w_DimFl) {
            e = &g.EntSunLine;
            GetEntAttr(g, e->att);
            e->CrvNo = 0;
        } else {
            e = &AppendEnt(g, kEntLine, g.EntLine, g.EntLineN);
            e->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        }
        e->x1 = x1, e->y1 = y1, e->x2 = x2, e->y2 = y2;
        g.w_Attr = 0;
        g.w_IPNo = 0;
    }
};

void TJGdataInternals::TempReader::Apply(TJGdata& g, Tokens& tk) {
    constexpr bool Is = true, Starts = false;
    constexpr int Any = 0, Many = kMaxTokens;
    // Tried in this order; the first row whose key and token count fit is applied.
    // (The drawing file name, found anywhere in the first token, comes before
    // these; four tokens that no row takes make a line.)
    static constexpr Row kRows[] = {
        {Is, u"hk", 2, Many, &Jikukaku, 0},
        {Is, u"hs", 17, Many, &Scales, 0},
        {Is, u"hzs", 3, Many, &PaperSize, 0},
        {Is, u"hcw", 11, Many, &Styles, 0},
        {Is, u"hch", 11, Many, &Styles, 1},
        {Is, u"hcd", 11, Many, &Styles, 2},
        {Is, u"hcc", 11, Many, &Styles, 3},
        {Is, u"bz", Any, Many, &Zusun, 0},
        {Is, u"hn", 5, Many, &Area, 0},
        {Is, u"hrgb", 9, Many, &Rgb, 0},
        {Starts, u"lgn", Any, Many, &LGrpName, 0},
        {Starts, u"lyn", Any, Many, &LayName, 0},
        {Starts, u"lg", Any, Many, &LGrp, 0},
        {Starts, u"ly", Any, Many, &Lay, 0},
        {Starts, u"lc", Any, Many, &Col, 0},
        {Starts, u"lt", Any, Many, &Ltp, 0},
        {Starts, u"lw", Any, Many, &Wid, 0},
        {Starts, u"cn$", Any, Many, &Font, 0},
        {Starts, u"cn", Any, Many, &Mjs, 0},
        {Starts, u"cc", Any, Many, &Mbs, 0},
        {Is, u"z1", Any, Many, &AttrBit, 1},
        {Is, u"z2", Any, Many, &AttrBit, 2},
        {Is, u"z3", Any, Many, &AttrBit, 4},
        {Is, u"z4", Any, Many, &AttrBit, 8},
        {Is, u"z5", Any, Many, &AttrBit, 16},
        {Starts, u"pn", Any, Many, &PtCol, 0},
        {Is, u"pl", Any, Many, &PLineStart, 0},
        {Is, u"msg", Any, Many, &DimStart, 0},
        {Is, u"#", Any, Many, &EndMark, 0},
        {Starts, u"hp", 3, Many, &IndPoint, 0},
        {Starts, u"hhp", Any, Many, &NextIPNo, 0},
        {Is, u"ci", 4, 4, &Circle, 0},
        {Is, u"ci", 8, Many, &Arc, 0},
        {Is, kTextKeys[0], 6, Many, &Text, 0},
        {Is, kTextKeys[1], 6, Many, &Text, 1},
        {Is, kTextKeys[2], 6, Many, &Text, 2},
        {Is, kTextKeys[3], 6, Many, &Text, 3},
        {Is, kTextKeys[4], 6, Many, &Text, 4},
        {Is, kTextKeys[5], 6, Many, &Text, 5},
        {Is, kTextKeys[6], 6, Many, &Text, 6},
        {Is, kTextKeys[7], 6, Many, &Text, 7},
        {Is, kTextKeys[8], 6, Many, &Text, 8},
        {Is, kTextKeys[9], 6, Many, &Text, 9},
        {Is, u"pt", 3, 3, &Point, 0},
        {Is, u"pt", 6, Many, &Mark, 0},
        {Is, u"BL", 4, Many, &Block, 0},
        {Is, u"sl", 5, 5, &Solid2, 0},
        {Is, u"sl", 7, 7, &Solid3, 0},
        {Is, u"sl", 9, Many, &Solid4, 0},
        {Is, u"sc", 9, Many, &SolidC, kEntSldC},
        {Is, u"se", 9, Many, &SolidC, kEntSldE},
        {Is, u"so", 9, Many, &SolidD, kEntSldO},
        {Is, u"sg", 9, Many, &SolidD, kEntSldG},
    };
    constexpr int kRowCount = static_cast<int>(std::size(kRows));
    static_assert(kRowCount < 255);

    // The rows whose key starts with a given ASCII character, in table order;
    // a first token can only match rows of its own first character. Built at
    // compile time (a key that is not ASCII or a full bucket fails the build).
    struct ByFirstChar {
        std::array<std::array<uint8_t, 16>, 128> rows{};
        std::array<uint8_t, 128> count{};
        constexpr ByFirstChar() {
            for (int r = 0; r < kRowCount; ++r) {
                const char16_t c = kRows[r].key[0];
                rows.at(c).at(count.at(c)++) = static_cast<uint8_t>(r);
            }
        }
    };
    static constexpr ByFirstChar index{};

    if (tk.n == 0) return;
    const std::u16string_view t0 = tk[0];
    if (tk.n == 1 && t0.empty()) return;  // empty line, or separators only

    if (t0.find(u"file=") != std::u16string_view::npos) {
        FileName(g, tk);
        return;
    }
    if (!t0.empty() && t0[0] < 128) {
        const char16_t c = t0[0];
        for (int i = 0; i < index.count[c]; ++i) {
            const Row& row = kRows[index.rows[c][i]];
            if (tk.n < row.minN || tk.n > row.maxN) continue;
            if (row.exact ? t0 != row.key : !t0.starts_with(row.key)) continue;
            row.apply(g, tk, row.arg);
            return;
        }
    }
    if (tk.n == 4) Line(g, tk);
}

// One token buffer for all lines of the thread.
void TJGdataInternals::TempReader::ParseLine(TJGdata& g, std::u16string_view line) {
    static thread_local Tokens tokens;
    tokens.Split(line);
    Apply(g, tokens);
}

void TJGdata::ParseTempLine(std::u16string_view line) {
    TJGdataInternals::TempReader::ParseLine(*this, line);
}

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    if (fn.empty() || !FileExistsZ(fn)) return false;
    // The file is read a block at a time and its text decoded a piece of
    // whole lines at a time, each line parsed straight from the decoded
    // piece: neither the file's bytes nor its decoded text are ever held
    // whole, and no line becomes a string of its own. A file that cannot be
    // opened leaves the context as it was; reading that fails later for any
    // reason, running out of memory included, stops there and silently: what
    // was read until then is kept (the store's counts always match its
    // arrays) and the command goes on.
    leadernote::platform::TextEncoding enc = leadernote::platform::TextEncoding::Ansi;
    try {
        leadernote::platform::ReadTextPieces(fn, enc, [this](std::u16string_view piece) {
            leadernote::platform::ForEachLine(piece, [this](std::u16string_view line) {
                TJGdataInternals::TempReader::ParseLine(*this, line);
            });
        });
    } catch (...) {}
    MojiCode = enc == leadernote::platform::TextEncoding::Utf8Bom;
    return false;  // no caller reads the result
}
