#pragma once
// A line or an area held whole, as the window draws it and the coverage file
// writes it back out. Header only: what holds or writes shapes needs none of
// the readers.

#include <vector>

#include "geodesy/lat_lon.h"

namespace tilor::tracks {

struct Shape {
  bool isArea = false;
  // A line: one part. An area: its rings, the outer boundary first.
  std::vector<std::vector<geodesy::LatLon>> parts;
};

}  // namespace tilor::tracks
