// Reading and writing the exchange file at scale, against the machine's limit.
//
// A drawing of a million records (fixed seed) is generated in a temp folder.
// OpenTempFile is measured against the least any reader must do: read the
// file through one reused 1 MiB buffer and decode it into one reused UTF-16
// buffer, nothing else (the streamed limit, which no page fault disturbs);
// for reference also against the whole file read and decoded into one UTF-16
// buffer, and LoadTextLines, which also makes one string per line;
// SaveTempFile of a million queued lines against one fwrite of the same bytes.
// The peak of live heap bytes while reading is counted by the global operator
// new/delete below and compared with the size of the decoded text; the peak
// resident size (VmHWM) of a fresh process that only reads the file is
// reported too. The ratios are printed at the end, from this one run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include "PlatformInternal.h"
#include "BenchSupport.h"
#include "NotePhrases.h"

// ---- heap accounting -------------------------------------------------------

namespace {
// Builds a synthetic drawing and a list of output lines in a temp folder, then measures reading
// and saving them against plain file access. The replaced allocation operators keep the live and
// peak byte counts, which the heap measurements read around a single call. Setup must come before
// the measurements, since it fills the shared paths, lines and bytes that the benchmarks use. The
// program measures heap peaks first, then starts itself again as a child that reports its resident
// peak, then runs the timed benchmarks and deletes the folder.
std::size_t gLive = 0;
std::size_t gPeak = 0;

void* CountedAlloc(std::size_t n) {
    // malloc(0) may return null, which would look like a failure here, while operator new has to
    // return a valid pointer for size 0; hence at least one byte.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Counts the usable size, not n, because the freeing side gets just the pointer and must
    // subtract the same amount. A request for 20 bytes may count as 24, both here and there.
    gLive += malloc_usable_size(p);
    if (gLive > gPeak) gPeak = gLive;
    return p;
}
void CountedFree(void* p) noexcept {
    if (!p) return;
    // The size has to be asked before free; afterwards the block may no longer be touched.
    gLive -= malloc_usable_size(p);
    std::free(p);
}
// Peak of live heap bytes during f(), above what was live before it.
template <typename F>
std::size_t PeakDuring(F&& f) {
    const std::size_t base = gLive;
    // Lowers the peak to the present level, so that an earlier, higher peak cannot hide this one.
    // With 100 bytes live at the start and 180 at the highest point during f(), the result is 80.
    gPeak = gLive;
    f();
    return gPeak - base;
}
}  // namespace

// These replacements apply to the whole program and so must stand outside the unnamed namespace.
// Memory taken directly with malloc bypasses the counters.
void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The nothrow form must report failure as null, so the exception from CountedAlloc is turned
    // back here.
    try {
        return CountedAlloc(n);
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(n);
    } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
// The size argument is ignored: CountedFree asks the block itself, so sized and unsized deletes
// subtract the same number.
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

// ---- the generated drawing -------------------------------------------------

namespace {
namespace fs = std::filesystem;

constexpr int kRecords = 1000000;

fs::path gDir;
std::u16string gReadFile;               // the generated exchange file
std::u16string gSaveFile;               // target of the save benchmarks
std::vector<std::u16string> gOutLines;  // a million lines to save
std::string gOutBytes;                  // the bytes SaveTempFile writes for them (UTF-8)

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    // The records as UTF-8 lines.
    std::vector<std::string> Drawing(int records) {
        // The spare 16 covers the overshoot of the last Record call: a polyline adds at most 10
        // lines, so from records - 1 the list grows to records + 9 without a reallocation.
        std::vector<std::string> out;
        out.reserve(records + 16);
        for (const char* h :
             {"file=C:\\図面\\bench\\大きな図面.zmn", "hk 0", "hs 50 50 100 100 1 1 1 1 1 1 1 1 1 1 1 1",
              "hzs 841 594", "hcw 2 2.5 3 3.5 4 5 6 7 8 10", "hch 2 2.5 3 3.5 4 5 6 7 8 10",
              "hcd 0 0 0.5 0.5 0.5 1 1 1 1.5 2", "hcc 1 1 2 2 2 3 3 4 4 5", "bz", "hn 0 0 841 594", "lg0",
              "ly0", "lc1", "lt1", "lw0", "cn3", "cn\"$<ＭＳ ゴシック>", "hp1 100 50", "hp2 130 70"}) {
            out.emplace_back(h);
        }
        while (static_cast<int>(out.size()) < records) Record(out);
        // Cuts the overshoot to exactly the requested count, so the drawing may end inside a
        // polyline, before its "#".
        out.resize(records);
        return out;
    }

