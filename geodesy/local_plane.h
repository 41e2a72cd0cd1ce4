#pragma once
// Short distances on the WGS84 ellipsoid (a railway's nodes, the legs of the
// map's ruler), and a local plane for the geometry of a few hundred metres
// around a point (curves, nearest points).
//
// A track's nodes lie metres apart, where the ellipsoid is flat to within far
// less than a millimetre: the plane east (x) and north (y) of an origin, with
// the ellipsoid's radii of curvature at the origin, measures them as well as
// the geodesic does at a fraction of its cost.

#include "geodesy/lat_lon.h"

namespace tilor::geodesy {

struct PlanePoint {
  double x = 0;  // m east of the origin
  double y = 0;  // m north of it
};

class LocalPlane {
 public:
  explicit LocalPlane(LatLon origin);
  PlanePoint ToPlane(LatLon point) const;
  LatLon ToGeo(PlanePoint point) const;

 private:
  LatLon origin_;
  double metresPerDegreeLat_;
  double metresPerDegreeLon_;
};

// Metres between two points on the ellipsoid: in the local plane when they
// lie within kPlaneDistanceLimit of each other, by Vincenty's formula beyond.
double SurfaceDistance(LatLon a, LatLon b);

// Up to this distance (m), the local plane's distance differs from the
// geodesic's by less than a millimetre per kilometre.
inline constexpr double kPlaneDistanceLimit = 10'000;

// The point a fraction `t` (0..1) of the way from a to b.
LatLon Interpolate(LatLon a, LatLon b, double t);

}  // namespace tilor::geodesy
