// Vincenty's inverse formula on the WGS84 ellipsoid.
//
// Notation (the numbered comments below mark the steps of the formula):
//   a, b       semi-axes (m); f = (a - b) / a the flattening
//   p1, p2     latitudes, l1, l2 longitudes (rad); L = l2 - l1
//   U1, U2     reduced latitudes, tan U = (1 - f) tan p
//   lambda     longitude difference on the auxiliary sphere, iterated from L
//   sigma      angular distance on the auxiliary sphere
//   alpha      azimuth of the geodesic at the equator; cosSqAlpha = cos^2 alpha
//   sigmaM     angular distance from the equator to the line's midpoint
//   C          the correction term of the lambda iteration
//   uSq, A, B  the series of the ellipsoidal distance s = b A (sigma - dSigma)
//   I          passes of the iteration; alpha1, alpha2 the azimuths at the ends
// Working values are computed in x87 extended precision and stored as doubles.

#include "geodesy/vincenty.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geodesy/math_constants.h"

namespace tilor::geodesy {

namespace {

// WGS84 ellipsoid.
constexpr long double kA = 6378137.0L;
constexpr long double kB = 6356752.314245L;
// Change of lambda (rad) below which the iteration has converged: 1e-12 rad
// is about 6 um on the ellipsoid, far below the millimetre the side texts
// show, and well above the rounding noise of lambda (a few 1e-16 rad).
constexpr long double kTolerance = 1e-12L;

// Stores an extended intermediate as a double working value.
inline double D(long double v) {
  return static_cast<double>(v);
}

// f from a and b, rounded to a double working value once.
constexpr double kFlattening = static_cast<double>((kA - kB) / kA);

// The reduced latitude U of a latitude (degrees): steps 2 and 3 for one point.
struct ReducedLatitude {
  double tanU = 0;
  double cosU = 0;
  double sinU = 0;
};

ReducedLatitude ReducedLatitudeOf(double lat) {
  using LD = long double;
  const double p = D(LD{lat} * kDegToRad);
  ReducedLatitude u;
  u.tanU = D((1 - LD{kFlattening}) * tanl(p));
  u.cosU = D(1 / sqrtl(1 + LD{u.tanU} * u.tanU));
  u.sinU = D(LD{u.tanU} * u.cosU);
  return u;
}

// The last two latitudes' reduced latitudes: the four sides of a tile touch
// each corner twice, and in this projection corners A and D, and B and C,
// share a latitude, so a tile needs two tangents instead of eight.
class ReducedLatitudeMemo {
 public:
  const ReducedLatitude& Of(double lat) {
    uint64_t bits = 0;
    std::memcpy(&bits, &lat, sizeof bits);
    for (const Entry& entry : entries_) {
      if (entry.valid && entry.latBits == bits) return entry.reduced;
    }
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    entry = {bits, true, ReducedLatitudeOf(lat)};
    return entry.reduced;
  }

