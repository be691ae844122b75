// The host's current text style, resolved to what a text is written with, and
// the layer groups' scales from paper millimetres to drawing units.
#include <leadernote/CadGaibu.h>

#include <cmath>

TCadTextStyle TJGdata::CurTextStyle() const {
    if (CurMjs == 0) return {0, CurMjsW, CurMjsH, CurMjsD, CurMjsC};
    // A number that names no style of the drawing counts as style 1.
    const int32_t s = CurMjs >= 1 && CurMjs <= 10 ? CurMjs : 1;
    const TCadMojisyu& m = Mojisyu[static_cast<std::size_t>(s)];
    return {s, m.W, m.H, m.D, m.C};
}

double TJGdata::LGrpPaperScale(int32_t lgrp) const {
    if (lgrp < 0 || lgrp > 15) return 1.0;
    const double s = LGrpScale[static_cast<std::size_t>(lgrp)];
    return std::isfinite(s) && s > 0.0 ? s : 1.0;
}
