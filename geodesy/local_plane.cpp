/*
 * Converts between WGS84 degrees and a flat plane in metres, and measures or divides the way
 * between two points. The constructor fixes the metres per degree at the origin, by which ToPlane
 * multiplies and ToGeo divides. SurfaceDistance puts such a plane at the midpoint found by
 * Interpolate.
 */
#include "geodesy/local_plane.h"

#include <cmath>

#include "geodesy/math_constants.h"
#include "geodesy/vincenty.h"
#include "geodesy/wgs84.h"

namespace tilor::geodesy {

using wgs84::kEccentricity2;
using wgs84::kSemiMajorAxis;

namespace {

// The longitude `lon` as -180..180: a step east across the 180th meridian
// reaches -179.9..., not 180.1.
double WrappedLongitude(double lon) {
  // A single turn suffices for -540..540; exactly 180 and -180 both stay as they are.
  if (lon > 180) return lon - 360;
  if (lon < -180) return lon + 360;
  return lon;
}

}  // namespace

LocalPlane::LocalPlane(LatLon origin) : origin_(origin) {
  const double sinLat = std::sin(origin.lat * kRadiansPerDegree);
  const double w2 = 1 - kEccentricity2 * sinLat * sinLat;
  // Meridian (M) and prime vertical (N) radii of curvature.
  const double m = kSemiMajorAxis * (1 - kEccentricity2) / (w2 * std::sqrt(w2));
  const double n = kSemiMajorAxis / std::sqrt(w2);
  metresPerDegreeLat_ = m * kRadiansPerDegree;
  metresPerDegreeLon_ = n * std::cos(origin.lat * kRadiansPerDegree) * kRadiansPerDegree;
}

PlanePoint LocalPlane::ToPlane(LatLon point) const {
  double dLon = point.lon - origin_.lon;
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  return {dLon * metresPerDegreeLon_, (point.lat - origin_.lat) * metresPerDegreeLat_};
}

LatLon LocalPlane::ToGeo(PlanePoint point) const {
  return {origin_.lat + point.y / metresPerDegreeLat_,
          WrappedLongitude(origin_.lon + point.x / metresPerDegreeLon_)};
}

double SurfaceDistance(LatLon a, LatLon b) {
  // With the origin halfway, neither point lies far from where the scales are exact.
  const LocalPlane plane(Interpolate(a, b, 0.5));
  const PlanePoint pa = plane.ToPlane(a);
  const PlanePoint pb = plane.ToPlane(b);
  const double flat = std::hypot(pb.x - pa.x, pb.y - pa.y);
  if (flat <= kPlaneDistanceLimit) return flat;
  double bearing1 = 0;
  double bearing2 = 0;
  const double distance = VincInv(a.lat, a.lon, b.lat, b.lon, bearing1, bearing2);
  // If VincInv fails, the plane's distance is returned even beyond the limit.
  return distance == kVincentyFailed ? flat : distance;
}

LatLon Interpolate(LatLon a, LatLon b, double t) {
  double dLon = b.lon - a.lon;
  // Takes the short way round: from 179.9 to -179.9, -359.8 becomes 0.2, and t = 1 gives 180.1,
  // wrapped to -179.9.
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  return {a.lat + (b.lat - a.lat) * t, WrappedLongitude(a.lon + dLon * t)};
}

}  // namespace tilor::geodesy
