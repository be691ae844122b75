// large_drawing: one run of the exchange library on a very large drawing.
//
//   large_drawing [--records N] [--ansi] [--dir DIR] [--keep]
//
// A child process streams a host exchange file of N records (default ten
// million) into a fresh folder: a mix of attribute records and every entity
// kind the reader stores, Japanese texts, UTF-8 with a byte-order mark (or
// code page 932 with --ansi). The parent then does what a command that
// hands every entity back would do, in one process: OpenTempFile, S_Init,
// S_EntAllp, SaveTempFile over the same file. It checks the store against the
// counts the generator wrote, the saved file against the output buffer and
// the store, prints the time of each phase, the file sizes and the peak
// resident memory, and exits non-zero on any mismatch. The folder is removed
// unless --keep is given.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Platform.h>
#include <leadernote/TestHooks.h>
#include "NotePhrases.h"

namespace {
namespace fs = std::filesystem;

// What the generator wrote; the reader must store exactly this.
struct Expected {
    int64_t lines = 0;      // lines of the file
    int64_t units = 0;      // UTF-16 code units of the decoded text, line ends included
    // Indexed by the kEnt codes. main compares slots 1 to 15 with the counters of the store, so
    // slot 0 takes no part.
    int64_t kind[16] = {};  // entities per kind code
    int64_t curves = 0;     // polylines
};

// ---- generation ------------------------------------------------------------

class Generator {
public:
    // Converts each phrase once to the file's encoding and keeps its UTF-16 length beside it, so
    // that writing a text record needs no conversion. The random numbers depend on the seed alone:
    // the same seed and record count give the same sequence of records in either encoding.
    Generator(std::FILE* f, bool ansi, uint32_t seed) : f_(f), ansi_(ansi), rng_(seed) {
        for (const char* p : kNotePhrases) {
            const std::u16string u = leadernote::platform::Utf8ToUtf16(p);
            phrases_.push_back({ansi ? leadernote::platform::Utf16ToAnsi(u) : std::string(p),
                                static_cast<int64_t>(u.size())});
        }
        const std::u16string b = u"部品";
        block_ = {ansi ? leadernote::platform::Utf16ToAnsi(b) : leadernote::platform::Utf16ToUtf8(b),
                  static_cast<int64_t>(b.size())};
        // Emit flushes only after a whole line has been added, so the buffer can pass kFlush by up
        // to one line; the extra 4096 bytes take that line without growing the buffer.
        buf_.reserve(kFlush + 4096);
    }

    // Writes the byte-order mark, the header and then random records until the file has exactly
    // that many lines. The mark goes into the file but not into exp_.units, which counts text
    // only.
    Expected Run(int64_t records) {
        if (!ansi_) buf_ += "\xEF\xBB\xBF";
        Header();
        // The longest record is a polyline: "pl", up to 8 lines and "#", 10 lines in all. With 16
        // or more lines left it cannot run past the requested count; a longer record kind would
        // need a wider margin here.
        while (exp_.lines < records) {
            // Near the end only one-line records, so the count comes out exact.
            if (records - exp_.lines < 16) Line();
            else Record();
        }
        Flush();
        return exp_;
    }

private:
    static constexpr std::size_t kFlush = 1 << 20;
    struct Phrase {
        std::string bytes;  // in the file's encoding
        int64_t units;      // UTF-16 length
    };

    std::FILE* f_;
    bool ansi_;
    std::mt19937 rng_;
    std::vector<Phrase> phrases_;
    Phrase block_;  // block name prefix
    std::string buf_;
    std::string line_;
    // Negative where a character takes more bytes than units: 部品 is 2 units but 6 bytes in UTF-8,
    // which gives -4.
    int64_t extraUnits_ = 0;  // units of non-ASCII text in line_ beyond its ASCII bytes
    Expected exp_;

    // Uniform enough over 0 to n - 1 for a test mix; n must be positive.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // The generator yields 32 bits, so dividing by 2^32 gives a value from 0 up to but not
    // including 1.
    double Unit() { return static_cast<double>(rng_()) / 4294967296.0; }

