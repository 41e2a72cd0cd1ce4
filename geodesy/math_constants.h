#pragma once
// Constants of the arithmetic that several geodesy routines share, in x87
// extended precision, and the angle units of the routines that work in doubles.

#include <numbers>

namespace tilor::geodesy {

// Pi to more digits than extended precision holds.
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr long double kHalfPi = kPi / 2;
inline constexpr long double kTwoPi = kPi * 2;
// Degrees <-> radians, each rounded once to extended.
inline constexpr long double kDegToRad = kPi / 180;
inline constexpr long double kRadToDeg = 180 / kPi;

// Degrees <-> radians for double arithmetic, each rounded once to double.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;
inline constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

}  // namespace tilor::geodesy
