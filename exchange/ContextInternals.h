// The exchange library's own operations on a drawing context, which a command
// does not call: the store primitives, the mappings and normalisations that
// the attribute commands and the A_ setters share, the record builder, the
// reader's tokens and record handlers, and the attribute-stream state for the
// tests. Private to exchange/: not installed; the tests include it from the
// library's source folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>

/// Static functions on a TJGdata; the one friend of TJGdata, so that they
/// reach its attribute-stream state (the private w_ fields).
struct TJGdataInternals {
    // ---- store primitives (CadGaibu.cpp) ----
    /// Adds (yn, no) at the end of the entity index, growing it by the store's rule.
    static void AddEntNo(TJGdata& g, int32_t yn, int32_t no);
    /// The current attributes (the w_ fields) into all seven fields of `at`.
    static void GetEntAttr(const TJGdata& g, TCadEntAttr& at);
    /// Registers a new entity of kind `yn` in the index, grows its array and
    /// returns the new element with the current attributes; the caller fills
    /// the rest. Defined in Store.h.
    template <typename T>
    static T& AppendEnt(TJGdata& g, int32_t yn, std::vector<T>& arr, int32_t& count);
    /// A text's base point, style number, sizes, text colour and font from the
    /// current attributes: a numbered style's values, else the free size.
    static void FillTextStyle(const TJGdata& g, TCadEntText& t);

    // ---- mappings and normalisations (AttrCommands.cpp) ----
    /// A pen colour in the command's numbering: 0 or below the host's current
    /// colour, 10 and up + 91.
    static int32_t PenColNo(const TJGdata& g, int32_t col);
    /// A line type in the command's numbering: 0 or below the host's current
    /// type, 10..18 + 1, 19 and up + 12.
    static int32_t LtpNo(const TJGdata& g, int32_t ltp);
    /// A line width: -1 the host's current one; outside 0..30000: 0.
    static int32_t WidNo(const TJGdata& g, int32_t wid);
    /// The colour mapped for mode 1, and a style outside 0..10 replaced by the
    /// host's current one (with its free size and colour when that is style 0).
    static void MjsNo(const TJGdata& g, int32_t& mjs, double& mw, double& mh, double& md, int32_t& col,
                      int32_t mode);
    /// A text base point code: outside 0..8: 0.
    static int32_t MbsNo(int32_t mbs);
    /// A solid colour: outside 0..FFFFFF: 0.
    static int32_t RGBNo(int32_t col);
    /// r + 256·g + 65536·b; a part outside 0..255 counts 0.
    static int32_t PackRGB(int32_t r, int32_t g, int32_t b);

    // ---- records (EntityCommands.cpp) ----
    /// `key` followed by the numbers (FloatStr), joined by single spaces (none
    /// before the first number when the key is empty); at most eight numbers.
    static std::u16string NumRec(const char16_t* key, std::initializer_list<double> nums);

    // ---- reading (Reader.cpp) ----
    struct TempReader;  ///< the tokens of a line and the record handlers
    /// How OpenTempFile shares the reading of a file of `fromBytes` or more
    /// with worker threads, which split its blocks and read their numbers
    /// ahead: `workers` of them (-1: by the machine's processors, none on a
    /// single one; 0: the blocks prepared the same way, by the reading
    /// thread), the file read `blockBytes` at a time (0: the platform's
    /// block). The tests change it; the context ends the same whichever way
    /// it is read.
    struct ReadSharing {
        int workers = -1;
        std::size_t fromBytes = std::size_t{4} << 20;
        std::size_t blockBytes = 0;
    };
    static ReadSharing& Sharing();

    // ---- the attribute-stream state, for the tests ----
#define LN_STREAM_FIELD(type, name) \
    static type& name(TJGdata& g) { return g.name; }
    LN_STREAM_FIELD(bool, w_FlgLGrp)
    LN_STREAM_FIELD(bool, w_FlgLay)
    LN_STREAM_FIELD(bool, w_FlgCol)
    LN_STREAM_FIELD(bool, w_FlgLtp)
    LN_STREAM_FIELD(bool, w_FlgWid)
    LN_STREAM_FIELD(bool, w_FlgMjs)
    LN_STREAM_FIELD(bool, w_FlgMbs)
    LN_STREAM_FIELD(bool, w_FlgFont)
    LN_STREAM_FIELD(bool, w_FlgPCol)
    LN_STREAM_FIELD(bool, w_FlgSCol)
    LN_STREAM_FIELD(int32_t, w_IPNo)
    LN_STREAM_FIELD(int32_t, w_LGrp)
    LN_STREAM_FIELD(int32_t, w_Lay)
    LN_STREAM_FIELD(int32_t, w_Col)
    LN_STREAM_FIELD(int32_t, w_Ltp)
    LN_STREAM_FIELD(int32_t, w_Wid)
    LN_STREAM_FIELD(int32_t, w_Mjs)
    LN_STREAM_FIELD(double, w_MjsW)
    LN_STREAM_FIELD(double, w_MjsH)
    LN_STREAM_FIELD(double, w_MjsD)
    LN_STREAM_FIELD(int32_t, w_MjsC)
    LN_STREAM_FIELD(int32_t, w_Mbs)
    LN_STREAM_FIELD(std::u16string, w_Font)
    LN_STREAM_FIELD(int32_t, w_Attr)
    LN_STREAM_FIELD(int32_t, w_CrvNo)
    LN_STREAM_FIELD(bool, w_CrvFl)
    LN_STREAM_FIELD(bool, w_DimFl)
    LN_STREAM_FIELD(int32_t, w_PtCol)
    LN_STREAM_FIELD(int32_t, w_SlCol)
#undef LN_STREAM_FIELD
};

/// The output buffer's in-place writing of a line whose head is ASCII (the
/// record builder's fast path; TLineBuffer::Append() is the plain one).
struct TLineBufferAccess {
    /// Where a line of at most `most` bytes goes after the last line: write
    /// its ASCII head there, then queue it with AppendAsciiHead().
    static char* LineRoom(TLineBuffer& buf, std::size_t most) { return buf.LineRoom(most); }
    /// Queues the line whose ASCII head was written at [start, headEnd) (from
    /// LineRoom(), with room for the tail at three bytes per unit), followed
    /// by `tail` encoded there: the same line as Append(head, tail).
    static void AppendAsciiHead(TLineBuffer& buf, char* start, char* headEnd, std::u16string_view tail);
};