    // to_chars ignores the locale, so the decimal sign is a point wherever the program runs.
    // Fifteen significant digits with sign, point and exponent fit well within the 32 bytes.
    void Num(double v) {
        char b[32];
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 15);
        line_.append(b, r.ptr);
    }
    void Int(int64_t v) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, v);
        line_.append(b, r.ptr);
    }
    void Sp() { line_ += ' '; }
    // Coordinates: a third on a 0.1 grid, the rest to 15 digits.
    void Coord() {
        const double v = (Unit() - 0.5) * 20000.0;
        // The cast cuts toward zero: 1234.567 becomes 12345.67, then 12345, then 1234.5.
        Num(Pick(3) == 0 ? static_cast<double>(static_cast<int64_t>(v * 10)) / 10 : v);
    }
    // Starts at 1, so a radius is never zero.
    void Size() { Num(1 + Unit() * 500); }
    void Angle() { Num(Unit() * 360); }
    // Puts a blank before each number, so the line must already hold a key or a first number; Line
    // therefore starts with a bare Coord and adds the other three here.
    void Coords(int n) {
        for (int i = 0; i < n; ++i) {
            Sp();
            Coord();
        }
    }
    void Text(std::string_view ascii) {  // ASCII-only text in line_ (no unit bookkeeping)
        line_ += ascii;
    }
    // Adds the bytes of a random phrase and records how far its unit count differs from its byte
    // count. 引出注釈 in UTF-8 adds 12 bytes and -8 units; a pure ASCII phrase adds 0.
    void PhraseText() {
        const Phrase& p = phrases_[static_cast<std::size_t>(Pick(static_cast<int>(phrases_.size())))];
        line_ += p.bytes;
        extraUnits_ += p.units - static_cast<int64_t>(p.bytes.size());
    }
    // Ends the line and books it. For "BL 1 2 部品7" in UTF-8 that is 14 bytes, less 4 for the two
    // kanji, plus 2 for CR LF: 12 units. Both line_ and extraUnits_ are reset together, or the
    // next line would inherit the correction.
    void Emit() {
        buf_ += line_;
        buf_ += "\r\n";
        exp_.units += static_cast<int64_t>(line_.size()) + extraUnits_ + 2;
        ++exp_.lines;
        line_.clear();
        extraUnits_ = 0;
        if (buf_.size() >= kFlush) Flush();
    }
    // For ASCII only: it replaces line_ and leaves extraUnits_ alone, so it must be called between
    // lines, when that is 0.
    void Emit(std::string_view s) {
        line_ = s;
        Emit();
    }
    // A header line that may hold Japanese (given in UTF-8).
    void EmitUtf8(const char* s) {
        const std::u16string u = leadernote::platform::Utf8ToUtf16(s);
        line_ = ansi_ ? leadernote::platform::Utf16ToAnsi(u) : std::string(s);
        // Set rather than added to, because line_ is replaced as a whole here.
        extraUnits_ = static_cast<int64_t>(u.size()) - static_cast<int64_t>(line_.size());
        Emit();
    }
    void Flush() {
        // This runs in the child process, so leaving with status 2 is how the parent learns that
        // the disk is full or the write failed.
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
            std::perror("large_drawing: write");
            std::_Exit(2);
        }
        buf_.clear();
    }

    // These 21 lines count toward the requested number of records and toward the decoded size, but
    // add no entity.
    void Header() {
        for (const char* h : {"file=C:\\図面\\大規模 図面\\総合配置図.zmn",
                              "hk 0",
                              "hs 50 50 100 100 1 1 1 1 1 1 1 1 1 1 1 1",
                              "hzs 841 594",
                              "hcw 2 2.5 3 3.5 4 5 6 7 8 10",
                              "hch 2 2.5 3 3.5 4 5 6 7 8 10",
                              "hcd 0 0 0.5 0.5 0.5 1 1 1 1.5 2",
                              "hcc 1 1 2 2 2 3 3 4 4 5",
                              "bz",
                              "hn 0 0 841 594",
                              "lgn一般図",
                              "lyn通り芯",
                              "lg0",
                              "ly0",
                              "lc1",
                              "lt1",
                              "lw0",
                              "cn3",
                              "cn\"$<ＭＳ ゴシック>",
                              "hp1 100 50",
                              "hp2 130 70"}) {
            EmitUtf8(h);
        }
    }

    // A line has no key: four numbers alone make the record. Those inside a polyline come through
    // here too, so kind[kEntLine] includes them.
    void Line() {
        Coord();
        Coords(3);
        ++exp_.kind[kEntLine];
        Emit();
    }

    void Record() {
        // The bounds below are cumulative shares in thousandths: plain lines take 445 - 45 = 400
        // here and the 118 left over in the last branch, so about 52 % of the records. Moving one
        // bound changes the share of both its neighbours.
        const int r = Pick(1000);
        if (r < 40) {  // layer group, layer, colour, line type, width
            static const char* const kKeys[] = {"lg", "ly", "lc", "lt", "lw"};
            const int k = Pick(5);
            line_ = kKeys[k];
            // The first two keys take one hexadecimal digit, 0 to F; the others take a decimal
            // number from 1, up to 20 for "lw" and up to 9 for "lc" and "lt".
            if (k < 2) line_ += "0123456789ABCDEF"[Pick(16)];
            else Int(1 + Pick(k == 4 ? 20 : 9));
            Emit();
        } else if (r < 45) {  // font
            EmitUtf8(Pick(2) ? "cn\"$<ＭＳ 明朝>" : "cn\"$<ＭＳ ゴシック>");
        } else if (r < 445) {
            Line();
        } else if (r < 465) {  // polyline of 3 to 8 lines
            // The closing "#" ends the run of 3 to 8 lines. main expects the reader to give each
            // such run its own curve number and counts the distinct ones.
            Emit("pl");
            for (int i = 3 + Pick(6); i > 0; --i) Line();
            Emit("#");
            ++exp_.curves;
        } else if (r < 585) {  // text, sometimes after a style record
            if (Pick(4) == 0) {
                line_ = "cn";
                Int(1 + Pick(10));
                Emit();
            }
            // "ch" stands four times among the 13 keys, so it gets 4 in 13 of the texts and each
            // other key 1 in 13.
            static const char* const kKeys[] = {"ch", "ch", "ch", "ch", "cv", "cs", "cr",
                                                "co", "cp", "ct", "ck", "cz", "c2"};
            line_ = kKeys[Pick(13)];
            Coords(2);
            // The quote is opened and not closed: the text runs to the end of the line, so the
            // phrase has to come last.
            Text(" 1 0 \"");
            PhraseText();
            ++exp_.kind[kEntText];
            Emit();
        } else if (r < 655) {
            line_ = "ci";
            Coords(2);
            Sp();
            Size();
            ++exp_.kind[kEntCirc];
            Emit();
        } else if (r < 725) {  // arcs, some elliptic
            // Shares its key with the circle and differs by length: a circle has 4 tokens, an arc
            // 8. Classify tells the two apart in the saved file by that count.
            line_ = "ci";
            Coords(2);
            Sp();
            Size();
            Sp();
            Angle();
            Sp();
            Angle();
            Sp();
            if (Pick(4) == 0) Num(0.2 + Unit() * 0.8);
            else line_ += '1';
            Sp();
            if (Pick(4) == 0) Angle();
            else line_ += '0';
            ++exp_.kind[kEntArc];
            Emit();
        } else if (r < 765) {  // points, sometimes after a point colour
            if (Pick(4) == 0) {
                line_ = "pn";
                Int(1 + Pick(9));
                Emit();
            }
            line_ = "pt";
            Coords(2);
            ++exp_.kind[kEntPnt];
            Emit();
        } else if (r < 775) {
            // Five values follow the key, against two for a plain point, so the number of tokens
            // again decides the kind.
            line_ = "pt";
            Coords(2);
            Text(" 1 ");
            Angle();
            Sp();
            Int(1 + Pick(5));
            ++exp_.kind[kEntMark];
            Emit();
        } else if (r < 825) {  // solids of 2, 3 or 4 corners in a solid colour
            line_ = "lc10 ";
            Int(rng_() & 0xFFFFFF);
            Emit();
            // The number of corners picks both the length and the kind: n = 3 writes six
            // coordinates and counts as kEntSld3.
            const int n = 2 + Pick(3);
            line_ = "sl";
            Coords(2 * n);
            ++exp_.kind[n == 2 ? kEntSld2 : n == 3 ? kEntSld3 : kEntSld4];
            Emit();
        } else if (r < 837) {  // arc solids
            // kKeys and kYn run in parallel: one index k picks the key written and the kind
            // counted, so their order must stay the same.
            static const char* const kKeys[] = {"sc", "se", "so", "sg"};
            static const int kYn[] = {kEntSldC, kEntSldE, kEntSldO, kEntSldG};
            const int k = Pick(4);
            // Kept in a variable because "so" and "sg" derive their last value from it: with cr =
            // 100 that value lies between 10 and 90.
            const double cr = 10 + Unit() * 500;
            line_ = kKeys[k];
            Coords(2);
            Sp();
            Num(cr);
            Text(" 1 0 ");
            Angle();
            Sp();
            Angle();
            Sp();
            if (k == 0) Int(std::array{100, 5, 0, -1}[static_cast<std::size_t>(Pick(4))]);
            else if (k == 1) Int(Pick(2) ? 100 : 0);
            else Num(cr * (0.1 + 0.8 * Unit()));
            ++exp_.kind[kYn[k]];
            Emit();
        } else if (r < 857) {  // dimension: "msg", its line, its "cs" text
            // Three lines of the file make one entity. Neither the line nor the text is added to
            // its own kind, so the checks on the saved file have to add kind[kEntDim] to both.
            Emit("msg");
            Coord();
            Coords(3);
            Emit();
            line_ = "cs";
            Coords(2);
            Text(" 1 0 \"");
            // A number with at most one decimal, as a measured length: Unit() = 0.123456 gives
            // 12345 after the cast and the text 1234.5.
            Num(static_cast<double>(static_cast<int64_t>(Unit() * 100000)) / 10);
            ++exp_.kind[kEntDim];
            Emit();
        } else if (r < 862) {
            line_ = "BL";
            Coords(2);
            Sp();
            line_ += block_.bytes;
            // The same correction as in PhraseText, for the name prefix; the number that follows
            // is ASCII and needs none.
            extraUnits_ += block_.units - static_cast<int64_t>(block_.bytes.size());
            Int(Pick(100));
            ++exp_.kind[kEntBlk];
            Emit();
        } else if (r < 872) {
            // Like the "hhp" record below, this adds a line but no entity, so the store's totals
            // also show whether the reader took one for an entity.
            line_ = "z";
            Int(1 + Pick(5));
            Emit();
        } else if (r < 882) {
            line_ = "hhp";
            Int(1 + Pick(2));
            line_ += "ln";
            Emit();
        } else {
            Line();
        }
    }
};

