// Platform layer: codecs, byte-order marks, line splitting, whole-file text
// load/save, files with Japanese names, the Escape hook and the decimal
// separator override. The same cases run natively and under Wine.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/Platform.h>
#include "PlatformInternal.h"
#include "TestSupport.h"
#include "Utf8Reference.h"

namespace fs = std::filesystem;
using leadernote::platform::SaveEncoding;
using leadernote::platform::TextEncoding;

namespace {

using Lines = std::vector<std::u16string>;

std::string Repeat(std::string_view s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}
std::u16string Repeat(std::u16string_view s, int n) {
    std::u16string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

std::u16string DataFile(const char* name) {
    return leadernote::platform::Utf8ToUtf16(std::string(TEST_DATA_DIR) + "/platform/" + name);
}

// The ANSI code page is 932 (always off Windows; on Windows when the system
// locale is Japanese).
bool AnsiIsCp932() { return leadernote::platform::Utf16ToAnsi(u"あ") == "\x82\xA0"; }

// A fresh folder of its own under the temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        do {
            path_ = fs::temp_directory_path() / ("leadernote-platform-" + std::to_string(random()));
        } while (!fs::create_directory(path_));
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::u16string Dir() const { return path_.u16string(); }
    std::u16string File(std::u16string_view name) const { return (path_ / fs::path(name)).u16string(); }

private:
    fs::path path_;
};

}  // namespace

TEST(PlatformCodecs, Utf8ToUtf16ReplacesEachMalformedPieceAndGoesOn) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // clang-format off
    const Case cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9\xE3\x81\x82\xF0\xA0\xAE\xB7", u"éあ𠮷"},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
        {"\xDF\xBF\xE0\xA0\x80", u"\u07FF\u0800"},  // last of two bytes, first of three
        {"a\xC3" "b", u"a\uFFFDb"},               // lead byte without continuation
        {"a\x80\xBF" "b", u"a\uFFFD\uFFFDb"},       // stray continuation bytes
        {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong two-byte form
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},   // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF8\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},   // never a lead byte
        {"\xE3\x81" "a", u"\uFFFDa"},               // cut short, one replacement
        {"\xF0\xA0\xAE", u"\uFFFD"},               // cut short at the end
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(leadernote::platform::Utf8ToUtf16(c.in), c.out) << U8(c.out);
}

