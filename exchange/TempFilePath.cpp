// Where the exchange file lies: beside the command's executable.
#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>

std::u16string TJGdata::TempFilePath(std::u16string_view exePath) {
    // The folder ends at the last "/" or "\", on every system alike.
    const std::size_t end = exePath.find_last_of(u"/\\");
    if (end == std::u16string_view::npos) return {};
    return std::u16string(exePath.substr(0, end + 1)) + u"JWC_TEMP.TXT";
}

std::u16string TJGdata::TempFilePath() { return TempFilePath(leadernote::platform::ExecutablePath()); }