    // One output line of the kinds the output commands write.
    std::string OutputLine() {
        // Shares in percent: 50 plain four-number lines, 10 ci, 15 ch, 10 pt, 5 lc and 10 sl.
        const int r = Pick(100);
        if (r < 50) return Num4();
        if (r < 60) return "ci " + Coord() + " " + Coord() + " " + Size();
        if (r < 75) return "ch " + Coord() + " " + Coord() + " 1 0 \"" + Phrase();
        if (r < 85) return "pt " + Coord() + " " + Coord() + " 1 " + Angle() + " 3";
        if (r < 90) return "lc" + std::to_string(1 + Pick(9));
        return "sl " + Coord() + " " + Coord() + " " + Coord() + " " + Coord() + " " + Coord() + " " +
            Coord();
    }

private:
    std::mt19937 rng_;

    // Gives 0 to n - 1 by remainder, so n must be positive.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // Divides a 32-bit draw by 2 to the power 32, so the result can be 0 but stays below 1.
    double Unit() { return static_cast<double>(rng_()) / 4294967296.0; }
    static std::string Real(double v, int digits) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
        // to_chars writes no terminating zero, so the end of the text comes from res.ptr.
        return std::string(buf, res.ptr);
    }
    // Coordinates: a third short (drawn on a grid), the rest to 15 digits.
    std::string Coord() {
        // Spreads coordinates from -10000 to just below 10000.
        const double v = (Unit() - 0.5) * 20000.0;
        // The cast cuts toward zero after one decimal: 1234.567 becomes 12345.67, then 12345, then
        // 1234.5.
        if (Pick(3) == 0) return Real(static_cast<double>(static_cast<long>(v * 10)) / 10, 15);
        return Real(v, 15);
    }
    std::string Size() { return Real(1 + Unit() * 500, 15); }
    std::string Angle() { return Real(Unit() * 360, 15); }
    std::string Num4() { return Coord() + " " + Coord() + " " + Coord() + " " + Coord(); }
    std::string Phrase() {
        return kNotePhrases[Pick(10)];  // the first ten
    }

    void Record(std::vector<std::string>& out) {
        // Shares are per thousand calls, not lines, because some kinds add several lines. Plain
        // four-number lines appear in two branches, 440 and 90, which makes 53 percent of the
        // calls.
        const int r = Pick(1000);
        if (r < 40) {  // attributes
            static const char* const kKeys[] = {"lg", "ly", "lc", "lt", "lw"};
            // lg and ly take one hexadecimal digit, lc and lt a number from 1 to 9, lw (k = 4) one
            // from 1 to 20. So k = 1 with a pick of 10 gives "lyA".
            const int k = Pick(5);
            std::string s = kKeys[k];
            if (k < 2) s += "0123456789ABCDEF"[Pick(16)];
            else s += std::to_string(1 + Pick(k == 4 ? 20 : 9));
            out.push_back(std::move(s));
        } else if (r < 480) {
            out.push_back(Num4());
        } else if (r < 500) {  // polyline
            out.emplace_back("pl");
            // Three to eight lines stand between "pl" and "#". Their end points are drawn
            // independently, so they do not join up.
            const int n = 3 + Pick(6);
            for (int i = 0; i < n; ++i) out.push_back(Num4());
            out.emplace_back("#");
        } else if (r < 620) {  // text
            // One text in four is preceded by a cn record of its own, cn1 to cn10. In the key
            // table below, ch stands three times, which gives it three fifths of the texts.
            if (Pick(4) == 0) out.push_back("cn" + std::to_string(1 + Pick(10)));
            static const char* const kKeys[] = {"ch", "ch", "ch", "cv", "cs"};
            out.push_back(std::string(kKeys[Pick(5)]) + " " + Coord() + " " + Coord() + " 1 0 \"" + Phrase());
        } else if (r < 690) {
            out.push_back("ci " + Coord() + " " + Coord() + " " + Size());
        } else if (r < 760) {
            // The last two values vary in a quarter of the cases each, independently; otherwise
            // they are 1 and 0.
            out.push_back("ci " + Coord() + " " + Coord() + " " + Size() + " " + Angle() + " " + Angle() +
                          " " + (Pick(4) == 0 ? Real(0.2 + Unit() * 0.8, 15) : "1") + " " +
                          (Pick(4) == 0 ? Angle() : "0"));
        } else if (r < 800) {
            out.push_back("pt " + Coord() + " " + Coord());
        } else if (r < 810) {
            out.push_back("pt " + Coord() + " " + Coord() + " 1 " + Angle() + " " +
                          std::to_string(1 + Pick(5)));
        } else if (r < 860) {  // solids
            // The mask limits the number to 24 bits, 0 to 16777215.
            out.push_back("lc10 " + std::to_string(rng_() & 0xFFFFFF));
            // Two to four points, so the sl line carries 4, 6 or 8 coordinates.
            const int n = 2 + Pick(3);
            std::string s = "sl";
            for (int i = 0; i < 2 * n; ++i) s += " " + Coord();
            out.push_back(std::move(s));
        } else if (r < 870) {
            static const char* const kKeys[] = {"sc", "se", "so", "sg"};
            out.push_back(std::string(kKeys[Pick(4)]) + " " + Coord() + " " + Coord() + " " + Size() +
                          " 1 0 " + Angle() + " " + Angle() + " " + std::to_string(Pick(20)));
        } else if (r < 890) {  // dimension
            // Three records that belong together: the marker, a line and a text holding a number
            // with six significant digits, where 1234.567 is written as 1234.57.
            out.emplace_back("msg");
            out.push_back(Num4());
            out.push_back("cs " + Coord() + " " + Coord() + " 1 0 \"" + Real(Unit() * 10000, 6));
        } else if (r < 900) {
            out.push_back("z" + std::to_string(1 + Pick(5)));
        } else if (r < 910) {
            out.push_back("hhp" + std::to_string(1 + Pick(2)) + "ln");
        } else {
            out.push_back(Num4());
        }
    }
};

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    // Stops at once, since later figures would mean nothing without the input file.
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void Setup() {
    gDir = fs::temp_directory_path() / ("leadernote_reader_bench_" + std::to_string(::getpid()));
    fs::create_directories(gDir);

    Generator gen(20240611u);
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& l : gen.Drawing(kRecords)) text.append(l).append("\r\n");
    WriteFile(gDir / "JWC_TEMP.TXT", text);
    gReadFile = (gDir / "JWC_TEMP.TXT").u16string();

    gOutLines.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        gOutLines.push_back(leadernote::platform::Utf8ToUtf16(gen.OutputLine()));
    gSaveFile = (gDir / "OUT.TXT").u16string();
    gOutBytes = "\xEF\xBB\xBF";
    for (const std::u16string& l : gOutLines)
        gOutBytes.append(leadernote::platform::Utf16ToUtf8(l)).append("\r\n");
}

