#pragma once
// Where a line on the map starts, as the map marks it: an arrow from the
// start along the line and "km 0".

#include "geodesy/lat_lon.h"

namespace tilor::map {

// The line's start (km 0) and a point along it that gives its direction.
struct LineStart {
  geodesy::LatLon at;
  geodesy::LatLon toward;
};

}  // namespace tilor::map
