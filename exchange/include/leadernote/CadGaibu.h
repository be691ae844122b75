/// @file
/// CadGaibu: the drawing context of one run of an external command.
/// TJGdata holds what the host wrote into the exchange file (settings, current
/// attributes, indicated points, layers, entities), the attribute-stream state
/// used for writing, and the output buffer of records for the host.
///
/// Units: coordinates, lengths and radii are drawing units as the host writes
/// them (nothing is converted); angles are degrees; text sizes and spacings are
/// paper millimetres; colours are the host's colour numbers unless a field says
/// RGB (r + 256·g + 65536·b). Texts are UTF-16.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One point the user indicated in the host (an "hp" record).
struct TCadIndPoint {
    /// The host gave this point.
    bool flg = false;
    /// x coordinate.
    double x = 0.0;
    /// y coordinate.
    double y = 0.0;
    /// How the point was indicated: 0 plain, 1 "-", 2 "ln", 3 "ci", 4 "ch" (the record's suffix).
    int32_t sta = 0;
};

/// One entry of the entity index TJGdata::EntNo: which array holds the entity.
struct TCadEntNo {
    int32_t yn = 0;  ///< entity kind code 1..15 (kEntLine ...)
    int32_t no = 0;  ///< 0-based position in the array of that kind
};

/// The attributes every stored entity carries.
struct TCadEntAttr {
    /// Number of the indicated point the entity belongs to ("hhp"); 0 for none. Never written back.
    int32_t IPNo = 0;
    /// Layer group, 0 to 15.
    int32_t LGrp = 0;
    /// Layer within the group, 0 to 15.
    int32_t Lay = 0;
    /// Colour number: the pen colour of lines, circles, arcs and solids (10: the solid's RGB
    /// colour), the text colour of texts, the point colour of points and point marks. All of
    /// them are numbers of the host's pen colours (1 to 9, 101 to 116 the extended ones;
    /// TJGdata::ColRGB()), so a text's or a point's colour can be given to a line or a circle as
    /// it is (TJGdata::AdderAttr()).
    int32_t Col = 0;
    /// Line type number.
    int32_t Ltp = 0;
    /// Line width.
    int32_t Wid = 0;
    /// Attribute bits 1, 2, 4, 8, 16: the records "z1" to "z5" before the entity.
    int32_t Attr = 0;
};

/// A line (kind 1), alone or a member of a polyline.
struct TCadEntLine {
    /// Attributes.
    TCadEntAttr att;
    /// Number of the polyline the line belongs to (1, 2, ... in reading order); 0 for a line alone.
    int32_t CrvNo = 0;
    /// Start point (x1, y1) and end point (x2, y2).
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ///@}
};

/// A circle (kind 2).
struct TCadEntCircle {
    /// Attributes.
    TCadEntAttr att;
    /// Centre (cx, cy) and radius cr.
    ///@{
    double cx = 0.0, cy = 0.0, cr = 0.0;
    ///@}
};

/// An arc of a circle or an ellipse (kind 3), its values as the host wrote them.
struct TCadEntArc {
    /// Attributes.
    TCadEntAttr att;
    /// Centre (cx, cy) and radius cr.
    ///@{
    double cx = 0.0, cy = 0.0, cr = 0.0;
    ///@}
    /// Start angle sa and end angle ea (degrees), flatness he (1 for a circular arc; the reader
    /// keeps what the host wrote, so it can be 0, and such an arc is not written back), tilt angle
    /// ka (degrees).
    ///@{
    double sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
    ///@}
};

/// A text (kind 4), an element of TJGdata::EntText. A dimension's text is not one of these: it
/// is the part TCadEntDim::txt of the dimension, EntDim[i].txt, and never in EntText.
///
/// Where a text stands (TJGdata::TextBox() gives its box in drawing units; the scene and its
/// pictures draw from that same box):
/// - It runs along the direction vector (x2, y2). Only the vector's direction counts, not its
///   length; a zero vector (which S_Text() never writes) counts as +x. The text's frame has its
///   x axis along that direction and its y axis a quarter turn counterclockwise from it.
/// - The sizes mw, mh, md are paper millimetres: in drawing units they are times
///   TJGdata::LGrpPaperScale(att.LGrp), or times 1 in a file that carries "bz"
///   (TJGdata::Zusun), whose coordinates are paper millimetres already.
/// - One line (every kind but 1): a half-width character (IsHalfWidth(): printable ASCII and
///   half-width katakana) takes (mw + md) / 2 along the line, any other character (a surrogate
///   pair is one) mw + md. The box is the sum wide, so its width counts the spacing after the
///   last character too (TextWidthEst() of the text), and mh high.
/// - Vertical writing (kind 1, "cv"): one column mw wide, the characters upright and centred in
///   it from the top down, each taking mh + md; the box is (mh + md) times the number of
///   characters high, the spacing after the last one included.
/// - The base point code cc places the box: (x1, y1) lies (cc % 3) halves of the box's width and
///   (cc / 3) halves of its height from the box's lower left corner, along the frame's axes. So
///   0, 1, 2 are the left end, the middle and the right end of the bottom side (for one line:
///   its base line), 3, 4, 5 the same at half height and 6, 7, 8 on the top side; vertical
///   writing is placed the same way (cc 6: the column's top left corner). A code outside 0..8
///   counts as 0.
/// - What is measured is the text as S_Text() writes it: st without its control characters
///   (OneLine()).
struct TCadEntText {
    /// Attributes; att.Col is the text colour (of the numbered style, or the free size's), a
    /// pen colour number like any other entity's (TCadEntAttr::Col).
    TCadEntAttr att;
    /// Text kind 0 to 9, the record key: "ch" 0, "cv" 1, "cs" 2, "cr" 3, "co" 4, "cp" 5,
    /// "ct" 6, "ck" 7, "cz" 8, "c2" 9.
    int32_t no = 0;
    /// Text base point code 0 to 8 ("cc"); see the placing of the box above.
    int32_t cc = 0;
    /// Text style: 1 to 10 a numbered style of TJGdata::Mojisyu, 0 the free size mw, mh, md with
    /// the colour att.Col.
    ///
    /// A style number outside 0..10 (a "cn12" in the host's file) names no style the drawing
    /// context knows. The reader keeps the number, and the text keeps the free size and colour
    /// that were current when it was read (2, 2, 0 and colour 1 when the file gave none). Take those stored
    /// mw, mh, md as the text's sizes: TextBox(), the scene and its pictures do. On writing
    /// back, S_Mjs() replaces a number outside 0..10 by the host's current style CurMjs (with
    /// the current free size when that is 0), so such a text goes back as "cn" and CurMjs (a
    /// "cn12" again when the host's current style is 12 itself); to write it in its stored sizes,
    /// set cn to 0 before S_EntAll() / S_EntAllp(). A_Mjs() replaces such a number as S_Mjs()
    /// does. CurTextStyle() is the host's current style and counts a current number outside
    /// 0..10 as style 1.
    int32_t cn = 0;
    /// Character width mw, height mh and spacing md, paper millimetres.
    ///@{
    double mw = 0.0, mh = 0.0, md = 0.0;
    ///@}
    /// Position (x1, y1) and direction vector (x2, y2) of the text line.
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ///@}
    /// Font name, with its angle brackets ("<ＭＳ ゴシック>").
    std::u16string fo;
    /// The text itself, spaces kept.
    std::u16string st;
};

