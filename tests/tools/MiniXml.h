// A small XML reader for checking generated SVG: elements, attributes and
// text, with the five named entities and numeric character references.
// Malformed input (unclosed or mismatched tags, a bare "&", an unquoted
// attribute) throws std::runtime_error, so a test that parses a picture also
// checks that it is well-formed.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <leadernote/Platform.h>

// Turns XML text into a tree of nodes held by value, which the node's own methods then search by
// attribute. ParseXml starts a parser on the text; its Document method steps over the prolog,
// reads the root through Element, which calls itself for nested elements, and refuses anything but
// comments, instructions and space after it. The reading methods share one offset into the text
// and move it forward. Searches return pointers or references into the tree, so the root must
// outlive their results.
struct XmlNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<XmlNode> children;
    // Pieces before and after a child are joined with no mark between them: x, a child element,
    // then z leaves "xz" here.
    std::string text;  // the element's own character data, children's excluded

    const std::string* Attr(std::string_view key) const {
        for (const auto& a : attrs)
            if (a.first == key) return &a.second;
        return nullptr;
    }
    // An absent attribute and an empty one both give an empty string; call Attr() where the
    // difference matters.
    std::string Get(std::string_view key) const {
        const std::string* v = Attr(key);
        return v ? *v : std::string();
    }
    // Character data of the element and all its descendants, in order.
    std::string AllText() const {
        std::string s = text;
        for (const XmlNode& c : children) s += c.AllText();
        return s;
    }
    // Every descendant (not the node itself) for which pred holds, in document order.
    std::vector<const XmlNode*> FindAll(const std::function<bool(const XmlNode&)>& pred) const {
        std::vector<const XmlNode*> found;
        Walk(pred, found);
        return found;
    }
    // Compares the whole attribute value, so an element whose class is "a b" is not found by "a".
    std::vector<const XmlNode*> ByClass(std::string_view cls) const {
        return FindAll([cls](const XmlNode& n) { return n.Get("class") == cls; });
    }
    const XmlNode& OneByClass(std::string_view cls) const {
        auto v = ByClass(cls);
        if (v.size() != 1) throw std::runtime_error("expected one element of class " + std::string(cls));
        return *v.front();
    }

private:
    void Walk(const std::function<bool(const XmlNode&)>& pred, std::vector<const XmlNode*>& found) const {
        for (const XmlNode& c : children) {
            // A node is recorded before its children are walked, which gives document order, and a
            // match does not stop the search below it.
            if (pred(c)) found.push_back(&c);
            c.Walk(pred, found);
        }
    }
};

class MiniXmlParser {
public:
    explicit MiniXmlParser(std::string_view s) : s_(s) {}

    XmlNode Document() {
        SkipMisc();
        if (!Starts("<")) Fail("no root element");
        XmlNode root = Element();
        SkipMisc();
        if (i_ != s_.size()) Fail("content after the root element");
        return root;
    }

private:
    // A view of the caller's text, which must stay alive while parsing; the nodes copy what they
    // keep.
    std::string_view s_;
    std::size_t i_ = 0;

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error("XML: " + why + " at offset " + std::to_string(i_));
    }
    // Near the end substr() returns a shorter piece, so the comparison is false rather than an
    // error.
    bool Starts(std::string_view p) const { return s_.substr(i_, p.size()) == p; }
    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    void SkipPast(std::string_view end) {
        const std::size_t k = s_.find(end, i_);
        if (k == std::string_view::npos) Fail("unterminated " + std::string(end));
        i_ = k + end.size();
    }
    // Prolog, comments and white space between elements.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (Starts("<?")) SkipPast("?>");
            else if (Starts("<!--")) SkipPast("-->");
            else return;
        }
    }
    std::string Name() {
        const std::size_t start = i_;
        // The cast is needed because isalnum() is undefined for negative char values, which UTF-8
        // bytes can be.
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == ':' || s_[i_] == '-' ||
                s_[i_] == '_' || s_[i_] == '.'))
            ++i_;
        if (i_ == start) Fail("name expected");
        return std::string(s_.substr(start, i_ - start));
    }
    // Character data up to `stop`, with references resolved.
    std::string Chars(char stop) {
        // Stops on `stop` without consuming it, or at the end of the text, so the caller has to
        // tell the two apart.
        std::string out;
        while (i_ < s_.size() && s_[i_] != stop) {
            const char c = s_[i_];
            // Reached only for attribute values: for element text '<' is itself the stop
            // character.
            if (c == '<') Fail("'<' in character data");
            if (c != '&') {
                out += c;
                ++i_;
                continue;
            }
            const std::size_t semi = s_.find(';', i_);
            // The limit keeps a stray '&' from pairing with a distant ';'. The reference
            // &#x10FFFF; has its ';' 9 places on and still passes.
            if (semi == std::string_view::npos || semi - i_ > 10) Fail("bare '&'");
            const std::string_view ref = s_.substr(i_ + 1, semi - i_ - 1);
            if (ref == "amp") out += '&';
            else if (ref == "lt") out += '<';
            else if (ref == "gt") out += '>';
            else if (ref == "quot") out += '"';
            else if (ref == "apos") out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') Utf8(out, CharRef(ref.substr(1)));
            else Fail("unknown entity &" + std::string(ref) + ";");
            i_ = semi + 1;
        }
        return out;
    }
    // The code point of "#x41" / "#65" style references (without the '#').
    static char32_t CharRef(std::string_view r) {
        const bool hex = !r.empty() && r[0] == 'x';
        if (hex) r.remove_prefix(1);
        uint32_t v = 0;
        std::from_chars(r.data(), r.data() + r.size(), v, hex ? 16 : 10);
        return static_cast<char32_t>(v);
    }
    static void Utf8(std::string& out, char32_t c) {
        std::u16string u;
        // Above 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D
        // and 0xDE00.
        if (c >= 0x10000) {
            u += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            u += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            u += static_cast<char16_t>(c);
        }
        out += leadernote::platform::Utf16ToUtf8(u);
    }
    XmlNode Element() {
        ++i_;  // '<'
        XmlNode n;
        n.name = Name();
        for (;;) {
            SkipSpace();
            if (Starts("/>")) {
                i_ += 2;
                return n;
            }
            if (Starts(">")) {
                ++i_;
                break;
            }
            std::string key = Name();
            SkipSpace();
            if (!Starts("=")) Fail("'=' expected after " + key);
            ++i_;
            SkipSpace();
            if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) Fail("unquoted attribute " + key);
            const char q = s_[i_++];
            // Checked while key still holds its name; the next statement moves it away.
            for (const auto& a : n.attrs)
                if (a.first == key) Fail("repeated attribute " + key);
            n.attrs.emplace_back(std::move(key), Chars(q));
            if (i_ >= s_.size()) Fail("unterminated attribute");
            ++i_;
        }
        for (;;) {
            if (i_ >= s_.size()) Fail("unclosed element " + n.name);
            // The end tag and the comment must be tested before the plain "<", which would
            // otherwise take them for a child element.
            if (Starts("</")) {
                i_ += 2;
                if (Name() != n.name) Fail("mismatched end tag of " + n.name);
                SkipSpace();
                if (!Starts(">")) Fail("'>' expected");
                ++i_;
                return n;
            }
            if (Starts("<!--")) {
                SkipPast("-->");
            } else if (Starts("<")) {
                n.children.push_back(Element());
            } else {
                // Neither at the end nor at '<' here, so Chars() consumes something or throws, and
                // the loop cannot stall.
                n.text += Chars('<');
            }
        }
    }
};

inline XmlNode ParseXml(std::string_view s) { return MiniXmlParser(s).Document(); }
