// libFuzzer target: arbitrary bytes as a host exchange file. Decoding, the
// reader and the re-emission of whatever was stored must neither crash nor
// index outside an array (run with -fsanitize=fuzzer,address,undefined).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CadGaibu.h"
#include "Platform.h"
#include "TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::TextEncoding enc;
    const std::u16string text =
        platform::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size), enc);
    TJGdata g;
    for (const std::u16string& line : platform::SplitLines(text)) TJGdataTestPeer::ParseTempLine(g, line);
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    g.S_EntAllp(3, 16, 10, 2, 5, 4, 9, 255);
    return 0;
}