/// A point (kind 5).
struct TCadEntPnt {
    /// Attributes; att.Col is the point colour.
    TCadEntAttr att;
    /// The point.
    ///@{
    double px = 0.0, py = 0.0;
    ///@}
};

/// A point mark (kind 6): a small symbol at a point.
struct TCadEntMark {
    /// Attributes; att.Col is the point colour.
    TCadEntAttr att;
    /// The point (px, py), the scale factor bai and the angle ang (degrees).
    ///@{
    double px = 0.0, py = 0.0, bai = 0.0, ang = 0.0;
    ///@}
    /// Mark kind code, -7 to 11.
    int32_t cod = 0;
};

/// A dimension (kind 7): a dimension line and its text.
struct TCadEntDim {
    /// The dimension's own attributes (layer group, layer, attribute bits).
    TCadEntAttr att;
    /// The dimension line; its att gives colour, line type and width.
    TCadEntLine lin;
    /// The dimension text, a text of kind 2 ("cs"). Dimension texts are here only, in
    /// EntDim[i].txt: EntText holds none of them. TJGdata::TextBox() takes it as any text.
    TCadEntText txt;
};

/// A block insertion (kind 8). Read from the host's file only; never written back.
///
/// The host writes it as the record "BL x y name": the insertion point and the block's name,
/// which, when it holds spaces, follows a double quote (BL 10 20 "部品 A). S_EntAll() and
/// S_EntAllp() write no block insertion and there is no command that writes one, so an answer
/// never holds one: what becomes of a block insertion the host handed over is up to the host.
struct TCadEntBlk {
    /// Attributes.
    TCadEntAttr att;
    /// Insertion point.
    ///@{
    double px = 0.0, py = 0.0;
    ///@}
    /// Block name.
    std::u16string nam;
};

/// A solid (filled area) given by 2 points (kind 9).
struct TCadEntSld2 {
    /// Attributes; att.Col 10 means the solid is drawn in Color.
    TCadEntAttr att;
    /// Solid colour, RGB.
    int32_t Color = 0;
    /// The two points.
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ///@}
};

/// A solid given by 3 points (kind 10).
struct TCadEntSld3 {
    /// Attributes; att.Col 10 means the solid is drawn in Color.
    TCadEntAttr att;
    /// Solid colour, RGB.
    int32_t Color = 0;
    /// The three corners in order.
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
    ///@}
};

/// A solid given by 4 points (kind 11).
struct TCadEntSld4 {
    /// Attributes; att.Col 10 means the solid is drawn in Color.
    TCadEntAttr att;
    /// Solid colour, RGB.
    int32_t Color = 0;
    /// The four corners in order.
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
    ///@}
};

/// An arc-shaped solid with a kind code: "sc" (kind 12) and "se" (kind 13).
struct TCadEntSldC {
    /// Attributes; att.Col 10 means the solid is drawn in Color.
    TCadEntAttr att;
    /// Solid colour, RGB.
    int32_t Color = 0;
    /// Centre (cx, cy), radius cr, flatness he, tilt angle ka and the record's two angles sa, da.
    ///@{
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    ///@}
    /// The record's kind code ("sc": -1, 0, 5, 100; "se": 0, 100).
    int32_t fl = 0;
};

/// An arc-shaped solid with an inner radius: "so" (kind 14) and "sg" (kind 15).
struct TCadEntSldD {
    /// Attributes; att.Col 10 means the solid is drawn in Color.
    TCadEntAttr att;
    /// Solid colour, RGB.
    int32_t Color = 0;
    /// Centre (cx, cy), radius cr, flatness he, tilt angle ka and the record's two angles sa, da.
    ///@{
    double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
    ///@}
    /// Inner radius, smaller than cr.
    double ri = 0.0;
};

/// One segment of a polyline collected by TJGdata::S_PLineSet.
struct TCadPLine {
    /// From (x1, y1) to (x2, y2).
    ///@{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ///@}
};

/// One numbered text style of the drawing (TJGdata::Mojisyu).
struct TCadMojisyu {
    /// Character width, paper millimetres.
    double W = 0.0;
    /// Character height, paper millimetres.
    double H = 0.0;
    /// Character spacing, paper millimetres.
    double D = 0.0;
    /// Text colour number.
    int32_t C = 0;
};

/// A text style resolved to what a text is written with (TJGdata::CurTextStyle()): the style
/// number and the sizes and colour that go with it.
struct TCadTextStyle {
    /// Style number: 1 to 10 a numbered style of TJGdata::Mojisyu, 0 the free size.
    int32_t cn = 1;
    /// Character width W, height H and spacing D, paper millimetres.
    ///@{
    double W = 0.0, H = 0.0, D = 0.0;
    ///@}
    /// Text colour number.
    int32_t C = 0;
};

/// A text's box in drawing units (TJGdata::TextBox()): where the text stands, as TCadEntText
/// describes it. The corners are in the text's frame: x along its direction, y a quarter turn
/// counterclockwise from it.
struct TCadTextBox {
    /// The corners: 0 lower left (the frame's origin), 1 lower right (the bottom side's far end
    /// along the direction), 2 upper right, 3 upper left.
    ///@{
    std::array<double, 4> x{}, y{};
    ///@}
    /// The centre.
    ///@{
    double cx = 0.0, cy = 0.0;
    ///@}
    /// Width w along the direction and height h across it, drawing units. For one line h is the
    /// character height, not negative; for vertical writing w is the character width, not
    /// negative.
    ///@{
    double w = 0.0, h = 0.0;
    ///@}
    /// The direction, degrees counterclockwise from +x, above -180 up to 180.
    double angle = 0.0;
    /// Drawing units per paper millimetre the sizes were taken with: 1 in a file with "bz", else
    /// TJGdata::LGrpPaperScale() of the text's layer group.
    double scale = 1.0;
    /// Drawing units a character takes: along the line a full-width one (a half-width one half
    /// of it), down the column each one.
    double advance = 0.0;
    /// Characters measured (a surrogate pair is one; control characters are not written and
    /// not counted).
    int32_t chars = 0;
    /// Vertical writing (kind 1).
    bool vertical = false;
};

