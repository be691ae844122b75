/// @file
/// ScenePaint: a scene drawn in pixels through a small canvas interface, so
/// that every pixel picture (the dialog's preview on a QPainter and on a GDI
/// device context) draws the same shapes and only the canvas differs.
///
/// What is drawn, and how, is the scene's (Scene.h); the painter draws it at
/// the pane's fixed sizes (kPanePixels). Curves are handed over as polylines,
/// dashes as pieces of line, and what lies outside the clip box is left out or
/// cut off, so that a canvas sees only coordinates near its picture, whatever
/// the drawing's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include <leadernote/Scene.h>

namespace leadernote::scene {

/// A mark's character reaches this far from its centre, a share of its size
/// (the corners of its em square).
inline constexpr double kMarkReach = 0.71;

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

/// Draws the scene as `fit` places it, at the sizes of kPanePixels: the
/// layers bottom up, the indicated points over the host's layer and under an
/// answer. The points keep out of the answer's marks and texts, so that they
/// never hide what the answer shows: a ring around a mark on its point runs
/// outside the mark (up to PanePixelSizes::ringMax), the parts of rings and
/// ticks on a text are left out, and a label goes where it meets neither.
/// Only what meets `clip` (pixels) reaches the canvas; the canvas is clipped
/// to it too. The texts of the host's part lower than 4 pixels, which could
/// not be read, are drawn as grey bars along the middle of their boxes.
void Paint(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas);

/// A part of what Paint draws, in Paint's order: drawing the first and then
/// the second over it draws the same as Paint. A view keeps the host's part
/// drawn once (it does not change while the drafter types) and draws only
/// the rest over it.
enum class PaintPart {
    Host,      ///< the layers under the first answer (all of them when there is none)
    OverHost,  ///< the indicated points and the answer's layers
};
/// Draws one part of what Paint(sc, fit, clip, canvas) draws, clipped the same.
void Paint(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas, PaintPart part);

/// How far the host's part, drawn a slice at a time, has got. A fresh one
/// starts at its beginning.
struct HostProgress {
    std::size_t layer = 0;  ///< the layer being drawn
    std::size_t item = 0;   ///< its next primitive
    bool done = false;      ///< all of the host's part is drawn
    /// Nothing drawn yet.
    bool Fresh() const { return layer == 0 && item == 0 && !done; }
};
/// Draws the next slice of the host's part (PaintPart::Host) from `progress`
/// on: primitives one after the other until all are drawn or `enough`,
/// asked after each, says the slice is over. The slices one after the other
/// draw what Paint(..., PaintPart::Host) draws, so that a view can spread a
/// host of many entities over several repaints and keep each one short.
void PaintHostSlice(const Scene& sc, const Fit& fit, const Box& clip, Canvas& canvas, HostProgress& progress,
                    const std::function<bool()>& enough);

}  // namespace leadernote::scene
