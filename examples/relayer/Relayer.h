// relayer: every entity the host handed over goes back on the host's current
// layer group and layer, in its current colour (lines, points, solids and
// texts alike); everything else about it stays as it was.
#pragma once

#include <string>

// Reads the exchange file `tempFile` and, when the host handed over any
// entity, writes them all back over it. With nothing handed over, or when
// Escape breaks the pass off, the file is left as the host wrote it.
void RelayerRun(const std::u16string& tempFile);
