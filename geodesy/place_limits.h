#pragma once
// The ranges of a place's coordinates, shared by the readers of place texts.

#include <cmath>

#include "geodesy/lat_lon_limits.h"
#include "geodesy/place_reader.h"

namespace tilor::geodesy {

// lat and lon as a reading, or the range each breaks (latitude first).
inline PlaceReading CheckedPlace(double lat, double lon) {
  if (!(std::fabs(lat) <= kMaxLatitude)) return {PlaceProblem::kLatitudeRange};
  if (!(std::fabs(lon) <= kMaxLongitude)) return {PlaceProblem::kLongitudeRange};
  return {PlaceProblem::kNone, lat, lon};
}

}  // namespace tilor::geodesy