/// Entity kind codes (TCadEntNo::yn): line, circle, arc, text, point, point mark,
/// dimension, block, solids of 2, 3 and 4 points, the arc solids "sc", "se", "so", "sg".
enum : int32_t {
    kEntLine = 1,
    kEntCirc = 2,
    kEntArc = 3,
    kEntText = 4,
    kEntPnt = 5,
    kEntMark = 6,
    kEntDim = 7,
    kEntBlk = 8,
    kEntSld2 = 9,
    kEntSld3 = 10,
    kEntSld4 = 11,
    kEntSldC = 12,
    kEntSldE = 13,
    kEntSldO = 14,
    kEntSldG = 15,
};

/// The output buffer's lines (TJGdata::t_Mem).
///
/// Count and length: count() lines are queued, t_Mem[0 .. count()); the
/// length() follows the growth rule of the store: 0 while nothing was ever
/// queued, and when a line makes the count leave 1 on division by 1000, the
/// length becomes the count + 999 (1000, 2000, ...). Reading a line at or past
/// the count gives an empty line. TJGdata::t_MemN is the count its commands
/// keep; the answer file is t_Mem[0 .. t_MemN).
///
/// The lines are kept as the bytes the exchange file gets in UTF-8, each with
/// its CR LF, in a few large blocks: no heap block per line, about half the
/// memory of UTF-16 strings, and saving in UTF-8 writes the blocks as they
/// are. Reading a line gives back exactly the UTF-16 text that was queued.
/// One buffer belongs to one context: it is not copied.
class TLineBuffer {
public:
    /// An empty buffer: count and length 0.
    TLineBuffer() = default;
    /// Not copyable.
    ///@{
    TLineBuffer(const TLineBuffer&) = delete;
    TLineBuffer& operator=(const TLineBuffer&) = delete;
    ///@}

    /// Number of queued lines.
    std::size_t count() const { return starts_.size(); }
    /// The length under the growth rule: a multiple of 1000 at or above the count, 0 before the
    /// first line.
    std::size_t length() const { return length_; }
    /// Line i as queued, for i below count(); an empty line for i at or past count().
    std::u16string operator[](std::size_t i) const;
    /// Line i as it is written in UTF-8, without its CR LF (a lone surrogate
    /// reads as U+FFFD here); empty for i at or past count().
    std::string_view Utf8(std::size_t i) const;

    /// Queues one line after the last. It must be one line: no CR or LF.
    void Append(std::u16string_view line);
    /// Queues one line made of head followed by tail.
    void Append(std::u16string_view head, std::u16string_view tail);
    /// Queues one line as line `at`, so that the count becomes at + 1: the lines from `at` on
    /// are dropped first, or a gap up to `at` is filled with empty lines (the length is not
    /// lowered).
    ///@{
    void Put(std::size_t at, std::u16string_view line) {
        if (at == count()) [[likely]]
            Append(line);
        else PutElsewhere(at, line, {});
    }
    void Put(std::size_t at, std::u16string_view head, std::u16string_view tail) {
        if (at == count()) [[likely]]
            Append(head, tail);
        else PutElsewhere(at, head, tail);
    }
    ///@}
    /// Empties the buffer and releases its storage: count and length 0.
    void Clear();

    /// The UTF-8 bytes of every line with its CR LF, a block at a time, in
    /// order: `take(bytes)` for each block.
    template <typename Take>
    void ForEachBlock(Take&& take) const {
        for (const Block& b : blocks_)
            if (b.used) take(std::string_view(b.data.get(), b.used));
    }

private:
    // The blocks, the line index and the exact lines are kept in step by the
    // members alone; they are declared here because the inline Put() and
    // ForEachBlock() use them.
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t cap = 0, used = 0;
        std::uint64_t base = 0;  // position of data[0] among all blocks
    };
    // Put() when the count is not `at`: drops the lines from `at` on, or
    // adds empty ones up to `at`, then appends.
    void PutElsewhere(std::size_t at, std::u16string_view head, std::u16string_view tail);
    // A line written as its bytes in place: LineRoom(most) gives room for at
    // most `most` bytes after the last line, EndLine(end) queues what was
    // written there up to `end` (nothing is queued without it), and
    // KeepExact(text) keeps the exact text of the line just queued.
    friend struct TLineBufferAccess;
    char* LineRoom(std::size_t most);
    void EndLine(char* end);
    void KeepExact(std::u16string text);

    std::vector<Block> blocks_;
    std::vector<std::uint64_t> starts_;                          // where each line begins
    std::vector<std::pair<std::size_t, std::u16string>> exact_;  // lines holding a lone surrogate
    std::size_t length_ = 0;
};

/// A counted view of the first lines of an output buffer (TJGdata::Queued()): a range over
/// them, oldest first, without the spare length behind them. Lines are read only; a command
/// queues them through the S_ commands and SendMem().
class TLineView {
public:
    /// The lines buf[0 .. n) (n at most buf.count()).
    TLineView(const TLineBuffer& buf, std::size_t n) : buf_(&buf), n_(n) {}
    /// Goes through the lines; each step gives a line as queued.
    class iterator {
    public:
        /// The iterator's traits: it gives each line as a new string.
        ///@{
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::u16string;
        using difference_type = std::ptrdiff_t;
        ///@}
        /// An iterator that points nowhere.
        iterator() = default;
        /// Line i of `buf`.
        iterator(const TLineBuffer* buf, std::size_t i) : buf_(buf), i_(i) {}
        /// The line it is at.
        std::u16string operator*() const { return (*buf_)[i_]; }
        /// On to the next line.
        ///@{
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++i_;
            return was;
        }
        ///@}
        /// The same line of the same buffer.
        bool operator==(const iterator& o) const { return buf_ == o.buf_ && i_ == o.i_; }

