// Shared helpers of the tests: access to the context's attribute-stream state,
// the queued lines, readable UTF-16 in failure messages, and a file's bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>

struct TJGdataTestPeer {
#define LN_PEER_FIELD(type, name) \
    static type& name(TJGdata& g) { return g.name; }
    LN_PEER_FIELD(bool, w_FlgLGrp)
    LN_PEER_FIELD(bool, w_FlgLay)
    LN_PEER_FIELD(bool, w_FlgCol)
    LN_PEER_FIELD(bool, w_FlgLtp)
    LN_PEER_FIELD(bool, w_FlgWid)
    LN_PEER_FIELD(bool, w_FlgMjs)
    LN_PEER_FIELD(bool, w_FlgMbs)
    LN_PEER_FIELD(bool, w_FlgFont)
    LN_PEER_FIELD(bool, w_FlgPCol)
    LN_PEER_FIELD(bool, w_FlgSCol)
    LN_PEER_FIELD(int32_t, w_IPNo)
    LN_PEER_FIELD(int32_t, w_LGrp)
    LN_PEER_FIELD(int32_t, w_Lay)
    LN_PEER_FIELD(int32_t, w_Col)
    LN_PEER_FIELD(int32_t, w_Ltp)
    LN_PEER_FIELD(int32_t, w_Wid)
    LN_PEER_FIELD(int32_t, w_Mjs)
    LN_PEER_FIELD(double, w_MjsW)
    LN_PEER_FIELD(double, w_MjsH)
    LN_PEER_FIELD(double, w_MjsD)
    LN_PEER_FIELD(int32_t, w_MjsC)
    LN_PEER_FIELD(int32_t, w_Mbs)
    LN_PEER_FIELD(std::u16string, w_Font)
    LN_PEER_FIELD(int32_t, w_Attr)
    LN_PEER_FIELD(int32_t, w_CrvNo)
    LN_PEER_FIELD(bool, w_CrvFl)
    LN_PEER_FIELD(bool, w_DimFl)
    LN_PEER_FIELD(int32_t, w_PtCol)
    LN_PEER_FIELD(int32_t, w_SlCol)
#undef LN_PEER_FIELD
    static int32_t PenColNo(const TJGdata& g, int32_t c) { return g.PenColNo(c); }
    static int32_t LtpNo(const TJGdata& g, int32_t l) { return g.LtpNo(l); }
    static void AddEntNo(TJGdata& g, int32_t yn, int32_t no) { g.AddEntNo(yn, no); }
};

// The queued output lines, t_Mem[0 .. t_MemN).
inline std::vector<std::u16string> QueuedLines(const TJGdata& g) {
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < g.t_MemN; ++i) lines.push_back(g.t_Mem[static_cast<std::size_t>(i)]);
    return lines;
}

// UTF-8 for failure messages.
inline std::string U8(const std::u16string& s) { return leadernote::platform::Utf16ToUtf8(s); }
inline std::u16string U16(const std::string& s) { return leadernote::platform::Utf8ToUtf16(s); }

// A file's bytes, as they are on disk.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces a file with the bytes; false when they could not all be written.
inline bool WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return f.good();
}
