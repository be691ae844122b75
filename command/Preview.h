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
// why in its reasons:
// - a scale that OK refuses: the mark at scale 1, so that its kind, place and
//   angle still show;
// - a distance that OK refuses: the text on the shoulder line (distance 0);
// - a blank text: what QueueLeader writes for it, the leader line and the
//   mark, and a shoulder line as wide as the blanks (none for an empty text);
// - sizes of the chosen text style that OK refuses: the leader line and the
//   mark, as for an empty text.
// Each value is put right on its own, so that a picture under several
// refusals draws no number that is infinite or not a number, and every
// refusal that holds is named, in the order OK checks them. Two things that
// OK does not refuse are said too: a negative distance (the text goes under
// the shoulder line), a missing exchange file (the program was started
// without the host; OK then writes the leader of an empty drawing), and a
// note cut to ten lines or a line cut to 255 characters (NoteLines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>
#include <leadernote/Scene.h>
#include <leadernote/ScenePaint.h>
#include "Leader.h"

struct TPreview {
    // The host's entities near the leader in grey (layer 0), the leader's
    // records in colour (layer 1), the host's points 1 and 2.
    leadernote::scene::Scene scene;
    // The part of the drawing to show: the leader drawn either way (to the
    // right and to the left of P2) and P1, P2, with room around them, so that
    // changing the direction leaves the picture in place; its edges lie on a
    // grid, so that typing moves it only now and then. The host's entities
    // drawn are those that meet it widened by its larger side on every side.
    leadernote::scene::Box box;
    // What the drafter should know of the values, one text each: why OK would
    // refuse them (「注釈文字が空です」...), in OK's order, then the notes of
    // what OK accepts (PreviewNote). Empty when OK writes the leader as drawn.
    std::vector<std::u16string> reasons;
    // The shoulder line and the text run to the left of P2.
    bool toLeft = false;
    // Which host's layer the scene carries: previews with the same number
    // (not 0) carry the same one, so that a view may keep it drawn. 0: not known.
    uint64_t hostStamp = 0;
    // The host's layer for this box is still being made (TPreviewHost), a
    // part at each build: the scene carries the layer made before, and the
    // view builds the preview again soon (after the input queued meanwhile),
    // until a preview comes without it.
    bool hostPending = false;
};

// The reason for a refusal; empty for None.
std::u16string RefusalReason(TLeaderRefusal r);

// What the preview says of values that OK writes all the same.
enum class TPreviewNote {
    TextUnderLine,   // a negative distance
    NoExchangeFile,  // the program was started without the host's file
    CutLines,        // a note of more than ten lines: the first ten are written
    CutChars,        // a line of more than 255 characters: its first 255 are written
};
std::u16string PreviewNote(TPreviewNote n);

// The preview of the values v over the host's context (as read, after
// S_Init; it is not changed). exchangeFile: whether the host's exchange file
// was there to be read.
TPreview BuildPreview(const TJGdata& host, const TLeaderValues& v, bool exchangeFile = true);

// The host's side of the preview, made once when the dialog has read the
// host's file: its entities by place, so that a preview visits only those
// near the leader. The host must stay as it is while this is used.
struct TPreviewHost {
    explicit TPreviewHost(const TJGdata& h) : host(h), index(h) {}
    const TJGdata& host;
    leadernote::scene::HostIndex index;
    // The host's layer last built, of the entities that meet lastBox (a
    // preview's box widened by its larger side on every side): the next
    // previews take it again instead of building it while their boxes lie
    // well within lastBox (typing moves a box a grid step now and then).
    mutable leadernote::scene::Box lastBox;
    mutable leadernote::scene::Layer lastLayer;
    mutable uint64_t lastStamp = 0;  // of lastLayer, unique in the process
    // A layer that a box outside lastBox needs, being made: each build draws
    // about kLayerStep of it (HostLayerBuild's units: 10,000 lines, 2,500
    // texts, about 1.5 ms), and takes it once it is complete. The first
    // layer is made whole, when the dialog opens.
    mutable std::optional<leadernote::scene::HostLayerBuild> pending;
    static constexpr std::size_t kLayerStep = 10000;
};
// The same preview as BuildPreview(host.host, v, exchangeFile), but for its
// host's layer, which may hold more of the host's entities around the box
// (those of the layer kept from an earlier box, when it serves).
TPreview BuildPreview(const TPreviewHost& host, const TLeaderValues& v, bool exchangeFile = true);

// How many previews BuildPreview has built in this process: tests and
// benchmarks see by it how often a burst of changes rebuilt the preview.
uint64_t PreviewBuildCount();

