#pragma once
// The ranges of a place's coordinates, shared by the readers of place texts.

#include <cmath>

#include "geodesy/lat_lon.h"
#include "geodesy/lat_lon_limits.h"
#include "geodesy/place_reader.h"

namespace tilor::geodesy {

// `place` as a reading, or the range it breaks (latitude first).
inline PlaceReading CheckedPlace(LatLon place) {
  if (!(std::fabs(place.lat) <= kMaxLatitude)) return {PlaceProblem::kLatitudeRange};
  if (!(std::fabs(place.lon) <= kMaxLongitude)) return {PlaceProblem::kLongitudeRange};
  return {PlaceProblem::kNone, place.lat, place.lon};
}

}  // namespace tilor::geodesy
