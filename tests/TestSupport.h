// Shared helpers of the tests: the queued lines, readable UTF-16 in failure
// messages, and a file's bytes. The context's attribute-stream state is read
// through the exchange library's own TJGdataInternals (ContextInternals.h).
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