// ---- checking the saved file -------------------------------------------------

struct OutCounts {
    int64_t lines = 0, bytes = 0;
    int64_t line4 = 0, circle = 0, arc = 0, text = 0, msg = 0, point = 0, mark = 0, sl = 0;
    // badEnd counts lines that lack the CR before their LF, plus one if text follows the last LF.
    int64_t sc = 0, se = 0, so = 0, sg = 0, pl = 0, hash = 0, bl = 0, badEnd = 0;
};

// Sorts one written line (CR LF stripped) by its key and token count.
void Classify(std::string_view s, OutCounts& c) {
    std::size_t n = 0;  // tokens up to a double quote
    std::size_t i = 0;
    std::string_view key;
    // Stops at the first double quote, so blanks inside a text do not count: ch 1 2 1 0 "W1800 x
    // H2000 gives the key "ch" and n = 5.
    while (i < s.size() && s[i] != '"') {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i == s.size() || s[i] == '"') break;
        const std::size_t b = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '"') ++i;
        if (n++ == 0) key = s.substr(b, i - b);
    }
    // A blank line, or one that starts with a quote, has no key. It still counts in
    // OutCounts::lines, which ScanOutput raises itself.
    if (key.empty()) return;
    const char k0 = key[0];
    if ((k0 >= '0' && k0 <= '9') || k0 == '-' || k0 == '.') {
        // A numeric line with another token count is left uncounted and so shows up as a shortage
        // in the check of written lines.
        if (n == 4) ++c.line4;
    } else if (key == "ci") {
        (n == 4 ? c.circle : c.arc) += 1;
    } else if (key.size() == 2 && k0 == 'c' &&
               std::string_view("hvsropktz2").find(key[1]) != std::string_view::npos &&
               s.find('"') != std::string_view::npos) {
        // Style records such as cn3 or cn"$<...> do not get here, since n is not among the
        // accepted second letters; "ci" has been taken by the branch before.
        ++c.text;
    } else if (key == "msg") {
        ++c.msg;
    } else if (key == "pt") {
        (n == 3 ? c.point : c.mark) += 1;
    } else if (key == "sl") {
        ++c.sl;
    } else if (key == "sc") {
        ++c.sc;
    } else if (key == "se") {
        ++c.se;
    } else if (key == "so") {
        ++c.so;
    } else if (key == "sg") {
        ++c.sg;
    } else if (key == "pl") {
        ++c.pl;
    } else if (key == "#") {
        ++c.hash;
    } else if (key == "BL") {
        ++c.bl;
    }
}

