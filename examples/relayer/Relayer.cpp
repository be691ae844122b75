#include "Relayer.h"

#include <leadernote/CadGaibu.h>

void RelayerRun(const std::u16string& tempFile) {
    TJGdata g;
    g.OpenTempFile(tempFile);
    if (g.EntN == 0) return;
    g.S_Init();
    // Layer group, layer, colour and text colour replaced; line type, width,
    // base point kept (-1); a8, the RGB colour, matters only for colour 10.
    // Broken off by Escape: the host's file stays as it was.
    if (!g.S_EntAllp(g.CurLGrp, g.CurLay, g.CurCol, -1, -1, g.CurCol, -1, -1)) return;
    g.SaveTempFile(tempFile);
}
