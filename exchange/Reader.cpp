// Reading the host's exchange file into the drawing context.
//
// Each line is cut into tokens and matched against the record table below,
// first row first. Attribute records change the reading state (the w_ fields);
// each entity record takes that state with it into the store.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
// The SSE2 fast paths (every x86-64); a build with LEADERNOTE_SCALAR_ONLY
// compiles the scalar ones in their place, so that the tests can run them.
#if defined(__SSE2__) && !defined(LEADERNOTE_SCALAR_ONLY)
#define LN_SSE2 1
#include <emmintrin.h>
#endif

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>
#include <leadernote/Platform.h>
#include "ContextInternals.h"
#include "EntityRules.h"
#include "PlainDecimal.h"
#include "PlatformInternal.h"
#include "Store.h"

using cadgaibu::kDimTextKind;
using cadgaibu::kTextKeys;

struct TJGdataInternals::TempReader {
    // The token list holds 400 tokens; further tokens of a line are dropped.
    static constexpr int kMaxTokens = 400;

    // A block of the file's bytes, its lines split and their numbers read
    // ahead of applying them (on another thread, see ReadAhead): for each
    // line where it stands and how it is to be applied, and for a kept line
    // its tokens, their numbers and any decoded text. The vectors are reused
    // from block to block.
    struct Prepared {
        enum class How : uint8_t {
            Kept,        // the tokens below
            SplitAgain,  // split with a copy (Tokens::Split) once more when applied
            Decode,      // decoded and split as UTF-16 when applied
        };
        // Small, since the reading thread streams through them: offsets in
        // a block of less than 4 GiB (a larger one is not prepared).
        struct Line {
            uint32_t at = 0;  // in the block
            uint32_t len = 0;
            uint32_t token = 0;  // its first token in tokens
            uint32_t text = 0;   // its decoded text in texts
            uint32_t textLen = 0;
            uint32_t ready = kNone;  // its text after a quote in strings
            int16_t n = 0;
            int16_t decoded = -1;
            bool plain = false;
            How how = How::Kept;
        };
        struct Token {
            uint32_t start, end;  // in the line
            double value;         // NaN where it was not read as a number
        };
        static constexpr uint32_t kNone = static_cast<uint32_t>(-1);
        static constexpr std::size_t kMostBytes = kNone;
        std::vector<Line> lines;
        // The tokens of the block, tokenCount of them; the vector only grows
        // (its elements past the count are left from earlier blocks).
        std::vector<Token> tokens;
        std::size_t tokenCount = 0;
        // Room for n more tokens after the count; returns the first.
        Token* AddTokens(std::size_t n) {
            if (tokenCount + n > tokens.size()) tokens.resize(std::max(tokenCount + n, 2 * tokens.size()));
            Token* const t = tokens.data() + tokenCount;
            tokenCount += n;
            return t;
        }
        std::u16string texts;
        std::vector<std::u16string> strings;  // taken over by the context when applied
        void Clear() {
            lines.clear();
            tokenCount = 0;
            texts.clear();
            strings.clear();
        }
    };

    // One character of a token as a UTF-16 unit (a token of bytes holds ASCII).
    template <typename Ch>
    static char16_t Unit(Ch c) {
        if constexpr (sizeof(Ch) == 1) return static_cast<unsigned char>(c);
        else return c;
    }

    // The tokens of one line, their characters back to back in one buffer that
    // is reused from line to line (no allocation per token or per line). Ch is
    // char16_t for a decoded line, char for a line read straight from the
    // file's bytes (UTF-8 or the ANSI code page, where a byte below 0x80 is
    // the ASCII character): Split then takes the line only when every byte
    // that the splitting looks at is ASCII, and decodes the text after a quote
    // or '=' of a later token (the one place where other characters may
    // stand); any other line must be decoded and split as UTF-16.
    template <typename Ch>
    class Tokens {
    public:
        using View = std::basic_string_view<Ch>;
        int n = 0;  // token count; the last token may be empty

        // Splits one line, copying its tokens into the buffer. False (for
        // bytes only) when the line must take the UTF-16 way. The common
        // lines of bytes are split by SplitLines without a copy.
        bool Split(View line, bool utf8 = true) {
            // A huge line must not pin its buffer for the rest of the run.
            if (cap_ < line.size() || (cap_ > kKeepChars && line.size() <= kKeepChars)) {
                // The size changes only once the new buffer is there: a failed
                // allocation leaves the old buffer and its size as they were.
                const std::size_t cap = std::max(line.size(), kKeepChars / 4);
                chars_ = std::make_unique<Ch[]>(cap + kSlack);
                cap_ = cap;
            }
            decoded_ = -1;
            plain_ = false;
            quoted_ = false;
            OwnTokens();
            if (text_.capacity() > kKeepChars && line.size() <= kKeepChars) {
                text_ = {};
                scratch_ = {};
            }
            Ch* const base = chars_.get();
            Ch* o = base;
            const Ch* p = line.data();
            const Ch* const end = p + line.size();
            int k = 0;
            start_[0] = 0;
            while (p != end) {
#ifdef LN_SSE2
                // Ordinary characters are copied a register at a time, up to
                // the next separator, quote, '=' or control character (units
                // at or above 0x8000, bytes at or above 0x80 also stop the
                // run: they compare as negative).
                if constexpr (sizeof(Ch) == 2) {
                    if (end - p >= 8) {
                        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                        const __m128i special =
                            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')),
                                                      _mm_cmpeq_epi16(v, _mm_set1_epi16(u'"'))),
                                         _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'=')),
                                                      _mm_cmplt_epi16(v, _mm_set1_epi16(0x20))));
                        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
                        const int run = mask ? std::countr_zero(mask) / 2 : 8;
                        // The output never runs ahead of the input: eight units fit.
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                        o += run;
                        p += run;
                        if (run == 8) continue;
                    }
                } else {
                    if (end - p >= 16) {
                        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                        const __m128i special =
                            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')),
                                                      _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
                        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
                        const int run = mask ? std::countr_zero(mask) : 16;
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
                        o += run;
                        p += run;
                        if (run == 16) continue;
                    }
                }
