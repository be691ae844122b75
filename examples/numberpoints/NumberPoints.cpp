#include "NumberPoints.h"

#include <cstddef>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>

void NumberPointsRun(const std::u16string& tempFile) {
    TJGdata g;
    g.OpenTempFile(tempFile);
    if (g.IPointN == 0) return;
    g.S_Init();

    // New entities take the host's current attributes: S_Init has reset the
    // current values to the defaults, so they are set again here.
    g.A_LGrp(g.CurLGrp);
    g.A_Lay(g.CurLay);
    g.A_PCol(g.CurCol, 0);
    const TCadTextStyle style = g.CurTextStyle();  // the host's current text style
    g.A_Mjs(style.cn, style.W, style.H, style.D, style.C, 0);
    if (!g.CurFont.empty()) g.A_Font(g.CurFont);  // else the default font stays
    g.A_Mbs(0);

    // The number sits up and to the right of its point, half a character
    // height away in drawing units (the style's height is in paper mm; a
    // scale the host sent as 0 or negative counts as 1).
    const double height = style.H;
    const double scale = g.LGrpPaperScale(g.CurLGrp);
    const auto [dx, dy] = RotatePoint(height * scale / 2, height * scale / 2, 0, 0, g.Jikukaku);
    const auto [ux, uy] = RotatePoint(10, 0, 0, 0, g.Jikukaku);  // the text's direction

    for (int32_t k = 1; k < static_cast<int32_t>(g.IPoints.size()); ++k) {
        const TCadIndPoint& p = g.IPoints[static_cast<std::size_t>(k)];
        if (!p.flg) continue;
        g.A_Mark(p.x, p.y, 1.0, g.Jikukaku, 1);
        g.A_Text(0, p.x + dx, p.y + dy, ux, uy, IntStr(k));
    }
    // Everything in the store, the host's entities first, as stored. Broken
    // off by Escape: the host's file stays as it was.
    if (!g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1)) return;
    g.SaveTempFile(tempFile);
}
