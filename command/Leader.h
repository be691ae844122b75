// The leader annotation: leader line, end mark, shoulder line and text,
// written through the drawing context's output commands.
#pragma once

#include <cstdint>
#include <string>

#include <leadernote/CadGaibu.h>

// A text style as the leader uses it: number s (0: free size) and its values.
struct TTextStyleChoice {
    int32_t s = 1;
    double W = 0.0, H = 0.0, D = 0.0;
    int32_t C = 0;
};

// The style of text-style list item `index`: 1..10 the numbered styles;
// 0 the host's current style (style 1 when the host's number names none).
// Any other index (-1: nothing selected) takes item 0's rule.
TTextStyleChoice ChooseTextStyle(const TJGdata& jg, int32_t index);

// The dialog's values at confirmation.
struct TLeaderValues {
    int32_t markCode = 1;      // RadioGroup1 index + 1; 0 for none
    double markScale = 1.0;
    int32_t styleIndex = 0;    // ComboBox1 index, -1 for none
    int32_t direction = 0;     // RadioGroup2 index: 1 to the left, else to the right
    double distance = 0.0;     // text above the shoulder line, paper millimetres
    std::u16string text;       // annotation text as typed
};

// The end mark's angle in degrees, [0, 360), for a leader from (x1, y1) to
// (x2, y2): the mark on the first point turns away from the second.
double MarkAngle(double x1, double y1, double x2, double y2);

// Queues the leader's records: attributes, leader line, mark, shoulder line,
// text, and the restored text style of the host.
void QueueLeader(TJGdata& jg, const TLeaderValues& v);

// QueueLeader, then writes the buffer over the exchange file `tempFile`.
void BuildLeader(TJGdata& jg, const TLeaderValues& v, const std::u16string& tempFile);
