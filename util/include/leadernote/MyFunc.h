// MyFunc: conversions, number formatting, plane geometry in degrees, text
// width estimate, character classes, 0-based text slicing, file and key queries.
// Free functions without state. Texts are UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Whole text as one 32-bit integer (decimal, or "$"/"x"/"0x" hexadecimal);
// anything malformed gives 0.
int32_t StrToIntZ(const std::u16string& s);
std::u16string IntStr(int32_t v);

// Whole text as one real with "." as decimal point; anything malformed gives 0.
double StrToFloatZ(const std::u16string& s);
// General format, 15 significant digits, the user's decimal separator.
std::u16string FloatStr(double v);

// Turns (px, py) about (cx, cy) by angle degrees; returns (rx, ry).
std::pair<double, double> RotatePoint(double px, double py, double cx, double cy, double angle);
double VecAngleRad(double dx, double dy);
double VecAngleDeg(double dx, double dy);
double PointDist(double x1, double y1, double x2, double y2);
double TextWidthEst(const std::u16string& s, double w, double d);
bool SameReal(double a, double b);

int32_t StrLen(const std::u16string& s);
std::u16string StrChar(const std::u16string& s, int32_t index);
int32_t StrPos0(const std::u16string& sub, const std::u16string& s);
std::u16string StrFrom(const std::u16string& s, int32_t index);
std::u16string StrMid(const std::u16string& s, int32_t index, int32_t count);
std::u16string StripSpaces(const std::u16string& s);
bool IsHalfWidth(const std::u16string& c);
bool IsHalfWidth(char16_t c);
int SurrogateKind(const std::u16string& c);
int SurrogateKind(char16_t c);

bool FileExistsZ(const std::u16string& fn);
bool DeleteFileZ(const std::u16string& fn);
bool EscPressed();
int32_t MakeRGB(int32_t r, int32_t g, int32_t b);

// The degree factor and full turn, pi taken to 15 significant digits.
inline constexpr double kDegreeFactor = 3.14159265358979 / 180.0;
inline constexpr double kFullTurn = 6.28318530717958;