    private:
        const TLineBuffer* buf_ = nullptr;
        std::size_t i_ = 0;
    };
    /// The first line and one past the last.
    ///@{
    iterator begin() const { return {buf_, 0}; }
    iterator end() const { return {buf_, n_}; }
    ///@}
    /// Number of lines.
    std::size_t size() const { return n_; }
    /// No line.
    bool empty() const { return n_ == 0; }
    /// Line i as queued (i below size()).
    std::u16string operator[](std::size_t i) const { return (*buf_)[i]; }
    /// Line i as it is written in UTF-8, without its CR LF (TLineBuffer::Utf8()).
    std::string_view Utf8(std::size_t i) const { return buf_->Utf8(i); }

private:
    const TLineBuffer* buf_;
    std::size_t n_;
};

/// The drawing context of one run: what the host sent, and the records going back.
///
/// A run: construct it, OpenTempFile() the exchange file, S_Init(), then queue
/// records with the S_ output commands (or append entities with the A_ adders
/// and write them back with S_EntAll() / S_EntAllp()), and SaveTempFile().
/// Nothing reaches the disk before SaveTempFile(). The fields are public and
/// read directly; the reader and the A_ adders fill them.
///
/// Editing the store before re-emission: between OpenTempFile() and S_EntAll() /
/// S_EntAllp() a command may change the stored entities in place, and the pass
/// writes them as they then are. What may change and what must stay:
/// - May change: every coordinate, size and angle (x1 .. y4, cx, cy, cr, sa, ea, he, ka,
///   bai, ang, da, ri); the attributes att.LGrp, att.Lay (0 to 15), att.Col, att.Ltp,
///   att.Wid, att.Attr; a text's kind no, base point cc, style cn with mw, mh, md and
///   att.Col, font fo and content st (also a dimension's txt and lin); a mark's cod, a
///   solid's Color, an arc solid's fl.
/// - A numbered style (cn 1 to 10) is written as "cn" and its number alone, so the host
///   draws the text in its own sizes and colour of that style: give the text that
///   style's values (Mojisyu[cn], or CurTextStyle()) so that the store says what the host
///   will draw. The free size (cn 0) is written with mw, mh, md and att.Col.
/// - Must stay: the counts (EntN, EntLineN, ...), the index EntNo (its order is the order
///   of writing, and each entry names an element below its kind's count) and the curve
///   numbers CrvNo (a polyline's lines). Add entities only through the A_ adders, which
///   keep the three in step; there is no removing one.
/// - A value that makes the entity command drop the shape (a zero-length line, a radius or
///   flatness of 0, a blank text) leaves the entity's record out; the attribute records
///   written before it stay (they set the host's current values and draw nothing).
/// - att.IPNo is never written.
class TJGdata {
    // The attribute-stream state below is private: only the library writes it.
    // The library's own functions on the context (the reader, the store
    // primitives, the shared mappings) are declared in its sources, not in this
    // header, and reach that state as this friend.
    friend struct TJGdataInternals;

    // ---- attribute-stream state: reading state, then change tracking ----
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
         w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
    int32_t w_IPNo = 0;
    int32_t w_LGrp = 0;
    int32_t w_Lay = 0;
    int32_t w_Col = 1;
    int32_t w_Ltp = 1;
    int32_t w_Wid = 0;
    int32_t w_Mjs = 1;
    double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
    int32_t w_MjsC = 1;
    int32_t w_Mbs = 0;
    std::u16string w_Font;
    int32_t w_Attr = 0;
    int32_t w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
    int32_t w_PtCol = 1;
    int32_t w_SlCol = 0;

public:
    // ---- drawing settings and the host's current values ----
    /// The host's file was UTF-8 with a byte-order mark: the answer is written the same way
    /// (else in the ANSI code page).
    bool MojiCode = false;
    /// Axis angle of the drawing, degrees ("hk").
    double Jikukaku = 0.0;
    /// Name of the drawing file ("file=").
    std::u16string ZumenFile;
    /// Scale of each layer group 0 to 15 ("hs"); 1 when the host sent none. Kept as sent: a
    /// missing or malformed value of the record is 0, and a negative one stays negative. For
    /// drawing units per paper millimetre take LGrpPaperScale(), which gives 1 for those.
    std::array<double, 16> LGrpScale{};
    /// Paper width, millimetres ("hzs").
    double ZumenXsize = 1189.0;
    /// Paper height, millimetres ("hzs").
    double ZumenYsize = 841.0;
    std::array<TCadMojisyu, 11> Mojisyu{};  ///< text styles No1..No10; element 0 unused
    /// Colour values the host gave ("hrgb"), in the order given; all 0 otherwise.
    std::array<int32_t, 356> RGB{};
    /// The host sent "bz"; S_EntAll() and S_EntAllp() then write "bz" first.
    bool Zusun = false;
    /// The two corners of the area the host gave ("hn"); S_Area() writes them back.
    ///@{
    double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
    ///@}
    /// The host's current layer group (its file's first "lg" record).
    int32_t CurLGrp = 0;
    /// The host's current layer (the first "ly").
    int32_t CurLay = 0;
    /// The host's current pen colour (the first "lc").
    int32_t CurCol = 1;
    /// The host's current line type (the first "lt").
    int32_t CurLtp = 1;
    /// The host's current line width (the first "lw").
    int32_t CurWid = 0;
    /// The host's current text style (the first "cn"): 1 to 10 numbered, 0 the free
    /// size below.
    int32_t CurMjs = 1;
    /// The host's current free size: character width, height, spacing (paper mm).
    ///@{
    double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
    ///@}
    /// The host's current free-size text colour.
    int32_t CurMjsC = 1;
    /// The host's current font, with its angle brackets (the first "cn$"); empty if
    /// none was sent.
    std::u16string CurFont;
    std::vector<TCadIndPoint> IPoints;  ///< points 1..99 ("hp"); length 100; element 0 unused
    /// Number of indicated-point records read (a point given twice counts twice).
    int32_t IPointN = 0;
    /// The host sent a line-width record; without one, S_Wid() writes nothing.
    bool WidF = false;
    std::vector<int32_t> LGrpStat;         ///< state number of each layer group 0..15
    std::vector<std::u16string> LGrpName;  ///< name of each layer group 0..15 ("lgn")
    std::vector<int32_t> LayStat;          ///< state number of each layer, index LGrp*16 + Lay
    std::vector<std::u16string> LayName;   ///< name of each layer ("lyn"), index LGrp*16 + Lay