TEST(PlatformCodecs, Utf16ToUtf8ReplacesLoneSurrogates) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // clang-format off
    const Case cases[] = {
        {u"", ""},
        {u"aé引𠮷", "a\xC3\xA9\xE5\xBC\x95\xF0\xA0\xAE\xB7"},
        {u"\u07FF", "\xDF\xBF"},                                         // last of two bytes
        {u"\u0800", "\xE0\xA0\x80"},                                     // first of three
        {std::u16string(u"a\xD842" "b"), "a\xEF\xBF\xBD" "b"},        // high alone
        {std::u16string(u"\xDFB7\xD842"), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // low first, high at the end
        {u"abc\u00E9", "abc\xC3\xA9"},                                   // ASCII, then a unit of 0x80 and above
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(leadernote::platform::Utf16ToUtf8(c.in), c.out);
}

// Every length up to 40 units, ASCII (0x00 to 0x7F) with one other character
// at each position: the encoder's fast paths for ASCII runs and their ends,
// against an encoder that goes by the definition. It writes nothing past the
// end of what it returns.
TEST(PlatformCodecs, EncodeUtf8AgreesWithTheDefinitionAtEveryLengthAndPosition) {
    const std::u16string others[] = {u"\u0080", u"\u07FF", u"\u6CE8", u"\U0010FFFF", u"\xDBFF", u"\xDC00"};
    for (std::size_t n = 0; n <= 40; ++n) {
        std::u16string ascii(n, u'\0');
        for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char16_t>((i * 37 + n) % 0x80);
        std::vector<std::u16string> texts = {ascii};
        for (const std::u16string& other : others)
            for (std::size_t at = 0; at + other.size() <= n; ++at)
                texts.push_back(std::u16string(ascii).replace(at, other.size(), other));
        for (const std::u16string& text : texts) {
            const std::string want = ReferenceUtf8(text);
            const auto out = std::make_unique<char[]>(want.size());  // exactly the room needed
            char* const end = leadernote::platform::EncodeUtf8(out.get(), text);
            ASSERT_EQ(std::string(out.get(), end), want) << n << " units: " << U8(text);
            ASSERT_EQ(leadernote::platform::Utf16ToUtf8(text), want) << n << " units: " << U8(text);
        }
    }
}

TEST(PlatformCodecs, DecodeTextInMemory) {
    struct Case {
        std::string bytes;
        TextEncoding enc;
        std::u16string text;
    };
    // clang-format off
    const Case cases[] = {
        {"", TextEncoding::Ansi, u""},
        {"ab", TextEncoding::Ansi, u"ab"},
        {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, u""},
        {"\xFF\xFE", TextEncoding::Utf16LE, u""},
        {std::string("\xFF\xFE" "a\0\0\0b\0", 8), TextEncoding::Utf16LE, u"a"},  // NUL ends the text
        {std::string("\xFE\xFF\0a\0", 5), TextEncoding::Utf16BE, u"a\uFFFD"},
        {std::string("\xFF\xFE\x42\xD8", 4), TextEncoding::Utf16LE, u"\xD842"},  // units are kept
        {std::string("\xEF\xBB\xBF" "a\0b", 6), TextEncoding::Utf8Bom, u"a"},
        {std::string("a\0b", 3), TextEncoding::Ansi, u"a"},
        // A lead byte before a line break stands alone: the break stays (as
        // the system's conversion renders a lone lead byte at the end).
        {"A\x82\nB", TextEncoding::Ansi, std::u16string(u"A") + leadernote::platform::AnsiToUtf16("\x82") + u"\nB"},
        {"A\x82\r\nB\x82\r", TextEncoding::Ansi,
         std::u16string(u"A") + leadernote::platform::AnsiToUtf16("\x82") + u"\r\nB" + leadernote::platform::AnsiToUtf16("\x82") + u"\r"},
        {"\x82\x82\n\x82\xA0\n", TextEncoding::Ansi, leadernote::platform::AnsiToUtf16("\x82\x82") + u"\n" +
                                                       leadernote::platform::AnsiToUtf16("\x82\xA0") + u"\n"},
        // An odd byte after a text of several pieces: one replacement at its end.
        {"\xFF\xFE" + Repeat(std::string("a\0\r\0\n\0", 6), 20000) + "x", TextEncoding::Utf16LE,
         Repeat(u"a\r\n", 20000) + u"\uFFFD"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TextEncoding enc = TextEncoding::Utf16BE;
        EXPECT_EQ(leadernote::platform::DecodeText(c.bytes, enc), c.text) << U8(c.text);
        EXPECT_EQ(enc, c.enc) << U8(c.text);
    }
}

// A large text arrives in pieces that each end with a line end (a CR LF pair
// is never cut) and decode exactly as the whole does, in every encoding.
TEST(PlatformCodecs, DecodeTextPiecesEndAtLineEnds) {
    std::u16string text;
    for (int i = 0; text.size() < 700000; ++i) {
        text += i % 7 == 0 ? u"引出注釈 𠮷 ｶﾅ" : u"0 0 100.5 -2";
        text += i % 5 == 0 ? u"\r" : i % 3 == 0 ? u"\n" : u"\r\n";
        if (i % 1000 == 0) text += std::u16string(70000, u'x');  // longer than a piece
    }
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : text) {
        le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    std::vector<std::pair<std::string, std::u16string>> files = {
        {"\xEF\xBB\xBF" + leadernote::platform::Utf16ToUtf8(text), text}, {le, text}, {be, text}};
    if (AnsiIsCp932()) {
        // 𠮷 is not in the code page: "?" for each of its two units.
        std::u16string ansi = text;
        for (std::size_t at; (at = ansi.find(u"𠮷")) != std::u16string::npos;) ansi.replace(at, 2, u"??");
        files.emplace_back(leadernote::platform::Utf16ToAnsi(text), ansi);
    }
    for (const auto& file : files) {
        // Named references, not a structured binding: clang 14 cannot capture one in a lambda.
        const std::string& bytes = file.first;
        const std::u16string& expected = file.second;
        SCOPED_TRACE(bytes.substr(0, 2));
        // From a view of the bytes, and from bytes handed over (released as
        // decoding goes on).
        for (bool handOver : {false, true}) {
            TextEncoding enc;
            std::u16string whole;
            int pieces = 0;
            auto take = [&](std::u16string_view piece) {
                ASSERT_FALSE(piece.empty());
                whole += piece;
                ++pieces;
                if (whole.size() < expected.size()) {
                    EXPECT_TRUE(piece.back() == u'\n' ||
                                (piece.back() == u'\r' && expected[whole.size()] != u'\n'));
                }
            };
            if (handOver) leadernote::platform::DecodeTextPieces(std::string(bytes), enc, take);
            else leadernote::platform::DecodeTextPieces(bytes, enc, take);
            EXPECT_GT(pieces, 2);
            EXPECT_TRUE(whole == expected) << handOver;
        }
        TextEncoding enc;
        EXPECT_TRUE(leadernote::platform::DecodeText(bytes, enc) == expected);
    }
}

// Reading a file a block at a time (1 MiB) hands over the same lines as
// decoding its whole bytes, whatever falls on the edge of a block.
TEST(PlatformFiles, ReadTextPiecesMatchesTheWholeFile) {
    constexpr std::size_t kEdge = 1u << 20;
    // Filler lines up to pos, then s, then two more lines.
    auto at = [](std::size_t pos, std::string_view s, std::string head = "") {
        while (head.size() < pos) head += "0 0 100.5 -2\r\n";
        head.resize(pos, 'x');
        head += s;
        return head + "tail line\r\nlast";
    };
    using namespace std::string_literals;
    std::vector<std::pair<const char*, std::string>> files = {
        {"CR LF across the edge", at(kEdge - 1, "\r\n")},
        {"CR LF before the edge", at(kEdge - 2, "\r\n")},
        {"CR LF after the edge", at(kEdge, "\r\n")},
        {"two CRs across the edge", at(kEdge - 1, "\r\r")},
        {"LF CR across the edge", at(kEdge - 1, "\n\r")},
        {"lone CR before the edge", at(kEdge - 1, "\rx")},
        {"mark, CR LF across the edge", at(kEdge - 1, "\r\n", "\xEF\xBB\xBF")},
        // The first decoded piece is 64 KiB after the mark; CR LF across its end.
        {"mark, CR LF across a piece's edge", at(3 + (1u << 16) - 1, "\r\n", "\xEF\xBB\xBF")},
        {"NUL in the second block", at(kEdge + 5, "ab\0cd\r\n"s)},
        {"NUL in the first block", at(100, "\0"s)},
        {"a line of three blocks", std::string(3 * kEdge, 'y') + "\r\nz"},
        {"empty", ""},
        {"mark only", "\xEF\xBB\xBF"},
        {"half a mark", "\xEF\xBB"},
        {"CR", "\r"},
        {"CR LF", "\r\n"},
        {"UTF-16",
         "\xFF\xFE"
         "a\0\r\0\n\0b\0"s},
    };
    if (AnsiIsCp932()) {
        files.emplace_back("double-byte character across the edge", at(kEdge - 1, "\x82\xA0\r\n"));
        files.emplace_back("lead byte before CR at the edge", at(kEdge - 1, "\x82\r\n"));
    }
    TempDir dir;
    const std::u16string fn = dir.File(u"pieces.txt");
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, file.second));
        TextEncoding wholeEnc;
        const Lines expected =
            leadernote::platform::SplitLines(leadernote::platform::DecodeText(file.second, wholeEnc));
        TextEncoding enc = TextEncoding::Utf16BE;
        Lines lines;
        EXPECT_TRUE(leadernote::platform::ReadTextPieces(fn, enc, [&lines](std::u16string_view piece) {
            leadernote::platform::ForEachLine(
                piece, [&lines](std::u16string_view line) { lines.emplace_back(line); });
        }));
        EXPECT_EQ(enc, wholeEnc);
        EXPECT_TRUE(lines == expected) << lines.size() << " lines, expected " << expected.size();
    }
    TextEncoding enc;
    EXPECT_FALSE(leadernote::platform::ReadTextPieces(dir.File(u"missing.txt"), enc,
                                                      [](std::u16string_view) { FAIL(); }));
    EXPECT_FALSE(leadernote::platform::ReadTextPieces(dir.Dir(), enc, [](std::u16string_view) { FAIL(); }));
}

