// Tolerance tests shared by the entity commands and the adders (private to
// exchange/).
#pragma once

#include <cmath>

namespace cadgaibu {

// Zero sizes and coincident points of what is written or appended.
inline constexpr double kTol = 1e-10;

// A size counts as zero up to the tolerance, either sign.
inline bool IsZero(double v) { return std::fabs(v) <= kTol; }

// Two points coincide when both coordinates differ by less than kTol.
inline bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) < kTol && std::fabs(y1 - y2) < kTol;
}

}  // namespace cadgaibu
