// libFuzzer target: arbitrary bytes as the host's exchange file.
//
// The bytes go to a real file so that the whole way in runs: byte-order mark
// detection (UTF-8, UTF-16 LE/BE, else code page 932), line splitting, the
// reader. Then S_Init, both re-emission passes and SaveTempFile. Besides the
// sanitizers, the checks catch what would hurt the host: a store whose index
// points past its arrays, a queued line with a line break or NUL in it (the
// host would read a record nobody wrote), and a saved file that is not
// exactly the queued lines in the host's encoding (in UTF-8 compared with an
// encoder written by the definition, not the library's).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include "ContextInternals.h"
#include "FuzzSupport.h"
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>
#include "Utf8Reference.h"

namespace {

// Number of used elements and allocated length of the array of kind yn.
struct KindArray {
    int32_t n;
    std::size_t size;
};

KindArray ArrayOf(const TJGdata& g, int32_t yn) {
    switch (yn) {
    case kEntLine: return {g.EntLineN, g.EntLine.size()};
    case kEntCirc: return {g.EntCircN, g.EntCirc.size()};
    case kEntArc: return {g.EntArcN, g.EntArc.size()};
    case kEntText: return {g.EntTextN, g.EntText.size()};
    case kEntPnt: return {g.EntPntN, g.EntPnt.size()};
    case kEntMark: return {g.EntMarkN, g.EntMark.size()};
    case kEntDim: return {g.EntDimN, g.EntDim.size()};
    case kEntBlk: return {g.EntBlkN, g.EntBlk.size()};
    case kEntSld2: return {g.EntSld2N, g.EntSld2.size()};
    case kEntSld3: return {g.EntSld3N, g.EntSld3.size()};
    case kEntSld4: return {g.EntSld4N, g.EntSld4.size()};
    case kEntSldC: return {g.EntSldCN, g.EntSldC.size()};
    case kEntSldE: return {g.EntSldEN, g.EntSldE.size()};
    case kEntSldO: return {g.EntSldON, g.EntSldO.size()};
    case kEntSldG: return {g.EntSldGN, g.EntSldG.size()};
    default: return {-1, 0};
    }
}

// Every entity is registered once, in the order of its array, and the index
// and the counts agree.
void CheckStore(const TJGdata& g) {
    FUZZ_CHECK(g.EntN >= 0 && static_cast<std::size_t>(g.EntN) <= g.EntNo.size());
    int32_t next[16] = {};
    for (int32_t i = 0; i < g.EntN; ++i) {
        const TCadEntNo& e = g.EntNo[static_cast<std::size_t>(i)];
        FUZZ_CHECK(e.yn >= 1 && e.yn <= 15);
        FUZZ_CHECK(e.no == next[e.yn]);
        ++next[e.yn];
    }
    for (int32_t yn = 1; yn <= 15; ++yn) {
        const KindArray a = ArrayOf(g, yn);
        FUZZ_CHECK(a.n == next[yn]);
        FUZZ_CHECK(static_cast<std::size_t>(a.n) <= a.size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    leadernote::platform::SetEscapeKeyHook([] { return false; });  // no keyboard queries
    leadernote::platform::OverrideDecimalSeparator(u'.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto in = ScratchDir() / "JWC_TEMP.TXT";
    const auto out = ScratchDir() / "answer.txt";
    WriteFileBytes(in, bytes);

    TJGdata g;
    g.OpenTempFile(in.u16string());
    FUZZ_CHECK(g.MojiCode == (bytes.substr(0, 3) == "\xEF\xBB\xBF"));
    CheckStore(g);

    // The file read once more with its blocks prepared ahead (on this thread,
    // in the smallest blocks) must give the same store.
    TJGdataInternals::Sharing() = {0, 0, 4096};
    TJGdata ahead;
    ahead.OpenTempFile(in.u16string());
    TJGdataInternals::Sharing() = {};
    FUZZ_CHECK(ahead.MojiCode == g.MojiCode && ahead.EntN == g.EntN);
    CheckStore(ahead);

    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);  // everything as stored
    ahead.S_Init();
    ahead.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    FUZZ_CHECK(ahead.t_MemN == g.t_MemN);
    for (int32_t i = 0; i < g.t_MemN; ++i)
        FUZZ_CHECK(ahead.t_Mem[static_cast<std::size_t>(i)] == g.t_Mem[static_cast<std::size_t>(i)]);
    g.S_EntAll(3, 16, 10, 2, 5, 4, 9, 255);  // with overrides
    CheckStore(g);                           // the passes only read the store

    // Each stored text once more as a line of its own, so that for these lines
    // what was queued is known here, not only what the buffer gives back.
    const int32_t passed = g.t_MemN;
    for (int32_t k = 0; k < g.EntTextN; ++k) g.SendMem(g.EntText[static_cast<std::size_t>(k)].st);

    // The buffer: counted right, grown in blocks of 1000, one record per line.
    FUZZ_CHECK(g.t_MemN >= 0 && static_cast<std::size_t>(g.t_MemN) <= g.t_Mem.length());
    if (g.t_MemN > 0)
        FUZZ_CHECK(g.t_Mem.length() == (static_cast<std::size_t>(g.t_MemN) + 999) / 1000 * 1000);
    // The saved file must be exactly the queued lines (a lone "hq" when there
    // are none), each with CR LF, in the encoding the host's file came in: in
    // UTF-8 as the definition of UTF-8 encodes each line, in the code page as
    // it converts the lines (character by character: all at once).
    std::string utf8;     // the lines in UTF-8, for a host file with the mark
    std::u16string text;  // the lines for the code page
    for (int32_t i = 0; i < g.t_MemN; ++i) {
        const std::u16string line = g.t_Mem[static_cast<std::size_t>(i)];
        FUZZ_CHECK(!HasLineBreak(line));
        if (i >= passed) FUZZ_CHECK(line == g.EntText[static_cast<std::size_t>(i - passed)].st);
        if (g.MojiCode) utf8.append(ReferenceUtf8(line)).append("\r\n");
        else text.append(line).append(u"\r\n");
    }
    if (g.t_MemN == 0) {
        utf8 = "hq\r\n";
        text = u"hq\r\n";
    }
    const std::string mark = "\xEF\xBB\xBF";
    const std::string want = g.MojiCode
        ? mark + utf8
        : (leadernote::platform::AnsiCodePageIsUtf8() ? mark : std::string()) +
            leadernote::platform::Utf16ToAnsi(text);
    g.SaveTempFile(out.u16string());
    std::string saved;
    FUZZ_CHECK(leadernote::platform::ReadWholeFile(out.u16string(), saved));
    FUZZ_CHECK(saved == want);
    return 0;
}
