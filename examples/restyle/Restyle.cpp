#include "Restyle.h"

#include <leadernote/CadGaibu.h>

void RestyleRun(const std::u16string& tempFile) {
    TJGdata g;
    g.OpenTempFile(tempFile);
    if (g.Texts().empty()) return;  // no text: nothing to change
    g.S_Init();

    // The store is edited in place before it is written back. A numbered
    // style goes out as its number alone and the host draws it in that
    // style's sizes and colour; the text gets those values too, so that the
    // store says what the host will draw. The free size goes out with them.
    const TCadTextStyle style = g.CurTextStyle();
    for (TCadEntText& t : g.Texts()) {  // the texts read, without the spare elements
        t.cn = style.cn;
        t.mw = style.W;
        t.mh = style.H;
        t.md = style.D;
        t.att.Col = style.C;
    }

    // Everything back as the store now holds it, polylines kept together;
    // no override. Broken off by Escape: the host's file stays as it was.
    if (!g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1)) return;
    g.SaveTempFile(tempFile);
}