TEST(PlatformCodecs, SplitLines) {
    struct Case {
        std::u16string text;
        Lines lines;
    };
    // clang-format off
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"\r\n", {u""}},
        {u"\n\n", {u"", u""}},
        {u"a\rb\r", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},   // LF CR is two line ends
        {u"a\r\r\nb", {u"a", u"", u"b"}},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(leadernote::platform::SplitLines(c.text), c.lines) << U8(c.text);
}

TEST(PlatformFiles, LoadTextLinesDetectsTheEncoding) {
    const Lines ja = {u"引出注釈", u"文字 ｱｲ 𠮷", u"hq"};
    struct Case {
        const char* file;
        TextEncoding enc;
        Lines lines;
    };
    // clang-format off
    const Case cases[] = {
        {"utf8bom.txt", TextEncoding::Utf8Bom, ja},
        {"utf16le.txt", TextEncoding::Utf16LE, ja},
        {"utf16be.txt", TextEncoding::Utf16BE, ja},
        {"lineends.txt", TextEncoding::Ansi, {u"a", u"b", u"c", u"d", u"", u"e", u"", u"f"}},
        {"ends-at-nul.txt", TextEncoding::Ansi, {u"hq", u"ab"}},
        {"bad-utf8.txt", TextEncoding::Utf8Bom,
         {u"a\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFDe\uFFFD\uFFFD\uFFFDf\uFFFD\uFFFD\uFFFD\uFFFDg\uFFFD"}},
        {"odd-utf16le.txt", TextEncoding::Utf16LE, {u"AB\uFFFD"}},
        {"lead-before-lf.txt", TextEncoding::Ansi, {std::u16string(u"A") + leadernote::platform::AnsiToUtf16("\x82"), u"B"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Lines lines = {u"old"};
        TextEncoding enc = TextEncoding::Utf16BE;
        ASSERT_TRUE(leadernote::platform::LoadTextLines(DataFile(c.file), lines, enc));
        EXPECT_EQ(enc, c.enc);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(PlatformFiles, ReadFailsForMissingFilesAndFolders) {
    std::string bytes = "kept";
    Lines lines = {u"kept"};
    TextEncoding enc = TextEncoding::Utf8Bom;
    EXPECT_FALSE(leadernote::platform::ReadWholeFile(DataFile("missing.txt"), bytes));
    EXPECT_FALSE(leadernote::platform::ReadWholeFile(DataFile(""), bytes));
    EXPECT_FALSE(leadernote::platform::ReadWholeFile(u"", bytes));
    EXPECT_FALSE(leadernote::platform::LoadTextLines(DataFile("missing.txt"), lines, enc));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(lines, Lines{u"kept"});
}

TEST(PlatformFiles, SaveTextLinesWritesExactBytes) {
    TempDir dir;
    const std::u16string fn = dir.File(u"out.txt");
    const std::u16string hq[] = {u"hq"};
    const std::u16string ja[] = {u"引出𠮷", u"한a", u""};
    const std::string bom = "\xEF\xBB\xBF";
    const std::string ansiMark = leadernote::platform::AnsiCodePageIsUtf8() ? bom : "";
    struct Case {
        const std::u16string* lines;
        std::size_t count;
        SaveEncoding enc;
        std::string bytes;
        Lines back;  // as loaded again
    };
    // clang-format off
    const Case cases[] = {
        {hq, 1, SaveEncoding::Utf8Bom, bom + "hq\r\n", {u"hq"}},
        {hq, 1, SaveEncoding::Ansi, ansiMark + "hq\r\n", {u"hq"}},
        {hq, 0, SaveEncoding::Utf8Bom, bom, {}},
        {hq, 0, SaveEncoding::Ansi, ansiMark, {}},
        {ja, 3, SaveEncoding::Utf8Bom,
         bom + "\xE5\xBC\x95\xE5\x87\xBA\xF0\xA0\xAE\xB7\r\n\xED\x95\x9C" "a\r\n\r\n",
         {u"引出𠮷", u"한a", u""}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(leadernote::platform::SaveTextLines(fn, c.lines, c.count, c.enc));
        std::string bytes;
        ASSERT_TRUE(leadernote::platform::ReadWholeFile(fn, bytes));
        EXPECT_EQ(bytes, c.bytes);
        Lines back;
        TextEncoding enc;
        ASSERT_TRUE(leadernote::platform::LoadTextLines(fn, back, enc));
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(
            enc,
            c.enc == SaveEncoding::Utf8Bom || !ansiMark.empty() ? TextEncoding::Utf8Bom : TextEncoding::Ansi);
    }
}

// Files without a byte-order mark in code page 932, the code page of the
// host's Japanese Windows.
TEST(PlatformFiles, Cp932TextLoadAndSave) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not 932: run under a Japanese locale";
    Lines lines;
    TextEncoding enc = TextEncoding::Utf16BE;
    ASSERT_TRUE(leadernote::platform::LoadTextLines(DataFile("cp932.txt"), lines, enc));
    EXPECT_EQ(enc, TextEncoding::Ansi);
    EXPECT_EQ(lines, (Lines{u"引出注釈", u"ｱｲ ～①"}));

    // 한 and 𠮷 are not in the code page: the platform writes "?" for each
    // UTF-16 unit.
    TempDir dir;
    const std::u16string fn = dir.File(u"cp932.txt");
    const std::u16string ja[] = {u"引出", u"한a𠮷", u""};
    ASSERT_TRUE(leadernote::platform::SaveTextLines(fn, ja, 3, SaveEncoding::Ansi));
    std::string bytes;
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(fn, bytes));
    EXPECT_EQ(bytes, "\x88\xF8\x8F\x6F\r\n?a??\r\n\r\n");
    ASSERT_TRUE(leadernote::platform::LoadTextLines(fn, lines, enc));
    EXPECT_EQ(lines, (Lines{u"引出", u"?a??", u""}));
}

TEST(PlatformFiles, JapaneseFileName) {
    TempDir dir;
    const std::u16string fn = dir.File(u"引出注釈ＪＷＣ_テスト.txt");
    EXPECT_FALSE(leadernote::platform::FileExists(fn));
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, "first, longer content"));
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, "hq\r\n"));  // truncates
    EXPECT_TRUE(leadernote::platform::FileExists(fn));
    std::string bytes;
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(fn, bytes));
    EXPECT_EQ(bytes, "hq\r\n");
    EXPECT_TRUE(fs::exists(fs::path(fn)));  // the name reached the system intact
    EXPECT_TRUE(leadernote::platform::RemoveFile(fn));
    EXPECT_FALSE(leadernote::platform::FileExists(fn));
    EXPECT_FALSE(leadernote::platform::RemoveFile(fn));
}

