// The tile conversion and the geodesic inverse are built for speed: values of
// a parallel and reduced latitudes are remembered between calls, the region is
// picked without a chain of branches, products of the reduced latitudes are
// formed once per call, the sine and cosine of lambda come from one sincosl
// call and the arctangents from FPATAN in place. None of that may change a
// bit. These tests hold the formulas written out plainly, step by step as
// they stood before, and require bit-identical results on many random inputs;
// and they check the two library substitutions against the library itself.
// No outside library can hold bits: what the formulas compute is held against
// PROJ and GeographicLib, to stated bounds, in outside_reference_test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "geodesy/extended_atan2.h"
#include "geodesy/goode_constants.h"
#include "geodesy/goode_projection.h"
#include "geodesy/math_constants.h"
#include "geodesy/tile_corners.h"
#include "geodesy/vincenty.h"

namespace tilor::geodesy {
namespace {

using LD = long double;

uint64_t Bits(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Sign, exponent and the 64-bit significand of an extended value (the six
// padding bytes are left out).
std::pair<uint64_t, uint16_t> Bits(long double v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  uint64_t significand = 0;
  uint16_t signExponent = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  return {significand, signExponent};
}

double D(LD v) {
  return static_cast<double>(v);
}

// ---------------------------------------------------------------------------
// The tile conversion, step by step: the region table filled on every call,
// the region by a chain of comparisons, every value computed afresh.

namespace plain {

using namespace goode;

constexpr double kLonCenter[12] = {-1.74532925199, -1.74532925199, 0.523598775598, 0.523598775598,
                                   -2.79252680319, -1.0471975512,  -2.79252680319, -1.0471975512,
                                   0.349065850399, 2.44346095279,  0.349065850399, 2.44346095279};
constexpr double kFalseEast[12] = {-11119487.428440534, -11119487.428440534, 3335846.2285385313,
                                   3335846.2285385313,  -17791179.885543082, -6671692.4571025465,
                                   -17791179.885543082, -6671692.4571025465, 2223897.485694478,
                                   15567282.399842232,  2223897.485694478,   15567282.399842232};

double AdjustLon(double Cifra) {
  const LD c = Cifra;
  if (fabsl(c) <= kPi) return Cifra;
  return D(c - ((c > 0) ? 1.0L : -1.0L) * kTwoPi);
}

int32_t GoodeInverse(double gx, double gy, double& Latitude, double& Longitude) {
  double lon_center[12], f_east[12];
  std::memcpy(lon_center, kLonCenter, sizeof lon_center);
  std::memcpy(f_east, kFalseEast, sizeof f_east);
  const LD x = gx, y = gy;
  int32_t status = kConverted;
  int region;
  if (y >= kBandY) {
    region = (x <= kXNorth) ? 0 : 2;
  } else if (y >= 0) {
    region = (x <= kXNorth) ? 1 : 3;
  } else if (y >= -kBandY) {
    region = (x <= kXSouthWest) ? 4 : (x <= kXSouthMiddle) ? 5 : (x <= kXSouthEast) ? 8 : 9;
  } else {
    region = (x <= kXSouthWest) ? 6 : (x <= kXSouthMiddle) ? 7 : (x <= kXSouthEast) ? 10 : 11;
  }
  const double xPrime = D(x - LD{f_east[region]});
  const bool sinusoidal =
      region == 1 || region == 3 || region == 4 || region == 5 || region == 8 || region == 9;
  if (sinusoidal) {
    Latitude = D(y / kR);
    if (fabsl(LD{Latitude}) > kHalfPi) status = kBeyondPole;
    double Temp = D(fabsl(LD{Latitude}) - kHalfPi);
    if (fabsl(LD{Temp}) <= LD{GoodeProjection::Epsilon}) {
      Longitude = lon_center[region];
    } else {
      Temp = D(LD{lon_center[region]} + xPrime / (kR * cosl(Latitude)));
      Longitude = AdjustLon(Temp);
    }
  } else {
    const LD sign = (y > 0) ? 1.0L : ((y < 0) ? -1.0L : 0.0L);
    double Arg = D((y + sign * kMollOffset) / kMollDivisor);
    if (fabsl(LD{Arg}) > 1) return kOutsideMap;
    const double Theta = D(asinl(Arg));
    Longitude = D(LD{lon_center[region]} + xPrime / (kMollXScale * cosl(Theta)));
    if (Longitude < -kPi) status = kOutsideMap;
    Arg = D((2.0L * Theta + sinl(2.0L * Theta)) / kPi);
    if (fabsl(LD{Arg}) > 1) return kOutsideMap;
    Latitude = D(asinl(Arg));
  }
  const LD lon = Longitude;
  if (!(lon >= goode::kAccepted[static_cast<size_t>(region)].lo &&
        lon <= goode::kAccepted[static_cast<size_t>(region)].hi)) {
    status = kOutsideMap;
  }
  return status;
}

int32_t ConvertWTC(int32_t WT_EW, int32_t WT_NS, int32_t Tile_Z, int32_t Tile_X, double& Latitude,
                   double& Longitude) {
  Latitude = 0;
  Longitude = 0;
  const int64_t X = -20015000 + (int64_t{WT_EW} + 16385 - 1) * 2048 + Tile_X;
  const int64_t Y = 8673000 - (16385 - int64_t{WT_NS} - 1) * 2048 + Tile_Z;
  return GoodeInverse(static_cast<double>(X), static_cast<double>(Y), Latitude, Longitude);
}

// ---------------------------------------------------------------------------
// Vincenty's inverse, step by step: reduced latitudes from their tangents on
// every call, separate sinl and cosl, atan2l, every product formed in place.

double VincInv(double lat1, double lon1, double lat2, double lon2, double& bea1, double& bea2,
               int& passes) {
  constexpr LD a = 6378137.0L, b = 6356752.314245L;
  const double f = D((a - b) / a);
  const double p1 = D(LD{lat1} * kDegToRad), p2 = D(LD{lat2} * kDegToRad);
  const double l1 = D(LD{lon1} * kDegToRad), l2 = D(LD{lon2} * kDegToRad);
  const double L = D(LD{l2} - LD{l1});
  const double tanU1 = D((1 - LD{f}) * tanl(p1));
  const double cosU1 = D(1 / sqrtl(1 + LD{tanU1} * tanU1));
  const double sinU1 = D(LD{tanU1} * cosU1);
  const double tanU2 = D((1 - LD{f}) * tanl(p2));
  const double cosU2 = D(1 / sqrtl(1 + LD{tanU2} * tanU2));
  const double sinU2 = D(LD{tanU2} * cosU2);
  // Separate calls through volatile pointers, which the compiler cannot merge.
  long double (*volatile sine)(long double) = sinl;
  long double (*volatile cosine)(long double) = cosl;
  long double (*volatile arctangent)(long double, long double) = atan2l;

  double lambda = L, lambdaPrev = 0;
  int I = 0;
  double sinLambda = 0, cosLambda = 0, sinSigma = 0, cosSigma = 0, sigma = 0;
  double cosSqAlpha = 0, cos2SigmaM = 0;
  for (;;) {
    sinLambda = D(sine(lambda));
    cosLambda = D(cosine(lambda));
    const LD t1 = LD{cosU2} * sinLambda;
    const LD t2 = LD{cosU1} * sinU2 - LD{sinU1} * cosU2 * cosLambda;
    const double sinSqSigma = D(t1 * t1 + t2 * t2);
    sinSigma = D(sqrtl(sinSqSigma));
    if (sinSigma == 0) {
      passes = I;
      bea1 = bea2 = 0;
      return kVincentyFailed;
    }
    cosSigma = D(LD{sinU1} * sinU2 + LD{cosU1} * cosU2 * cosLambda);
    sigma = D(arctangent(sinSigma, cosSigma));
    const double sinAlpha = D(LD{cosU1} * cosU2 * sinLambda / sinSigma);
    cosSqAlpha = D(1 - LD{sinAlpha} * sinAlpha);
    cos2SigmaM = (cosSqAlpha == 0) ? 0 : D(LD{cosSigma} - 2 * LD{sinU1} * sinU2 / cosSqAlpha);
    const double C = D(LD{f} / 16 * cosSqAlpha * (4 + LD{f} * (4 - 3 * LD{cosSqAlpha})));
    lambdaPrev = lambda;
    lambda = D(LD{L} + (1 - LD{C}) * f * sinAlpha *
                           (sigma + LD{C} * sinSigma *
                                        (cos2SigmaM + LD{C} * cosSigma *
                                                          (-1 + 2 * LD{cos2SigmaM} * cos2SigmaM))));
    ++I;
    if (fabsl(LD{lambda} - lambdaPrev) < 1e-12L || I >= kVincentyPassLimit) break;
  }
  passes = I;
  if (I >= kVincentyPassLimit) {
    bea1 = bea2 = 0;
    return kVincentyFailed;
  }
  const double uSq = D(LD{cosSqAlpha} * (a * a - b * b) / (b * b));
  const double A =
      D(1 + LD{uSq} / 16384 * (4096 + LD{uSq} * (-768 + LD{uSq} * (320 - 175 * LD{uSq}))));
  const double B = D(LD{uSq} / 1024 * (256 + LD{uSq} * (-128 + LD{uSq} * (74 - 47 * LD{uSq}))));
  const double deltaSigma =
      D(LD{B} * sinSigma *
        (cos2SigmaM + LD{B} / 4 *
                          (LD{cosSigma} * (-1 + 2 * LD{cos2SigmaM} * cos2SigmaM) -
                           LD{B} / 6 * cos2SigmaM * (-3 + 4 * (LD{sinSigma} * sinSigma)) *
                               (-3 + 4 * LD{cos2SigmaM} * cos2SigmaM))));
  const double s = D(b * A * (LD{sigma} - deltaSigma));
  const double alpha1 =
      D(arctangent(LD{cosU2} * sinLambda, LD{cosU1} * sinU2 - LD{sinU1} * cosU2 * cosLambda));
  const double alpha2 =
      D(arctangent(LD{cosU1} * sinLambda, -LD{sinU1} * cosU2 + LD{cosU1} * sinU2 * cosLambda));
  bea1 = D(LD{alpha1} * kRadToDeg);
  bea2 = D(LD{alpha2} * kRadToDeg);
  return s;
}

}  // namespace plain

// ---------------------------------------------------------------------------

constexpr unsigned kSeed = 20261216;

struct Conversion {
  int32_t status;
  double latitude, longitude;
};

// Random tiles over the whole world and a little beyond its bounds, with
// random shifts (including none and the corner offsets' reach), converted in
// runs along a row as the exports do, so the remembered parallels are both
// hit and replaced.
TEST(ArithmeticEquivalence, TileConversionMatchesPlainFormulasBitForBit) {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int32_t> tileX(kTileXMin - 40, kTileXMax + 40);
  std::uniform_int_distribution<int32_t> tileZ(kTileZMin - 40, kTileZMax + 40);
  std::uniform_int_distribution<int32_t> shift(-4096, 4096), runLength(1, 6), kind(0, 3);
  GoodeProjection projection;
  int converted = 0, outside = 0;
  for (int run = 0; run < 40000; ++run) {
    const int32_t z = tileZ(random);
    int32_t x = tileX(random);
    const int k = kind(random);
    const int32_t north = (k == 0) ? 0 : shift(random);
    const int32_t east = (k == 0) ? 0 : shift(random);
    for (int i = runLength(random); i > 0; --i, ++x) {
      for (const CornerDef& corner : kCorners) {
        const int32_t tileZShift = north + corner.north, tileXShift = east + corner.east;
        Conversion expected{}, actual{};
        expected.status =
            plain::ConvertWTC(x, z, tileZShift, tileXShift, expected.latitude, expected.longitude);
        actual.status =
            projection.ConvertWTC(x, z, tileZShift, tileXShift, actual.latitude, actual.longitude);
        ASSERT_EQ(actual.status, expected.status)
            << x << " " << z << " " << tileZShift << " " << tileXShift;
        ASSERT_EQ(Bits(actual.latitude), Bits(expected.latitude)) << x << " " << z;
        ASSERT_EQ(Bits(actual.longitude), Bits(expected.longitude)) << x << " " << z;
        (expected.status == kConverted ? converted : outside) += 1;
      }
    }
  }
  // Both outcomes were met in numbers.
  EXPECT_GT(converted, 100000);
  EXPECT_GT(outside, 10000);
}

// Projected metres anywhere on and around the map, and on every threshold and
// its neighbouring doubles, where a changed comparison would show.
TEST(ArithmeticEquivalence, GoodeInverseMatchesPlainFormulasOnThresholds) {
  std::vector<double> xs = {0};
  std::vector<double> ys = {0, 8673539.248238207, -8673539.248238207};
  for (const long double t :
       {goode::kXNorth, goode::kXSouthWest, goode::kXSouthMiddle, goode::kXSouthEast}) {
    xs.push_back(static_cast<double>(t));
  }
  ys.push_back(static_cast<double>(goode::kBandY));
  ys.push_back(static_cast<double>(-goode::kBandY));
  const size_t xCount = xs.size(), yCount = ys.size();
  for (size_t i = 0; i < xCount; ++i) {
    xs.push_back(std::nextafter(xs[i], -1e300));
    xs.push_back(std::nextafter(xs[i], 1e300));
  }
  for (size_t i = 0; i < yCount; ++i) {
    ys.push_back(std::nextafter(ys[i], -1e300));
    ys.push_back(std::nextafter(ys[i], 1e300));
  }
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> x(-21e6, 21e6), y(-9.2e6, 9.2e6);
  for (int i = 0; i < 2000; ++i) {
    xs.push_back(x(random));
    ys.push_back(y(random));
  }
  ys.push_back(std::numeric_limits<double>::quiet_NaN());
  xs.push_back(std::numeric_limits<double>::quiet_NaN());

  for (size_t i = 0; i < xs.size(); ++i) {
    for (const double gy : {ys[i % ys.size()], ys[(i * 7 + 3) % ys.size()]}) {
      const double gx = xs[i];
      GoodeProjection projection;
      Conversion expected{0, 5, 6}, actual{0, 5, 6};
      expected.status = plain::GoodeInverse(gx, gy, expected.latitude, expected.longitude);
      actual.status = projection.Goode_Inverse(gx, gy, actual.latitude, actual.longitude);
      ASSERT_EQ(actual.status, expected.status) << gx << " " << gy;
      ASSERT_EQ(Bits(actual.latitude), Bits(expected.latitude)) << gx << " " << gy;
      ASSERT_EQ(Bits(actual.longitude), Bits(expected.longitude)) << gx << " " << gy;
    }
  }
  // Every threshold with its neighbours against every special y.
  for (size_t i = 0; i < 3 * xCount; ++i) {
    for (size_t j = 0; j < 3 * yCount; ++j) {
      GoodeProjection projection;
      Conversion expected{0, 5, 6}, actual{0, 5, 6};
      expected.status = plain::GoodeInverse(xs[i], ys[j], expected.latitude, expected.longitude);
      actual.status = projection.Goode_Inverse(xs[i], ys[j], actual.latitude, actual.longitude);
      ASSERT_EQ(actual.status, expected.status) << xs[i] << " " << ys[j];
      ASSERT_EQ(Bits(actual.latitude), Bits(expected.latitude)) << xs[i] << " " << ys[j];
      ASSERT_EQ(Bits(actual.longitude), Bits(expected.longitude)) << xs[i] << " " << ys[j];
    }
  }
}

void ExpectSameInverse(double lat1, double lon1, double lat2, double lon2) {
  double expectedBea1 = 7, expectedBea2 = 7, bea1 = 8, bea2 = 8;
  int expectedPasses = -1, passes = -2;
  const double expected =
      plain::VincInv(lat1, lon1, lat2, lon2, expectedBea1, expectedBea2, expectedPasses);
  const double actual = VincInv(lat1, lon1, lat2, lon2, bea1, bea2, {}, &passes);
  ASSERT_EQ(Bits(actual), Bits(expected)) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  ASSERT_EQ(Bits(bea1), Bits(expectedBea1)) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  ASSERT_EQ(Bits(bea2), Bits(expectedBea2)) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  ASSERT_EQ(passes, expectedPasses) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
}

// The four sides of random shifted tiles over the world, in the order the
// Calculate command measures them (so the remembered reduced latitudes are
// used), and random pairs of points from metres to half the globe apart.
TEST(ArithmeticEquivalence, VincentyMatchesPlainFormulasBitForBit) {
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int32_t> tileX(kTileXMin, kTileXMax), tileZ(kTileZMin, kTileZMax);
  std::uniform_int_distribution<int32_t> shift(-2048, 2048);
  int sides = 0;
  while (sides < 40000) {
    const int32_t x = tileX(random), z = tileZ(random), north = shift(random), east = shift(random);
    CornerTable table;
    bool all = true;
    for (size_t c = 0; c < kCorners.size() && all; ++c) {
      const CornerResult corner = ConvertCorner({x, z}, north, east, static_cast<int>(c));
      all = corner.status == kConverted;
      table.points[c] = {static_cast<double>(corner.lat_deg), static_cast<double>(corner.lon_deg)};
    }
    if (!all) continue;
    for (const SideDef& side : kSides) {
      const size_t from = static_cast<size_t>(side.from), to = static_cast<size_t>(side.to);
      ASSERT_NO_FATAL_FAILURE(ExpectSameInverse(table.points[from].lat, table.points[from].lon,
                                                table.points[to].lat, table.points[to].lon));
      ++sides;
    }
  }

  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180, 180), scale(-6, 2.2);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 20000; ++i) {
    const double lat1 = lat(random), lon1 = lon(random);
    const double reach = std::pow(10.0, scale(random));  // degrees, 1e-6 to about 160
    const double lat2 = std::clamp(lat1 + (sign(random) ? reach : -reach) * 0.5, -89.9, 89.9);
    const double lon2 = lon1 + (sign(random) ? reach : -reach);
    ASSERT_NO_FATAL_FAILURE(ExpectSameInverse(lat1, lon1, lat2, lon2));
  }
  // The equator, coincident points, and the slow and failing near-antipodal cases.
  for (const std::array<double, 4>& pair : std::vector<std::array<double, 4>>{
           {0, 0, 0, 10},
           {0, 0, 0, 0},
           {0, 0, 0.5, 179.5},
           {0, 0, 0.5, 179.7},
           {10, 5, 9, 5},
           {50.9911669120, 2.1997754727, 50.9911669120, 2.1997754727}}) {
    ASSERT_NO_FATAL_FAILURE(ExpectSameInverse(pair[0], pair[1], pair[2], pair[3]));
  }
}

// ---------------------------------------------------------------------------
// The library substitutions, against the library itself.

// sincosl gives the bits of sinl and cosl: on longitude differences of every
// size the iteration meets (a tile side's 1e-4 rad up to beyond a full turn,
// as L is not normalised), and on the tiny and the huge.
TEST(ArithmeticEquivalence, SincoslGivesTheBitsOfSinlAndCosl) {
  long double (*volatile sine)(long double) = sinl;
  long double (*volatile cosine)(long double) = cosl;
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> exponent(-30, 4), mantissa(1, 2);
  std::uniform_int_distribution<int> sign(0, 1);
  std::vector<long double> angles = {0.0L, -0.0L, kPi, -kPi, kHalfPi, kTwoPi, 1e-300L, 1e300L};
  for (int i = 0; i < 200000; ++i) {
    const long double magnitude =
        static_cast<long double>(mantissa(random)) * std::pow(10.0L, exponent(random));
    angles.push_back(sign(random) ? magnitude : -magnitude);
  }
  // Doubles, as lambda is one, and extended values with a full significand.
  for (size_t i = 0; i < angles.size(); i += 2) angles[i] = D(angles[i]);
  for (const long double angle : angles) {
    long double s = 0, c = 0;
    sincosl(angle, &s, &c);
    ASSERT_EQ(Bits(s), Bits(sine(angle))) << static_cast<double>(angle);
    ASSERT_EQ(Bits(c), Bits(cosine(angle))) << static_cast<double>(angle);
  }
}

// ExtendedAtan2 gives the bits of atan2l in every quadrant, on the axes, for
// signed zeros and infinities, and for extended arguments of any size.
TEST(ArithmeticEquivalence, ExtendedAtan2GivesTheBitsOfAtan2l) {
  long double (*volatile arctangent)(long double, long double) = atan2l;
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  std::vector<long double> values = {0.0L, -0.0L, 1.0L, -1.0L, kInf, -kInf, 1e-4000L, -1e4000L};
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> exponent(-40, 40), mantissa(1, 2);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 1000; ++i) {
    const long double magnitude = mantissa(random) * std::pow(10.0L, exponent(random)) *
                                  (1 + static_cast<long double>(mantissa(random)) * 1e-17L);
    values.push_back(sign(random) ? magnitude : -magnitude);
  }
  for (const long double y : values) {
    for (const long double x : values) {
      ASSERT_EQ(Bits(ExtendedAtan2(y, x)), Bits(arctangent(y, x)))
          << static_cast<double>(y) << " " << static_cast<double>(x);
    }
  }
}

}  // namespace
}  // namespace tilor::geodesy