 private:
  struct Entry {
    uint64_t latBits = 0;
    bool valid = false;
    ReducedLatitude reduced;
  };
  std::array<Entry, 2> entries_{};
  size_t next_ = 0;
};

}  // namespace

double VincInv(double lat1, double lon1, double lat2, double lon2, double& bea1, double& bea2,
               const VincentyReporter& report, int* passes) {
  using LD = long double;

  // 1.
  bool Erreur = false;
  const double f = kFlattening;

  // 2. (the latitudes in ReducedLatitudeOf)
  const double l1 = D(LD{lon1} * kDegToRad);
  const double l2 = D(LD{lon2} * kDegToRad);
  const double L = D(LD{l2} - LD{l1});

  // 3. Reduced latitudes; copied, as the memo's next entry may replace them.
  thread_local ReducedLatitudeMemo memo;
  const ReducedLatitude u1 = memo.Of(lat1);
  const ReducedLatitude u2 = memo.Of(lat2);
  const double cosU1 = u1.cosU;
  const double sinU1 = u1.sinU;
  const double cosU2 = u2.cosU;
  const double sinU2 = u2.sinU;

  // 4.
  double lambda = L;  // Lambda0
  double lambdaPrev;  // Lambda1
  int32_t I = 0;

  double sinLambda = 0, cosLambda = 0;
  double sinSqSigma = 0, sinSigma = 0, cosSigma = 0, sigma = 0;
  double sinAlpha = 0, cosSqAlpha = 0, cos2SigmaM = 0, C = 0;

  // 5.
  for (;;) {
    // 5.1
    sinLambda = D(sinl(lambda));
    cosLambda = D(cosl(lambda));
    // 5.2
    const LD t1 = LD{cosU2} * sinLambda;
    const LD t2 = LD{cosU1} * sinU2 - LD{sinU1} * cosU2 * cosLambda;
    sinSqSigma = D(t1 * t1 + t2 * t2);
    sinSigma = D(sqrtl(sinSqSigma));
    // 5.3
    if (sinSigma == 0) {
      if (report) report(VincentyFailure::SamePoints);
      Erreur = true;
      break;
    }
    // 5.4
    cosSigma = D(LD{sinU1} * sinU2 + LD{cosU1} * cosU2 * cosLambda);
    sigma = D(atan2l(sinSigma, cosSigma));
    // 5.5
    sinAlpha = D(LD{cosU1} * cosU2 * sinLambda / sinSigma);
    cosSqAlpha = D(1 - LD{sinAlpha} * sinAlpha);
    // 5.6
    if (cosSqAlpha == 0) {
      cos2SigmaM = 0;
    } else {
      cos2SigmaM = D(LD{cosSigma} - 2 * LD{sinU1} * sinU2 / cosSqAlpha);
    }
    // 5.7
    C = D(LD{f} / 16 * cosSqAlpha * (4 + LD{f} * (4 - 3 * LD{cosSqAlpha})));
    // 5.8
    lambdaPrev = lambda;
    lambda = D(LD{L} + (1 - LD{C}) * f * sinAlpha *
                           (sigma + LD{C} * sinSigma *
                                        (cos2SigmaM + LD{C} * cosSigma *
                                                          (-1 + 2 * LD{cos2SigmaM} * cos2SigmaM))));
    // 5.9
    ++I;
    // 5.10
    if (fabsl(LD{lambda} - lambdaPrev) < kTolerance || I >= kVincentyPassLimit) break;
  }

  if (passes != nullptr) *passes = I;

  // 6. Reaching the pass limit is a failure even if that pass met the tolerance.
  if (I >= kVincentyPassLimit) {
    if (report) report(VincentyFailure::NoConvergence);
    Erreur = true;
  }

  // 7.
  if (Erreur) {
    bea1 = 0;
    bea2 = 0;
    return kVincentyFailed;
  }

  // 8.
  const double uSq = D(LD{cosSqAlpha} * (kA * kA - kB * kB) / (kB * kB));
  // 9.
  const double A =
      D(1 + LD{uSq} / 16384 * (4096 + LD{uSq} * (-768 + LD{uSq} * (320 - 175 * LD{uSq}))));
  const double B = D(LD{uSq} / 1024 * (256 + LD{uSq} * (-128 + LD{uSq} * (74 - 47 * LD{uSq}))));
  // 10.
  const LD sinSq = LD{sinSigma} * sinSigma;
  const double deltaSigma =
      D(LD{B} * sinSigma *
        (cos2SigmaM +
         LD{B} / 4 *
             (LD{cosSigma} * (-1 + 2 * LD{cos2SigmaM} * cos2SigmaM) -
              LD{B} / 6 * cos2SigmaM * (-3 + 4 * sinSq) * (-3 + 4 * LD{cos2SigmaM} * cos2SigmaM))));
  // 11.
  const double s = D(kB * A * (LD{sigma} - deltaSigma));
  // 12.
  const double alpha1 =
      D(atan2l(LD{cosU2} * sinLambda, LD{cosU1} * sinU2 - LD{sinU1} * cosU2 * cosLambda));
  const double alpha2 =
      D(atan2l(LD{cosU1} * sinLambda, -LD{sinU1} * cosU2 + LD{cosU1} * sinU2 * cosLambda));
  // 13.
  bea1 = D(LD{alpha1} * kRadToDeg);
  bea2 = D(LD{alpha2} * kRadToDeg);
  return s;
}

}  // namespace tilor::geodesy
