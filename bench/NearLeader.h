// A host whose entities all lie around the leader from (100, 50) to (130, 70),
// within the preview's box: the case where every key draws all of them.
#pragma once

#include <cmath>
#include <cstdint>

#include <leadernote/CadGaibu.h>

// n lines, or texts for a negative n, spread over 60 × 40 around the leader;
// the context ready for writing.
inline void FillNearLeader(TJGdata& host, int64_t n) {
    host.ParseTempLine(u"hp1 100 50");
    host.ParseTempLine(u"hp2 130 70");
    const bool texts = n < 0;
    n = texts ? -n : n;
    const int64_t side = static_cast<int64_t>(std::sqrt(static_cast<double>(n))) + 1;
    for (int64_t i = 0; i < n; ++i) {
        const double x = 90.0 + 60.0 * static_cast<double>(i % side) / static_cast<double>(side);
        const double y = 40.0 + 40.0 * static_cast<double>(i / side) / static_cast<double>(side);
        if (texts) host.A_Text(1, x, y, x + 1.0, y, u"A1");
        else host.A_Line(x, y, x + 0.5, y + 0.3);
    }
    host.S_Init();
}
