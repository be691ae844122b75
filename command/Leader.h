// The leader annotation: leader line, end mark, shoulder line and text,
// written through the drawing context's output commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <leadernote/CadGaibu.h>

// The style of text-style list item `index`: 1..10 the numbered styles;
// 0 the host's current style (TJGdata::CurTextStyle: style 1 when the host's
// number names none). Any other index (-1: nothing selected) takes item 0's rule.
TCadTextStyle ChooseTextStyle(const TJGdata& jg, int32_t index);

// Where the shoulder line attaches to a note of several lines.
enum class TShoulder : int32_t { UnderLast = 0, Split = 1, EveryLine = 2 };
// A frame around the note's text.
enum class TFrame : int32_t { None = 0, Rectangle = 1, Circle = 2 };

// The dialog's values at confirmation.
struct TLeaderValues {
    int32_t markCode = 1;  // RadioGroup1 index + 1; 0 for none
    double markScale = 1.0;
    int32_t styleIndex = 0;  // ComboBox1 index, -1 for none
    int32_t direction = 0;   // RadioGroup2 index: 1 to the left, else to the right
    double distance = 0.0;   // text above the shoulder line, paper millimetres
    std::u16string text;     // the note as typed: lines separated by u'\n'
    double linePitch = 0.0;  // paper mm between lines' base lines; not above 0: style height * 1.5
    TShoulder shoulder = TShoulder::UnderLast;
    TFrame frame = TFrame::None;
    double frameGap = 1.0;      // paper mm between the text block and its frame
    int32_t coordDecimals = 0;  // decimals of {X} and {Y} (0..6)
};

// The most lines a note holds, and the most UTF-16 units a line holds.
inline constexpr std::size_t kNoteMaxLines = 10;
inline constexpr std::size_t kNoteMaxLineUnits = 255;

// The lines of a note as they will be written.
struct TNoteLines {
    std::vector<std::u16string> lines;
    bool cutLines = false;  // lines after the tenth were left out
    bool cutChars = false;  // a line was cut after its 255th unit
};

// The note's lines as QueueLeader writes them: v.text split at '\n', each
// line without its control characters, blank lines (nothing but spaces,
// ideographic spaces and control characters) at the start and the end left
// out and those inside emptied (kept as spacing), {X} and {Y} replaced by
// P1's coordinates (CoordText), at most kNoteMaxLines lines of at most
// kNoteMaxLineUnits units (a surrogate pair is not split). A text that is
// blank throughout stays one line, as typed without its control characters.
TNoteLines NoteLines(const TJGdata& jg, const TLeaderValues& v);

// A coordinate of P1 (axis 0: x, 1: y) as {X} and {Y} write it: in the
// drawing's real units (the paper millimetres of a host that sent "bz" times
// the current layer group's scale, else as the host sent it), rounded to
// `decimals` (0..6; others clamped), in FloatStr's form.
std::u16string CoordText(const TJGdata& jg, int axis, int32_t decimals);

// What OK refuses, in the order it checks: a scale that is not a number
// above 1e-10 and at most 1.79769313486231e308 (beyond, its 15 written digits
// read back as infinite, and a number beyond the range of a double reads as
// infinite already); a distance that is not finite,
// or that lifts the text out of the range of numbers; a text that is blank
// once spaces, ideographic spaces and control characters are removed; sizes
// of the chosen text style that make the shoulder line or the text's box
// overflow. No number that OK writes is then infinite or not a number.
enum class TLeaderRefusal { None, Scale, Distance, Text, Style };

// The first thing OK would refuse in v over the context jg (its points, axis
// angle and text styles); None when OK writes the leader.
TLeaderRefusal CheckLeaderValues(const TJGdata& jg, const TLeaderValues& v);

// The parts of CheckLeaderValues, each on its own, so that a preview can put
// right every value that OK would refuse, not only the first. MarkScaleFits
// is stricter than OK: a scale that OK writes but whose mark (2 mm times it)
// would overflow is drawn at scale 1.
///@{
bool ScaleAccepted(double markScale);
bool MarkScaleFits(const TJGdata& jg, double markScale);
bool DistanceFits(const TJGdata& jg, const TLeaderValues& v);
bool TextStyleFits(const TJGdata& jg, const TLeaderValues& v);
///@}