#endif
                const Ch c = *p++;
                if constexpr (sizeof(Ch) == 1) {
                    if (static_cast<unsigned char>(c) >= 0x80) return false;
                }
                if (c == Ch('"')) break;  // the rest of the line is one text, quote dropped
                if (c == Ch('=')) {       // kept, and the rest of the line joins this token
                    *o++ = c;
                    break;
                }
                if (c == Ch(' ') || c == Ch('\t')) {
                    const auto used = static_cast<uint32_t>(o - base);
                    if (used > start_[k]) {
                        if (k + 1 == kMaxTokens) {
                            p = end;
                            break;
                        }
                        start_[++k] = used;
                    }
                    continue;
                }
                if (Unit(c) >= 0x20) *o++ = c;  // control characters are never kept
            }
            // Once splitting is off, everything but control characters is text.
            if constexpr (sizeof(Ch) == 1) {
                if (std::any_of(p, end, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                    // Only a later token may hold decoded text: the first
                    // one is matched against the keys character by character.
                    if (k == 0) return false;
                    text_.assign(base + start_[k], o);
                    leadernote::platform::DecodeLines8(View(p, static_cast<std::size_t>(end - p)), utf8,
                                                       scratch_);
                    for (const char16_t u : scratch_)
                        if (u >= 0x20) text_.push_back(u);
                    decoded_ = k;
                    decodedText_ = text_;
                    p = end;
                }
            }
            for (; p != end; ++p)
                if (Unit(*p) >= 0x20) *o++ = *p;
            n = k + 1;
            start_[n] = static_cast<uint32_t>(o - base);
            for (int i = 0; i < n; ++i) end_[i] = start_[i + 1];
            base_ = base;
            readable_ = base + cap_ + kSlack;
            return true;
        }

        // The characters of token k as they stand in the line (the ASCII
        // ones only for a token of decoded text: see Num, Int and Text).
        View operator[](int k) const {
            if (k < 0 || k >= n) return {};
            if (prepared_) return {base_ + prepared_[k].start, prepared_[k].end - prepared_[k].start};
            return {base_ + start_[k], end_[k] - start_[k]};
        }
        // Inline in every handler, so that a line's numbers cost no call and
        // their divisions overlap.
        [[gnu::always_inline]] double Num(int k) const {
            if constexpr (sizeof(Ch) == 1) {
                // A prepared line's numbers were read beforehand (NaN: not
                // read, which no reading of a number gives).
                if (prepared_ && k >= 0 && k < n && !std::isnan(prepared_[k].value))
                    return prepared_[k].value;
            }
            if (k == decoded_) return StrToFloatZ(decodedText_);
            if constexpr (sizeof(Ch) == 1)
                return leadernote::plain_decimal::FloatOfToken((*this)[k], readable_);
            else return StrToFloatZ((*this)[k]);
        }
        int32_t Int(int k) const {
            if (k == decoded_) return StrToIntZ(decodedText_);
            return StrToIntZ((*this)[k]);
        }
        // True when the line holds no '=' (nor quote): no token can hold "file=".
        bool Plain() const { return plain_; }
        // Token k as text: set into `to`, or added at its end.
        void AssignText(int k, std::u16string& to) {
            if constexpr (sizeof(Ch) == 1) {
                // A prepared line's text (its last token), made ahead, is taken over once.
                if (k == n - 1 && ready_) {
                    to = std::move(*ready_);
                    ready_ = nullptr;
                    return;
                }
            }
            to.clear();
            AppendText(k, to);
        }
        void AppendText(int k, std::u16string& to) const {
            if (k == decoded_) to.append(decodedText_);
            else AppendAscii(to, (*this)[k]);
        }

        // The tokens as a line's splitting left them, kept into `out` for the
        // line at `line` of a block that starts at `first` (see Prepared);
        // `split` as SplitLines hands it. The numbers among the tokens are
        // read now.
        void Keep(Prepared& out, View line, bool split, const Ch* first) const requires(sizeof(Ch) == 1) {
            Prepared::Line l;
            l.at = static_cast<uint32_t>(line.data() - first);
            l.len = static_cast<uint32_t>(line.size());
            l.how = !split  ? Prepared::How::Decode
                : InPlace() ? Prepared::How::Kept
                            : Prepared::How::SplitAgain;
            if (l.how == Prepared::How::Kept) {
                l.n = static_cast<int16_t>(n);
                l.token = static_cast<uint32_t>(out.tokenCount);
                l.decoded = static_cast<int16_t>(decoded_);
                l.plain = plain_;
                Prepared::Token* const t = out.AddTokens(static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k) {
                    t[k].start = start_[k];
                    t[k].end = end_[k];
                }
                // The numbers, one after the other without a branch between
                // them but the test of the first character.
                for (int k = 0; k < n; ++k) {
                    const View v(base_ + start_[k], end_[k] - start_[k]);
                    const char c = v.empty() ? ' ' : v[0];
                    t[k].value = k != decoded_ && ((c >= '0' && c <= '9') || c == '-' || c == '.')
                        ? leadernote::plain_decimal::FloatOfToken(v, readable_)
                        : std::numeric_limits<double>::quiet_NaN();
                }
                if (decoded_ >= 0) {
                    l.text = static_cast<uint32_t>(out.texts.size());
                    l.textLen = static_cast<uint32_t>(decodedText_.size());
                    out.texts.append(decodedText_);
                }
                // The text after a quote, made into its string here: a text
                // record's handler takes it over (AssignText).
                if (quoted_) {
                    l.ready = static_cast<uint32_t>(out.strings.size());
                    out.strings.emplace_back();
                    AppendText(n - 1, out.strings.back());
                }
            }
            out.lines.push_back(l);
        }
        // Whether the tokens stand in the line itself (not copied into the buffer by Split).
        bool InPlace() const { return base_ != chars_.get(); }
        // The tokens in this object's own arrays, nothing prepared.
        void OwnTokens() {
            prepared_ = nullptr;
            ready_ = nullptr;
        }
        // Sets the tokens of line l of a prepared block that starts at
        // `first`, as Keep found them, its numbers already read.
        void Load(Prepared& p, const Prepared::Line& l, const Ch* first,
                  const Ch* readable) requires(sizeof(Ch) == 1) {
            n = l.n;
            prepared_ = p.tokens.data() + l.token;
            base_ = first + l.at;
            readable_ = readable;
            decoded_ = l.decoded;
            decodedText_ = l.decoded >= 0 ? std::u16string_view(p.texts).substr(l.text, l.textLen)
                                          : std::u16string_view();
            plain_ = l.plain;
            quoted_ = false;
            ready_ = l.ready == Prepared::kNone ? nullptr : &p.strings[l.ready];
        }

        // The lines of a block of bytes (split at CR LF, lone LF and lone CR,
        // a final line end adding no empty line, as ForEachLine hands them):
        // take(line, split) gets each line in turn with its tokens set, or
        // split false when the line must be decoded and split as UTF-16.
        // The common line is nothing but printable ASCII, spaces and tabs
        // (no quote, '=' or control character); its tokens are the runs
        // between separators, taken where they stand in the block without a
        // copy. The block is looked at 64 bytes at a time, as masks of its
        // separators and line ends, each token an edge of the mask, each line
        // end a bit of its own, in one pass. Any other line, and one of
        // nearly the token limit, goes Split's way. `readable` is where the
        // bytes that may be read from the block on end (its end or later).
        template <typename Take>
        void SplitLines(View block, bool utf8, const Ch* readable, Take&& take) requires(sizeof(Ch) == 1) {
            const Ch* const p = block.data();
            const std::size_t len = block.size();
            std::size_t ls = 0;    // where the current line starts
            int runs = 0;          // its tokens so far
            bool inToken = false;  // the last byte of it looked at is no separator
            bool general = false;  // it cannot be split plainly
            // The line [ls, at) is done: split and handed over.
            auto finish = [&](std::size_t at) {
                const View line(p + ls, at - ls);
                if (general || line.size() >= std::numeric_limits<uint32_t>::max()) {
                    take(line, Split(line, utf8));
                } else {
                    EndPlain(runs, inToken, static_cast<uint32_t>(line.size()), line.data(), readable);
                    take(line, true);
                }
                runs = 0;
                inToken = false;
                general = false;
            };
            std::size_t at = 0;  // the piece looked at
            while (at < len) {
                const std::size_t count = std::min<std::size_t>(64, len - at);
                uint64_t sep = 0, bad = 0, brk = 0;
                ClassifyBytes(p + at, count, readable - (p + at) >= 64, sep, bad, brk);
                const uint64_t valid = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
                // The bytes of this piece not yet looked at (a CR LF's LF may
                // open it, having been taken with its CR).
                uint64_t pending = valid & ~((uint64_t{1} << (ls - std::min(ls, at))) - 1);
                std::size_t nextAt = at + count;
                while (pending) {
                    const uint64_t breaks = brk & pending;
                    // The current line's bytes in this piece.
                    const uint64_t seg = breaks ? ((breaks & (0 - breaks)) - 1) & pending : pending;
                    const uint64_t stop = general ? 0 : bad & seg;
                    if (!general) {
                        // Its tokens up to the first byte that is not plain.
                        const uint64_t scan = stop ? ((stop & (0 - stop)) - 1) & seg : seg;
                        const uint64_t word = ~sep & scan;
                        uint64_t edges = (word ^ ((word << 1) | uint64_t{inToken})) & scan;
                        while (edges) {
                            const auto pos = static_cast<uint32_t>(
                                at + static_cast<std::size_t>(std::countr_zero(edges)) - ls);
                            if (inToken) {
                                end_[runs++] = pos;
                                if (runs >= kMaxTokens - 1) {
                                    general = true;
                                    break;
                                }
                            } else {
                                start_[runs] = pos;
                            }
                            inToken = !inToken;
                            edges &= edges - 1;
                        }
                    }
                    if (stop && !general) {
                        const std::size_t q = at + static_cast<std::size_t>(std::countr_zero(stop));
                        if (p[q] != '"' || inToken) {
                            general = true;
                        } else {
                            // A quote that opens a token: the rest of the line
                            // is one text, the last token.
                            const Ch* const e = leadernote::platform::FindLineBreak(p + q + 1, p + len);
                            const View line(p + ls, static_cast<std::size_t>(e - (p + ls)));
                            const int split = EndText(runs, line, p + q + 1, utf8, readable);
                            take(line, split < 0 ? Split(line, utf8) : split > 0);
                            runs = 0;
                            inToken = false;
                            std::size_t next = static_cast<std::size_t>(e - p);
                            if (next < len) ++next;
                            if (next < len && *e == '\r' && p[next] == '\n') ++next;
                            ls = nextAt = next;
                            break;
                        }
                    }
                    if (!breaks) break;  // the line goes on in the next piece
                    const std::size_t brkAt = at + static_cast<std::size_t>(std::countr_zero(breaks));
                    finish(brkAt);
                    std::size_t next = brkAt + 1;
                    if (p[brkAt] == '\r' && next < len && p[next] == '\n') ++next;
                    ls = next;
                    const std::size_t used = next - at;
                    pending = used >= 64 ? 0 : valid & ~((uint64_t{1} << used) - 1);
                }
                at = nextAt;
            }
            if (ls < len) finish(len);
        }

    private:
        // The tokens of a line that, after `runs` plain tokens and
        // separators, opens a token with a quote at text[-1]: the rest of the
        // line is that token's text, as Split makes it (see there). 1 when
        // the tokens are set, 0 when the line must take the UTF-16 way, -1
        // when it must be split by Split (a control character in the text).
        int EndText(int runs, View line, const Ch* text, bool utf8, const Ch* readable) {
            const Ch* const end = line.data() + line.size();
            if (line.size() >= std::numeric_limits<uint32_t>::max()) return -1;
            bool high = false, control = false;
            for (const Ch* c = text; c != end; ++c) {
                high |= static_cast<unsigned char>(*c) >= 0x80;
                control |= static_cast<unsigned char>(*c) < 0x20;
            }
            const auto at = static_cast<uint32_t>(text - line.data());
            start_[runs] = at;
            end_[runs] = high ? at : static_cast<uint32_t>(line.size());
            if (high) {
                // Only a later token may hold decoded text (see Split).
                if (runs == 0) return 0;
                if (text_.capacity() > kKeepChars && line.size() <= kKeepChars) {
                    text_ = {};
                    scratch_ = {};
                }
                leadernote::platform::DecodeLines8(View(text, static_cast<std::size_t>(end - text)), utf8,
                                                   scratch_);
                text_.clear();
                for (const char16_t u : scratch_)
                    if (u >= 0x20) text_.push_back(u);
                decoded_ = runs;
                decodedText_ = text_;
            } else if (control) {
                return -1;
            } else {
                decoded_ = -1;
            }
            n = runs + 1;
            base_ = line.data();
            readable_ = readable;
            plain_ = false;
            quoted_ = true;
            OwnTokens();
            return 1;
        }

        // The end of a common line of len bytes at p, `runs` tokens ended
        // before it, the last one still open when inToken.
        void EndPlain(int runs, bool inToken, uint32_t len, const Ch* p, const Ch* readable) {
            if (inToken) end_[runs++] = len;
            // A separator after the last token starts one more, empty token;
            // a line of separators only is one empty token.
            if (runs == 0 || !inToken) {
                start_[runs] = end_[runs] = len;
                ++runs;
            }
            n = runs;
            base_ = p;
            readable_ = readable;
            decoded_ = -1;
            plain_ = true;
            quoted_ = false;
            OwnTokens();
        }

        // For `count` (at most 64) bytes at p: bit i of sep is set when byte
        // i is a space or tab, of brk when it is a CR or LF, of bad when it
        // is a quote, '=', another control character or a byte from 0x80 up.
        // With `room`, 64 bytes may be read at p (the bits past count then
        // say nothing).
        static void ClassifyBytes(const Ch* p, std::size_t count, bool room, uint64_t& sep, uint64_t& bad,
                                  uint64_t& brk) {
#ifdef LN_SSE2
            alignas(16) Ch local[64];
            const Ch* q = p;
            if (!room) {
                std::memset(local, ' ', sizeof local);
                std::memcpy(local, p, count);
                q = local;
            }
            for (int i = 0; i < 4; ++i) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * i));
                const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
                const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), tab);
                const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
                const __m128i special = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('='))),
                    _mm_andnot_si128(_mm_or_si128(tab, lineEnd), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
                sep |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(space))) << (16 * i);
                bad |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(special))) << (16 * i);
                brk |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lineEnd))) << (16 * i);
            }
