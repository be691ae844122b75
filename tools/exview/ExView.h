// exview: pictures of exchange files.
//
// A file is read with the library's own reader (TJGdata::OpenTempFile) and its
// entity store drawn as SVG: the host's drawing, a command's answer, or both on
// top of each other (host grey, answer in colour, the host's indicated points
// P1 and P2 marked), so that one look shows where an answer landed. When the
// answer is small in the whole drawing, a detail view below the picture shows
// it enlarged with what of the host's drawing lies around it. A legend names
// the files.
//
// What each record becomes, and what is drawn at a fixed size in pixels, are
// the scene's rules (leadernote/Scene.h); this writer draws its primitives.
// How the SVG writes them:
// - One group per view carries the transform to the picture's pixels. Inside
//   it a coordinate is written as (coordinate - origin) * unit, the group's
//   data-origin and data-unit: the origin a round point near the view's box,
//   so that the numbers stay small wherever the drawing lies, the unit the
//   power of ten at or above the pixels per drawing unit, so that a written
//   unit is at most a pixel. Every length inside, stroke widths and dashes
//   included, is written in that unit: no renderer has to scale strokes, hold
//   large coordinates in single precision or flatten curves that are small in
//   their own units.
// - Coordinates and lengths, inside a view and in the picture's pixels
//   outside, are written with kFixedDecimals decimals (Fixed); the exact form
//   (Num) is kept for what is not one: data-origin and data-unit, the view's
//   scale, angles and the stretch of a text's glyphs. The scene computes with
//   the same bits on every platform (util/Trig), so both builds write the same
//   picture byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>

namespace exview {

using Pt = leadernote::scene::Pt;

// "#rrggbb" of an RGB value r + 256 g + 65536 b (bits above 24 ignored).
std::string CssColor(int32_t rgb);

// Text content for SVG: UTF-8, with & < > " ' escaped and characters that XML
// does not allow replaced by U+FFFD.
std::string XmlText(std::u16string_view s);

// Shortest text of a real that reads back to the same value ("0" for values
// that are not finite); never depends on the locale.
std::string Num(double v);

// Decimals of a written coordinate or length: a thousandth of the unit, which
// is at most a pixel.
inline constexpr int kFixedDecimals = 3;
// A coordinate or length: kFixedDecimals decimals, trailing zeros and a bare
// point left off, "-0" written "0" ("0" for values that are not finite);
// never depends on the locale.
std::string Fixed(double v);

// Reads an exchange file into g. False, with a one-line reason, when the file
// does not exist or cannot be read (the reader itself would stay silent).
bool LoadExchangeFile(const std::u16string& path, TJGdata& g, std::string& error);

// The picture of one file; label names it in the legend.
std::string DrawingSvg(const TJGdata& g, std::string_view label);
// Host's entities in grey, answer's in colour, the host's indicated points 1
// and 2 marked P1 and P2.
std::string OverlaySvg(const TJGdata& host, std::string_view hostLabel, const TJGdata& answer,
                       std::string_view answerLabel);

}  // namespace exview
