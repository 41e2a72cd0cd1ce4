// The inverse of the interrupted Goode homolosine projection on a sphere.
//
// Notation (the numbered comments below mark the steps of each routine):
//   WT_EW, WT_NS   tile numbers; Tile_Z, Tile_X the shift inside the tile (m)
//   GSamp, GLine   tile column and row counted from the grid's north-west origin
//   gx, gy         projected metres, x east and y north
//   region         one of the 12 regions (lobes of the sinusoidal and Mollweide
//                  bands); lon_center its central meridian, f_east its false easting
//   R              the sphere's radius (EarthRadius)
//   theta          the Mollweide auxiliary angle, sin theta from y
//   Temp           a working value: the latitude's distance from the pole, then
//                  the longitude before Adjust_Lon
// Working values are computed in x87 extended precision and stored as doubles.

#include "geodesy/goode_projection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geodesy/goode_constants.h"
#include "geodesy/int32_arithmetic.h"

namespace tilor::geodesy {

// The region thresholds, Mollweide constants and accepted longitudes.
using namespace goode;

namespace {

// The region table: central meridian (rad) and false easting (m) per region.
constexpr std::array<double, 12> kLonCenterTable = {
    -1.74532925199,  // 0: -100 deg
    -1.74532925199,  // 1: -100 deg
    0.523598775598,  // 2:   30 deg
    0.523598775598,  // 3:   30 deg
    -2.79252680319,  // 4: -160 deg
    -1.0471975512,   // 5:  -60 deg
    -2.79252680319,  // 6: -160 deg
    -1.0471975512,   // 7:  -60 deg
    0.349065850399,  // 8:   20 deg
    2.44346095279,   // 9:  140 deg
    0.349065850399,  // 10:  20 deg
    2.44346095279,   // 11: 140 deg
};
// R * lon_center of the same region.
constexpr std::array<double, 12> kFalseEastTable = {
    -11119487.428440534, -11119487.428440534, 3335846.2285385313,  3335846.2285385313,
    -17791179.885543082, -6671692.4571025465, -17791179.885543082, -6671692.4571025465,
    2223897.485694478,   15567282.399842232,  2223897.485694478,   15567282.399842232,
};

uint64_t BitsOf(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

int32_t GoodeProjection::ConvertWTC(int32_t WT_EW, int32_t WT_NS, int32_t Tile_Z, int32_t Tile_X,
                                    double& Latitude, double& Longitude) {
  // 1.
  Latitude = 0;
  Longitude = 0;
  // 2.
  GoodeInit();
  // 3.
  const int32_t GSamp = Sub32(WT_EW, WT_EW_OFFSET);
  const int32_t GLine = Sub32(WT_NS_OFFSET, WT_NS);
  // 4. 32-bit signed integer computations.
  const int32_t X = Add32(Add32(UL_X, Mul32(Sub32(GSamp, 1), TileSize)), Tile_X);
  const int32_t Y = Add32(Sub32(UL_Y, Mul32(Sub32(GLine, 1), TileSize)), Tile_Z);
  // 5.
  return Goode_Inverse(static_cast<double>(X), static_cast<double>(Y), Latitude, Longitude);
}

void GoodeProjection::GoodeInit() {
  lon_center = kLonCenterTable;
  f_east = kFalseEastTable;
}

bool GoodeProjection::IsSinusoidalRegion(int region) {
  return region == 1 || region == 3 || region == 4 || region == 5 || region == 8 || region == 9;
}

int GoodeProjection::SelectRegion(double gx, double gy) {
  const long double x = gx;
  const long double y = gy;
  if (y >= kBandY) return (x <= kXNorth) ? 0 : 2;
  if (y >= 0) return (x <= kXNorth) ? 1 : 3;
  if (y >= -kBandY) {
    if (x <= kXSouthWest) return 4;
    if (x <= kXSouthMiddle) return 5;
    if (x <= kXSouthEast) return 8;
    return 9;
  }
  if (x <= kXSouthWest) return 6;
  if (x <= kXSouthMiddle) return 7;
  if (x <= kXSouthEast) return 10;
  return 11;
}

const GoodeProjection::ParallelValues& GoodeProjection::ParallelOf(double gy) {
  const uint64_t yBits = BitsOf(gy);
  for (const ParallelValues& known : parallels_) {
    if (known.valid && known.yBits == yBits) return known;
  }
  ParallelValues& p = parallels_[next_parallel_];
  next_parallel_ = (next_parallel_ + 1) % parallels_.size();
  p = ParallelValues{};
  p.yBits = yBits;
  p.valid = true;
  const long double y = gy;
  // The band depends on y alone; x only picks the lobe within it.
  p.sinusoidal = IsSinusoidalRegion(SelectRegion(0, gy));
  if (p.sinusoidal) {
    // 4.1
    p.latitude = static_cast<double>(y / kR);
    // 4.2
    p.beyondPole = fabsl(p.latitude) > kHalfPi;
    // 4.3
    const double Temp = static_cast<double>(fabsl(p.latitude) - kHalfPi);
    p.atPole = fabsl(Temp) <= static_cast<long double>(Epsilon);
    // 4.4, the divisor
    if (!p.atPole) p.xScale = kR * cosl(p.latitude);
    return p;
  }
  // 5.1 (these regions never see y = 0)
  const long double signY = (y > 0) ? 1.0L : ((y < 0) ? -1.0L : 0.0L);
  double Arg = static_cast<double>((y + signY * kMollOffset) / kMollDivisor);
  // 5.2
  p.firstArgOutside = fabsl(Arg) > 1;
  if (p.firstArgOutside) return p;
  // 5.3
  const double Theta = static_cast<double>(asinl(Arg));
  // 5.4, the divisor
  p.xScale = kMollXScale * cosl(Theta);
  // 5.6
  const long double twoTheta = 2.0L * Theta;
  Arg = static_cast<double>((twoTheta + sinl(twoTheta)) / kPi);
  p.secondArgOutside = fabsl(Arg) > 1;
  if (p.secondArgOutside) return p;
  // 5.7
  p.latitude = static_cast<double>(asinl(Arg));
  return p;
}

int32_t GoodeProjection::Goode_Inverse(double gx, double gy, double& Latitude, double& Longitude) {
  const long double x = gx;

  // 1.
  int32_t status = kConverted;

  // 2.
  const int region = SelectRegion(gx, gy);
  const size_t r = static_cast<size_t>(region);

  // 3.
  const double xPrime = static_cast<double>(x - static_cast<long double>(f_east[r]));
  const long double lonCenter = lon_center[r];

  // Steps 4.1-4.3, 5.1-5.3 and 5.6-5.7 depend on y alone and are shared by
  // the points of one parallel.
  const ParallelValues& parallel = ParallelOf(gy);
  if (parallel.sinusoidal) {
    // 4.1
    Latitude = parallel.latitude;
    // 4.2 (the steps go on)
    if (parallel.beyondPole) status = kBeyondPole;
    // 4.3
    if (parallel.atPole) {
      Longitude = lon_center[r];
    } else {
      // 4.4
      const double Temp = static_cast<double>(lonCenter + xPrime / parallel.xScale);
      Longitude = Adjust_Lon(Temp);
    }
  } else {
    // 5.2 (outputs keep their values)
    if (parallel.firstArgOutside) return kOutsideMap;
    // 5.4 (no wrap)
    Longitude = static_cast<double>(lonCenter + xPrime / parallel.xScale);
    // 5.5 (the steps go on)
    if (Longitude < -kPi) status = kOutsideMap;
    // 5.6
    if (parallel.secondArgOutside) return kOutsideMap;
    // 5.7
    Latitude = parallel.latitude;
  }

  // 6. Interruption check, both ends included; a NaN longitude fails it.
  const long double lon = Longitude;
  if (!(lon >= kAccepted[r].lo && lon <= kAccepted[r].hi)) status = kOutsideMap;

  // 7.
  return status;
}

double GoodeProjection::Adjust_Lon(double Cifra) {
  const long double c = Cifra;
  if (fabsl(c) <= kPi) return Cifra;
  const long double sign = (c > 0) ? 1.0L : -1.0L;
  return static_cast<double>(c - sign * kTwoPi);
}

}  // namespace tilor::geodesy