// Streams the file in blocks of 1 MiB: every line must end in CR LF.
bool ScanOutput(const fs::path& p, OutCounts& c) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    std::vector<char> block(1 << 20);
    // Holds the start of a line that a block boundary cut, until the next block brings its end.
    std::string carry;
    std::size_t got;
    bool first = true;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
        c.bytes += static_cast<int64_t>(got);
        std::string_view v(block.data(), got);
        // The mark is dropped from the view only, after its bytes were counted, so that it does
        // not become part of the first line's key; c.bytes stays the true file size.
        if (first && v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
        first = false;
        std::size_t nl;
        while ((nl = v.find('\n')) != std::string_view::npos) {
            std::string_view line = v.substr(0, nl);
            // Only a line cut by a block boundary is copied; the others are read in place. The
            // view then points into carry, so carry may be cleared only after Classify is done
            // with it.
            if (!carry.empty()) {
                carry.append(line);
                line = carry;
            }
            // This also holds when a block ends between CR and LF: the CR waits in carry, the new
            // piece is empty, and the joined line ends in CR.
            if (line.empty() || line.back() != '\r') ++c.badEnd;
            else line.remove_suffix(1);
            ++c.lines;
            Classify(line, c);
            carry.clear();
            v.remove_prefix(nl + 1);
        }
        carry.append(v);
    }
    std::fclose(f);
    if (!carry.empty()) ++c.badEnd;  // text after the last line end
    return true;
}

