#pragma once
// Great circles on the sphere of the Goode projection, on which the tiles are
// drawn: the shortest path between two points, and points along it.
//
// Notation: u, v are unit vectors from the sphere's centre (x towards lat 0
// lon 0, y towards lat 0 lon 90E, z towards the north pole); theta is the
// angle between them (radians), so the path's length is R * theta.

#include "geodesy/lat_lon.h"

namespace tilor::geodesy {

struct UnitVector {
  double x = 0;
  double y = 0;
  double z = 0;
};

UnitVector UnitVectorOf(LatLon point);
LatLon PointOf(const UnitVector& u);

// |u - v|: 2 sin(theta / 2), cheap and monotonic in theta.
double ChordLength(const UnitVector& u, const UnitVector& v);
// theta from the chord length.
double AngleOfChord(double chord);

// The point at fraction t (0..1) of the way from u to v along the great
// circle, for 0 < theta < pi: (sin((1 - t) theta) u + sin(t theta) v) / sin theta.
UnitVector Slerp(const UnitVector& u, const UnitVector& v, double theta, double t);

}  // namespace tilor::geodesy
