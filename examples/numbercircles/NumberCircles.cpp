#include "NumberCircles.h"

#include <optional>

#include <leadernote/CadGaibu.h>
#include <leadernote/MyFunc.h>

void NumberCirclesRun(const std::u16string& tempFile) {
    TJGdata g;
    g.OpenTempFile(tempFile);
    g.S_Init();

    // The circles take the host's current line type and width; layer group,
    // layer and colour come from their text (AdderAttr).
    g.A_Ltp(g.CurLtp, 0);
    g.A_Wid(-1);

    // The texts as read: Texts() holds the used elements only. A circle
    // appended below may move the array, so the loop goes by position over
    // the texts that were read.
    const int32_t texts = static_cast<int32_t>(g.Texts().size());
    int32_t circles = 0;
    for (int32_t i = 0; i < texts; ++i) {
        const TCadEntText t = g.Texts()[static_cast<std::size_t>(i)];
        if (!StrToFloatChecked(TJGdata::OneLine(t.st))) continue;  // "0" is a number, "A-3" is not
        const std::optional<TCadTextBox> box = g.TextBox(t);
        if (!box) continue;
        // Half the box's diagonal, and 1 paper mm more in drawing units.
        const double r = PointDist(box->cx, box->cy, box->x[2], box->y[2]) + 1.0 * box->scale;
        g.A_Circle(g.AdderAttr(t.att), box->cx, box->cy, r);
        ++circles;
    }
    if (circles == 0) return;  // nothing to add: leave the host's file alone

    // Everything in the store, the host's entities first, as stored. Broken
    // off by Escape: the host's file stays as it was.
    if (!g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1)) return;
    g.SaveTempFile(tempFile);
}
