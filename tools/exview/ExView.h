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
// - Pen colours 1..9 and 101..116 through the library's pen colour table
//   (PenRGB), other numbers black. Solids: their stored RGB value (r + 256 g
//   + 65536 b) when their pen colour is 10, else their pen colour. Anything else in colour 10 is drawn
//   in one brown named in the legend, since the store keeps the RGB value of
//   colour 10 only with solids.
// - Arcs: the circle of radius cr is run counterclockwise from the angle sa to
//   ea (degrees; equal angles give the whole curve), then flattened by he along
//   its own y axis and tilted by ka about the centre. So the point of the angle
//   t is centre + rotate(ka) (cr cos t, he cr sin t): sa and ea are the
//   ellipse's parameter angles, measured from its tilted major axis.
// - Arc solids, with sa and da as start and end angle like an arc: "sc" a
//   sector (to the centre), "se" a segment (closed by the chord), "so" and "sg"
//   a ring sector between the inner radius ri and cr.
// - Texts turn with their direction (x2, y2); 0 degrees is upright on the
//   page. Kind 1 ("cv") is vertical writing: upright characters centred down a
//   column one character width wide, each taking the character height plus
//   the spacing. Every other kind is one line of text, half-width characters
//   taking half the width and spacing. The text's box (the line's estimated
//   width, or the column's, by its height) is placed by the base-point code
//   cc: the point (x1, y1) lies (cc % 3) halves of the box's width and (cc / 3)
//   halves of its height from the box's lower left corner (0 the left end of
//   the base line, 4 the middle, 8 the top right); codes outside 0..8 count as
//   0. Character width mw, height mh and spacing md are paper millimetres.
// - Point marks: the dialog's mark characters for the codes 1..11, others a
//   small cross, 2 paper mm high times |bai|, centred on the point and
//   pointing along ang: the triangles (1, 6, 11) with their tip, the others
//   turned by ang.
// - Points, block insertions and the indicated points are drawn at a fixed
//   size in pixels; line widths are not drawn, line types 2..9 as dashes.
// - Entities that cannot be drawn, with coordinates that are not finite or
//   lie beyond +-1e307 (where the picture's sizes would overflow), are left
//   out of the picture and its extent and counted in the legend.
// - Paper millimetres become drawing units through the layer group's scale,
//   except in a file that carries "bz", whose coordinates are paper
//   millimetres already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <leadernote/CadGaibu.h>

namespace exview {

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

// "#rrggbb" of an RGB value r + 256 g + 65536 b (bits above 24 ignored).
std::string CssColor(int32_t rgb);

// The point of an arc or arc solid at the angle t (degrees); see above.
Pt EllipsePoint(double cx, double cy, double r, double he, double ka, double t);
// Counterclockwise span from sa to ea in degrees, in (0, 360]; equal angles
// (modulo 360) give 360, the whole curve.
double ArcSpan(double sa, double ea);

// The mark character of a point-mark code, or empty for a code without one.
std::u16string MarkChar(int32_t cod);

// Text content for SVG: UTF-8, with & < > " ' escaped and characters that XML
// does not allow replaced by U+FFFD.
std::string XmlText(std::u16string_view s);

// Shortest text of a real that reads back to the same value ("0" for values
// that are not finite); never depends on the locale.
std::string Num(double v);

// Reads an exchange file into g. False, with a one-line reason, when the file
// does not exist or cannot be read (the reader itself would stay silent).
bool LoadExchangeFile(const std::u16string& path, TJGdata& g, std::string& error);

// Gives a context that is about to read a command's answer the host's drawing
// settings that the answer does not repeat (text styles, layer-group scales),
// so that the answer is measured as the host will measure it.
void TakeHostSettings(const TJGdata& host, TJGdata& answer);

// The picture of one file; label names it in the legend.
std::string DrawingSvg(const TJGdata& g, std::string_view label);
// Host's entities in grey, answer's in colour, the host's indicated points 1
// and 2 marked P1 and P2.
std::string OverlaySvg(const TJGdata& host, std::string_view hostLabel, const TJGdata& answer,
                       std::string_view answerLabel);

}  // namespace exview
