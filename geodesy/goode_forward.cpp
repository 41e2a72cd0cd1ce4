// The forward interrupted Goode homolosine projection, written so that the
// inverse (goode_projection.cpp) reads every result back.
//
// Notation:
//   phi, lambda  latitude and longitude (rad)
//   x, y         projected metres, x east and y north
//   band         a latitude band of regions (north/south, sinusoidal/Mollweide)
//   theta        the Mollweide auxiliary angle, 2 theta + sin 2 theta = pi sin phi
//   delta        pi - 2|theta|, the variable of the Newton iteration near the poles
// Working values are computed in x87 extended precision.

#include "geodesy/goode_forward.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "geodesy/goode_constants.h"
#include "geodesy/goode_projection.h"

namespace tilor::geodesy {

using namespace goode;

namespace {

// One latitude band of the map: its regions from west to east.
struct Band {
  bool sinusoidal;
  size_t count;
  std::array<int, 4> regions;
};
constexpr Band kNorthMollweide{false, 2, {0, 2}};
constexpr Band kNorthSinusoidal{true, 2, {1, 3}};
constexpr Band kSouthSinusoidal{true, 4, {4, 5, 8, 9}};
constexpr Band kSouthMollweide{false, 4, {6, 7, 10, 11}};
constexpr std::array<const Band*, 4> kBands = {&kNorthMollweide, &kNorthSinusoidal,
                                               &kSouthSinusoidal, &kSouthMollweide};

// Position of `region` in the band's west-to-east list, or -1.
int IndexInBand(const Band& band, int region) {
  for (size_t i = 0; i < band.count; ++i) {
    if (band.regions[i] == region) return static_cast<int>(i);
  }
  return -1;
}

// The band in which the inverse places projected y: the inverse's own region
// choice decides, so that both directions agree on every y, limits included.
const Band& BandOfY(double y) {
  const int region = GoodeProjection::SelectRegion(0, y);
  for (const Band* band : kBands) {
    if (IndexInBand(*band, region) >= 0) return *band;
  }
  return kSouthMollweide;  // not reached: every region belongs to a band
}

// The lobe of `band` whose accepted longitudes hold `lon`. A longitude on the
// edge of two lobes (both ranges include it) goes to the western one, as an x
// threshold does in the inverse.
int LobeOf(const Band& band, long double lon) {
  for (size_t i = 0; i + 1 < band.count; ++i) {
    const int region = band.regions[i];
    if (lon <= kAccepted[static_cast<size_t>(region)].hi) return region;
  }
  return band.regions[band.count - 1];
}

// The Mollweide y nearest to the band limit on the side of `sign` (+1 north,
// -1 south): the first double that the inverse places in a Mollweide band.
double FirstMollweideY(long double sign) {
  const double outward =
      sign > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  double y = static_cast<double>(sign * kBandY);
  while (BandOfY(y).sinusoidal) y = std::nextafter(y, outward);
  return y;
}

// The sine of the Mollweide angle that the inverse derives from y.
long double InverseMollweideArg(double y, long double sign) {
  return static_cast<double>((y + sign * kMollOffset) / kMollDivisor);
}

// Where two lobes touch (on the equator) x lands within rounding of the x
// threshold between them; it moves by single steps onto the side of `region`.
// Eight steps: the rounding of x near a threshold is at most a few ulp, so
// more steps would only walk a point that belongs elsewhere across.
constexpr int kMaxThresholdSteps = 8;
double KeepInRegion(double x, double y, int region) {
  const Band& band = BandOfY(y);
  const int wanted = IndexInBand(band, region);
  for (int step = 0; step < kMaxThresholdSteps; ++step) {
    const int found = IndexInBand(band, GoodeProjection::SelectRegion(x, y));
    if (found == wanted) break;
    const double toward = found > wanted ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
    x = std::nextafter(x, toward);
  }
  return x;
}

// A longitude within kEdgeMargin of its lobe's edge may come back from the
// inverse a rounding step beyond the edge, in the interruption. x then moves
// by single steps toward the lobe's central meridian until the inverse takes
// it; each step is a few nanometres.
// 1e-9 rad (6 mm on the sphere) is many times the rounding of a longitude at
// the edge (1e-15 rad), so every point that could fall over the edge is
// checked; 64 steps of a few nanometres move x far enough for any of them.
constexpr long double kEdgeMargin = 1e-9L;  // rad
constexpr int kMaxEdgeSteps = 64;

bool NearLobeEdge(long double lon, int region) {
  const LonRange& accepted = kAccepted[static_cast<size_t>(region)];
  return lon - accepted.lo < kEdgeMargin || accepted.hi - lon < kEdgeMargin;
}

double KeepOffInterruption(GoodeProjection& table, double x, double y, int region) {
  const double centre = table.FalseEast()[static_cast<size_t>(region)];
  for (int step = 0; step < kMaxEdgeSteps; ++step) {
    double latitude = 0;
    double longitude = 0;
    if (table.Goode_Inverse(x, y, latitude, longitude) == kConverted) break;
    x = std::nextafter(x, centre);
  }
  return x;
}

// Newton's method converges quadratically from its start below the root, so
// it needs only a few steps; 40 only bounds the loop. It stops once a step is
// within 4 ulp of delta, the size of the rounding in the step itself.
constexpr int kMaxNewtonSteps = 40;
constexpr long double kNewtonTolerance = 4 * std::numeric_limits<long double>::epsilon();

}  // namespace

long double MollweideTheta(long double latitude) {
  // Written for delta = pi - 2|theta|, the angle by which 2 theta falls short
  // of the lobe's tip: delta - sin delta = pi (1 - sin|latitude|), whose right
  // side is formed from the colatitude without cancellation. Near the poles,
  // where both sides of 2 theta + sin 2 theta = pi sin(latitude) approach pi,
  // this keeps the small cosine of theta (which scales x) accurate.
  const long double halfColatitude = (kHalfPi - fabsl(latitude)) / 2;
  const long double s = sinl(halfColatitude);
  const long double target = 2 * kPi * s * s;
  // delta - sin delta <= delta^3 / 6, so the start lies at or below the root;
  // the function is convex there and Newton's steps approach it without
  // oscillating.
  long double delta = cbrtl(6 * target);
  for (int i = 0; i < kMaxNewtonSteps && delta > 0; ++i) {
    const long double half = sinl(delta / 2);
    const long double slope = 2 * half * half;  // 1 - cos delta
    const long double step = (delta - sinl(delta) - target) / slope;
    delta -= step;
    if (fabsl(step) <= kNewtonTolerance * delta) break;
  }
  // Rounding may leave delta a hair beyond pi on the equator.
  const long double theta = fmaxl((kPi - delta) / 2, 0);
  return latitude < 0 ? -theta : theta;
}

int32_t Goode_Forward(double Latitude, double Longitude, double& x, double& y, int* region) {
  x = 0;
  y = 0;
  const long double phi = Latitude;
  const long double lambda = Longitude;
  // Written so that a NaN fails as well.
  if (!(fabsl(phi) <= kHalfPi) || !(fabsl(lambda) <= kPi)) return kOutsideMap;

  GoodeProjection table;
  table.GoodeInit();

  // The inverse picks the band by projected y. Where the sinusoidal y of the
  // latitude lies in a sinusoidal band, the point belongs there; otherwise it
  // belongs to the Mollweide band on its side of the equator.
  const double ySinusoidal = static_cast<double>(kR * phi);
  const Band* band = &BandOfY(ySinusoidal);
  long double metresPerRadian;  // along the point's parallel, in projected x
  if (band->sinusoidal) {
    y = ySinusoidal;
    metresPerRadian = kR * cosl(phi);
  } else {
    const long double sign = phi > 0 ? 1.0L : -1.0L;
    long double theta = MollweideTheta(phi);
    y = static_cast<double>(kMollDivisor * sinl(theta) - sign * kMollOffset);
    if (BandOfY(y).sinusoidal) {
      // The two Mollweide constants of the inverse do not meet the sinusoidal
      // band exactly: the inverse reads the band limit y = +-4529702.351281433
      // as latitude +-0.7109879900788, 0.55 mm poleward of the latitude
      // +-0.710987989993 at which the sinusoidal band ends. No projected point
      // maps into that sliver, so its latitudes go to the first Mollweide y,
      // which the inverse reads back at most 0.55 mm away; the longitude is
      // kept by taking theta as the inverse derives it from that y.
      y = FirstMollweideY(sign);
      theta = asinl(InverseMollweideArg(y, sign));
    }
    band = &BandOfY(y);
    // At the tip of the lobe (a pole: y rounds to the tip's double, which the
    // inverse reads as an arcsine argument of exactly 1) every longitude is
    // the same point, which the inverse reads on the lobe's central meridian;
    // any other x would be divided by a cosine of zero there.
    const bool atTip = fabsl(InverseMollweideArg(y, sign)) == 1;
    metresPerRadian = atTip ? 0 : kMollXScale * cosl(theta);
  }

  const int lobe = LobeOf(*band, lambda);
  const size_t r = static_cast<size_t>(lobe);
  const long double fEast = table.FalseEast()[r];
  const long double lonCenter = table.LonCenter()[r];
  x = KeepInRegion(static_cast<double>(fEast + metresPerRadian * (lambda - lonCenter)), y, lobe);
  if (NearLobeEdge(lambda, lobe)) x = KeepOffInterruption(table, x, y, lobe);
  if (region != nullptr) *region = lobe;
  return kConverted;
}

}  // namespace tilor::geodesy
