// The forward interrupted Goode homolosine projection, written so that the
// inverse (goode_projection.cpp) reads every result back.
//
// Notation:
//   phi, lambda  latitude and longitude (rad)
//   x, y         projected metres, x east and y north
//   band         a latitude band of regions (north/south, sinusoidal/Mollweide)
//   theta        the Mollweide auxiliary angle, 2 theta + sin 2 theta = pi sin phi
//   delta        pi - 2|theta|, the variable of the Newton iteration
//   u            delta / 2 = pi/2 - |theta|, so that cos theta = sin u
//   target       pi (1 - sin|phi|), the right side of delta - sin delta = target
//   w            (6 target)^(1/3), the delta of the equation's first term
// Working values are computed in x87 extended precision.

#include "geodesy/goode_forward.h"

#include <array>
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

// Position of `region` in the band's west-to-east list, or -1.
int IndexInBand(const Band& band, int region) {
  for (size_t i = 0; i < band.count; ++i) {
    if (band.regions[i] == region) return static_cast<int>(i);
  }
  return -1;
}

// The band of each region.
constexpr std::array<const Band*, 12> kBandOfRegion = {
    &kNorthMollweide,  &kNorthSinusoidal, &kNorthMollweide, &kNorthSinusoidal,
    &kSouthSinusoidal, &kSouthSinusoidal, &kSouthMollweide, &kSouthMollweide,
    &kSouthSinusoidal, &kSouthSinusoidal, &kSouthMollweide, &kSouthMollweide};

