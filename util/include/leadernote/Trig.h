/// @file
/// Sine, cosine and two-argument arc tangent with the same bits on every
/// platform. The C runtimes differ in the last bit (and mingw-w64's x87-based
/// cos and sin lose most digits near multiples of pi/2), while every written
/// real must come out the same on Linux and Windows. These are computed in
/// plain double arithmetic only (no fused multiply-add, no long double), so
/// each build gives identical results, within 1 ulp of the true value and
/// almost always the correctly rounded one, for every finite argument.
#pragma once

#include <numbers>

/// Pi, the double nearest to it (std::numbers::pi), for angles in radians. The utility
/// functions' degree conversions take pi to 15 digits instead (kDegreeFactor in MyFunc.h).
inline constexpr double kPi = std::numbers::pi;

// Radians in, as std::sin, std::cos and std::atan2, with their special cases:
// NaN in gives NaN; sin and cos of an infinity are NaN; sin keeps the sign of
// a zero; atan2 follows the C rules for zeros and infinities (atan2(+-0, -0)
// = +-pi, atan2(+-0, +0) = +-0, atan2(y, +-0) = +-pi/2 for y != 0, ...).
/// Sine of `x` radians, as std::sin.
double SinZ(double x);
/// Cosine of `x` radians, as std::cos.
double CosZ(double x);
/// Both at once, with the same bits as SinZ(x) and CosZ(x).
void SinCosZ(double x, double& s, double& c);
/// Angle of (x, y) in radians, -pi..pi, as std::atan2.
double Atan2Z(double y, double x);
