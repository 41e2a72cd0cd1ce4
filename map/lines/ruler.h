#pragma once
// The ruler of the map window: the length of a path drawn on the map, on the
// ellipsoid, and the world tiles it passes through.

#include <cstddef>
#include <vector>

#include "geodesy/local_plane.h"
#include "map/view/web_mercator.h"

namespace tilor::map {

struct PathMeasure {
  double metres = 0;      // geodesic length on WGS84, summed over the legs
  std::size_t tiles = 0;  // world tiles the path passes through
};

// `path`: the points in the order drawn. Repeated points add nothing; a path
// of fewer than two points has no length and the tile of its point, if any.
PathMeasure MeasurePath(const std::vector<geodesy::LatLon>& path);

// The length of a line of many points (m on WGS84), for showing it: the sum
// of its legs' geodesy::SurfaceDistance.
double LineLength(const std::vector<geodesy::LatLon>& line);
template <typename Points, typename ToLatLon>
double LineLength(const Points& points, ToLatLon toLatLon);

template <typename Points, typename ToLatLon>
double LineLength(const Points& points, ToLatLon toLatLon) {
  double metres = 0;
  bool first = true;
  geodesy::LatLon previous;
  for (const auto& point : points) {
    const geodesy::LatLon here = toLatLon(point);
    if (!first) metres += geodesy::SurfaceDistance(previous, here);
    previous = here;
    first = false;
  }
  return metres;
}

}  // namespace tilor::map
