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
// How the records are drawn:
// - Drawing coordinates, y up: one group per view carries the transform to the
//   picture's pixels. Inside it a coordinate is written as (coordinate -
//   origin) * unit, the group's data-origin and data-unit: the origin a round
//   point near the view's box, so that the numbers stay small wherever the
//   drawing lies, the unit the power of ten at or above the pixels per
//   drawing unit, so that a written unit is at most a pixel. Every length
//   inside, stroke widths and dashes included, is written in that unit: no
//   renderer has to scale strokes, hold large coordinates in single precision
//   or flatten curves that are small in their own units.
// - What each record becomes (colours, arcs, texts and their base points,
//   marks, polylines, entities left out as they cannot be drawn, paper sizes)
//   is the scene library's (leadernote/Scene.h); this writer only draws its
//   primitives.
// - Points, block insertions and the indicated points are drawn at a fixed
//   size in pixels; line widths are not drawn, line types 2..9 as dashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>

namespace exview {

using Pt = scene::Pt;

// "#rrggbb" of an RGB value r + 256 g + 65536 b (bits above 24 ignored).
std::string CssColor(int32_t rgb);

// Text content for SVG: UTF-8, with & < > " ' escaped and characters that XML
// does not allow replaced by U+FFFD.
std::string XmlText(std::u16string_view s);

// Shortest text of a real that reads back to the same value ("0" for values
// that are not finite); never depends on the locale.
std::string Num(double v);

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
