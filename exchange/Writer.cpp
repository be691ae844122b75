// Queueing and discarding records, the switch of the attribute state to
// writing, and saving the exchange file. The buffer that holds the queued
// lines (TLineBuffer) is in LineBuffer.cpp.
#include <algorithm>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "OutputQueue.h"

namespace {
const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";
}

void TJGdata::SendMem(const std::u16string& s) { QueueAtCount(t_Mem, t_MemN, s); }

void TJGdata::StopCadGaibu() {
    t_Mem.Clear();
    t_MemN = 0;
}

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font = kDefaultFont;
    w_PtCol = 1;
    w_SlCol = 0;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    // The answer reaches the host whole or not at all: a save that fails
    // deletes the file this process found there (the host's own, as it was
    // read), never the answer another instance wrote meanwhile.
    constexpr auto kOnFailure = leadernote::platform::FailedSave::RemoveOld;
    try {
        const auto enc =
            MojiCode ? leadernote::platform::SaveEncoding::Utf8Bom : leadernote::platform::SaveEncoding::Ansi;
        if (t_MemN <= 0) {
            const std::u16string hq = u"hq";
            leadernote::platform::SaveTextLines(fn, &hq, 1, enc, kOnFailure);
        } else if (MojiCode && static_cast<std::size_t>(t_MemN) == t_Mem.count()) {
            // The buffer holds the lines as they are written in UTF-8: the
            // byte-order mark, then its blocks as they stand.
            std::vector<std::string_view> pieces{"\xEF\xBB\xBF"};
            t_Mem.ForEachBlock([&pieces](std::string_view b) { pieces.push_back(b); });
            std::size_t next = 0;
            leadernote::platform::WriteWholeFileFrom(
                fn,
                [&](std::string_view& piece) {
                    piece = next < pieces.size() ? pieces[next++] : std::string_view();
                    return true;
                },
                kOnFailure);
        } else {
            // Line by line: the code page, or a count set by hand.
            leadernote::platform::SaveTextLines(
                fn, static_cast<std::size_t>(t_MemN),
                [this](std::size_t i, std::u16string& line) -> std::u16string_view {
                    return line = t_Mem[i];
                },
                enc, kOnFailure);
        }
    } catch (...) {}  // the save has cleared up after itself
    return false;     // no caller reads the result
}
