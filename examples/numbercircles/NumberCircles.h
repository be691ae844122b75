// numbercircles (番号囲み): every text the host handed over whose content is a
// number gets a circle around its box, 1 paper millimetre larger than the
// box, in the text's layer group, layer and colour; everything handed over
// goes back as it was. Dimension texts are no texts of their own and get none.
#pragma once

#include <string>

// Reads the exchange file `tempFile` and, when the host handed over a text
// that is a number, writes everything back over it with the circles added.
// Otherwise, or when Escape breaks the pass off, the file is left as the host
// wrote it.
void NumberCirclesRun(const std::u16string& tempFile);