    // ---- the entity store (growable arrays: the vector's size is the
    // allocated length; the N field counts the used elements) ----
    /// The entity index: every stored entity in the order it arrived (read, then
    /// appended); EntNo[0 .. EntN) are used.
    ///@{
    int32_t EntN = 0;
    std::vector<TCadEntNo> EntNo;
    ///@}
    /// Lines (kind 1): EntLine[0 .. EntLineN).
    ///@{
    int32_t EntLineN = 0;
    std::vector<TCadEntLine> EntLine;
    ///@}
    /// The dimension line read last, waiting for its "cs" text (reader's state).
    TCadEntLine EntSunLine;
    /// Circles (kind 2).
    ///@{
    int32_t EntCircN = 0;
    std::vector<TCadEntCircle> EntCirc;
    ///@}
    /// Arcs (kind 3).
    ///@{
    int32_t EntArcN = 0;
    std::vector<TCadEntArc> EntArc;
    ///@}
    /// Texts (kind 4).
    ///@{
    int32_t EntTextN = 0;
    std::vector<TCadEntText> EntText;
    ///@}
    /// Points (kind 5).
    ///@{
    int32_t EntPntN = 0;
    std::vector<TCadEntPnt> EntPnt;
    ///@}
    /// Point marks (kind 6).
    ///@{
    int32_t EntMarkN = 0;
    std::vector<TCadEntMark> EntMark;
    ///@}
    /// Dimensions (kind 7).
    ///@{
    int32_t EntDimN = 0;
    std::vector<TCadEntDim> EntDim;
    ///@}
    /// Block insertions (kind 8), read only; never written back.
    ///@{
    int32_t EntBlkN = 0;
    std::vector<TCadEntBlk> EntBlk;
    ///@}
    /// Solids of 2 points (kind 9).
    ///@{
    int32_t EntSld2N = 0;
    std::vector<TCadEntSld2> EntSld2;
    ///@}
    /// Solids of 3 points (kind 10).
    ///@{
    int32_t EntSld3N = 0;
    std::vector<TCadEntSld3> EntSld3;
    ///@}
    /// Solids of 4 points (kind 11).
    ///@{
    int32_t EntSld4N = 0;
    std::vector<TCadEntSld4> EntSld4;
    ///@}
    /// Arc solids "sc" (kind 12).
    ///@{
    int32_t EntSldCN = 0;
    std::vector<TCadEntSldC> EntSldC;
    ///@}
    /// Arc solids "se" (kind 13).
    ///@{
    int32_t EntSldEN = 0;
    std::vector<TCadEntSldC> EntSldE;
    ///@}
    /// Arc solids "so" (kind 14).
    ///@{
    int32_t EntSldON = 0;
    std::vector<TCadEntSldD> EntSldO;
    ///@}
    /// Arc solids "sg" (kind 15).
    ///@{
    int32_t EntSldGN = 0;
    std::vector<TCadEntSldD> EntSldG;
    ///@}

    // ---- output ----
    /// The output buffer: the records queued for the exchange file,
    /// t_Mem[0 .. t_MemN), oldest first, without line ends. The commands keep t_MemN equal to
    /// t_Mem.count(); a count lowered by hand leaves out the lines from there on when saving, and
    /// the next queued line takes their place.
    ///@{
    int32_t t_MemN = 0;
    TLineBuffer t_Mem;
    ///@}
    /// The segments collected by S_PLineSet() for S_PLine().
    ///@{
    int32_t t_PLineN = 0;
    std::vector<TCadPLine> t_PLine;
    ///@}
    /// RGB value of the colour last set by A_Col(), A_PCol() or A_Mjs(); 0 for a
    /// number without one.
    int32_t aCol = 0;
    /// The solid colour (RGB) last set by A_SCol() or A_SColRGB().
    int32_t aSCol = 0;

    // ---- life cycle (CadGaibu.cpp) ----
    /// An empty context with every default: no entities, no indicated points, text styles of
    /// 3 × 3 mm, paper 1189 × 841, colour 1, line type 1, style 1.
    TJGdata();
    /// Releases everything; nothing is saved.
    virtual ~TJGdata();
    /// Not copyable: one context per run.
    ///@{
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;
    ///@}
    /// Resets every field to its default, empties the store and the output buffer;
    /// RGB keeps its values.
    void DataInit();
    /// Releases the storage of the tables, the store and the buffers (the destructor's first step).
    void DataFree();

    // ---- reading (Reader.cpp) ----
    /// Reads the host's exchange file `fn` (TempFilePath()) into the context:
    /// settings, current values, indicated points, layers and every entity. UTF-8 or UTF-16 after a
    /// byte-order mark, else the ANSI code page. A missing or unreadable file leaves the defaults;
    /// malformed numbers read as 0; unknown records are skipped. Call it once, first. Writes
    /// nothing. A file of 4 MiB or more is split and its numbers read by up to two worker
    /// threads while this thread applies its records in order; they end before it returns, and
    /// the context is the same as when read on this thread alone.
    /// @return always false; there is nothing to check.
    bool OpenTempFile(const std::u16string& fn);
    /// The exchange file's full name: JWC_TEMP.TXT in the folder of the running executable
    /// (leadernote::platform::ExecutablePath()), where the host writes it. Empty when that folder cannot be
    /// known: then read and write no file (a bare "JWC_TEMP.TXT" would be a file of the current
    /// folder, which may belong to something else).
    static std::u16string TempFilePath();
    /// The same for the executable `exePath`: JWC_TEMP.TXT in its folder, which ends at the last
    /// "/" or "\\"; empty when `exePath` names no folder.
    static std::u16string TempFilePath(std::u16string_view exePath);
    /// Reads one record line, without its line end, as OpenTempFile() reads each line of the file:
    /// records held in memory, such as the lines another context has queued (read them in order,
    /// as a file would give them). Touches no file; writes nothing.
    void ParseTempLine(std::u16string_view line);
    /// The former name of ParseTempLine().
    [[deprecated("use ParseTempLine")]] void ReadTempLine(std::u16string_view line) { ParseTempLine(line); }