#else
            (void)room;
            for (std::size_t i = 0; i < count; ++i) {
                const auto c = static_cast<unsigned char>(p[i]);
                if (c == ' ' || c == '\t') sep |= uint64_t{1} << i;
                else if (c == '\r' || c == '\n') brk |= uint64_t{1} << i;
                else if (c < 0x20 || c >= 0x80 || c == '"' || c == '=') bad |= uint64_t{1} << i;
            }
#endif
        }

        static constexpr std::size_t kKeepChars = 1 << 16;
        // Characters past the buffer's capacity, so that a number near the
        // end of the tokens may be read a word at a time (see Num).
        static constexpr std::size_t kSlack = 32;
        std::unique_ptr<Ch[]> chars_;
        std::size_t cap_ = 0;
        const Ch* base_ = nullptr;      // where the tokens stand: the buffer, or the line itself
        const Ch* readable_ = nullptr;  // where the bytes that may be read from base_ on end
        std::array<uint32_t, kMaxTokens + 1> start_{};
        std::array<uint32_t, kMaxTokens + 1> end_{};
        int decoded_ = -1;     // the token whose text is decodedText_, if any (bytes only)
        bool plain_ = false;   // split by SplitLines without a copy
        bool quoted_ = false;  // the last token is the text after a quote (SplitLines)
        // A prepared line's tokens and numbers (Load); else the tokens are in
        // start_ and end_.
        const Prepared::Token* prepared_ = nullptr;
        std::u16string* ready_ = nullptr;  // its last token's text made ahead, until taken over
        std::u16string_view decodedText_;  // that token's text: text_, or a prepared block's
        std::u16string text_;              // the text decoded here
        std::u16string scratch_;
    };

    // One row of the record table: the first token either is the key or
    // starts with it; the token count must lie in [minN, maxN].
    template <typename Tk>
    struct Row {
        bool exact;
        std::u16string_view key;
        int minN;
        int maxN;
        void (*apply)(TJGdata& g, Tk& tk, int32_t arg);
        int32_t arg;
    };

    template <typename Tk>
    static void Apply(TJGdata& g, Tk& tk);
    static void ParseLine(TJGdata& g, std::u16string_view line);
    static void ParseDecoded(TJGdata& g, std::string_view line, bool utf8);
    static void ParseLines(TJGdata& g, std::string_view lines, bool utf8, std::size_t before,
                           std::size_t& done);
    static void Prepare(Prepared& out, std::string_view lines, bool utf8);
    static void ApplyPrepared(TJGdata& g, Prepared& p, std::string_view lines, bool utf8, std::size_t before,
                              std::size_t& done);
    // One token buffer of bytes for all lines of the thread.
    static Tokens<char>& ByteTokens() {
        static thread_local Tokens<char> tokens;
        return tokens;
    }

    // ---- helpers ----
    template <typename Ch>
    static std::basic_string_view<Ch> From(std::basic_string_view<Ch> s, std::size_t i) {
        return i < s.size() ? s.substr(i) : std::basic_string_view<Ch>();
    }
    template <typename Ch>
    static std::basic_string_view<Ch> Between(std::basic_string_view<Ch> s, std::size_t from, std::size_t to) {
        if (to == std::basic_string_view<Ch>::npos) return From(s, from);
        return to > from ? s.substr(from, to - from) : std::basic_string_view<Ch>();
    }
    // The characters of s (UTF-16, or ASCII bytes) added to `to`.
    template <typename Ch>
    static void AppendAscii(std::u16string& to, std::basic_string_view<Ch> s) {
        if constexpr (sizeof(Ch) == 2) to.append(s);
        else to.append(s.begin(), s.end());
    }
    template <typename Ch>
    static void AssignAscii(std::u16string& to, std::basic_string_view<Ch> s) {
        to.clear();
        AppendAscii(to, s);
    }
    // Comparisons of a token with an ASCII key, for tokens of either kind.
    template <typename Ch>
    static bool Same(std::basic_string_view<Ch> s, std::u16string_view key) {
        if constexpr (sizeof(Ch) == 2) return s == key;
        else return s.size() == key.size() && std::equal(s.begin(), s.end(), key.begin(), [](Ch a, char16_t b) {
                        return Unit(a) == b;
                    });
    }
    template <typename Ch>
    static bool StartsWith(std::basic_string_view<Ch> s, std::u16string_view key) {
        return s.size() >= key.size() && Same(s.substr(0, key.size()), key);
    }
    template <typename Ch>
    static std::size_t Find(std::basic_string_view<Ch> s, std::u16string_view key) {
        if constexpr (sizeof(Ch) == 2) {
            return s.find(key);
        } else {
            // The key's bytes (ASCII), found by the library's search: a first
            // token is looked through for "file=" on every line.
            char bytes[8];
            if (key.size() > sizeof bytes) {
                for (std::size_t i = 0; i + key.size() <= s.size(); ++i)
                    if (Same(s.substr(i, key.size()), key)) return i;
                return std::string_view::npos;
            }
            for (std::size_t i = 0; i < key.size(); ++i) bytes[i] = static_cast<char>(key[i]);
            return s.find(std::string_view(bytes, key.size()));
        }
    }
    // Corners that the reader merges when it stores a 3- or 4-corner solid.
    // The bound (at most 1e-12) is the host's own, not the writer's and the
    // adders' Coincide (below 1e-10; their solid rules are in EntityRules.h):
    // the reader stores solids as the host holds them, while Coincide decides
    // what the command may send back.
    static bool SamePoint(double ax, double ay, double bx, double by) {
        return std::fabs(ax - bx) <= 1e-12 && std::fabs(ay - by) <= 1e-12;
    }
    // Value of the hexadecimal digit at s[i]; 0 when missing or not a digit.
    template <typename Ch>
    static int32_t HexDigitAt(std::basic_string_view<Ch> s, std::size_t i) {
        const int32_t d = i < s.size() ? HexDigitValue(Unit(s[i])) : -1;
        return d < 0 ? 0 : d;
    }
    // Index of the current layer in LayStat/LayName, or -1 outside the tables.
    static int LayerIndex(const TJGdata& g) {
        if (g.w_LGrp < 0 || g.w_LGrp > 15 || g.w_Lay < 0 || g.w_Lay > 15) return -1;
        const int i = g.w_LGrp * 16 + g.w_Lay;
        return i < static_cast<int>(g.LayStat.size()) && i < static_cast<int>(g.LayName.size()) ? i : -1;
    }
    static bool GroupOk(const TJGdata& g) {
        return g.w_LGrp >= 0 && g.w_LGrp < static_cast<int>(g.LGrpStat.size()) &&
            g.w_LGrp < static_cast<int>(g.LGrpName.size());
    }
    // Name of a "lgn"/"lyn" record: the rest of the key token, then every
    // further token after one space.
    template <typename Tk>
    static std::u16string NameOf(Tk& tk) {
        std::u16string name;
        AppendAscii(name, From(tk[0], 3));
        for (int k = 1; k < tk.n; ++k) {
            name.push_back(u' ');
            tk.AppendText(k, name);
        }
        return name;
    }

    // The state that a keyed entity record (circle or arc, text or dimension
    // text, point, point mark, block insertion, solid) leaves behind.
    static void EntityDone(TJGdata& g) {
        g.w_Attr = 0;
        g.w_IPNo = 0;
        g.w_CrvFl = false;
        g.w_DimFl = false;
    }

    // The first record of an attribute also gives the host's current value.
    static void TakeValue(bool& first, int32_t& cur, int32_t& w, int32_t v) {
        if (first) {
            cur = v;
            first = false;
        }
        w = v;
    }

    // ---- header records ----
    template <typename Tk>
    static void FileName(TJGdata& g, Tk& tk) {
        AssignAscii(g.ZumenFile, From(tk[0], 5));
    }
    template <typename Tk>
    static void Jikukaku(TJGdata& g, Tk& tk, int32_t) { g.Jikukaku = tk.Num(1); }
    template <typename Tk>
    static void Scales(TJGdata& g, Tk& tk, int32_t) {
        for (int i = 0; i < 16; ++i) g.LGrpScale[i] = tk.Num(i + 1);
    }
    template <typename Tk>
    static void PaperSize(TJGdata& g, Tk& tk, int32_t) {
        g.ZumenXsize = tk.Num(1);
        g.ZumenYsize = tk.Num(2);
    }
    // arg: 0 widths, 1 heights, 2 spacings, 3 colours.
    template <typename Tk>
    static void Styles(TJGdata& g, Tk& tk, int32_t arg) {
        for (int k = 1; k <= 10; ++k) {
            TCadMojisyu& m = g.Mojisyu[k];
            switch (arg) {
            case 0: m.W = tk.Num(k); break;
            case 1: m.H = tk.Num(k); break;
            case 2: m.D = tk.Num(k); break;
            default: m.C = tk.Int(k); break;
            }
        }
    }
    template <typename Tk>
    static void Zusun(TJGdata& g, Tk&, int32_t) { g.Zusun = true; }
    template <typename Tk>
    static void Area(TJGdata& g, Tk& tk, int32_t) {
        g.AreaX1 = tk.Num(1);
        g.AreaY1 = tk.Num(2);
        g.AreaX2 = tk.Num(3);
        g.AreaY2 = tk.Num(4);
    }
    // Values beyond the table's 356 entries are dropped.
    template <typename Tk>
    static void Rgb(TJGdata& g, Tk& tk, int32_t) {
        const int last = std::min(tk.n - 1, static_cast<int>(g.RGB.size()));
        for (int k = 1; k <= last; ++k) g.RGB[k - 1] = tk.Int(k);
    }

    // ---- layers ----
    template <typename Tk>
    static void LGrpName(TJGdata& g, Tk& tk, int32_t) {
        if (GroupOk(g)) g.LGrpName[g.w_LGrp] = NameOf(tk);
    }
    template <typename Tk>
    static void LayName(TJGdata& g, Tk& tk, int32_t) {
        const int i = LayerIndex(g);
        if (i >= 0) g.LayName[i] = NameOf(tk);
    }
    template <typename Tk>
    static void LGrp(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = HexDigitAt(tk[0], 2);
        TakeValue(g.w_FlgLGrp, g.CurLGrp, g.w_LGrp, v);
        if (tk.n >= 2 && GroupOk(g)) g.LGrpStat[g.w_LGrp] = tk.Int(1);
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void Lay(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = HexDigitAt(tk[0], 2);
        TakeValue(g.w_FlgLay, g.CurLay, g.w_Lay, v);
        const int i = LayerIndex(g);
        if (tk.n >= 2 && i >= 0) g.LayStat[i] = tk.Int(1);
        g.w_CrvFl = false;
    }

    // ---- attributes ----
    template <typename Tk>
    static void Col(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = StrToIntZ(From(tk[0], 2));
        TakeValue(g.w_FlgCol, g.CurCol, g.w_Col, v);
        if (v == 10 && tk.n >= 2) g.w_SlCol = tk.Int(1);
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void Ltp(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = StrToIntZ(From(tk[0], 2));
        TakeValue(g.w_FlgLtp, g.CurLtp, g.w_Ltp, v);
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void Wid(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = StrToIntZ(From(tk[0], 2));
        TakeValue(g.w_FlgWid, g.CurWid, g.w_Wid, v);
        g.w_CrvFl = false;
        g.WidF = true;
    }
    template <typename Tk>
    static void Font(TJGdata& g, Tk& tk, int32_t) {
        const auto name = From(tk[0], 3);
        if (g.CurFont.empty()) AssignAscii(g.CurFont, name);
        AssignAscii(g.w_Font, name);
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void Mjs(TJGdata& g, Tk& tk, int32_t) {
        const int32_t v = StrToIntZ(From(tk[0], 2));
        const bool freeSize = v == 0 && tk.n >= 5;
        double w = 0.0, h = 0.0, d = 0.0;
        int32_t c = 0;
        if (freeSize) {
            w = tk.Num(1);
            h = tk.Num(2);
            d = tk.Num(3);
            c = tk.Int(4);
        }
        if (g.w_FlgMjs) {
            g.CurMjs = v;
            if (freeSize) {
                g.CurMjsW = w;
                g.CurMjsH = h;
                g.CurMjsD = d;
                g.CurMjsC = c;
            }
            g.w_FlgMjs = false;
        }
        g.w_Mjs = v;
        if (freeSize) {
            g.w_MjsW = w;
            g.w_MjsH = h;
            g.w_MjsD = d;
            g.w_MjsC = c;
        }
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void Mbs(TJGdata& g, Tk& tk, int32_t) {
        const auto t0 = tk[0];
        const char16_t c = t0.size() > 2 ? Unit(t0[2]) : u'\0';
        g.w_Mbs = c >= u'0' && c <= u'8' ? c - u'0' : 0;
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void AttrBit(TJGdata& g, Tk&, int32_t bit) { g.w_Attr |= bit; }
    template <typename Tk>
    static void PtCol(TJGdata& g, Tk& tk, int32_t) {
        g.w_PtCol = StrToIntZ(From(tk[0], 2));
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void PLineStart(TJGdata& g, Tk&, int32_t) {
        ++g.w_CrvNo;
        g.w_CrvFl = true;
        g.w_DimFl = false;
    }
    template <typename Tk>
    static void DimStart(TJGdata& g, Tk&, int32_t) {
        g.w_DimFl = true;
        g.w_CrvFl = false;
    }
    template <typename Tk>
    static void EndMark(TJGdata& g, Tk&, int32_t) {
        g.w_CrvFl = false;
        g.w_DimFl = false;
    }

    // ---- indicated points ----
    template <typename Tk>
    static void IndPoint(TJGdata& g, Tk& tk, int32_t) {
        static constexpr std::u16string_view kSuffix[] = {u"-", u"ln", u"ci", u"ch"};
        const auto t0 = tk[0];
        auto number = From(t0, 2);
        int32_t code = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const std::size_t pos = Find(t0, kSuffix[i]);
            if (pos == std::u16string_view::npos) continue;
            code = i + 1;
            number = Between(t0, 2, pos);
        }
        const int32_t k = StrToIntZ(number);
        if (k < 1 || k > 99 || k >= static_cast<int32_t>(g.IPoints.size())) return;
        TCadIndPoint& p = g.IPoints[k];
        p.flg = true;
        p.x = tk.Num(1);
        p.y = tk.Num(2);
        p.sta = code;
        ++g.IPointN;
    }
    template <typename Tk>
    static void NextIPNo(TJGdata& g, Tk& tk, int32_t) {
        const auto t0 = tk[0];
        std::size_t end = Find(t0, u"ch");
        if (end == std::u16string_view::npos) end = Find(t0, u"ci");
        if (end == std::u16string_view::npos) end = Find(t0, u"ln");
        g.w_IPNo = StrToIntZ(Between(t0, 3, end));
    }

    // ---- entities ----
    template <typename Tk>
    static void Circle(TJGdata& g, Tk& tk, int32_t) {
        TCadEntCircle& e = AppendEnt(g, kEntCirc, g.EntCirc, g.EntCircN);
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        EntityDone(g);
    }
    template <typename Tk>
    static void Arc(TJGdata& g, Tk& tk, int32_t) {
        TCadEntArc& e = AppendEnt(g, kEntArc, g.EntArc, g.EntArcN);
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        e.sa = tk.Num(4);
        e.ea = tk.Num(5);
        e.he = tk.Num(6);
        e.ka = tk.Num(7);
        EntityDone(g);
    }
    // A text record's fields; the style's colour replaces the pen colour.
    template <typename Tk>
    static void FillText(TJGdata& g, Tk& tk, int32_t code, TCadEntText& t) {
        GetEntAttr(g, t.att);
        t.no = code;
        FillTextStyle(g, t);
        t.x1 = tk.Num(1);
        t.y1 = tk.Num(2);
        t.x2 = tk.Num(3);
        t.y2 = tk.Num(4);
        tk.AssignText(5, t.st);
    }
    // arg: the text kind code of the key. "cs" inside a dimension completes it.
    template <typename Tk>
    static void Text(TJGdata& g, Tk& tk, int32_t code) {
        if (code == kDimTextKind && g.w_DimFl) {
            TCadEntDim& d = AppendEnt(g, kEntDim, g.EntDim, g.EntDimN);
            d.lin = g.EntSunLine;
            d.lin.CrvNo = 0;
            FillText(g, tk, kDimTextKind, d.txt);
        } else {
            TCadEntText& t = AppendEnt(g, kEntText, g.EntText, g.EntTextN);
            FillText(g, tk, code, t);
        }
        EntityDone(g);
    }
    template <typename Tk>
    static void Point(TJGdata& g, Tk& tk, int32_t) {
        TCadEntPnt& e = AppendEnt(g, kEntPnt, g.EntPnt, g.EntPntN);
        e.att.Col = g.w_PtCol;
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        EntityDone(g);
    }
    template <typename Tk>
    static void Mark(TJGdata& g, Tk& tk, int32_t) {
        TCadEntMark& e = AppendEnt(g, kEntMark, g.EntMark, g.EntMarkN);
        e.att.Col = g.w_PtCol;
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        e.bai = tk.Num(3);
        e.ang = tk.Num(4);
        e.cod = tk.Int(5);
        EntityDone(g);
    }
    template <typename Tk>
    static void Block(TJGdata& g, Tk& tk, int32_t) {
        TCadEntBlk& e = AppendEnt(g, kEntBlk, g.EntBlk, g.EntBlkN);
        e.px = tk.Num(1);
        e.py = tk.Num(2);
        tk.AssignText(3, e.nam);
        EntityDone(g);
    }

    static void AddSolid2(TJGdata& g, double x1, double y1, double x2, double y2) {
        TCadEntSld2& e = AppendEnt(g, kEntSld2, g.EntSld2, g.EntSld2N);
        e.Color = g.w_SlCol;
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
    }
    static void AddSolid3(TJGdata& g, double x1, double y1, double x2, double y2, double x3, double y3) {
        TCadEntSld3& e = AppendEnt(g, kEntSld3, g.EntSld3, g.EntSld3N);
        e.Color = g.w_SlCol;
        e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2, e.x3 = x3, e.y3 = y3;
    }
    template <typename Tk>
    static void Solid2(TJGdata& g, Tk& tk, int32_t) {
        AddSolid2(g, tk.Num(1), tk.Num(2), tk.Num(3), tk.Num(4));
        EntityDone(g);
    }
    // Three corners: a repeated corner makes a 2-point solid.
    template <typename Tk>
    static void Solid3(TJGdata& g, Tk& tk, int32_t) {
        const double x1 = tk.Num(1), y1 = tk.Num(2), x2 = tk.Num(3), y2 = tk.Num(4);
        const double x3 = tk.Num(5), y3 = tk.Num(6);
        if (SamePoint(x1, y1, x2, y2)) AddSolid2(g, x1, y1, x3, y3);
        else if (SamePoint(x2, y2, x3, y3)) AddSolid2(g, x1, y1, x2, y2);
        else AddSolid3(g, x1, y1, x2, y2, x3, y3);
        EntityDone(g);
    }
    // Four corners: repeated corners reduce it to a 3- or 2-point solid.
    template <typename Tk>
    static void Solid4(TJGdata& g, Tk& tk, int32_t) {
        const double x1 = tk.Num(1), y1 = tk.Num(2), x2 = tk.Num(3), y2 = tk.Num(4);
        const double x3 = tk.Num(5), y3 = tk.Num(6), x4 = tk.Num(7), y4 = tk.Num(8);
        const bool e12 = SamePoint(x1, y1, x2, y2), e13 = SamePoint(x1, y1, x3, y3);
        const bool e23 = SamePoint(x2, y2, x3, y3), e24 = SamePoint(x2, y2, x4, y4);
        const bool e34 = SamePoint(x3, y3, x4, y4), e14 = SamePoint(x1, y1, x4, y4);
        if (e12 && e13) AddSolid2(g, x1, y1, x4, y4);
        else if (e23 && e24) AddSolid2(g, x1, y1, x2, y2);
        else if (e12 && e34) AddSolid2(g, x1, y1, x3, y3);
        else if (e14 || e24 || e34) AddSolid3(g, x1, y1, x2, y2, x3, y3);
        else if (e13 || e23) AddSolid3(g, x1, y1, x2, y2, x4, y4);
        else if (e12) AddSolid3(g, x1, y1, x3, y3, x4, y4);
        else {
            TCadEntSld4& e = AppendEnt(g, kEntSld4, g.EntSld4, g.EntSld4N);
            e.Color = g.w_SlCol;
            e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
            e.x3 = x3, e.y3 = y3, e.x4 = x4, e.y4 = y4;
        }
        EntityDone(g);
    }
    template <typename Tk, typename T>
    static void FillArcSolid(TJGdata& g, Tk& tk, T& e) {
        e.Color = g.w_SlCol;
        e.cx = tk.Num(1);
        e.cy = tk.Num(2);
        e.cr = tk.Num(3);
        e.he = tk.Num(4);
        e.ka = tk.Num(5);
        e.sa = tk.Num(6);
        e.da = tk.Num(7);
    }
    // arg: kind 12 ("sc") or 13 ("se").
    template <typename Tk>
    static void SolidC(TJGdata& g, Tk& tk, int32_t kind) {
        TCadEntSldC& e = kind == kEntSldC ? AppendEnt(g, kEntSldC, g.EntSldC, g.EntSldCN)
                                          : AppendEnt(g, kEntSldE, g.EntSldE, g.EntSldEN);
        FillArcSolid(g, tk, e);
        e.fl = tk.Int(8);
        EntityDone(g);
    }
    // arg: kind 14 ("so") or 15 ("sg").
    template <typename Tk>
    static void SolidD(TJGdata& g, Tk& tk, int32_t kind) {
        TCadEntSldD& e = kind == kEntSldO ? AppendEnt(g, kEntSldO, g.EntSldO, g.EntSldON)
                                          : AppendEnt(g, kEntSldG, g.EntSldG, g.EntSldGN);
        FillArcSolid(g, tk, e);
        e.ri = tk.Num(8);
        EntityDone(g);
    }
    // Four numbers and no key: a line, or the line of the dimension being read.
    template <typename Tk>
    static void Line(TJGdata& g, Tk& tk) {
        const double x1 = tk.Num(0), y1 = tk.Num(1), x2 = tk.Num(2), y2 = tk.Num(3);
        TCadEntLine* e = nullptr;
        if (g.w_DimFl) {
            e = &g.EntSunLine;
            GetEntAttr(g, e->att);
            e->CrvNo = 0;
        } else {
            e = &AppendEnt(g, kEntLine, g.EntLine, g.EntLineN);
            e->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
        }
        e->x1 = x1, e->y1 = y1, e->x2 = x2, e->y2 = y2;
        g.w_Attr = 0;
        g.w_IPNo = 0;
    }
};

// The record table, one for both kinds of tokens.
template <typename Tk>
void TJGdataInternals::TempReader::Apply(TJGdata& g, Tk& tk) {
    constexpr bool Is = true, Starts = false;
    constexpr int Any = 0, Many = kMaxTokens;
    // Tried in this order; the first row whose key and token count fit is applied.
    // (The drawing file name, found anywhere in the first token, comes before
    // these; four tokens that no row takes make a line.)
    static constexpr Row<Tk> kRows[] = {
        {Is, u"hk", 2, Many, &Jikukaku<Tk>, 0},
        {Is, u"hs", 17, Many, &Scales<Tk>, 0},
        {Is, u"hzs", 3, Many, &PaperSize<Tk>, 0},
        {Is, u"hcw", 11, Many, &Styles<Tk>, 0},
        {Is, u"hch", 11, Many, &Styles<Tk>, 1},
        {Is, u"hcd", 11, Many, &Styles<Tk>, 2},
        {Is, u"hcc", 11, Many, &Styles<Tk>, 3},
        {Is, u"bz", Any, Many, &Zusun<Tk>, 0},
        {Is, u"hn", 5, Many, &Area<Tk>, 0},
        {Is, u"hrgb", 9, Many, &Rgb<Tk>, 0},
        {Starts, u"lgn", Any, Many, &LGrpName<Tk>, 0},
        {Starts, u"lyn", Any, Many, &LayName<Tk>, 0},
        {Starts, u"lg", Any, Many, &LGrp<Tk>, 0},
        {Starts, u"ly", Any, Many, &Lay<Tk>, 0},
        {Starts, u"lc", Any, Many, &Col<Tk>, 0},
        {Starts, u"lt", Any, Many, &Ltp<Tk>, 0},
        {Starts, u"lw", Any, Many, &Wid<Tk>, 0},
        {Starts, u"cn$", Any, Many, &Font<Tk>, 0},
        {Starts, u"cn", Any, Many, &Mjs<Tk>, 0},
        {Starts, u"cc", Any, Many, &Mbs<Tk>, 0},
        {Is, u"z1", Any, Many, &AttrBit<Tk>, 1},
        {Is, u"z2", Any, Many, &AttrBit<Tk>, 2},
        {Is, u"z3", Any, Many, &AttrBit<Tk>, 4},
        {Is, u"z4", Any, Many, &AttrBit<Tk>, 8},
        {Is, u"z5", Any, Many, &AttrBit<Tk>, 16},
        {Starts, u"pn", Any, Many, &PtCol<Tk>, 0},
        {Is, u"pl", Any, Many, &PLineStart<Tk>, 0},
        {Is, u"msg", Any, Many, &DimStart<Tk>, 0},
        {Is, u"#", Any, Many, &EndMark<Tk>, 0},
        {Starts, u"hp", 3, Many, &IndPoint<Tk>, 0},
        {Starts, u"hhp", Any, Many, &NextIPNo<Tk>, 0},
        {Is, u"ci", 4, 4, &Circle<Tk>, 0},
        {Is, u"ci", 8, Many, &Arc<Tk>, 0},
        {Is, kTextKeys[0], 6, Many, &Text<Tk>, 0},
        {Is, kTextKeys[1], 6, Many, &Text<Tk>, 1},
        {Is, kTextKeys[2], 6, Many, &Text<Tk>, 2},
        {Is, kTextKeys[3], 6, Many, &Text<Tk>, 3},
        {Is, kTextKeys[4], 6, Many, &Text<Tk>, 4},
        {Is, kTextKeys[5], 6, Many, &Text<Tk>, 5},
        {Is, kTextKeys[6], 6, Many, &Text<Tk>, 6},
        {Is, kTextKeys[7], 6, Many, &Text<Tk>, 7},
        {Is, kTextKeys[8], 6, Many, &Text<Tk>, 8},
        {Is, kTextKeys[9], 6, Many, &Text<Tk>, 9},
        {Is, u"pt", 3, 3, &Point<Tk>, 0},
        {Is, u"pt", 6, Many, &Mark<Tk>, 0},
        {Is, u"BL", 4, Many, &Block<Tk>, 0},
        {Is, u"sl", 5, 5, &Solid2<Tk>, 0},
        {Is, u"sl", 7, 7, &Solid3<Tk>, 0},
        {Is, u"sl", 9, Many, &Solid4<Tk>, 0},
        {Is, u"sc", 9, Many, &SolidC<Tk>, kEntSldC},
        {Is, u"se", 9, Many, &SolidC<Tk>, kEntSldE},
        {Is, u"so", 9, Many, &SolidD<Tk>, kEntSldO},
        {Is, u"sg", 9, Many, &SolidD<Tk>, kEntSldG},
    };
    constexpr int kRowCount = static_cast<int>(std::size(kRows));
    static_assert(kRowCount < 255);

    // The rows whose key starts with a given ASCII character, in table order;
    // a first token can only match rows of its own first character. Built at
    // compile time (a key that is not ASCII or a full bucket fails the build).
    struct ByFirstChar {
        std::array<std::array<uint8_t, 16>, 128> rows{};
        std::array<uint8_t, 128> count{};
        constexpr ByFirstChar() {
            for (int r = 0; r < kRowCount; ++r) {
                const char16_t c = kRows[r].key[0];
                rows.at(c).at(count.at(c)++) = static_cast<uint8_t>(r);
            }
        }
    };
    static constexpr ByFirstChar index{};

    if (tk.n == 0) return;
    const auto t0 = tk[0];
    if (tk.n == 1 && t0.empty()) return;  // empty line, or separators only

    if (!tk.Plain() && Find(t0, u"file=") != std::u16string_view::npos) {
        FileName(g, tk);
        return;
    }
    if (!t0.empty() && Unit(t0[0]) < 128) {
        const char16_t c = Unit(t0[0]);
        for (int i = 0; i < index.count[c]; ++i) {
            const Row<Tk>& row = kRows[index.rows[c][i]];
            if (tk.n < row.minN || tk.n > row.maxN) continue;
            if (row.exact ? !Same(t0, row.key) : !StartsWith(t0, row.key)) continue;
            row.apply(g, tk, row.arg);
            return;
        }
    }
    if (tk.n == 4) Line(g, tk);
}

// One token buffer for all lines of the thread.
void TJGdataInternals::TempReader::ParseLine(TJGdata& g, std::u16string_view line) {
    static thread_local Tokens<char16_t> tokens;
    tokens.Split(line);
    Apply(g, tokens);
}

// A line of bytes that must be split as UTF-16.
void TJGdataInternals::TempReader::ParseDecoded(TJGdata& g, std::string_view line, bool utf8) {
    static thread_local std::u16string text;
    leadernote::platform::DecodeLines8(line, utf8, text);
    ParseLine(g, text);
    if (text.capacity() > (1u << 16)) std::u16string().swap(text);
}

// Every line of a block of the file's bytes (UTF-8, else the ANSI code page),
// split and applied as it stands where it can be, else decoded and parsed as
// text; `done`
// gets, before each line is applied, the bytes before it (`before` and the
// block's own).
void TJGdataInternals::TempReader::ParseLines(TJGdata& g, std::string_view lines, bool utf8,
                                              std::size_t before, std::size_t& done) {
    Tokens<char>& tokens = ByteTokens();
    const char* const first = lines.data();
    tokens.SplitLines(lines, utf8, first + lines.size(), [&](std::string_view line, bool split) {
        done = before + static_cast<std::size_t>(line.data() - first);
        if (split) Apply(g, tokens);
        else ParseDecoded(g, line, utf8);
    });
}

// The lines of a block split and their numbers read, into `out`; nothing of
// a context is touched, so that another thread may do it.
void TJGdataInternals::TempReader::Prepare(Prepared& out, std::string_view lines, bool utf8) {
    out.Clear();
    if (lines.size() >= Prepared::kMostBytes) throw std::length_error("block too large to prepare");
    Tokens<char>& tokens = ByteTokens();
    const char* const first = lines.data();
    tokens.SplitLines(lines, utf8, first + lines.size(),
                      [&](std::string_view line, bool split) { tokens.Keep(out, line, split, first); });
}

// A prepared block applied line by line, as ParseLines applies the block.
void TJGdataInternals::TempReader::ApplyPrepared(TJGdata& g, Prepared& p, std::string_view lines, bool utf8,
                                                 std::size_t before, std::size_t& done) {
    Tokens<char>& tokens = ByteTokens();
    const char* const first = lines.data();
    const char* const readable = first + lines.size();
    for (const Prepared::Line& l : p.lines) {
        done = before + l.at;
        const std::string_view line(first + l.at, l.len);
        switch (l.how) {
        case Prepared::How::Kept:
            tokens.Load(p, l, first, readable);
            Apply(g, tokens);
            break;
        case Prepared::How::SplitAgain:
            if (tokens.Split(line, utf8)) Apply(g, tokens);
            else ParseDecoded(g, line, utf8);
            break;
        case Prepared::How::Decode: ParseDecoded(g, line, utf8); break;
        }
    }
}

namespace {

// A large file's blocks are split and their numbers read by worker threads, a
// few blocks ahead, while the reading thread applies the prepared blocks in
// file order: the records' rules and the store stay on that one thread, so
// the context ends exactly as when each block is parsed in turn. The reading
// thread prepares a block itself when no worker has begun it (with no worker
// at all, every block). A block whose preparing fails (out of memory) is
// parsed as it stands when its turn comes.
class ReadAhead {
public:
    using Reader = TJGdataInternals::TempReader;
    struct Job {
        std::string bytes;
        bool utf8 = true;
        std::size_t before = 0;  // the file's bytes before the block
        Reader::Prepared out;
        bool prepared = false;
        bool ready = false;  // prepared by a worker (guarded by the mutex)
    };

    // Up to `workers` threads; fewer (or none) when the system refuses more.
    explicit ReadAhead(int workers) : jobs_(static_cast<std::size_t>(workers) + 3) {
        for (auto& j : jobs_) j = std::make_unique<Job>();
        try {
            for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
        } catch (...) {}
    }
    ~ReadAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Takes the block in `bytes` (leaving a used buffer there), once the
    // oldest block is applied if every slot is taken.
    template <typename ApplyJob>
    void Submit(std::string& bytes, bool utf8, std::size_t before, ApplyJob& apply) {
        if (submitted_ - applied_ == jobs_.size()) ApplyOldest(apply);
        Job& j = *jobs_[submitted_ % jobs_.size()];
        j.bytes.swap(bytes);
        bytes.clear();
        j.utf8 = utf8;
        j.before = before;
        {
            const std::lock_guard lock(mutex_);
            ++submitted_;
        }
        work_.notify_one();
    }
    // Applies every block handed over and not yet applied.
    template <typename ApplyJob>
    void Finish(ApplyJob& apply) {
        while (applied_ < submitted_) ApplyOldest(apply);
    }

private:
    template <typename ApplyJob>
    void ApplyOldest(ApplyJob& apply) {
        Job& j = *jobs_[applied_ % jobs_.size()];
        bool mine = false;
        {
            std::unique_lock lock(mutex_);
            if (claimed_ == applied_) {
                ++claimed_;
                mine = true;
            } else {
                ready_.wait(lock, [&j] { return j.ready; });
                j.ready = false;
            }
        }
        if (mine) Prepare(j);
        apply(j);
        ++applied_;
    }
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || claimed_ < submitted_; });
            if (stop_) return;
            Job& j = *jobs_[claimed_++ % jobs_.size()];
            lock.unlock();
            Prepare(j);
            lock.lock();
            j.ready = true;
            ready_.notify_all();
        }
    }
    static void Prepare(Job& j) noexcept {
        try {
            Reader::Prepare(j.out, j.bytes, j.utf8);
            j.prepared = true;
        } catch (...) { j.prepared = false; }
    }

    std::vector<std::unique_ptr<Job>> jobs_;  // a ring: block k in jobs_[k % size]
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_;   // a block to prepare, or stop
    std::condition_variable ready_;  // a block prepared
    bool stop_ = false;
    // Blocks handed over, begun (by a worker or the reading thread) and
    // applied; applied_ <= claimed_ <= submitted_. The first two are guarded
    // by the mutex, applied_ belongs to the reading thread.
    std::size_t submitted_ = 0;
    std::size_t claimed_ = 0;
    std::size_t applied_ = 0;
};

// The worker threads for a file of `size` bytes (see ReadSharing); -1 when
// it is not read ahead at all.
int WorkersFor(std::size_t size) {
    const TJGdataInternals::ReadSharing& r = TJGdataInternals::Sharing();
    if (size < r.fromBytes) return -1;
    if (r.workers >= 0) return r.workers;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 2 ? static_cast<int>(std::min(2u, cores - 1)) : -1;
}

}  // namespace

TJGdataInternals::ReadSharing& TJGdataInternals::Sharing() {
    static ReadSharing sharing;
    return sharing;
}

void TJGdata::ParseTempLine(std::u16string_view line) {
    TJGdataInternals::TempReader::ParseLine(*this, line);
}

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    if (fn.empty() || !FileExistsZ(fn)) return false;
    // The file is read a block at a time, each line parsed straight from the
    // block's bytes where they are ASCII (the text of UTF-8 and of the ANSI
    // code page alike) and decoded only where they are not: neither the
    // file's bytes nor its text are ever held whole, and no line becomes a
    // string of its own. A file that cannot be opened leaves the context as
    // it was; reading that fails later for any reason, running out of memory
    // included, stops there and silently: what was read until then is kept
    // (the store's counts always match its arrays) and the command goes on.
    // The store's arrays grow by the share of the file parsed so far.
    leadernote::platform::TextEncoding enc = leadernote::platform::TextEncoding::Ansi;
    ReadProgress& progress = tReadProgress;
    struct EndOfRead {
        ReadProgress& p;
        ~EndOfRead() { p = ReadProgress{}; }
    } endOfRead{progress};
    // A large file's blocks are prepared ahead by worker threads (ReadAhead).
    std::size_t before = 0;  // bytes handed over before the current piece
    try {
        std::optional<ReadAhead> ahead;
        bool applyFailed = false;
        auto apply = [this, &progress, &applyFailed](ReadAhead::Job& j) {
            try {
                if (j.prepared)
                    TJGdataInternals::TempReader::ApplyPrepared(*this, j.out, j.bytes, j.utf8, j.before,
                                                                progress.done);
                else
                    TJGdataInternals::TempReader::ParseLines(*this, j.bytes, j.utf8, j.before, progress.done);
            } catch (...) {
                applyFailed = true;
                throw;
            }
        };
        bool first = true;
        try {
            leadernote::platform::ReadTextBytes(
                fn, enc,
                [&](std::string& lines) {
                    const bool utf8 = enc == leadernote::platform::TextEncoding::Utf8Bom;
                    if (first) {
                        first = false;
                        if (const int workers = WorkersFor(progress.total); workers >= 0) {
                            try {
                                ahead.emplace(workers);
                            } catch (...) {}  // then read as a small file is
                        }
                    }
                    const std::size_t size = lines.size();
                    if (ahead) ahead->Submit(lines, utf8, before, apply);
                    else TJGdataInternals::TempReader::ParseLines(*this, lines, utf8, before, progress.done);
                    before += size;
                },
                [this](std::u16string_view piece) {
                    leadernote::platform::ForEachLine(piece, [this](std::u16string_view line) {
                        TJGdataInternals::TempReader::ParseLine(*this, line);
                    });
                },
                &progress.total, TJGdataInternals::Sharing().blockBytes);
        } catch (...) {
            // The reading failed: the blocks handed over before are still
            // applied, as they would have been without reading ahead.
            if (applyFailed || !ahead) throw;
        }
        if (ahead) ahead->Finish(apply);
    } catch (...) {}
    MojiCode = enc == leadernote::platform::TextEncoding::Utf8Bom;
    return false;  // no caller reads the result
}
