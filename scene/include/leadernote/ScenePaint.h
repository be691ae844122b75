// ScenePaint: a scene drawn in pixels through a small canvas interface, so
// that every pixel picture (the dialog's preview on a QPainter and on a GDI
// device context) draws the same shapes and only the canvas differs.
//
// The drawing follows the rules of Scene.h and draws as exview's SVG does:
// primitives in their colours, line types as dashes (in pixels), texts turned
// by their angle and placed character by character (vertical writing centred
// down its column), marks as their characters centred on the point and turned
// to point along their angle (a cross where there is none), solids filled
// even-odd, points, block insertions and the indicated points at a fixed size
// in pixels. Curves are handed over as polylines, dashes as pieces of line,
// and what lies outside the clip box is left out or cut off, so that a canvas
// sees only coordinates near its picture, whatever the drawing's size.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <leadernote/Scene.h>

namespace scene {

/// Where a text's origin lies on it.
enum class Anchor {
    BaseLeft,    ///< the left end of its base line
    BaseCentre,  ///< the middle of its base line
    Centre,      ///< the middle of its box (between ascent and descent)
};

/// What a pixel picture draws; pixel coordinates, y down, angles in degrees
/// counterclockwise as seen on the screen. Colours r + 256 g + 65536 b.
struct Canvas {
    virtual ~Canvas() = default;
    /// Restricts what follows to a box of the picture; nullptr: no restriction.
    virtual void Clip(const Box* box) = 0;
    /// A line through the points, `width` pixels wide, round caps and joins.
    virtual void Line(std::span<const Pt> pts, int32_t rgb, double width) = 0;
    /// The contours, each closed, filled by the even-odd rule.
    virtual void Fill(std::span<const std::vector<Pt>> contours, int32_t rgb) = 0;
    /// A text `size` pixels high (its font's em), its origin at `at`, its base
    /// line turned by `angle`, stretched by `sx` along the base line.
    virtual void Text(std::u16string_view text, Pt at, double angle, double size, double sx, Anchor anchor,
                      int32_t rgb) = 0;
};

/// Sizes of what is drawn at a fixed size, pixels.
///@{
inline constexpr double kDotRadiusPx = 2.5;        // a point
inline constexpr double kBlockMarkPx = 5.0;        // half the diagonal of a block insertion's diamond
inline constexpr double kBlockNamePx = 11.0;       // its name
inline constexpr double kSolidLinePx = 3.0;        // a solid of two points
inline constexpr double kIndicatedRingPx = 6.0;    // an indicated point's ring
inline constexpr double kIndicatedTickPx = 10.0;   // its ticks reach this far from the point
inline constexpr double kIndicatedLabelPx = 11.0;  // its label "P1", "P2"
///@}

/// Draws the scene as `fit` places it: the layers bottom up, the indicated
/// points over the host's layer and under an answer. Only what meets `clip`
/// (pixels) reaches the canvas; the canvas is clipped to it too.
void Paint(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas);

}  // namespace scene
