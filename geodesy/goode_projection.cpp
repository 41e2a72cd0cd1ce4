// The inverse of the interrupted Goode homolosine projection on a sphere.
//
// Notation:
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

// The regions of each band (north Mollweide, north sinusoidal, south
// sinusoidal, south Mollweide) from west to east; the north bands have two lobes.
constexpr std::array<std::array<int, 4>, 4> kRegionOfBandAndLobe = {{
    {0, 2, 2, 2},
    {1, 3, 3, 3},
    {4, 5, 8, 9},
    {6, 7, 10, 11},
}};

// The band of projected y, counted from the north (0 to 3): each threshold
// that y does not reach moves it one band south. Written with negated
// comparisons so that a y that is not a number lands where a chain of
// "y >= threshold" tests sends it, in the southernmost band.
int BandOf(long double y) {
  return int{!(y >= kBandY)} + int{!(y >= 0)} + int{!(y >= -kBandY)};
}

bool IsSinusoidalBand(int band) {
  return band == 1 || band == 2;
}

// The lobe of projected x within a band, counted from the west; a value equal
// to a threshold belongs to the lobe west of it, and an x that is not a number
// to the easternmost lobe, as with a chain of "x <= threshold" tests.
int LobeOf(int band, long double x) {
  if (band < 2) return int{!(x <= kXNorth)};
  return int{!(x <= kXSouthWest)} + int{!(x <= kXSouthMiddle)} + int{!(x <= kXSouthEast)};
}

uint64_t BitsOf(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

int32_t GoodeProjection::ConvertWTC(int32_t WT_EW, int32_t WT_NS, int32_t Tile_Z, int32_t Tile_X,
                                    double& Latitude, double& Longitude) {
  Latitude = 0;
  Longitude = 0;
  // The region table already holds its constants (see GoodeInit).
  // Tile column and row from the tile numbers, then projected metres, all in
  // 32-bit signed integers.
  const int32_t GSamp = Sub32(WT_EW, WT_EW_OFFSET);
  const int32_t GLine = Sub32(WT_NS_OFFSET, WT_NS);
  const int32_t X = Add32(Add32(UL_X, Mul32(Sub32(GSamp, 1), TileSize)), Tile_X);
  const int32_t Y = Add32(Sub32(UL_Y, Mul32(Sub32(GLine, 1), TileSize)), Tile_Z);
  // Every 32-bit integer is a double exactly.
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
  const int band = BandOf(gy);
  return kRegionOfBandAndLobe[static_cast<size_t>(band)][static_cast<size_t>(LobeOf(band, gx))];
}

const GoodeProjection::ParallelValues& GoodeProjection::ParallelOf(double gy, int band) {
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
  p.sinusoidal = IsSinusoidalBand(band);
  if (p.sinusoidal) {
    // Sinusoidal: the latitude is y on the sphere; beyond a pole it is kept
    // but the status says so.
    p.latitude = static_cast<double>(y / kR);
    p.beyondPole = fabsl(p.latitude) > kHalfPi;
    // At a pole the parallel has no length and x cannot be divided out.
    const double Temp = static_cast<double>(fabsl(p.latitude) - kHalfPi);
    p.atPole = fabsl(Temp) <= static_cast<long double>(Epsilon);
    // Metres per radian of longitude along the parallel.
    if (!p.atPole) p.xScale = kR * cosl(p.latitude);
    return p;
  }
  // Mollweide: the auxiliary angle theta from y, shifted towards the pole by
  // the offset that joins the Mollweide band to the sinusoidal one (these
  // regions never see y = 0).
  const long double signY = (y > 0) ? 1.0L : ((y < 0) ? -1.0L : 0.0L);
  double Arg = static_cast<double>((y + signY * kMollOffset) / kMollDivisor);
  // Beyond the lobe's pole: no arcsine is taken.
  p.firstArgOutside = fabsl(Arg) > 1;
  if (p.firstArgOutside) return p;
  const double Theta = static_cast<double>(asinl(Arg));
  // Metres per radian of longitude along the parallel.
  p.xScale = kMollXScale * cosl(Theta);
  // The latitude from theta, unless its arcsine argument leaves [-1, 1].
  const long double twoTheta = 2.0L * Theta;
  Arg = static_cast<double>((twoTheta + sinl(twoTheta)) / kPi);
  p.secondArgOutside = fabsl(Arg) > 1;
  if (p.secondArgOutside) return p;
  p.latitude = static_cast<double>(asinl(Arg));
  return p;
}

int32_t GoodeProjection::Goode_Inverse(double gx, double gy, double& Latitude, double& Longitude) {
  const long double x = gx;
  int32_t status = kConverted;

  // The region: the band from y, the lobe within it from x.
  const int band = BandOf(gy);
  const size_t r = static_cast<size_t>(
      kRegionOfBandAndLobe[static_cast<size_t>(band)][static_cast<size_t>(LobeOf(band, x))]);

  // x from the region's central meridian.
  const double xPrime = static_cast<double>(x - static_cast<long double>(f_east[r]));
  const long double lonCenter = lon_center[r];

  // What depends on y alone is shared by the points of one parallel.
  const ParallelValues& parallel = ParallelOf(gy, band);
  if (parallel.sinusoidal) {
    Latitude = parallel.latitude;
    // Beyond a pole: reported, and the longitude is still computed.
    if (parallel.beyondPole) status = kBeyondPole;
    if (parallel.atPole) {
      Longitude = lon_center[r];
    } else {
      const double Temp = static_cast<double>(lonCenter + xPrime / parallel.xScale);
      Longitude = Adjust_Lon(Temp);
    }
  } else {
    // Beyond the lobe's pole: the outputs keep their values.
    if (parallel.firstArgOutside) return kOutsideMap;
    // The Mollweide longitude is not wrapped; west of -pi it is off the map,
    // and the latitude is still computed.
    Longitude = static_cast<double>(lonCenter + xPrime / parallel.xScale);
    if (Longitude < -kPi) status = kOutsideMap;
    if (parallel.secondArgOutside) return kOutsideMap;
    Latitude = parallel.latitude;
  }

  // Interruption check, both ends included; a NaN longitude fails it.
  const long double lon = Longitude;
  if (!(lon >= kAccepted[r].lo && lon <= kAccepted[r].hi)) status = kOutsideMap;

  // A failure found above is never set back to success.
  return status;
}

double GoodeProjection::Adjust_Lon(double Cifra) {
  const long double c = Cifra;
  if (fabsl(c) <= kPi) return Cifra;
  const long double sign = (c > 0) ? 1.0L : -1.0L;
  return static_cast<double>(c - sign * kTwoPi);
}

}  // namespace tilor::geodesy
