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

#include "geodesy/goode_constants.h"
#include "geodesy/int32_arithmetic.h"

namespace tilor::geodesy {

// The region thresholds, Mollweide constants and accepted longitudes.
using namespace goode;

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
  lon_center[0] = -1.74532925199;   // -100 deg
  lon_center[1] = -1.74532925199;   // -100 deg
  lon_center[2] = 0.523598775598;   //   30 deg
  lon_center[3] = 0.523598775598;   //   30 deg
  lon_center[4] = -2.79252680319;   // -160 deg
  lon_center[5] = -1.0471975512;    //  -60 deg
  lon_center[6] = -2.79252680319;   // -160 deg
  lon_center[7] = -1.0471975512;    //  -60 deg
  lon_center[8] = 0.349065850399;   //   20 deg
  lon_center[9] = 2.44346095279;    //  140 deg
  lon_center[10] = 0.349065850399;  //   20 deg
  lon_center[11] = 2.44346095279;   //  140 deg

  // R * lon_center of the same region.
  f_east[0] = -11119487.428440534;
  f_east[1] = -11119487.428440534;
  f_east[2] = 3335846.2285385313;
  f_east[3] = 3335846.2285385313;
  f_east[4] = -17791179.885543082;
  f_east[5] = -6671692.4571025465;
  f_east[6] = -17791179.885543082;
  f_east[7] = -6671692.4571025465;
  f_east[8] = 2223897.485694478;
  f_east[9] = 15567282.399842232;
  f_east[10] = 2223897.485694478;
  f_east[11] = 15567282.399842232;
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

int32_t GoodeProjection::Goode_Inverse(double gx, double gy, double& Latitude, double& Longitude) {
  const long double x = gx;
  const long double y = gy;

  // 1.
  int32_t status = kConverted;

  // 2.
  const int region = SelectRegion(gx, gy);
  const size_t r = static_cast<size_t>(region);

  // 3.
  const double xPrime = static_cast<double>(x - static_cast<long double>(f_east[r]));
  const long double lonCenter = lon_center[r];

  if (IsSinusoidalRegion(region)) {
    // 4.1
    Latitude = static_cast<double>(y / kR);
    // 4.2 (the steps go on)
    if (fabsl(Latitude) > kHalfPi) status = kBeyondPole;
    // 4.3
    double Temp = static_cast<double>(fabsl(Latitude) - kHalfPi);
    if (fabsl(Temp) <= static_cast<long double>(Epsilon)) {
      Longitude = lon_center[r];
    } else {
      // 4.4
      Temp = static_cast<double>(lonCenter + xPrime / (kR * cosl(Latitude)));
      Longitude = Adjust_Lon(Temp);
    }
  } else {
    // 5.1 (these regions never see y = 0)
    const long double signY = (y > 0) ? 1.0L : ((y < 0) ? -1.0L : 0.0L);
    double Arg = static_cast<double>((y + signY * kMollOffset) / kMollDivisor);
    // 5.2 (outputs keep their values)
    if (fabsl(Arg) > 1) return kOutsideMap;
    // 5.3
    const double Theta = static_cast<double>(asinl(Arg));
    // 5.4 (no wrap)
    Longitude = static_cast<double>(lonCenter + xPrime / (kMollXScale * cosl(Theta)));
    // 5.5 (the steps go on)
    if (Longitude < -kPi) status = kOutsideMap;
    // 5.6
    const long double twoTheta = 2.0L * Theta;
    Arg = static_cast<double>((twoTheta + sinl(twoTheta)) / kPi);
    if (fabsl(Arg) > 1) return kOutsideMap;
    // 5.7
    Latitude = static_cast<double>(asinl(Arg));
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