// The start of a file, at most as many bytes as asked for, and whether that
// was all of it.
TEST(PlatformFiles, ReadFileStart) {
    TempDir dir;
    const std::u16string fn = dir.File(u"引出.txt");
    const std::string content = "0123456789" + std::string(100000, 'x');
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, content));
    struct Case {
        std::size_t limit;
        bool whole;
    };
    const Case cases[] = {{0, false},
                          {1, false},
                          {10, false},
                          {content.size() - 1, false},
                          {content.size(), true},
                          {content.size() + 1, true},
                          {SIZE_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::string bytes = "old";
        bool whole = !c.whole;
        ASSERT_TRUE(leadernote::platform::ReadFileStart(fn, c.limit, bytes, whole));
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(bytes, content.substr(0, c.limit));
    }
    std::string bytes = "kept";
    bool whole = false;
    EXPECT_FALSE(leadernote::platform::ReadFileStart(dir.File(u"missing.txt"), 10, bytes, whole));
    EXPECT_FALSE(leadernote::platform::ReadFileStart(dir.Dir(), 10, bytes, whole));
    EXPECT_EQ(bytes, "kept");
}

// A rename replaces the file of the new name in one step; it refuses a
// missing file, a folder as either name and bad names, and then changes nothing.
TEST(PlatformFiles, RenameFileReplaces) {
    TempDir dir;
    const std::u16string from = dir.File(u"新しい.txt"), to = dir.File(u"履歴.txt");
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(from, "new"));
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(to, "old, and longer"));
    EXPECT_TRUE(leadernote::platform::RenameFile(from, to));
    EXPECT_FALSE(leadernote::platform::FileExists(from));
    std::string bytes;
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(to, bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_TRUE(leadernote::platform::RenameFile(to, from));  // to a name that is free
    EXPECT_TRUE(leadernote::platform::FileExists(from));
    EXPECT_FALSE(leadernote::platform::FileExists(to));

    const std::u16string folder = dir.File(u"folder");
    fs::create_directory(fs::path(folder));
    EXPECT_FALSE(leadernote::platform::RenameFile(dir.File(u"missing.txt"), to));
    EXPECT_FALSE(leadernote::platform::RenameFile(from, folder));
    EXPECT_FALSE(leadernote::platform::RenameFile(folder, to));
    EXPECT_FALSE(leadernote::platform::RenameFile(from, u""));
    EXPECT_FALSE(leadernote::platform::RenameFile(from, to + std::u16string(1, u'\0') + u"x"));
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(from, bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_TRUE(fs::is_directory(fs::path(folder)));
    EXPECT_FALSE(leadernote::platform::FileExists(to));
}

TEST(PlatformFiles, ExistsAndRemoveRefuseFoldersAndBadNames) {
    TempDir dir;
    EXPECT_FALSE(leadernote::platform::FileExists(dir.Dir()));
    EXPECT_FALSE(leadernote::platform::RemoveFile(dir.Dir()));
    EXPECT_TRUE(fs::is_directory(fs::path(dir.Dir())));
    EXPECT_FALSE(leadernote::platform::FileExists(u""));
    EXPECT_FALSE(leadernote::platform::RemoveFile(u""));
    EXPECT_FALSE(leadernote::platform::RemoveFile(dir.File(u"missing.txt")));
    EXPECT_FALSE(leadernote::platform::WriteWholeFile(dir.Dir(), "x"));
    EXPECT_FALSE(leadernote::platform::WriteWholeFile(dir.File(u"no-such-folder/x.txt"), "x"));

    // A NUL inside the name must not cut it to another, existing file.
    const std::u16string fn = dir.File(u"a.txt");
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, "x"));
    const std::u16string cut = fn + std::u16string(1, u'\0') + u"b";
    EXPECT_FALSE(leadernote::platform::FileExists(cut));
    EXPECT_FALSE(leadernote::platform::RemoveFile(cut));
    EXPECT_TRUE(leadernote::platform::FileExists(fn));
}