// The preview's box fitted into a pane of width × height pixels with a
// margin of `margin` pixels, y up, the drawing's orientation kept.
leadernote::scene::Fit FitPreview(const TPreview& p, double width, double height, double margin);

// ---- the pane that shows it ----
//
// Pixels from the pane's top left corner: on the window's colour, a white
// framed area with the whole leader; below it, where the end mark or the text
// would be drawn too small to read there, a row of magnified details of that
// end, each in a white framed area with its factor above it (「×8」); at the
// bottom the lines of the reasons. The sizes are kPanePixels'.

struct TPaneRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// A magnified detail of one end of the leader.
struct TPreviewDetail {
    enum class End {
        Mark,  // the end mark with P1
        Text,  // the text's near end with its shoulder line and P2 (the distance)
    };
    End end = End::Mark;
    TPaneRect area;                 // its white area, framed
    leadernote::scene::Fit fit;     // the drawing in it
    double factor = 1.0;            // its pixels per drawing unit over the main picture's
    std::u16string label;           // the factor as shown: 「×8」
    leadernote::scene::Pt labelAt;  // the label's base line starts here
};

// Where everything of the pane goes.
struct TPreviewLayout {
    TPaneRect picture;                        // the whole leader's white area
    leadernote::scene::Fit fit;               // the whole leader in it
    std::vector<TPreviewDetail> details;      // below it: the mark's at the left, then the text's
    TPaneRect reasonArea;                     // the reasons' lines, at the bottom
    std::vector<std::u16string> reasonLines;  // the reasons joined and broken into lines
};

// The layout of the preview in a pane of width × height pixels.
TPreviewLayout LayOutPreview(const TPreview& p, int32_t width, int32_t height);
// The main picture's fit of LayOutPreview: a drawing point's pixel in the pane.
leadernote::scene::Fit FitPreviewPane(const TPreview& p, int32_t width, int32_t height);

// The factor of a detail, a whole number easy to read: the largest of 1, 2,
// 3, 4, 5, 6 and 8 times a power of ten that is at most x, or 1 for less.
double DetailFactor(double x);
// The next factor after f of that row (f a factor of it).
double DetailFactorAbove(double f);

// Colours of the pane, RGB r + 256 g + 65536 b.
inline constexpr int32_t kPreviewBackground = 0xFFFFFF;
inline constexpr int32_t kPreviewFrame = 0x808080;
inline constexpr int32_t kPreviewReason = 0x0000B0;  // dark red
inline constexpr int32_t kPreviewFactor = 0x202020;  // a detail's factor

// Draws the pane's white areas, the pictures, the factors and the reasons
// onto a canvas of the pane's size that the window's colour fills already.
void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas);

// The same in two parts, so that a view can keep the host's part drawn and
// draw only the rest over it on a repaint: the host's part (the white areas
// and the host's layer in them), then the part over it (the points, the
// answer, the frames, the factors and the reasons). The two drawn one after
// the other give the pixels PaintPreview gives.
enum class TPreviewPart { Host, OverHost };
void PaintPreview(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas,
                  TPreviewPart part);

// How far the host's part of a pane, drawn a slice at a time, has got: the
// area being drawn (the picture, then each detail) and how far in it.
struct TPreviewProgress {
    std::size_t area = 0;
    leadernote::scene::HostProgress scene;
    bool done = false;
};
// Draws the next slice of the host's part (TPreviewPart::Host) from
// `progress` on, until it is all drawn or `enough`, asked after each of the
// host's primitives, says the slice is over; the slices one after the other
// draw what PaintPreview(..., TPreviewPart::Host) draws. A view with many of
// the host's entities in the pane draws one slice per repaint and asks for
// the next repaint until progress.done, so that no repaint waits for all of
// them.
void PaintPreviewHostSlice(const TPreview& p, int32_t width, int32_t height, leadernote::scene::Canvas& canvas,
                           TPreviewProgress& progress, const std::function<bool()>& enough);

// What the host's part of a pane's picture depends on: the host's layer, the
// pane's size and where its areas and their drawings lie. Two framings
// equal, and known (hostStamp not 0), draw the same host's part.
struct TPreviewFraming {
    uint64_t hostStamp = 0;
    int32_t width = 0, height = 0;
    struct Area {
        TPaneRect rect;
        leadernote::scene::Fit fit;
    };
    std::vector<Area> areas;
    bool Known() const { return hostStamp != 0; }
    bool operator==(const TPreviewFraming& o) const;
};
TPreviewFraming PreviewFraming(const TPreview& p, int32_t width, int32_t height);