// The band in which the inverse places projected y: the inverse's own region
// choice decides, so that both directions agree on every y, limits included.
const Band& BandOfY(double y) {
  return *kBandOfRegion[static_cast<size_t>(GoodeProjection::SelectRegion(0, y))];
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

// A metre short of the lobe's tip (y of a pole).
constexpr long double kNearTipY = kMollDivisor - kMollOffset - 1;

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
  int selected = GoodeProjection::SelectRegion(x, y);
  if (selected == region) return x;
  const Band& band = BandOfY(y);
  const int wanted = IndexInBand(band, region);
  for (int step = 0; step < kMaxThresholdSteps && selected != region; ++step) {
    const double toward = IndexInBand(band, selected) > wanted
                              ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
    x = std::nextafter(x, toward);
    selected = GoodeProjection::SelectRegion(x, y);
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

// The central meridians and false eastings of the regions, filled once.
const GoodeProjection& RegionTable() {
  static const GoodeProjection table = [] {
    GoodeProjection filled;
    filled.GoodeInit();
    return filled;
  }();
  return table;
}

double KeepOffInterruption(double x, double y, int region) {
  GoodeProjection inverse = RegionTable();
  const double centre = inverse.FalseEast()[static_cast<size_t>(region)];
  for (int step = 0; step < kMaxEdgeSteps; ++step) {
    double latitude = 0;
    double longitude = 0;
    if (inverse.Goode_Inverse(x, y, latitude, longitude) == kConverted) break;
    x = std::nextafter(x, centre);
  }
  return x;
}

// Taylor coefficients (-1)^k scale^n / n!, n = firstN + 2k, of the three
// series below, each rounded once to extended (the scale is a power of two).
// Sixteen terms bound the truncation (the first term left out) below 1e-21 of
// each sum over its whole range, u up to pi/2 and delta = 2u up to pi: the
// longest, delta - sin delta, leaves out pi^35 / 35!, 5e-24 of pi^3 / 6; the
// sine and cosine leave out less than (pi/2)^32 / 32!, 2e-29.
constexpr size_t kSeriesTerms = 16;
constexpr std::array<long double, kSeriesTerms> AlternatingInverseFactorials(int firstN,
                                                                             long double scale) {
  std::array<long double, kSeriesTerms> c{};
  long double term = 1;  // scale^n / n!
  for (int n = 1; n <= firstN; ++n) term *= scale / n;
  for (size_t k = 0; k < kSeriesTerms; ++k) {
    c[k] = (k % 2 == 0) ? term : -term;
    const int n = firstN + 2 * static_cast<int>(k);
    term *= scale * scale / (static_cast<long double>(n + 1) * (n + 2));
  }
  return c;
}
constexpr auto kSinCoefficients = AlternatingInverseFactorials(1, 1);  // 1/1!, -1/3!
constexpr auto kCosCoefficients = AlternatingInverseFactorials(0, 1);  // 1/0!, -1/2!
// delta - sin delta = sum of (-1)^k delta^(2k+3) / (2k+3)!, in powers of u:
// (-1)^k 2^(2k+3) u^(2k+3) / (2k+3)!.
constexpr auto kDeltaMinusSinCoefficients = AlternatingInverseFactorials(3, 2);  // 8/3!, -32/5!

// sin u, cos u and delta - sin delta for delta = 2u in [0, pi], by their
// Taylor series in u^2. The library's extended sine and cosine reduce every
// angle beyond pi/4 by pi/2 in multi-word arithmetic, which costs several
// times the three series; delta - sin delta starts at delta^3 / 6, so no
// cancellation loses the small difference near the poles.
struct HalfDeltaSeries {
  long double sinU;
  long double cosU;
  long double deltaMinusSin;
};
HalfDeltaSeries SeriesAt(long double delta) {
  const long double u = delta / 2;
  const long double z = u * u;
  const long double zSquared = z * z;
  // Horner's rule in z^2 on the pairs c[k] + c[k+1] z, the three series side
  // by side: half as many dependent steps as term by term.
  static_assert(kSeriesTerms % 2 == 0);
  long double sinSum = 0;
  long double cosSum = 0;
  long double deltaMinusSinSum = 0;
  for (size_t k = kSeriesTerms; k >= 2; k -= 2) {
    sinSum = sinSum * zSquared + (kSinCoefficients[k - 2] + kSinCoefficients[k - 1] * z);
    cosSum = cosSum * zSquared + (kCosCoefficients[k - 2] + kCosCoefficients[k - 1] * z);
    deltaMinusSinSum = deltaMinusSinSum * zSquared +
                       (kDeltaMinusSinCoefficients[k - 2] + kDeltaMinusSinCoefficients[k - 1] * z);
  }
  return {u * sinSum, cosSum, u * z * deltaMinusSinSum};
}

// pi - kPi: the part of pi that extended precision leaves out.
constexpr long double kPiRemainder = -5.016557612668332023557e-20L;

// The start of Newton's method: delta / w as a polynomial in w^2, with
// w = (6 target)^(1/3) (delta - sin delta = target begins with delta^3 / 6),
// fitted on Chebyshev nodes for w^2 up to 3.6, which holds every latitude of
// the Mollweide bands (|latitude| >= 0.711 gives w^2 <= 3.51). Its error,
// below 2e-12 of delta, is squared by one extended Newton step to 4e-24, far
// below the rounding of extended precision (5e-20). Lowest degree first.
constexpr double kStartFitLimit = 3.6;  // w^2
constexpr std::array<double, 10> kStartFit = {
    0.9999999999986406,      0.016666666742079058,  0.0007142850280387724, 3.968494624436277e-05,
    2.4887908119608933e-06,  1.725729229433999e-07, 9.343165732262312e-09, 1.803373903478244e-09,
    -1.2865067419505563e-10, 2.4614220050153016e-11};
// Nearer the equator (MollweideTheta's callers only) the start is the series
// inverse w (1 + w^2/60 + w^4/1400 + w^6/25200), within 1e-2 of delta, and
// double Newton steps follow until a step is at most 1e-7 of delta, which
// leaves about (1e-7)^2 for the extended step to square. Six steps reach it.
constexpr double kDoubleStepsDone = 1e-7;
constexpr int kMaxDoubleSteps = 6;

double StartOfDelta(long double target) {
  const double w = std::cbrt(static_cast<double>(6 * target));
  const double w2 = w * w;
  if (w2 <= kStartFitLimit) {
    // Estrin's scheme: pairs c[k] + c[k+1] w^2, joined by powers of w^4,
    // so that few of the operations wait for each other.
    const auto& c = kStartFit;
    const double w4 = w2 * w2;
    const double w8 = w4 * w4;
    const double low = (c[0] + c[1] * w2) + w4 * (c[2] + c[3] * w2);
    const double high = (c[4] + c[5] * w2) + w4 * (c[6] + c[7] * w2);
    return w * ((low + w8 * high) + w8 * w8 * (c[8] + c[9] * w2));
  }
  double start = w * (1 + w2 * (1.0 / 60 + w2 * (1.0 / 1400 + w2 / 25200)));
  const double doubleTarget = static_cast<double>(target);
  for (int i = 0; i < kMaxDoubleSteps; ++i) {
    const double step = (start - std::sin(start) - doubleTarget) / (1 - std::cos(start));
    start -= step;
    if (std::fabs(step) <= kDoubleStepsDone * start) break;
  }
  return start;
}

// Twice the Mollweide angle's distance from the pole, delta = pi - 2|theta|,
// by Newton's method on delta - sin delta = target.
struct MollweideDelta {
  long double delta;       // the solution
  long double before;      // delta before the last (extended) step
  HalfDeltaSeries series;  // at before
};
MollweideDelta SolveDelta(long double target) {
  MollweideDelta solved;
  solved.before = StartOfDelta(target);
  solved.series = SeriesAt(solved.before);
  if (target == 0) {  // the pole: delta is 0 and the step below would be 0 / 0
    solved.delta = 0;
    return solved;
  }
  // One extended Newton step; 1 - cos delta = 2 sin^2(delta / 2).
  const long double slope = 2 * solved.series.sinU * solved.series.sinU;
  solved.delta = solved.before - (solved.series.deltaMinusSin - target) / slope;
  return solved;
}

// The Mollweide angle theta (the sign left to the caller) and its sine and
// cosine.
struct MollweideAngle {
  long double theta;
  long double sinTheta;
  long double cosTheta;
};
MollweideAngle MollweideAngleOf(long double latitude) {
  // Written for delta = pi - 2|theta|, the angle by which 2 theta falls short
  // of the lobe's tip: delta - sin delta = pi (1 - sin|latitude|), whose right
  // side is formed from the colatitude without cancellation. Near the poles,
  // where both sides of 2 theta + sin 2 theta = pi sin(latitude) approach pi,
  // this keeps the small cosine of theta (which scales x) accurate.
  const long double halfColatitude = (kHalfPi - fabsl(latitude)) / 2;
  const long double s = sinl(halfColatitude);
  const long double target = 2 * kPi * s * s;
  const MollweideDelta solved = SolveDelta(target);
  // Rounding may leave delta a hair beyond pi on the equator.
  const long double delta = solved.delta > kPi ? kPi : solved.delta;
  // theta as extended precision holds it, (kPi - delta) / 2 = pi/2 - u: u is
  // delta / 2 plus the rounding of kPi - delta (kept by the two-sum) and the
  // part of pi that kPi leaves out.
  const long double twoTheta = kPi - delta;
  const long double roundingOfTwoTheta = (kPi - twoTheta) - delta;
  const long double theta = twoTheta / 2;
  const long double u = delta / 2 + (roundingOfTwoTheta + kPiRemainder) / 2;
  // sin and cos of u from those of before / 2, to first order: u moves by
  // about the start's error, at most 2e-12 of itself, so the second-order
  // terms (2e-24 of it) stay far below the rounding.
  const long double moved = u - solved.before / 2;
  const HalfDeltaSeries& at = solved.series;
  return {theta, at.cosU - at.sinU * moved, at.sinU + at.cosU * moved};
}

}  // namespace

long double MollweideTheta(long double latitude) {
  const long double theta = MollweideAngleOf(latitude).theta;
  return latitude < 0 ? -theta : theta;
}

int32_t Goode_Forward(double Latitude, double Longitude, double& x, double& y, int* region) {
  x = 0;
  y = 0;
  const long double phi = Latitude;
  const long double lambda = Longitude;
  // Written so that a NaN fails as well.
  if (!(fabsl(phi) <= kHalfPi) || !(fabsl(lambda) <= kPi)) return kOutsideMap;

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
    const MollweideAngle angle = MollweideAngleOf(phi);
    long double cosTheta = angle.cosTheta;
    y = static_cast<double>(kMollDivisor * (sign * angle.sinTheta) - sign * kMollOffset);
    band = &BandOfY(y);
    if (band->sinusoidal) {
      // The two Mollweide constants of the inverse do not meet the sinusoidal
      // band exactly: the inverse reads the band limit y = +-4529702.351281433
      // as latitude +-0.7109879900788, 0.55 mm poleward of the latitude
      // +-0.710987989993 at which the sinusoidal band ends. No projected point
      // maps into that sliver, so its latitudes go to the first Mollweide y,
      // which the inverse reads back at most 0.55 mm away; the longitude is
      // kept by taking theta as the inverse derives it from that y.
      y = FirstMollweideY(sign);
      cosTheta = cosl(asinl(InverseMollweideArg(y, sign)));
      band = &BandOfY(y);
    }
    // At the tip of the lobe (a pole: y rounds to the tip's double, which the
    // inverse reads as an arcsine argument of exactly 1) every longitude is
    // the same point, which the inverse reads on the lobe's central meridian;
    // any other x would be divided by a cosine of zero there.
    // The argument's division is left out below kNearTipY: an argument that
    // rounds to 1 needs |y| within a few nanometres of the tip.
    const bool atTip = fabsl(y) >= kNearTipY && fabsl(InverseMollweideArg(y, sign)) == 1;
    metresPerRadian = atTip ? 0 : kMollXScale * cosTheta;
  }

  const int lobe = LobeOf(*band, lambda);
  const size_t r = static_cast<size_t>(lobe);
  const GoodeProjection& table = RegionTable();
  const long double fEast = table.FalseEast()[r];
  const long double lonCenter = table.LonCenter()[r];
  x = static_cast<double>(fEast + metresPerRadian * (lambda - lonCenter));
  // Only a point near its lobe's edge can need either fix-up. The x threshold
  // between two lobes is where their shared edge lies at metresPerRadian = R
  // (on the equator), and metresPerRadian never exceeds R, so a longitude
  // kEdgeMargin inside the edge keeps x at least R kEdgeMargin (6 mm) on its
  // lobe's side, against a few nanometres of rounding in x and the thresholds.
  if (NearLobeEdge(lambda, lobe)) {
    x = KeepOffInterruption(KeepInRegion(x, y, lobe), y, lobe);
  }
  if (region != nullptr) *region = lobe;
  return kConverted;
}

}  // namespace tilor::geodesy
