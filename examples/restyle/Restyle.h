// restyle (文字サイズ統一): every text the host handed over goes back in the
// host's current text style (its number, character sizes, spacing and
// colour); its position, kind, base point, font and content stay, and so
// does everything else handed over, polylines included. Dimensions keep the
// style of their text.
#pragma once

#include <string>

// Reads the exchange file `tempFile` and, when the host handed over a text,
// writes everything back over it with the texts restyled. Without a text, or
// when Escape breaks the pass off, the file is left as the host wrote it.
void RestyleRun(const std::u16string& tempFile);