#ifdef _WIN32
// While another handle writes to the file, it is neither read (other writers
// are shut out), overwritten nor deleted.
TEST(PlatformFiles, FileHeldOpenByAWriter) {
    TempDir dir;
    const std::u16string fn = dir.File(u"busy.txt");
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(fn, "host"));
    {
        std::ofstream writer(fs::path(fn), std::ios::binary | std::ios::app);
        ASSERT_TRUE(writer.is_open());
        std::string bytes;
        EXPECT_FALSE(leadernote::platform::ReadWholeFile(fn, bytes));
        EXPECT_FALSE(leadernote::platform::WriteWholeFile(fn, "hq\r\n"));
        EXPECT_FALSE(leadernote::platform::RemoveFile(fn));
    }
    std::string bytes;
    ASSERT_TRUE(leadernote::platform::ReadWholeFile(fn, bytes));
    EXPECT_EQ(bytes, "host");
    EXPECT_TRUE(leadernote::platform::RemoveFile(fn));
}
#else
TEST(PlatformFiles, LinksCountByTheirTarget) {
    TempDir dir;
    const std::u16string file = dir.File(u"target.txt");
    ASSERT_TRUE(leadernote::platform::WriteWholeFile(file, "x"));
    fs::create_symlink(fs::path(file), fs::path(dir.File(u"to-file")));
    fs::create_directory_symlink(fs::path(dir.Dir()), fs::path(dir.File(u"to-folder")));
    fs::create_symlink(fs::path(dir.File(u"gone.txt")), fs::path(dir.File(u"dangling")));
    EXPECT_TRUE(leadernote::platform::FileExists(dir.File(u"to-file")));
    EXPECT_FALSE(leadernote::platform::FileExists(dir.File(u"to-folder")));
    EXPECT_FALSE(leadernote::platform::FileExists(dir.File(u"dangling")));
}
#endif

