// The leader annotation: leader line, end mark, shoulder line and text,
// written through the drawing context's output commands.
#pragma once

#include <cstdint>
#include <string>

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
    std::u16string text;              // the note as typed: lines separated by u'\n'
    double linePitch = 0.0;           // paper mm between lines' base lines; not above 0: style height * 1.5
    TShoulder shoulder = TShoulder::UnderLast;
    TFrame frame = TFrame::None;
    double frameGap = 1.0;            // paper mm between the text block and its frame
    int32_t coordDecimals = 0;        // decimals of {X} and {Y} (0..6)
};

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
bool MarkScaleFits(const TJGdata& jg, double markScale);
bool DistanceFits(const TJGdata& jg, const TLeaderValues& v);
bool TextStyleFits(const TJGdata& jg, const TLeaderValues& v);
///@}

// The numbers the leader's shoulder line and text are written with.
struct TLeaderGeometry {
    TCadTextStyle style;        // the chosen text style
    std::u16string text;        // the text as written: without its control characters
    double w = 0.0;             // its estimated width
    double ux = 1.0, uy = 0.0;  // the axis direction
    double ex = 0.0, ey = 0.0;  // the shoulder line's far end
    double tx = 0.0, ty = 0.0;  // the text's origin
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
// text, and the restored text style of the host. Everything after the "bz"
// is in paper millimetres: the points as LeaderPoint() gives them, the
// shoulder line's length, the distance and the text's sizes.
void QueueLeader(TJGdata& jg, const TLeaderValues& v);

// QueueLeader, then writes the buffer over the exchange file `tempFile`.
void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile);
