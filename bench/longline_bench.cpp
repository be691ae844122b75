// Long lines: OpenTempFile on files whose lines hold very many tokens or
// very many characters. The time per byte must not grow with the line:
// each family runs at four sizes and Google Benchmark fits the times to
// O(N) (a small RMS means linear); bytes_per_second should stay flat.
// Run with --warm_heap to take the first touch of fresh pages out.
//
// Families:
//   Tokens/N       one "hrgb" line of N values
//   TokenLines/N   eight lines of N tokens each (colour table, layer names,
//                  bare numbers, a text record with N words, a polyline point list)
//   LongText/B     one "ch" text record whose text makes the line B bytes
//   NoLineEnd/B    one B-byte token and no line end at all
//   Blanks/B       one line of B bytes of spaces and tabs
//   HugeNumbers/B  one line of four numbers, each about B/4 digits
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include "BenchSupport.h"

namespace {
namespace fs = std::filesystem;

fs::path Dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("leadernote_longline_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes the file once per name and returns its path.
template <typename Make>
std::u16string File(const std::string& name, Make make) {
    static std::map<std::string, std::u16string> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    const fs::path p = Dir() / name;
    const std::string bytes = "\xEF\xBB\xBF" + make();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return made.emplace(name, p.u16string()).first->second;
}

std::string Tokens(int n, int first) {
    std::string s;
    char b[16];
    for (int i = 0; i < n; ++i) {
        const auto r = std::to_chars(b, b + sizeof b, first + i % 997);
        s += ' ';
        s.append(b, r.ptr);
    }
    return s;
}

// Repeats a pattern (ASCII, Japanese, runs of spaces) up to `bytes` bytes.
std::string Filler(std::size_t bytes, std::string_view pattern) {
    std::string s;
    s.reserve(bytes + pattern.size());
    while (s.size() + pattern.size() <= bytes) s += pattern;
    while (s.size() < bytes) s += 'x';
    return s;
}

// Reads the file into a fresh context; `ok` checks the result.
template <typename Ok>
void Read(benchmark::State& state, const std::u16string& fn, Ok ok) {
    for (auto _ : state) {
        auto g = std::make_unique<TJGdata>();
        g->OpenTempFile(fn);
        if (!ok(*g)) {
            state.SkipWithError("unexpected result");
            break;
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(fs::path(fn))));
    state.SetComplexityN(state.range(0));
}

// Lines of 12.5 k to 100 k tokens.
void TokenCounts(benchmark::internal::Benchmark* b) {
    for (int n : {12500, 25000, 50000, 100000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_Tokens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto fn = File("tokens_" + std::to_string(n), [&] { return "hrgb" + Tokens(n, 1) + "\r\n"; });
    Read(state, fn, [](const TJGdata& g) { return g.RGB[0] == 1 && g.RGB[355] == 356; });
}
BENCHMARK(BM_Tokens)->Apply(TokenCounts);

void BM_TokenLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto fn = File("tokenlines_" + std::to_string(n), [&] {
        std::string s;
        for (const char* key : {"hrgb", "lgn", "lyn", "1", "hs", "z1", "pt"})
            s += key + Tokens(n, 2) + "\r\n";
        s += "ch 1 2 1 0 \"" + Tokens(n, 3) + "\r\n";  // one text of n words
        return s;
    });
    Read(state, fn, [&](const TJGdata& g) {
        return g.EntTextN == 1 && g.EntText[0].st.size() > static_cast<std::size_t>(n) && g.EntMarkN == 1 &&
            g.EntN == 2;
    });
}
BENCHMARK(BM_TokenLines)->Apply(TokenCounts);

// Lines of one of these sizes in bytes: 6.25, 12.5, 25 and 50 MB.
void LineSizes(benchmark::internal::Benchmark* b) {
    constexpr int64_t kMB = 1000 * 1000;
    for (int64_t n : {kMB * 25 / 4, kMB * 25 / 2, kMB * 25, kMB * 50}) b->Arg(n);
    b->MinTime(1.0)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_LongText(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto fn = File("longtext_" + std::to_string(bytes), [&] {
        return "ch 10 20 1 0 \"" + Filler(bytes, "引出注釈 text  with\tspaces =\"quoted\" ") + "\r\n";
    });
    Read(state, fn, [&](const TJGdata& g) { return g.EntTextN == 1 && g.EntText[0].st.size() > bytes / 3; });
}
BENCHMARK(BM_LongText)->Apply(LineSizes);

void BM_NoLineEnd(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto fn = File("nolineend_" + std::to_string(bytes), [&] { return Filler(bytes, "注釈abc"); });
    Read(state, fn, [](const TJGdata& g) { return g.EntN == 0; });
}
BENCHMARK(BM_NoLineEnd)->Apply(LineSizes);

void BM_Blanks(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto fn =
        File("blanks_" + std::to_string(bytes), [&] { return Filler(bytes, "  \t ") + "\r\n1 2 3 4\r\n"; });
    Read(state, fn, [](const TJGdata& g) { return g.EntN == 1 && g.EntLineN == 1; });
}
BENCHMARK(BM_Blanks)->Apply(LineSizes);

void BM_HugeNumbers(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const auto fn = File("hugenumbers_" + std::to_string(bytes), [&] {
        std::string digits = "1.";
        while (digits.size() < bytes / 4 - 1) digits += static_cast<char>('0' + digits.size() % 10);
        return digits + " " + digits + " 2" + digits + " -" + digits + "\r\n";
    });
    Read(state, fn, [](const TJGdata& g) { return g.EntLineN == 1 && g.EntLine[0].x2 > 21.0; });
}
BENCHMARK(BM_HugeNumbers)->Apply(LineSizes);

}  // namespace

int main(int argc, char** argv) {
    const int status = RunBenchmarksMain(argc, argv);
    std::error_code ec;
    fs::remove_all(Dir(), ec);
    return status;
}