    // ---- output buffer and file (Writer.cpp) ----
    /// Queues `s` unchanged as the record t_Mem[t_MemN] and counts it: the lines from t_MemN on
    /// are dropped first (a gap up to t_MemN is filled with empty lines). It must be one line: no
    /// CR or LF.
    void SendMem(const std::u16string& s);
    /// Queues the comment record "h#" followed by `s` without its control characters (OneLine()).
    void S_Comment(const std::u16string& s);
    /// Discards every queued record (an aborted run); the attribute state is kept.
    void StopCadGaibu();
    /// Switches the attribute state from reading to writing: the next record of every attribute
    /// command is written whatever its value. Call it once after OpenTempFile(), before any
    /// output. Writes nothing.
    void S_Init();
    /// Writes every queued record, each followed by CR LF, over the file `fn` in one go: UTF-8 with
    /// a byte-order mark when the host's file had one (MojiCode), else the ANSI code page. An empty
    /// buffer writes the single record "hq". A file that cannot be written completely is deleted.
    /// The buffer is kept. Not calling it leaves the host's file as it was (a cancelled run).
    /// @return always false; there is nothing to check.
    bool SaveTempFile(const std::u16string& fn);

    // ---- attribute output commands (AttrCommands.cpp) ----
    // Each record applies to the entity records after it, until the next of its
    // kind. The tracked commands write only when the value differs from the one
    // last written (or after S_Init), so calling them before every entity is cheap.
    /// Writes "hn x1 y1 x2 y2", the host's area (AreaX1 ...), on every call.
    void S_Area();
    /// Layer group 0..15: writes "lg" and one hexadecimal digit ("lgA") when it changes;
    /// the next S_Lay() then writes in any case.
    void S_LGrp(int32_t lgrp);
    /// Layer 0..15 of the group: writes "ly" and one hexadecimal digit when it changes.
    void S_Lay(int32_t lay);
    /// Pen colour of the entities that follow: writes "lc" + the number when it changes.
    /// mode 1: `col` in the command's numbering (0 or below: the host's current colour; 10 and up:
    /// + 91); any other mode: the host's number as it is.
    void S_Col(int32_t col, int32_t mode);
    /// Line type: writes "lt" + the number when it changes. mode 1: command numbering (0 or
    /// below: the host's current type; 10..18: + 1; 19 and up: + 12); else the host's number.
    void S_Ltp(int32_t ltp, int32_t mode);
    /// Line width: writes "lw" + the width when it changes, and only if the host's file had a
    /// width record (WidF). -1: the host's current width; outside 0..30000: 0.
    void S_Wid(int32_t wid);
    /// Text style of the texts that follow: "cn3" for a numbered style 1..10; for the free size 0
    /// "cn0 mw mh md col" (character width, height, spacing in paper mm, text colour). Written
    /// when any of them changes. A style outside 0..10 means the host's current one. mode 1 maps
    /// `col` as S_Col() does.
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    /// Text base point code 0..8: writes "cc" + the code when it changes; outside 0..8: 0.
    void S_Mbs(int32_t mbs);
    /// Font of the texts that follow, with its angle brackets ("<ＭＳ 明朝>"): writes "cn", a
    /// double quote, "$" and the name when it changes. "" or "<>": the host's current font.
    void S_Font(const std::u16string& fnt);
    /// Colour of points and point marks: writes "pn" + the number when it changes; mode as S_Col().
    void S_PCol(int32_t col, int32_t mode);
    /// Solid colour as RGB (r + 256·g + 65536·b; outside 0..FFFFFF: 0): writes "lc10 " + the value
    /// when it changes or the pen colour written last is not 10; the pen colour is 10 afterwards.
    void S_SCol(int32_t col);
    /// Solid colour from its parts 0..255 (outside: 0): writes "lc10 " + the packed value when it
    /// changes; unlike S_SCol() it does not look at the pen colour.
    void S_SColRGB(int32_t r, int32_t g, int32_t b);
    /// Attribute bits for the next entity: writes "z1" for bit 1, "z2" for 2, "z3" for 4, "z4" for
    /// 8 (unless 16 is set too), "z5" for 16, each on its own line, on every call; 0 writes
    /// nothing.
    void S_Attr(int32_t att);
    /// The same with one flag per record "z1" .. "z5" ("z4" only without "z5").
    void S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5);
    /// The same with one number per record, non-zero meaning set.
    void S_Attr(int32_t z1, int32_t z2, int32_t z3, int32_t z4, int32_t z5);

    // ---- entity output commands (EntityCommands.cpp) ----
    // Each queues the record(s) of one entity, which takes the attributes written
    // before it. Reals are written with FloatStr (15 significant digits). A
    // degenerate shape (points closer than 1e-10, a radius or ratio up to 1e-10)
    // writes nothing.
    /// A line from (x1, y1) to (x2, y2): the record "x1 y1 x2 y2" (no key). Nothing when the ends
    /// coincide.
    void S_Line(double x1, double y1, double x2, double y2);
    /// Writes "pl": the lines up to the next "#" form one polyline.
    void S_PLineStart();
    /// Writes "#", the end of a polyline.
    void S_PLineEnd();
    /// Collects one segment for S_PLine(); writes nothing.
    void S_PLineSet(double px1, double py1, double px2, double py2);
    /// Forgets the collected segments; writes nothing.
    void S_PLineReset();
    /// Writes the collected segments: one alone as a plain line; two or more as "pl", the lines,
    /// "#". Nothing when none were collected. The segments are kept (call S_PLineReset() next).
    void S_PLine();
    /// A point: writes "pt x y".
    void S_Ten(double x, double y);
    /// A point mark at (x, y), scale `bai` (0 means 1), angle `ang` in degrees, kind `cod` -7..11
    /// (else -3): writes "pt x y bai ang cod".
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    /// A circle: writes "ci x y r"; nothing for a radius up to 1e-10.
    void S_Circle(double x, double y, double r);
    /// An arc: centre, radius, start and end angle (degrees), flatness `h` (1: circular), tilt `ka`
    /// (degrees): writes "ci x y r sa ea h ka"; nothing for a radius or |h| up to 1e-10.
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    /// A text `m` at (x1, y1) along the direction vector (x2, y2): writes the key of kind `no`
    /// ("ch" 0, "cv" 1, "cs" 2, "cr" 3, "co" 4, "cp" 5, "ct" 6, "ck" 7, "cz" 8, "c2" 9; others
    /// "ch"), the four numbers, a space, a double quote and `m` without its control characters
    /// (OneLine()). Nothing when the direction is zero or `m` is blank (spaces, "　", control
    /// characters).
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, const std::u16string& m);
    /// `s` without the characters below U+0020, which would break the record's line apart: the
    /// text that S_Text(), S_Dim() and S_Comment() write. Measure a text's width on this.
    static std::u16string OneLine(const std::u16string& s);
    /// A dimension: writes "msg", the line "lx1 ly1 lx2 ly2", and the text record "cs tx1 ty1 tx2
    /// ty2" with the text `m`, or the line's length when `m` is blank. Nothing when the line's ends
    /// coincide or the text direction (tx2, ty2) is zero.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
               const std::u16string& m);
    /// A solid of 2 points: writes "sl x1 y1 x2 y2"; nothing when they coincide.
    void S_Solid2(double x1, double y1, double x2, double y2);
    /// A solid of 3 points: writes "sl" and the six numbers; nothing when any two coincide.
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    /// A solid of 4 corners in order: writes "sl" and the eight numbers. Two neighbouring corners
    /// that coincide make it a 3-point solid (S_Solid3()); opposite corners that meet write
    /// nothing.
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    /// An arc solid "sc x y r h ka sa da cod"; nothing for r or |h| up to 1e-10 or a code other
    /// than 100, 5, 0, -1.
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    /// An arc solid "se x y r h ka sa da cod"; nothing for r or |h| up to 1e-10 or a code other
    /// than 100, 0.
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    /// An arc solid "so x y r h ka sa da ri" with inner radius `ri`; nothing for r, ri or |h| up to
    /// 1e-10 or ri not below r - 1e-10.
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
    /// An arc solid "sg x y r h ka sa da ri"; the same checks as S_SolidO().
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

    // ---- re-emission (Reemit.cpp) ----
    /// Writes every stored entity back (those the host sent and those appended), in EntNo order,
    /// each with its attribute records: "bz" first when the host sent it, then per entity its layer
    /// group, layer, colours, line type, width, text style, base point, font and "z" records (each
    /// only when it changes) and the entity's record; at the end the host's current layer group and
    /// layer. Block insertions are not written. An override replaces the stored value for every
    /// entity: `a1` layer group and `a2` layer when 0..15; `a3` colour (pen colour of lines,
    /// circles, arcs, solids and dimension lines, point colour of points and marks), `a4` line
    /// type, `a5` width, `a6` text colour (the text is then written in the free style 0 with its
    /// own sizes), `a7` base point code, each unless -1; `a8` the solid RGB colour when `a3` is 10.
    /// There is no override of a text's style, sizes or font: edit the store instead (see
    /// TJGdata). An entity that its entity command drops (a zero-length line, a radius or
    /// flatness of 0, a blank text) writes its attribute records but no entity record.
    /// Escape held down (polled every 100 entities) empties the buffer and ends the pass.
    /// @return true when every entity was written; false when Escape broke the pass off. The
    ///   buffer then holds at most the closing layer group and layer records: do not call
    ///   SaveTempFile(), so that the host's file stays as it was.
    bool S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                  int32_t a8);
    /// As S_EntAll(), but the lines of each polyline (same CrvNo) are written together as "pl", the
    /// lines, "#": first every entity that is not a polyline member, in EntNo order, then one
    /// polyline per curve number, in ascending order.
    /// @return as S_EntAll(): false when Escape broke the pass off.
    bool S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                   int32_t a8);

    // ---- appending (Append.cpp) ----
    // The A_ setters set the current attributes of entities appended next; they
    // write nothing (they share the state the S_ attribute commands compare
    // with). The A_ adders store one entity in the store with those attributes,
    // or with `at`, and list it in EntNo; S_EntAll() or S_EntAllp() writes it.
    // An adder whose shape is degenerate stores nothing.
    /// The RGB value (r + 256·g + 65536·b) of the host's pen colour number `col`: 1 to 9 the
    /// pen colours, 101 to 116 the extended ones (which S_Col() in mode 1 writes for the command's
    /// 10 to 25). 0, black, for any other number, 10 (a solid's own RGB colour) included. The
    /// value that A_Col(), A_PCol() and A_Mjs() leave in aCol.
    static int32_t ColRGB(int32_t col);
    /// Copies all seven fields of `a2` into `a1`.
    void CopyEntAttr(TCadEntAttr& a1, const TCadEntAttr& a2);
    /// Layer group 0..15 of the entities appended next (not checked).
    void A_LGrp(int32_t lgrp);
    /// Layer 0..15 of the entities appended next (not checked).
    void A_Lay(int32_t lay);
    /// Pen colour of lines, circles, arcs, dimensions and solids appended next; mode as S_Col().
    /// Sets aCol.
    void A_Col(int32_t col, int32_t mode);
    /// Line type of the entities appended next; mode as S_Ltp().
    void A_Ltp(int32_t ltp, int32_t mode);
    /// Line width of the entities appended next: -1 the host's current one; outside 0..30000: 0.
    void A_Wid(int32_t wid);
    /// Text style of texts and dimensions appended next: 1..10 a numbered style (its sizes and
    /// colour come from Mojisyu), 0 the free size mw × mh, spacing md (paper mm), colour `col`;
    /// outside 0..10 the host's current style. mode 1 maps `col` as S_Col(). Sets aCol.
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    /// Text base point code 0..8 of texts appended next (outside: 0).
    void A_Mbs(int32_t mbs);
    /// Font of texts appended next, with its angle brackets; "" or "<>": the host's current font.
    void A_Font(const std::u16string& fnt);
    /// Colour of points and point marks appended next; mode as S_Col(). Sets aCol.
    void A_PCol(int32_t col, int32_t mode);
    /// Solid colour (RGB; outside 0..FFFFFF: 0) of solids appended next. Sets aSCol.
    void A_SCol(int32_t col);
    /// Solid colour from its parts 0..255 (outside: 0). Sets aSCol.
    void A_SColRGB(int32_t r, int32_t g, int32_t b);
    /// Attribute bits 1, 2, 4, 8, 16 of the entities appended next (8 dropped when 16 is set).
    void A_Attr(int32_t att);

    /// Appends a line (kind 1, never a polyline member); nothing when its ends coincide.
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    /// Appends a point (kind 5) in the point colour.
    void A_Ten(double ax, double ay);
    /// Appends a point mark (kind 6): scale (0 means 1), angle in degrees, kind -7..11 (else -3).
    void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
    /// Appends a circle (kind 2); nothing for a radius up to 1e-10.
    void A_Circle(double ax, double ay, double ar);
    /// Appends an arc (kind 3) as S_Arc() takes it; a flatness of 0 becomes 1; nothing for a radius
    /// up to 1e-10.
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    /// Appends a text (kind 4) of kind `ano` (0..9, else 0) at (ax1, ay1) along (ax2, ay2), in the
    /// current style, base point and font; its att.Col is the style's text colour. Nothing when the
    /// direction is zero or the text blank.
    void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    /// Appends a dimension (kind 7): the line, and the text `m` (the line's length when blank) at
    /// (tx1, ty1) along (tx2, ty2). Nothing when the line's ends coincide or the direction is zero.
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
               const std::u16string& m);
    /// Appends a 2-point solid (kind 9) in the current solid colour; nothing when the points
    /// coincide.
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    /// Appends a 3-point solid (kind 10); nothing when any two points coincide.
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    /// Appends a 4-point solid (kind 11), reduced to a 3-point one or dropped as S_Solid4() does.
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                  double ay4);
    /// Appends an "sc" arc solid (kind 12); the checks of S_SolidC().
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    /// Appends an "se" arc solid (kind 13); the checks of S_SolidD().
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    /// Appends an "so" arc solid (kind 14); the checks of S_SolidO().
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    /// Appends an "sg" arc solid (kind 15); the checks of S_SolidG().
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

    /// The adders again, storing the entity with the attributes `at` (all seven fields) instead
    /// of the current ones. A point's or mark's colour becomes at.Col; a solid keeps the current
    /// solid colour; a dimension's text keeps the colour of a numbered style.
    ///@{
    void A_Line(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(const TCadEntAttr& at, double ax, double ay);
    void A_Mark(const TCadEntAttr& at, double ax, double ay, double abai, double aang, int32_t acod);
    void A_Circle(const TCadEntAttr& at, double ax, double ay, double ar);
    void A_Arc(const TCadEntAttr& at, double ax, double ay, double ar, double asa, double aea, double ah,
               double aka);
    void A_Text(const TCadEntAttr& at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    void A_Dim(const TCadEntAttr& at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, const std::u16string& m);
    void A_Solid2(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    void A_Solid4(const TCadEntAttr& at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    void A_SolidC(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidD(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidO(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidG(const TCadEntAttr& at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    ///@}

    // ---- the host's current text style and the layer groups' scales (TextStyle.cpp) ----
    /// The host's current text style as a text is written with it: CurMjs 1 to 10 gives that
    /// numbered style with the sizes and colour of Mojisyu; CurMjs 0 the free size CurMjsW,
    /// CurMjsH, CurMjsD with colour CurMjsC; any other number (no style of the drawing) style 1.
    /// Text sizes are paper millimetres: times LGrpScale of the layer group for drawing units.
    TCadTextStyle CurTextStyle() const;
    /// Drawing units per paper millimetre in layer group `lgrp`: its LGrpScale when that is a
    /// finite number above 0. A scale of 0 (a missing or malformed "hs" value), a negative one
    /// (which would mirror the drawing) or one that is not finite, and a group outside 0 to 15,
    /// give 1: paper millimetres and drawing units are then taken as the same.
    double LGrpPaperScale(int32_t lgrp) const;

    // ---- for command authors: a text's box, counted views, adders' attributes (Kit.cpp) ----
    /// The box of the text `t` in drawing units: its corners and centre, as TCadEntText
    /// describes it (direction, sizes times the layer group's scale, one line or vertical
    /// writing, base point code). Works alike for a text of EntText and a dimension's text
    /// EntDim[i].txt. The sizes are the text's own mw, mh, md whatever its style number (see
    /// TCadEntText::cn); a blank text has a box of no width (one line) or no height (vertical).
    /// @return nothing when a coordinate, the direction or a size is not a finite number.
    std::optional<TCadTextBox> TextBox(const TCadEntText& t) const;

    /// Counted views of the entity arrays: their used elements [0, N) (EntLine[0 .. EntLineN)
    /// ...), without the spare elements that the growth rule keeps behind them, for a
    /// range-for over what was read and appended. The mutable ones let a command edit the
    /// stored entities in place (see TJGdata on what may change). A view holds while no entity
    /// of its kind is appended (an adder may move the array).
    ///@{
    std::span<TCadEntLine> Lines();
    std::span<const TCadEntLine> Lines() const;
    std::span<TCadEntCircle> Circles();
    std::span<const TCadEntCircle> Circles() const;
    std::span<TCadEntArc> Arcs();
    std::span<const TCadEntArc> Arcs() const;
    std::span<TCadEntText> Texts();
    std::span<const TCadEntText> Texts() const;
    std::span<TCadEntPnt> Points();
    std::span<const TCadEntPnt> Points() const;
    std::span<TCadEntMark> Marks();
    std::span<const TCadEntMark> Marks() const;
    std::span<TCadEntDim> Dims();
    std::span<const TCadEntDim> Dims() const;
    std::span<TCadEntBlk> Blocks();
    std::span<const TCadEntBlk> Blocks() const;
    std::span<TCadEntSld2> Solids2();
    std::span<const TCadEntSld2> Solids2() const;
    std::span<TCadEntSld3> Solids3();
    std::span<const TCadEntSld3> Solids3() const;
    std::span<TCadEntSld4> Solids4();
    std::span<const TCadEntSld4> Solids4() const;
    std::span<TCadEntSldC> SolidsC();
    std::span<const TCadEntSldC> SolidsC() const;
    std::span<TCadEntSldC> SolidsE();
    std::span<const TCadEntSldC> SolidsE() const;
    std::span<TCadEntSldD> SolidsO();
    std::span<const TCadEntSldD> SolidsO() const;
    std::span<TCadEntSldD> SolidsG();
    std::span<const TCadEntSldD> SolidsG() const;
    ///@}
    /// The entity index EntNo[0 .. EntN), in the order of writing; read only (see TJGdata).
    std::span<const TCadEntNo> Index() const;
    /// The output buffer's queued lines t_Mem[0 .. t_MemN), oldest first.
    TLineView Queued() const;

    /// The attributes for an adder that takes `at` (A_Circle(at, ...) and the others): the layer
    /// group, layer and colour of `like` (an entity's att), and the rest (line type, width,
    /// attribute bits, indicated point) the current ones that the A_ setters set. "In this
    /// entity's layer group, layer and colour": g.A_Circle(g.AdderAttr(t.att), cx, cy, r). The
    /// colour is taken as a pen colour number, which a text's and a point's colour are too.
    TCadEntAttr AdderAttr(const TCadEntAttr& like) const;
};

/// The former name of TJGdata::ColRGB().
[[deprecated("use TJGdata::ColRGB")]] inline int32_t PenRGB(int32_t col) { return TJGdata::ColRGB(col); }
