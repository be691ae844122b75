// The stock phrases file of 5,000 lines (groups of twenty under their
// headings, some phrases of several lines), read and parsed as the dialog
// does when it opens, and the text box's list filled from it in memory.
// Goal: far below the tenth of a second in which a delay is felt.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <leadernote/Testing.h>
#include "Phrases.h"

namespace {

std::string FiveThousandLines() {
    std::string s = "\xEF\xBB\xBF";
    for (int i = 0; i < 5000; ++i) {
        if (i % 21 == 0) s += "【仕上げ " + std::to_string(i / 21) + "】\r\n";
        else if (i % 3 == 0)
            s += "外壁：ALC板 t=100\xC2\xB6"
                 "アクリル樹脂系吹付タイル " +
                std::to_string(i) + "\r\n";
        else s += "4-φ6キリ 深さ" + std::to_string(i) + " 通し\r\n";
    }
    return s;
}

void BM_LoadPhrases5000(benchmark::State& state) {
    const leadernote::testing::TempFolder dir;
    const std::filesystem::path file = dir.Path() / "leadernote.phrases.txt";
    std::ofstream(file, std::ios::binary) << FiveThousandLines();
    std::size_t items = 0;
    for (auto _ : state) {
        const std::vector<TPhrase> phrases = LoadPhrases(file.u16string());
        std::vector<std::u16string> list;
        list.reserve(phrases.size());
        for (const TPhrase& p : phrases) list.push_back(p.text);
        items = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_LoadPhrases5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
