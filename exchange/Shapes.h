// Which shapes the entity commands write and which they drop as degenerate.
// The commands (EntityCommands.cpp) apply these rules, and the re-emitters
// (Reemit.cpp) ask them before anything else, so that a stored entity that
// would be dropped leaves no attribute records behind either.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shapes {

// S_Line, S_Solid2: the two points do not coincide.
bool LineKept(double x1, double y1, double x2, double y2);
// S_Circle: a radius above the tolerance.
bool CircleKept(double r);
// S_Arc: a radius above the tolerance and a flatness that is not zero.
bool ArcKept(double r, double h);
// S_Text: a direction that is not zero and a text that is not blank.
bool TextKept(double x2, double y2, const std::u16string& m);
// S_Dim: a line whose ends do not coincide and a text direction that is not zero.
bool DimKept(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2);
// S_Solid3: no two of the three points coincide.
bool Solid3Kept(double x1, double y1, double x2, double y2, double x3, double y3);
// S_Solid4 writes the corners it is given (4), three of them when two
// neighbours coincide (3, the rest of `out` unused), or none when opposite
// corners meet (0); `out` gets the corners to write.
int Solid4Corners(const std::array<double, 8>& in, std::array<double, 8>& out);
// S_Solid4: what Solid4Corners leaves is a solid that is written.
bool Solid4Kept(const std::array<double, 8>& corners);
// S_SolidC ("sc"), S_SolidD ("se"): radius and flatness as for an arc, and a
// kind code the record allows.
bool SolidCKept(double r, double h, int32_t cod);
bool SolidDKept(double r, double h, int32_t cod);
// S_SolidO, S_SolidG: a positive inner radius clearly inside the outer one.
bool RingKept(double r, double h, double ri);

}  // namespace shapes