// ---- benchmarks --------------------------------------------------------------

// One UTF-8 sequence at p to UTF-16 at o, as simply as a baseline decodes
// (no checks beyond the end): a sequence cut off by `end` becomes U+FFFD.
inline void DecodeOne(const unsigned char*& p, const unsigned char* end, char16_t*& o) {
    const unsigned c = *p;
    if (c < 0x80) {
        *o++ = static_cast<char16_t>(c);
        p += 1;
    } else if (c < 0xE0 && end - p >= 2) {
        *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
        p += 2;
    } else if (c < 0xF0 && end - p >= 3) {
        *o++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        p += 3;
    } else if (end - p >= 4) {
        const char32_t u =
            (((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F)) - 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (u >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (u & 0x3FF));
        p += 4;
    } else {
        *o++ = 0xFFFD;
        p += 1;
    }
}

// The limit: the whole file read in one call and decoded (UTF-8, scalar) into
// one UTF-16 buffer. Returns the number of UTF-16 units.
std::size_t ReadAndDecode(const std::string& path, bool largePages) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const auto size = static_cast<std::size_t>(std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    // With largePages both buffers get the advice the library's own large
    // blocks get: the limit with the cheapest memory the machine offers.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    if (largePages) leadernote::platform::AdviseLargeBlock(bytes.get(), size);
    const std::size_t got = std::fread(bytes.get(), 1, size, f);
    std::fclose(f);
    std::unique_ptr<char16_t[]> text(new char16_t[got]);
    if (largePages) leadernote::platform::AdviseLargeBlock(text.get(), got * sizeof(char16_t));
    const unsigned char* p = bytes.get();
    const unsigned char* const end = p + got;
    if (got >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
    char16_t* o = text.get();
    while (p < end) DecodeOne(p, end, o);
    benchmark::DoNotOptimize(text.get());
    return static_cast<std::size_t>(o - text.get());
}

// The streamed limit: the file read through one reused 1 MiB buffer and each
// block decoded (UTF-8, scalar) into one reused UTF-16 buffer; a sequence cut
// by the end of a block waits for the next. Fresh pages play no part in it.
// Returns the number of UTF-16 units.
std::size_t ReadAndDecodeStreamed(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    constexpr std::size_t kBlock = 1u << 20;
    static std::unique_ptr<unsigned char[]> bytes(new unsigned char[kBlock + 4]);
    static std::unique_ptr<char16_t[]> text(new char16_t[kBlock + 4]);
    std::size_t units = 0, carried = 0;
    bool first = true;
    for (;;) {
        const std::size_t got = std::fread(bytes.get() + carried, 1, kBlock, f);
        const bool last = got == 0;
        const unsigned char* p = bytes.get();
        const unsigned char* const end = p + carried + got;
        if (first && end - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
        first = false;
        char16_t* o = text.get();
        while (p < end) {
            const unsigned c = *p;
            const std::ptrdiff_t need = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (end - p < need && !last) break;  // the rest comes with the next block
            DecodeOne(p, end, o);
        }
        benchmark::DoNotOptimize(text.get());
        units += static_cast<std::size_t>(o - text.get());
        carried = static_cast<std::size_t>(end - p);
        std::memmove(bytes.get(), p, carried);
        if (last) break;
    }
    std::fclose(f);
    return units;
}

void BM_ReadDecodeStreamed(benchmark::State& state) {
    const std::string path = fs::path(gReadFile).string();
    for (auto _ : state)
        if (ReadAndDecodeStreamed(path) == 0) state.SkipWithError("read failed");
}
BENCHMARK(BM_ReadDecodeStreamed)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_ReadDecodeBaseline(benchmark::State& state) {
    // The path is converted before the loop, which leaves just reading and decoding in the
    // measured time.
    const std::string path = fs::path(gReadFile).string();
    for (auto _ : state)
        if (ReadAndDecode(path, false) == 0) state.SkipWithError("read failed");
}
// Five repetitions of at least half a second each. The benchmarks compared in the ratios share
// these settings.
BENCHMARK(BM_ReadDecodeBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_ReadDecodeLargePages(benchmark::State& state) {
    const std::string path = fs::path(gReadFile).string();
    for (auto _ : state)
        if (ReadAndDecode(path, true) == 0) state.SkipWithError("read failed");
}
BENCHMARK(BM_ReadDecodeLargePages)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_LoadTextLines(benchmark::State& state) {
    for (auto _ : state) {
        auto lines = std::make_unique<std::vector<std::u16string>>();
        leadernote::platform::TextEncoding enc;
        if (!leadernote::platform::LoadTextLines(gReadFile, *lines, enc)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(lines->data());
        state.PauseTiming();
        lines.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTextLines)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_OpenTempFile(benchmark::State& state) {
    for (auto _ : state) {
        // On the heap for the same reason as the lines above: its destruction must fall inside the
        // pause.
        auto g = std::make_unique<TJGdata>();
        g->OpenTempFile(gReadFile);
        // The generated drawing is full of entities, so a count of 0 means the read did not work.
        if (g->EntN == 0) state.SkipWithError("nothing read");
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTempFile)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_FwriteBaseline(benchmark::State& state) {
    const std::string path = fs::path(gSaveFile).string();
    for (auto _ : state) {
        // "wb" empties the file, so each pass writes the full content again. fclose stays inside
        // the timing because it flushes what stdio still buffers.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(gOutBytes.data(), 1, gOutBytes.size(), f);
        std::fclose(f);
    }
}
BENCHMARK(BM_FwriteBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_SaveTempFile(benchmark::State& state) {
    TJGdata g;
    g.MojiCode = true;
    // The queue is filled once, outside the timing. Every pass saves it again, so the measurement
    // depends on SaveTempFile leaving it in place.
    for (const std::u16string& l : gOutLines) g.SendMem(l);
    for (auto _ : state) g.SaveTempFile(gSaveFile);
}
BENCHMARK(BM_SaveTempFile)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_SaveTempFileAnsi(benchmark::State& state) {
    TJGdata g;
    // The flag is the sole difference from BM_SaveTempFile. Its ratio is still taken against the
    // fwrite of the UTF-8 bytes.
    g.MojiCode = false;
    for (const std::u16string& l : gOutLines) g.SendMem(l);
    for (auto _ : state) g.SaveTempFile(gSaveFile);
}
BENCHMARK(BM_SaveTempFileAnsi)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

long VmHwmKiB(const std::string& statusText) {
    const auto p = statusText.find("VmHWM:");
    // Skips the six characters of "VmHWM:"; strtol then passes over the blanks and stops at the
    // unit, so "VmHWM: 5120 kB" gives 5120. Without the entry the result is -1.
    return p == std::string::npos ? -1 : std::strtol(statusText.c_str() + p + 6, nullptr, 10);
}
std::string ReadStatus() {
    std::ifstream f("/proc/self/status");
    // Reads to the end of the stream, because files under /proc report a size of 0.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
    // Child mode: read the file once and print the peak resident size.
    if (argc == 3 && std::string(argv[1]) == "--vmhwm") {
        const long before = VmHwmKiB(ReadStatus());
        TJGdata g;
        g.OpenTempFile(fs::path(argv[2]).u16string());
        std::printf("%ld %ld %d\n", before, VmHwmKiB(ReadStatus()), g.EntN);
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    Setup();

    std::string bytes;
    leadernote::platform::ReadWholeFile(gReadFile, bytes);
    leadernote::platform::TextEncoding enc;
    const std::size_t textBytes = leadernote::platform::DecodeText(bytes, enc).size() * sizeof(char16_t);
    std::vector<std::u16string> lines;
    const std::size_t loadPeak =
        PeakDuring([&] { leadernote::platform::LoadTextLines(gReadFile, lines, enc); });
    std::size_t lineCount = lines.size();
    std::vector<std::u16string>().swap(lines);
    int entities = 0;
    std::size_t storeBytes = 0;  // what the context holds once the file is read
    const std::size_t readPeak = PeakDuring([&] {
        const std::size_t before = gLive;
        TJGdata g;
        g.OpenTempFile(gReadFile);
        entities = g.EntN;
        storeBytes = gLive - before;
    });

    long hwmBefore = -1, hwmAfter = -1;
    const std::string cmd =
        fs::read_symlink("/proc/self/exe").string() + " --vmhwm '" + fs::path(gReadFile).string() + "'";
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        int n = 0;
        if (std::fscanf(p, "%ld %ld %d", &hwmBefore, &hwmAfter, &n) != 3) hwmBefore = hwmAfter = -1;
        ::pclose(p);
    }

    const double mb = 1024.0 * 1024.0;
    std::printf("file: %zu records (%zu lines), %.1f MB on disk, %.1f MB decoded (UTF-16), %d entities\n",
                static_cast<std::size_t>(kRecords), lineCount, bytes.size() / mb, textBytes / mb, entities);
    std::printf("peak live heap: LoadTextLines %.1f MB (%.2fx text), OpenTempFile %.1f MB (%.2fx text)\n",
                loadPeak / mb, double(loadPeak) / textBytes, readPeak / mb, double(readPeak) / textBytes);
    std::printf("the context after reading: %.1f MB (%.2fx text)\n", storeBytes / mb,
                double(storeBytes) / textBytes);
    if (hwmAfter > 0)
        std::printf("fresh process reading the file: VmHWM %.1f MB (%.1f MB before), %.2fx text\n",
                    hwmAfter / 1024.0, hwmBefore / 1024.0, (hwmAfter - hwmBefore) * 1024.0 / textBytes);
    std::fflush(stdout);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("OpenTempFile / streamed read + decode:", "BM_OpenTempFile", "BM_ReadDecodeStreamed",
                        "<= 3");
    reporter.PrintRatio("OpenTempFile / (read + decode):", "BM_OpenTempFile", "BM_ReadDecodeBaseline",
                        "<= 4");
    reporter.PrintRatio("OpenTempFile / (same, large pages):", "BM_OpenTempFile", "BM_ReadDecodeLargePages",
                        "-");
    reporter.PrintRatio("LoadTextLines / (read + decode):", "BM_LoadTextLines", "BM_ReadDecodeBaseline", "-");
    reporter.PrintRatio("SaveTempFile (UTF-8) / fwrite:", "BM_SaveTempFile", "BM_FwriteBaseline", "<= 1.5");
    reporter.PrintRatio("SaveTempFile (ANSI) / fwrite:", "BM_SaveTempFileAnsi", "BM_FwriteBaseline", "-");
    std::printf("%-40s %6.2fx                    (goal <= 1.5)\n",
                "peak heap reading / decoded text:", double(readPeak) / textBytes);
    benchmark::Shutdown();

    std::error_code ec;
    fs::remove_all(gDir, ec);
    return 0;
}
