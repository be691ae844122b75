/// @file
/// MyFunc: conversions, number formatting, plane geometry in degrees, text
/// width estimate, character classes, 0-based text slicing, file and key queries.
/// Free functions without state. Texts are UTF-16 code units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// Whole text as one 32-bit integer (decimal, or "$"/"x"/"0x" hexadecimal);
/// anything malformed gives 0. Leading spaces are allowed, trailing ones are not.
int32_t StrToIntZ(std::u16string_view s);
/// StrToIntZ() of text given as bytes, each byte one character (ASCII text read straight from a
/// file's bytes; a byte from 0x80 up is no character of any number).
int32_t StrToIntZ(std::string_view s);
/// The whole text as one decimal integer, or nothing when it is not one: an optional "+" or
/// "-" and decimal digits, within -2147483648 .. 2147483647, nothing else (no spaces, no
/// hexadecimal forms). Unlike StrToIntZ(), which reads "$1F", "x1F", "0x1F" and leading spaces
/// and gives 0 for anything malformed, it tells "0" from "A-3".
std::optional<int32_t> StrToIntChecked(std::u16string_view s);
/// Decimal digits of `v`, "-" before a negative value: the form of every written integer.
std::u16string IntStr(int32_t v);

/// Whole text as one real with "." as decimal point; anything malformed gives 0.
double StrToFloatZ(std::u16string_view s);
/// StrToFloatZ() of text given as bytes, each byte one character (ASCII text read straight from
/// a file's bytes; a byte from 0x80 up is no character of any number).
double StrToFloatZ(std::string_view s);
/// StrToFloatZ(s) of bytes that stand in a larger buffer whose bytes may be read up to
/// `readable` (past the end of s: a token in its line or read block). The same value, bit for
/// bit; quicker for the common plain decimal of at most 16 characters after its sign.
double StrToFloatZ(std::string_view s, const char* readable);
/// The whole text as one real, or nothing when it is not one: an optional "+" or "-", digits
/// with an optional "." (at least one digit: "5", "2.5", ".5", "5."), and an optional exponent
/// "E" or "e" with an optional sign and digits; "." is the decimal point whatever the user's
/// settings, and nothing else may be in the text (no spaces, no group separators). A number
/// beyond the range of a double ("1E999") gives nothing too. The value is StrToFloatZ()'s.
/// Unlike StrToFloatZ(), which gives 0 for anything malformed, it tells "0" from "A-3".
std::optional<double> StrToFloatChecked(std::u16string_view s);
/// General format, 15 significant digits, the user's decimal separator: the form of
/// every written real ("0.5", "12", "1E-5", "1.23456789012346E15").
std::u16string FloatStr(double v);
/// Writes FloatStr(v) at `o`, which has room for 32 units, and returns the end: for records
/// built in place, without a string per number.
char16_t* FloatStrTo(char16_t* o, double v);
/// Writes FloatStr(v) as its ASCII bytes at `o`, which has room for 32, and returns the end
/// (the bytes between the end and o + 32 may be overwritten); when the user's decimal
/// separator is not ASCII, writes nothing and returns null.
char* FloatStrAsciiTo(char* o, double v);

/// Turns (px, py) about (cx, cy) by angle degrees; returns (rx, ry).
std::pair<double, double> RotatePoint(double px, double py, double cx, double cy, double angle);
/// Direction of the vector (dx, dy) in radians, 0 up to a full turn; 0 for a zero vector.
double VecAngleRad(double dx, double dy);
/// Direction of the vector (dx, dy) in degrees, 0 up to 360; 0 for a zero vector.
double VecAngleDeg(double dx, double dy);
/// Distance between (x1, y1) and (x2, y2).
double PointDist(double x1, double y1, double x2, double y2);
/// Estimated drawn width of a text with character width `w` and spacing `d`: half of
/// w + d for a half-width character, w + d for any other (a surrogate pair counts once).
double TextWidthEst(const std::u16string& s, double w, double d);
/// `a` and `b` differ by at most 1e-10.
bool SameReal(double a, double b);

/// Length in UTF-16 code units.
int32_t StrLen(const std::u16string& s);
/// The code unit at 0-based `index` as a text; the caller keeps index inside the text.
std::u16string StrChar(const std::u16string& s, int32_t index);
/// 0-based position of `sub` in `s`; -1 when absent or either is empty.
int32_t StrPos0(const std::u16string& sub, const std::u16string& s);
/// `s` from 0-based `index` to its end (all of it for a negative index).
std::u16string StrFrom(const std::u16string& s, int32_t index);
/// At most `count` code units of `s` from 0-based `index`.
std::u16string StrMid(const std::u16string& s, int32_t index, int32_t count);
/// `s` without spaces, ideographic spaces "　" and control characters: empty for a blank text.
std::u16string StripSpaces(const std::u16string& s);
/// The first code unit is printable ASCII or half-width katakana (U+FF61..U+FF9F).
bool IsHalfWidth(const std::u16string& c);
/// The code unit is printable ASCII or half-width katakana (U+FF61..U+FF9F).
bool IsHalfWidth(char16_t c);
/// The first code unit is a high surrogate (1), a low surrogate (2) or neither (0).
int SurrogateKind(const std::u16string& c);
/// The code unit is a high surrogate (1), a low surrogate (2) or neither (0).
int SurrogateKind(char16_t c);
/// Value of the hexadecimal digit `c` (0-9, A-F, a-f); -1 for any other character.
constexpr int32_t HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The file and key queries below are thin wrappers of the platform layer
// (leadernote::platform::FileExists, RemoveFile, EscapeKeyDown). They stay here because
// they are names of this unit, the ones that commands call.
/// A file (not a folder) of that name exists; false for "".
bool FileExistsZ(const std::u16string& fn);
/// Deletes the file; false for "", a missing file, denied access or a file held open.
bool DeleteFileZ(const std::u16string& fn);
/// The Escape key is held down (as of the last millisecond): lets the user break off a long loop.
bool EscPressed();
/// r + 256·g + 65536·b, without masking.
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);

/// The degree factor and full turn, pi taken to 15 significant digits.
///@{
inline constexpr double kDegreeFactor = 3.14159265358979 / 180.0;
inline constexpr double kFullTurn = 6.28318530717958;
///@}
