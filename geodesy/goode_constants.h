#pragma once
// Constants of the interrupted Goode homolosine projection that the inverse
// (goode_projection.cpp) and the forward projection (goode_forward.cpp) share:
// the region thresholds in projected metres, the Mollweide constants and the
// longitudes each region accepts. All are 80-bit extended values.

#include <array>

#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"

namespace tilor::geodesy::goode {

inline constexpr long double kR = GoodeProjection::EarthRadius;

// y threshold between the sinusoidal and Mollweide bands: R * 0.710987989993.
inline constexpr long double kBandY = 4529702.351281433L;
// x thresholds: R * -0.698131700798, R * -1.74532925199, R * -0.349065850399, R * 1.3962634016.
inline constexpr long double kXNorth = -4447794.971388956L;
inline constexpr long double kXSouthWest = -11119487.428440534L;
inline constexpr long double kXSouthMiddle = -2223897.485694478L;
inline constexpr long double kXSouthEast = 8895589.942803396L;

// Mollweide: R * 0.0528035274542, R * 1.4142135623731, R * 0.900316316158.
inline constexpr long double kMollOffset = 336411.11500012584L;
inline constexpr long double kMollDivisor = 9009950.363238333L;
inline constexpr long double kMollXScale = 5735912.54929367L;

// Accepted longitude range ends (radians), both ends included.
inline constexpr long double kLonM40 = -0.698131700798L;
inline constexpr long double kLonM100 = -1.74532925199L;
inline constexpr long double kLonM20 = -0.349065850399L;
inline constexpr long double kLon80 = 1.3962634016L;

struct LonRange {
  long double lo;
  long double hi;
};
inline constexpr std::array<LonRange, 12> kAccepted = {{
    {-kPi, kLonM40},      // 0
    {-kPi, kLonM40},      // 1
    {kLonM40, kPi},       // 2
    {kLonM40, kPi},       // 3
    {-kPi, kLonM100},     // 4
    {kLonM100, kLonM20},  // 5
    {-kPi, kLonM100},     // 6
    {kLonM100, kLonM20},  // 7
    {kLonM20, kLon80},    // 8
    {kLon80, kPi},        // 9
    {kLonM20, kLon80},    // 10
    {kLon80, kPi},        // 11
}};

}  // namespace tilor::geodesy::goode