// ---- measuring -----------------------------------------------------------------

double Now() {
    // The steady clock does not jump when the system time is set, so differences between two calls
    // are true durations.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// CPU time of the process so far, in seconds: on a machine shared with other
// work the wall-clock time also counts the waits for a processor.
double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 if missing.
long StatusKiB(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long v = -1;
    const std::size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        // Asking for the colon right after the name keeps a longer field that begins alike from
        // matching. strtol then skips the blanks before the number and stops at the unit after it.
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') {
            v = std::strtol(line + len + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return v;
}

// Linux gives ru_maxrss in KiB. RUSAGE_SELF leaves out the child, so the generator's memory stays
// out of the figure.
long MaxRssKiB() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

// Mismatches add up instead of ending the run, so one run reports them all; main turns a non-zero
// count into exit status 1.
int failures = 0;
void Check(bool ok, const char* what, int64_t got, int64_t want) {
    if (ok) return;
    std::printf("MISMATCH %s: got %lld, expected %lld\n", what, static_cast<long long>(got),
                static_cast<long long>(want));
    ++failures;
}
void Same(const char* what, int64_t got, int64_t want) { Check(got == want, what, got, want); }

}  // namespace

// Returns 0 when the checks hold, 1 on mismatches, and 2 for a wrong option or when the folder or
// the generated file cannot be made.
int main(int argc, char** argv) {
    int64_t records = 10'000'000;
    bool ansi = false, keep = false;
    fs::path base = fs::temp_directory_path();
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--ansi") ansi = true;
        else if (a == "--keep") keep = true;
        else if (a == "--records" && i + 1 < argc) records = std::strtoll(argv[++i], nullptr, 10);
        else if (a == "--dir" && i + 1 < argc) base = argv[++i];
        else {
            std::fprintf(stderr, "usage: large_drawing [--records N] [--ansi] [--dir DIR] [--keep]\n");
            return 2;
        }
    }
    // A count that is not a number reads as 0 and is raised here as well. The header alone takes
    // 21 lines, so a smaller request could not be met exactly.
    if (records < 64) records = 64;

    std::string tmpl = (base / "leadernote_large_XXXXXX").string();
    // mkdtemp replaces the six X in place, so tmpl must be a writable string and holds the real
    // folder name only after this call.
    if (!::mkdtemp(tmpl.data())) {
        std::perror("large_drawing: mkdtemp");
        return 2;
    }
    const fs::path dir = tmpl;
    const fs::path file = dir / "JWC_TEMP.TXT";
    // The child's memory is its own after the fork, so its counts come back through this file.
    // Expected is written as raw bytes, which works because it holds plain integers only and both
    // sides run the same program.
    const fs::path countsFile = dir / "expected.bin";
    // Called before each return from here on. Errors in removing are ignored, so they do not
    // change the exit status.
    auto cleanup = [&] {
        std::error_code ec;
        if (!keep) fs::remove_all(dir, ec);
    };

    // Generation runs in a child process, so its memory never counts here.
    const double tGen0 = Now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("large_drawing: fork");
        cleanup();
        return 2;
    }
    // The child leaves through _Exit on each path, so it neither runs the exit handlers nor
    // flushes the stdio buffers it inherited from the parent. Its own files must therefore be
    // closed explicitly.
    if (child == 0) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::_Exit(2);
        Generator gen(f, ansi, 20240611u);
        const Expected e = gen.Run(records);
        // The last block may still sit in the stdio buffer, so a full disk can show only when the
        // file is closed.
        if (std::fclose(f) != 0) std::_Exit(2);
        std::FILE* c = std::fopen(countsFile.c_str(), "wb");
        if (!c || std::fwrite(&e, sizeof e, 1, c) != 1 || std::fclose(c) != 0) std::_Exit(2);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double tGen = Now() - tGen0;
    Expected exp;
    {
        std::FILE* c = std::fopen(countsFile.c_str(), "rb");
        // The counts are used only if the child ended normally with status 0 and the whole struct
        // could be read; a partly filled Expected would produce false mismatches.
        const bool ok =
            WIFEXITED(status) && WEXITSTATUS(status) == 0 && c && std::fread(&exp, sizeof exp, 1, c) == 1;
        if (c) std::fclose(c);
        if (!ok) {
            std::fprintf(stderr, "large_drawing: generation failed\n");
            cleanup();
            return 2;
        }
    }
    // Taken now because SaveTempFile later writes over the same file.
    const auto inBytes = static_cast<int64_t>(fs::file_size(file));
    const double textBytes = 2.0 * static_cast<double>(exp.units);
    std::printf("generated %lld records (%s) in %.1f s: %.1f MiB on disk, %.1f MiB decoded (UTF-16)\n",
                static_cast<long long>(exp.lines), ansi ? "code page 932" : "UTF-8 with BOM", tGen,
                MiB(static_cast<double>(inBytes)), MiB(textBytes));
    // When the output goes to a pipe or a file, this line would otherwise stay buffered through
    // the long phases.
    std::fflush(stdout);

    // A held Escape key (X11) must not cut the run short.
    leadernote::platform::SetEscapeKeyHook([] { return false; });
    // The baseline before the store exists; the ratio printed at the end subtracts it, so that
    // only the growth counts.
    const long rssStart = StatusKiB("VmRSS");

    int64_t stored[16] = {};
    int64_t entN = 0, memN = 0, curves = 0;
    double tRead = 0, tInit = 0, tEmit = 0, tSave = 0;
    double cRead = 0, cEmit = 0, cSave = 0;  // CPU time of the phases
    long hwmRead = 0, hwmEmit = 0, hwmSave = 0, rssRead = 0, rssEmit = 0;
    {
        // The store lives only inside this block and is freed before the saved file is scanned, so
        // what the checks need is copied out first.
        auto g = std::make_unique<TJGdata>();
        double t = Now(), c = CpuNow();
        g->OpenTempFile(file.u16string());
        tRead = Now() - t;
        cRead = CpuNow() - c;
        // Read after the clocks have stopped, so the look into /proc is not part of the phase.
        // VmHWM is a high-water mark: a later phase shows a higher value only if it needed more
        // than those before.
        hwmRead = StatusKiB("VmHWM");
        rssRead = StatusKiB("VmRSS");

        entN = g->EntN;
        // Must stand in the order of the kEnt codes, because slot k is compared with exp.kind[k]
        // and named by kNames[k].
        const int32_t counts[16] = {0,           g->EntLineN, g->EntCircN, g->EntArcN,
                                    g->EntTextN, g->EntPntN,  g->EntMarkN, g->EntDimN,
                                    g->EntBlkN,  g->EntSld2N, g->EntSld3N, g->EntSld4N,
                                    g->EntSldCN, g->EntSldEN, g->EntSldON, g->EntSldGN};
        for (int k = 1; k <= 15; ++k) stored[k] = counts[k];
        std::vector<bool> seen;  // distinct curve numbers of the stored lines
        for (int32_t i = 0; i < g->EntLineN; ++i) {
            const int32_t c = g->EntLine[static_cast<std::size_t>(i)].CrvNo;
            // A line without a positive number belongs to no polyline. Lines numbered 0, 1, 1, 2
            // give two curves.
            if (c <= 0) continue;
            // Grows to c + 1 so that index c exists; the new entries start as false.
            if (static_cast<std::size_t>(c) >= seen.size()) seen.resize(static_cast<std::size_t>(c) + 1);
            if (!seen[static_cast<std::size_t>(c)]) {
                seen[static_cast<std::size_t>(c)] = true;
                ++curves;
            }
        }

        t = Now();
        g->S_Init();
        tInit = Now() - t;
        t = Now();
        c = CpuNow();
        g->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        tEmit = Now() - t;
        cEmit = CpuNow() - c;
        hwmEmit = StatusKiB("VmHWM");
        rssEmit = StatusKiB("VmRSS");
        memN = g->t_MemN;

        t = Now();
        c = CpuNow();
        g->SaveTempFile(file.u16string());
        tSave = Now() - t;
        cSave = CpuNow() - c;
        hwmSave = StatusKiB("VmHWM");
    }
    // Taken before ScanOutput allocates its buffers, so the checking does not raise the reported
    // peak.
    const long maxrss = MaxRssKiB();

    // The store holds what the file said.
    Same("stored entities", entN, [&] {
        int64_t s = 0;
        for (int k = 1; k <= 15; ++k) s += exp.kind[k];
        return s;
    }());
    static const char* const kNames[16] = {"",          "lines",          "circles",        "arcs",
                                           "texts",     "points",         "marks",          "dimensions",
                                           "blocks",    "2-point solids", "3-point solids", "4-point solids",
                                           "sc solids", "se solids",      "so solids",      "sg solids"};
    // The kinds are compared one by one as well, since the total would still agree if the reader
    // had stored a circle as an arc.
    for (int k = 1; k <= 15; ++k) Same(kNames[k], stored[k], exp.kind[k]);
    Same("polylines", curves, exp.curves);

    // The saved file holds the output buffer, and every entity but the blocks.
    OutCounts out;
    double tScan = Now();
    if (!fs::exists(file) || !ScanOutput(file, out)) {
        std::printf("MISMATCH: the saved file is missing\n");
        ++failures;
    }
    tScan = Now() - tScan;
    Same("saved lines vs queued lines", out.lines, memN);
    Same("lines without CR LF", out.badEnd, 0);
    // The line inside a dimension looks just like a plain one, four bare numbers, so the scan
    // counts them together and the expected value is the sum.
    Same("written lines (plain, polyline, dimension)", out.line4, exp.kind[kEntLine] + exp.kind[kEntDim]);
    Same("written circles", out.circle, exp.kind[kEntCirc]);
    Same("written arcs", out.arc, exp.kind[kEntArc]);
    Same("written texts (dimension texts included)", out.text, exp.kind[kEntText] + exp.kind[kEntDim]);
    Same("written dimensions", out.msg, exp.kind[kEntDim]);
    Same("written points", out.point, exp.kind[kEntPnt]);
    Same("written marks", out.mark, exp.kind[kEntMark]);
    // Solids of 2, 3 and 4 corners share the key "sl", and the scan does not split them by length.
    Same("written sl solids", out.sl, exp.kind[kEntSld2] + exp.kind[kEntSld3] + exp.kind[kEntSld4]);
    Same("written sc", out.sc, exp.kind[kEntSldC]);
    Same("written se", out.se, exp.kind[kEntSldE]);
    Same("written so", out.so, exp.kind[kEntSldO]);
    Same("written sg", out.sg, exp.kind[kEntSldG]);
    Same("written polylines", out.pl, exp.curves);
    Same("written polyline ends", out.hash, exp.curves);
    // Blocks are read and stored but not written back, so a single "BL" line in the output is a
    // mismatch.
    Same("written blocks", out.bl, 0);

    // Turns the KiB figures of the system into MiB for printing.
    const double k = 1024.0;
    std::printf(
        "entities: %lld stored (%lld lines in %lld polylines among them), %lld blocks not written back\n",
        static_cast<long long>(entN), static_cast<long long>(exp.kind[kEntLine]),
        static_cast<long long>(exp.curves), static_cast<long long>(exp.kind[kEntBlk]));
    std::printf("phase            time (CPU)            VmHWM after   VmRSS after\n");
    std::printf("OpenTempFile   %7.2f s (%6.2f s)  %8.0f MiB  %8.0f MiB\n", tRead, cRead, hwmRead / k,
                rssRead / k);
    std::printf("S_Init         %7.4f s\n", tInit);
    std::printf("S_EntAllp      %7.2f s (%6.2f s)  %8.0f MiB  %8.0f MiB   (%lld lines queued)\n", tEmit,
                cEmit, hwmEmit / k, rssEmit / k, static_cast<long long>(memN));
    std::printf("SaveTempFile   %7.2f s (%6.2f s)  %8.0f MiB\n", tSave, cSave, hwmSave / k);
    std::printf(
        "total          %7.2f s (%6.2f s)   (plus %.1f s generation, %.1f s checking the saved file)\n",
        tRead + tInit + tEmit + tSave, cRead + cEmit + cSave, tGen, tScan);
    std::printf("files: read %.1f MiB, saved %.1f MiB (%lld lines)\n", MiB(static_cast<double>(inBytes)),
                MiB(static_cast<double>(out.bytes)), static_cast<long long>(out.lines));
    // The ratio is the growth since the start over the decoded size. A peak of 510 MiB with 10 MiB
    // at the start and 250 MiB of text gives 500 / 250 = 2.00x.
    std::printf("peak resident: ru_maxrss %.0f MiB (%.0f MiB at start) = %.2fx the decoded text (%.0f MiB)\n",
                maxrss / k, rssStart / k, (maxrss - rssStart) * k / textBytes, MiB(textBytes));
    cleanup();
    if (failures) {
        std::printf("FAILED: %d mismatches\n", failures);
        return 1;
    }
    std::printf("OK\n");
    return 0;
}
