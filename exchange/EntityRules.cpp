// The entity rules that need the text helpers (see EntityRules.h).
#include "EntityRules.h"

#include <leadernote/MyFunc.h>

namespace cadgaibu {

bool IsBlank(const std::u16string& m) { return StripSpaces(m).empty(); }

std::u16string DimensionText(const std::u16string& m, double lx1, double ly1, double lx2, double ly2) {
    if (!IsBlank(m)) return m;
    const double len = PointDist(lx1, ly1, lx2, ly2);
    return FloatStr(std::trunc(len / kTol + 0.5) * kTol);
}

}  // namespace cadgaibu