TEST(PlatformProcess, ExecutablePathNamesThisTest) {
    const std::u16string path = leadernote::platform::ExecutablePath();
    const std::u16string name = fs::path(path).filename().u16string();
    EXPECT_TRUE(name == u"platform_test" || name == u"platform_test.exe") << U8(path);
    EXPECT_TRUE(leadernote::platform::FileExists(path));
}

TEST(PlatformProcess, DecimalSeparatorOverride) {
    const char16_t user = leadernote::platform::DecimalSeparator();
    EXPECT_NE(user, 0);
    leadernote::platform::OverrideDecimalSeparator(u',');
    EXPECT_EQ(leadernote::platform::DecimalSeparator(), u',');
    leadernote::platform::OverrideDecimalSeparator(0);
    EXPECT_EQ(leadernote::platform::DecimalSeparator(), user);
}

// CTest runs this with a known locale in the environment and names the
// separator to expect in LEADERNOTE_EXPECT_DECIMAL; without it, it is skipped.
TEST(PlatformProcess, DecimalSeparatorOfTheUserLocale) {
    const char* expect = std::getenv("LEADERNOTE_EXPECT_DECIMAL");
    if (!expect || !*expect) GTEST_SKIP() << "no expected separator given";
    // The process's C locale belongs to the GUI toolkit: it is neither
    // followed nor changed.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(leadernote::platform::DecimalSeparator(), static_cast<char16_t>(expect[0]));
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(PlatformProcess, EscapeHookDecidesWhileSet) {
    int calls = 0;
    leadernote::platform::SetEscapeKeyHook([&] { return ++calls == 2; });
    EXPECT_FALSE(leadernote::platform::EscapeKeyDown());
    EXPECT_TRUE(leadernote::platform::EscapeKeyDown());
    EXPECT_FALSE(leadernote::platform::EscapeKeyDown());
    EXPECT_EQ(calls, 3);
    leadernote::platform::SetEscapeKeyHook(nullptr);
    EXPECT_FALSE(leadernote::platform::EscapeKeyDown());  // nobody holds the key during the tests
    EXPECT_EQ(calls, 3);
}

// Characters that code page 932 lacks, as each build writes them: Windows
// takes the system's close match where it has one and "?" otherwise; the
// codec of the other builds writes one "?" per unit of any character outside
// its table, which writes U+2014 as 81 5C too (the byte pair Windows gives
// only to U+2015). Both are what the host may get; the bytes differ.
TEST(PlatformCodecs, Cp932CharactersOutsideTheCodePage) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not 932: run under a Japanese locale";
    struct Case {
        std::u16string text;
        std::string windows, elsewhere;
    };
    // clang-format off
    const Case cases[] = {
        {u"\u00E9\u00FC\u00E0\u00DF\u00C5\u00B2", "euasA2", "??????"},  // é ü à ß Å ²
        {u"a\u2014b", "a?b", "a\x81\x5C" "b"},                            // em dash
        {u"\u2015", "\x81\x5C", "\x81\x5C"},                             // horizontal bar
        {u"\uD55C", "?", "?"},                                              // a Hangul syllable
    };
    // clang-format on
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(leadernote::platform::Utf16ToAnsi(c.text), c.windows) << U8(c.text);
#else
        EXPECT_EQ(leadernote::platform::Utf16ToAnsi(c.text), c.elsewhere) << U8(c.text);
#endif
    }
}

#ifndef _WIN32
// Off Windows the code page 932 codec is ours: invalid bytes become U+FFFD,
// characters it cannot hold become "?".
TEST(PlatformCodecs, Cp932ReplacementsOffWindows) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // clang-format off
    const Case cases[] = {
        {"\x82\xA0\x81\x60\x87\x40\x5C\x7E\xB1", u"あ～①\\~ｱ"},
        {"a\x82", u"a\uFFFD"},                  // lead byte at the end
        {"\x82 b", u"\uFFFD b"},                // lead byte before a byte that cannot follow it
        {"\x85\x40x", u"\uFFFDx"},              // well-formed pair, no character: one replacement
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(U8(leadernote::platform::AnsiToUtf16(c.bytes)), U8(c.text)) << U8(c.text);

    EXPECT_EQ(leadernote::platform::Utf16ToAnsi(u"a한𠮷b"), "a???b");  // one "?" per unit
    EXPECT_EQ(leadernote::platform::Utf16ToAnsi(std::u16string(u"\xD842"
                                                               "a\xDFB7")),
              "?a?");
    EXPECT_FALSE(leadernote::platform::AnsiCodePageIsUtf8());
}
#endif
