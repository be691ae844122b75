// The output buffer and the writing of the exchange file.
#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>

namespace {
const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";
}

void TJGdata::SendMem(const std::u16string& s) { GrowAppend(t_Mem, t_MemN) = s; }

void TJGdata::StopCadGaibu() {
    std::vector<std::u16string>().swap(t_Mem);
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
    const std::u16string hq = u"hq";
    const std::u16string* lines = t_MemN > 0 ? t_Mem.data() : &hq;
    const std::size_t count = t_MemN > 0 ? static_cast<std::size_t>(t_MemN) : 1;
    const auto enc = MojiCode ? platform::SaveEncoding::Utf8Bom : platform::SaveEncoding::Ansi;
    bool ok = false;
    try {
        ok = platform::SaveTextLines(fn, lines, count, enc);
    } catch (...) {
        ok = false;
    }
    // A half-written answer must not reach the host: remove it.
    if (!ok && FileExistsZ(fn)) DeleteFileZ(fn);
    return false;  // no caller reads the result
}
