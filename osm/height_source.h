#pragma once
// Where the heights of the ground under a railway come from: a terrain model
// read from files, or in tests a surface given by a formula.

#include <optional>

#include "geodesy/lat_lon.h"

namespace tilor::osm {

class HeightSource {
 public:
  virtual ~HeightSource() = default;
  // Metres above sea level of the ground at `point`, or nothing where the
  // source has no height (outside its files, a hole in the model).
  virtual std::optional<double> HeightAt(geodesy::LatLon point) const = 0;
};

}  // namespace tilor::osm
