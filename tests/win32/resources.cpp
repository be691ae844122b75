// resources.exe EXE: prints what Windows reads from EXE's resources, one
// "key=value" line each, in UTF-8: the version information through
// GetFileVersionInfoW and VerQueryValueW, the icon sizes of the first icon
// group, whether the icon loads, and the application manifest (on one line).
// release.sh compares the lines with what the build configured.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each finding leaves through Print, which converts the line to UTF-8 and writes it straight to
// the standard output handle. wmain passes one path first to the version reader, which queries a
// copied block of version data, then to the icon and manifest reader, which maps the file as data
// without running it. The two share no state. Failed lookups do not change the exit code: it is 2
// for a wrong argument count and 0 otherwise.
void Print(const std::wstring& key, const std::wstring& value) {
    const std::wstring line = key + L"=" + value + L"\n";
    // Without a buffer this call only measures. The length is passed explicitly, so n counts no
    // terminator and the output carries no stray zero byte.
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), out.data(), n, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

std::wstring Version(DWORD ms, DWORD ls) {
    return std::to_wstring(HIWORD(ms)) + L"." + std::to_wstring(LOWORD(ms)) + L"." +
        std::to_wstring(HIWORD(ls)) + L"." + std::to_wstring(LOWORD(ls));
}

void PrintVersionInfo(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<uint8_t> data(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data())) {
        Print(L"VersionInfo", L"missing");
        return;
    }
    void* p = nullptr;
    UINT len = 0;
    // VerQueryValueW returns pointers into data, so p is never freed and must not outlive the
    // vector.
    if (VerQueryValueW(data.data(), L"\\", &p, &len) && len >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(p);
        Print(L"FixedFileVersion", Version(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        Print(L"FixedProductVersion", Version(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
        Print(L"FileType", fixed->dwFileType == VFT_APP ? L"application" : L"other");
    }
    // Block name for the string queries below when the file lists no translation.
    std::wstring block = L"040904b0";
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &p, &len) && len >= 4) {
        const auto* t = static_cast<const WORD*>(p);
        wchar_t buf[16];
        // Language first, then code page, each padded to four hex digits: 0x0411 and 0x04B0 give
        // "041104b0". Only the first listed pair is used.
        wsprintfW(buf, L"%04x%04x", t[0], t[1]);
        block = buf;
        Print(L"Translation", block);
    }
    for (const wchar_t* key : {L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                               L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments"}) {
        const std::wstring query = L"\\StringFileInfo\\" + block + L"\\" + key;
        if (VerQueryValueW(data.data(), query.c_str(), &p, &len) && len > 0)
            Print(key, std::wstring(static_cast<const wchar_t*>(p)));
        else Print(key, L"(missing)");
    }
}

void PrintIconAndManifest(const wchar_t* path) {
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        Print(L"Module", L"not loaded");
        return;
    }
    // The icon group: a header of three WORDs, then 14-byte entries whose
    // first byte is the width (0 standing for 256).
    std::wstring sizes;
    if (HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON)) {
        const auto* g = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
        // The third header WORD, low byte first: bytes 3, 0 mean three entries, the last starting
        // at 6 + 14 * 2 = 34.
        const int count = g[4] | (g[5] << 8);
        for (int i = 0; i < count; ++i) {
            const int w = g[6 + 14 * i];
            sizes += (sizes.empty() ? L"" : L",") + std::to_wstring(w == 0 ? 256 : w);
        }
    }
    Print(L"IconSizes", sizes.empty() ? L"(missing)" : sizes);
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0);
    Print(L"IconLoads", icon ? L"yes" : L"no");
    // Loaded without LR_SHARED, the icon belongs to the caller.
    if (icon) DestroyIcon(static_cast<HICON>(icon));

    std::wstring manifest = L"(missing)";
    if (HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto* text = static_cast<const char*>(LockResource(LoadResource(module, r)));
        // Resource data need not end in a zero, so the length comes from SizeofResource.
        std::string one(text, SizeofResource(module, r));
        // A CRLF becomes two spaces, which keeps the output at one line per key.
        for (char& c : one)
            if (c == '\r' || c == '\n') c = ' ';
        manifest.assign(one.begin(), one.end());  // the manifest is ASCII
    }
    Print(L"Manifest", manifest);
    // Comes last because the resource pointers lead into the mapped module; sizes and manifest are
    // copies by now.
    FreeLibrary(module);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        Print(L"usage", L"resources.exe EXE");
        return 2;
    }
    PrintVersionInfo(argv[1]);
    PrintIconAndManifest(argv[1]);
    return 0;
}
