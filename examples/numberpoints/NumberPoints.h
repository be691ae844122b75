// numberpoints: a point mark on every point the user indicated and its number
// (1, 2, ...) beside it, on the host's current layer, in its current text style
// and font, along the drawing's axis. The entities the host handed over go back
// unchanged with them.
#pragma once

#include <string>

// Reads the exchange file `tempFile` and, when the user indicated any point,
// writes the answer over it. Without indicated points, or when Escape breaks
// the pass off, the file is left as the host wrote it.
void NumberPointsRun(const std::u16string& tempFile);
