// Vincenty's inverse formula on the WGS84 ellipsoid.
//
// Notation:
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

#include "geodesy/extended_atan2.h"
#include "geodesy/math_constants.h"
#include "geodesy/wgs84.h"

namespace tilor::geodesy {

namespace {

using LD = long double;

constexpr long double kA = wgs84::kSemiMajorAxis;
constexpr long double kB = wgs84::kSemiMinorAxis;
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

// The reduced latitude U of a latitude in degrees.
struct ReducedLatitude {
  double tanU = 0;
  double cosU = 0;
  double sinU = 0;
};

ReducedLatitude ReducedLatitudeOf(double lat) {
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

// The two points on the auxiliary sphere: their reduced latitudes and the
// products of them that every pass forms, formed once in extended precision:
// the same products as in the formulas, so each is rounded exactly as there
// (2 * sinU1 * sinU2 is twice sinU1sinU2 exactly).
struct SpherePoints {
  SpherePoints(const ReducedLatitude& u1, const ReducedLatitude& u2)
      : cosU1(u1.cosU),
        sinU1(u1.sinU),
        cosU2(u2.cosU),
        sinU2(u2.sinU),
        cosU1cosU2(LD{cosU1} * cosU2),
        sinU1sinU2(LD{sinU1} * sinU2),
        cosU1sinU2(LD{cosU1} * sinU2),
        sinU1cosU2(LD{sinU1} * cosU2) {}

  double cosU1, sinU1, cosU2, sinU2;
  LD cosU1cosU2, sinU1sinU2, cosU1sinU2, sinU1cosU2;
};

// What the last pass of the iteration leaves for the series and the azimuths.
struct LastPass {
  double sinLambda = 0, cosLambda = 0;
  double sinSigma = 0, cosSigma = 0, sigma = 0;
  double cosSqAlpha = 0, cos2SigmaM = 0;
  // The two legs of sin sigma: sin sigma times the sine and the cosine of the
  // azimuth at the first point. Those of the last pass give that azimuth.
  LD sinSigmaSinAlpha1 = 0, sinSigmaCosAlpha1 = 0;
};

enum class IterationEnd { Converged, SamePoints, NoConvergence };

// One pass on the auxiliary sphere: from lambda the angular distance sigma,
// the equator azimuth alpha and the midpoint term, into `pass`; returns the
// next lambda. Sets `samePoints` for coincident points (sin sigma = 0),
// which have no direction to iterate on, and then computes nothing further.
double NextLambda(const SpherePoints& points, double L, double lambda, LastPass& pass,
                  bool& samePoints) {
  const double f = kFlattening;
  // One call for both: glibc's sincosl gives the bits of sinl and cosl (the
  // tests compare them), and optimised builds merged the two calls into it
  // anyway; calling it here makes every build take the same path.
  long double sinLambdaExtended = 0, cosLambdaExtended = 0;
  sincosl(lambda, &sinLambdaExtended, &cosLambdaExtended);
  pass.sinLambda = D(sinLambdaExtended);
  pass.cosLambda = D(cosLambdaExtended);

  // The angular distance sigma between the points.
  pass.sinSigmaSinAlpha1 = LD{points.cosU2} * pass.sinLambda;
  pass.sinSigmaCosAlpha1 = points.cosU1sinU2 - points.sinU1cosU2 * pass.cosLambda;
  const double sinSqSigma = D(pass.sinSigmaSinAlpha1 * pass.sinSigmaSinAlpha1 +
                              pass.sinSigmaCosAlpha1 * pass.sinSigmaCosAlpha1);
  pass.sinSigma = D(sqrtl(sinSqSigma));
  samePoints = pass.sinSigma == 0;
  if (samePoints) return lambda;
  pass.cosSigma = D(points.sinU1sinU2 + points.cosU1cosU2 * pass.cosLambda);

  // The azimuth of the geodesic where it crosses the equator.
  const double sinAlpha = D(points.cosU1cosU2 * pass.sinLambda / pass.sinSigma);
  pass.cosSqAlpha = D(1 - LD{sinAlpha} * sinAlpha);

  // From the equator to the midpoint of the line; a line along the equator
  // (cos^2 alpha = 0) has no such point and takes 0, without dividing.
  if (pass.cosSqAlpha == 0) {
    pass.cos2SigmaM = 0;
  } else {
    pass.cos2SigmaM = D(LD{pass.cosSigma} - 2 * points.sinU1sinU2 / pass.cosSqAlpha);
  }

  // The new lambda: L plus the ellipsoid's correction to the sphere,
  // (1 - C) f sinAlpha (sigma + C sinSigma (cos2SigmaM + ...)). The two parts
  // that do not need sigma are formed first (extended, as inside the whole
  // expression), so that they are done while the arctangent of sigma, the
  // longest step of a pass, runs.
  const double C = D(LD{f} / 16 * pass.cosSqAlpha * (4 + LD{f} * (4 - 3 * LD{pass.cosSqAlpha})));
  const LD correctionScale = (1 - LD{C}) * f * sinAlpha;
  const LD beyondSigma =
      LD{C} * pass.sinSigma *
      (pass.cos2SigmaM + LD{C} * pass.cosSigma * (-1 + 2 * LD{pass.cos2SigmaM} * pass.cos2SigmaM));
  pass.sigma = D(ExtendedAtan2(pass.sinSigma, pass.cosSigma));  // in [0, pi]
  return D(LD{L} + correctionScale * (pass.sigma + beyondSigma));
}

// Iterates lambda, the longitude difference on the auxiliary sphere, from L
// until it changes by less than the tolerance; `I` counts the passes.
// Reaching the pass limit is a failure even if that pass met the tolerance.
IterationEnd IterateLambda(const SpherePoints& points, double L, LastPass& pass, int32_t& I) {
  double lambda = L;  // Lambda0
  double lambdaPrev;  // Lambda1
  I = 0;
  for (;;) {
    bool samePoints = false;
    lambdaPrev = lambda;
    lambda = NextLambda(points, L, lambda, pass, samePoints);
    if (samePoints) return IterationEnd::SamePoints;
    ++I;
    if (fabsl(LD{lambda} - lambdaPrev) < kTolerance || I >= kVincentyPassLimit) break;
  }
  return I >= kVincentyPassLimit ? IterationEnd::NoConvergence : IterationEnd::Converged;
}

// The distance on the ellipsoid from the last pass's sigma, by the series in
// u^2 = cos^2 alpha (a^2 - b^2) / b^2.
double DistanceBySeries(const LastPass& pass) {
  const double cosSigma = pass.cosSigma, sinSigma = pass.sinSigma;
  const double cos2SigmaM = pass.cos2SigmaM;
  const double uSq = D(LD{pass.cosSqAlpha} * (kA * kA - kB * kB) / (kB * kB));
  const double A =
      D(1 + LD{uSq} / 16384 * (4096 + LD{uSq} * (-768 + LD{uSq} * (320 - 175 * LD{uSq}))));
  const double B = D(LD{uSq} / 1024 * (256 + LD{uSq} * (-128 + LD{uSq} * (74 - 47 * LD{uSq}))));
  const LD sinSq = LD{sinSigma} * sinSigma;
  const double deltaSigma =
      D(LD{B} * sinSigma *
        (cos2SigmaM +
         LD{B} / 4 *
             (LD{cosSigma} * (-1 + 2 * LD{cos2SigmaM} * cos2SigmaM) -
              LD{B} / 6 * cos2SigmaM * (-3 + 4 * sinSq) * (-3 + 4 * LD{cos2SigmaM} * cos2SigmaM))));
  return D(kB * A * (LD{pass.sigma} - deltaSigma));
}

// The azimuths (degrees) at both ends, from the last pass's sin lambda and
// cos lambda; the second one points away from the first point.
void EndAzimuths(const SpherePoints& points, const LastPass& pass, double& bea1, double& bea2) {
  const double alpha1 = D(ExtendedAtan2(pass.sinSigmaSinAlpha1, pass.sinSigmaCosAlpha1));
  const double alpha2 = D(ExtendedAtan2(LD{points.cosU1} * pass.sinLambda,
                                        -points.sinU1cosU2 + points.cosU1sinU2 * pass.cosLambda));
  bea1 = D(LD{alpha1} * kRadToDeg);
  bea2 = D(LD{alpha2} * kRadToDeg);
}

}  // namespace

double VincInv(double lat1, double lon1, double lat2, double lon2, double& bea1, double& bea2,
               const VincentyReporter& report, int* passes) {
  // Longitudes to radians; L is not normalised, only its sine and cosine matter.
  const double l1 = D(LD{lon1} * kDegToRad);
  const double l2 = D(LD{lon2} * kDegToRad);
  const double L = D(LD{l2} - LD{l1});

  // Reduced latitudes; copied, as the memo's next entry may replace them.
  thread_local ReducedLatitudeMemo memo;
  const ReducedLatitude u1 = memo.Of(lat1);
  const ReducedLatitude u2 = memo.Of(lat2);
  const SpherePoints points(u1, u2);

  LastPass pass;
  int32_t I = 0;
  const IterationEnd end = IterateLambda(points, L, pass, I);
  if (passes != nullptr) *passes = I;

  bool Erreur = false;
  if (end == IterationEnd::SamePoints) {
    if (report) report(VincentyFailure::SamePoints);
    Erreur = true;
  } else if (end == IterationEnd::NoConvergence) {
    if (report) report(VincentyFailure::NoConvergence);
    Erreur = true;
  }
  if (Erreur) {
    bea1 = 0;
    bea2 = 0;
    return kVincentyFailed;
  }

  const double s = DistanceBySeries(pass);
  EndAzimuths(points, pass, bea1, bea2);
  return s;
}

}  // namespace tilor::geodesy