// One line of the note as written.
struct TNoteLineAt {
    std::u16string text;        // as NoteLines gives it
    double w = 0.0;             // its estimated width (TextWidthEst)
    double tx = 0.0, ty = 0.0;  // its origin (for the text's base point code)
};
struct TLineAt {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The numbers the leader's note is written with. Geometry, in the axis frame
// (u along the axis, n turned +90 degrees from it), s = +1 to the right and
// -1 to the left, d the distance, p the line pitch, H the style's height,
// k lines of widths w_i, W the widest, g the frame's gap:
// - Lines sit flush on P2's side: to the right each starts above P2, to the
//   left each ends above it.
// - Under the last line (and every line underlined): the last line's base
//   line d above the shoulder line, the others p apart above it. Split: the
//   first line's base line d above it, the others p apart below (one line:
//   as under the last line).
// - No frame: the shoulder line s·W long (every line underlined: s·w_last,
//   and each other line's own line w_i long, d under its base line).
// - Rectangle: the text block's box grown by g on every side. Standing on
//   the shoulder (under the last line, every line underlined) its lower edge
//   is d above the shoulder line; split, it stays around the lines as they
//   are, the shoulder line dividing it. Its near edge is above P2 and the
//   shoulder line runs s·(W + 2g) to the frame's far edge.
// - Circle: around the block's centre, through the block's corners grown by
//   g (radius hypot(W/2, Hb/2) + g, Hb the block's height) where the block is
//   not wider than high, else the ellipse through the corners of least area
//   (semi-axes W/√2 + g along u and Hb/√2 + g across), drawn as an arc of
//   0 to 360 degrees tilted by the axis angle. Standing on the shoulder its
//   lowest point is d above the shoulder line and its near side above P2;
//   the shoulder line runs s·2A to its far side. Split, the shoulder line is
//   the chord at the height of P2, P2 its near end (where the shoulder line
//   misses the ellipse, it stands as on the shoulder).
// - The part-number balloon (a circle around one line of one to three
//   digits): radius hypot(w/2, H/2) + g, its centre r beyond P2 along the
//   leader (P1 to P2; along s·u where they coincide), so that the leader
//   meets its edge and points at its centre; the text centred on the centre
//   (base point code 4); no shoulder line; the distance takes no part.
struct TLeaderGeometry {
    TCadTextStyle style;              // the chosen text style
    std::vector<TNoteLineAt> lines;   // the note's lines, blank ones too (not written)
    double w = 0.0;                   // the widest line's estimated width
    double ux = 1.0, uy = 0.0;        // the axis direction
    double ex = 0.0, ey = 0.0;        // the shoulder line's far end (P2 for none)
    std::vector<TLineAt> underlines;  // every line underlined: the lines above the shoulder's
    TFrame frame = TFrame::None;      // the frame written
    double fx[4] = {}, fy[4] = {};    // a rectangle's corners in order
    double cx = 0.0, cy = 0.0;        // a circle's or an ellipse's centre
    double r = 0.0;                   // its radius (an ellipse's semi-axis along u)
    double flat = 1.0;                // an ellipse's other semi-axis over r; 1 for a circle
    bool balloon = false;             // the part-number balloon
    int32_t basePoint = 0;            // the texts' base point code
};
TLeaderGeometry LeaderGeometry(const TJGdata& jg, const TLeaderValues& v);

// The end mark's angle in degrees, [0, 360), for a leader from (x1, y1) to
// (x2, y2): the mark on the first point turns away from the second.
double MarkAngle(double x1, double y1, double x2, double y2);

// Indicated point `no` (1 or 2; (0, 0) when the context holds none) in paper millimetres, as the leader writes it
// after its "bz": as the host gave it when its file carried "bz", else (the
// points in drawing units) divided by the scale of the current layer group,
// on which the leader is written (TJGdata::LGrpPaperScale(): 1 for a scale
// of 0, a negative or not finite one).
TCadIndPoint LeaderPoint(const TJGdata& jg, int32_t no);

// Queues the leader's records: attributes, leader line, mark, shoulder line,
// the other lines' own lines, the frame, the text style, the note's lines
// (one text record each, blank ones not written), and the restored text
// style of the host. Everything after the "bz"
// is in paper millimetres: the points as LeaderPoint() gives them, the
// shoulder line's length, the distance and the text's sizes.
void QueueLeader(TJGdata& jg, const TLeaderValues& v);

// QueueLeader, then writes the buffer over the exchange file `tempFile`.
void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile);
