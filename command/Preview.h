// The dialog's preview: the leader that OK would write now, as a scene to
// draw in a pane.
//
// One source of truth: QueueLeader, the code OK runs, queues the leader into
// a scratch drawing context that carries the host's settings; its queued
// lines are read back into records with the library's reader, from memory,
// and those records are what the preview draws. No file is touched and the
// settings file is not written.
//
// Where OK would refuse the values, the preview draws what it can and says
// why in one line:
// - a scale that OK refuses: the mark at scale 1, so that its kind, place and
//   angle still show;
// - a distance that OK refuses: the text on the shoulder line (distance 0);
// - a blank text: what QueueLeader writes for it, the leader line and the
//   mark, and a shoulder line as wide as the blanks (none for an empty text);
// - sizes of the chosen text style that OK refuses: the leader line and the
//   mark, as for an empty text.
// Each value is put right on its own, so that a picture under several
// refusals draws no number that is infinite or not a number.
#pragma once

#include <cstdint>
#include <string>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>
#include <leadernote/ScenePaint.h>
#include "Leader.h"

struct TPreview {
    // The host's entities near the leader in grey (layer 0), the leader's
    // records in colour (layer 1), the host's points 1 and 2.
    leadernote::scene::Scene scene;
    // The part of the drawing to show: the leader and P1, P2 with room
    // around them. The host's entities drawn are those that meet it.
    leadernote::scene::Box box;
    // Why OK would refuse the values (「注釈文字が空です」...); empty when OK
    // would write the leader.
    std::u16string reason;
};

// The one-line reason for a refusal; empty for None.
std::u16string RefusalReason(TLeaderRefusal r);

// The preview of the values v over the host's context (as read, after
// S_Init; it is not changed).
TPreview BuildPreview(const TJGdata& host, const TLeaderValues& v);

// The preview's box fitted into a pane of width × height pixels with a
// margin of `margin` pixels, y up, the drawing's orientation kept.
leadernote::scene::Fit FitPreview(const TPreview& p, double width, double height, double margin);

// ---- the pane that shows it ----
//
// Pixels from the pane's top left corner: on the window's colour, a white
// framed area with the picture, and below it the line of the reason. The
// picture is fitted into the white area with a margin.

struct TPaneRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// The white area of a pane of width × height pixels.
TPaneRect PreviewPictureArea(int32_t width, int32_t height);
// The line below it that holds the reason.
TPaneRect PreviewReasonLine(int32_t width, int32_t height);
// The preview fitted into the white area of a pane of width × height
// pixels: a drawing point's pixel in the pane.
leadernote::scene::Fit FitPreviewPane(const TPreview& p, int32_t width, int32_t height);

// Colours of the pane, RGB r + 256 g + 65536 b.
inline constexpr int32_t kPreviewBackground = 0xFFFFFF;
inline constexpr int32_t kPreviewFrame = 0x808080;
inline constexpr int32_t kPreviewReason = 0x0000B0;  // dark red
// Size of the reason's text, pixels.
inline constexpr double kPreviewReasonPx = 12.0;

// Draws the pane's white area, the picture and the reason onto a canvas of
// the pane's size that the window's colour fills already.
void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas);
