#pragma once
// Grid references as national and military maps print them: UTM/UPS
// ("33U 458123 5548765", "33N 458123 5548765", "N 2000000 2000000" at the
// poles) and MGRS ("33UVR5812348765", "33U VR 58123 48765", 1 m to 100 km),
// read into latitude and longitude, and a place written back in either form.
//
// In a UTM reference a lone N or S after the zone is the hemisphere, as
// GeographicLib writes it; any other letter is the latitude band, which must
// agree with the northing. Eastings and northings may carry E and N (or mE,
// mN) after them, in either order, and be separated by blanks or commas.
// An MGRS square is read as its centre, so that a truncated reference lands
// within half its precision of the place it was made from.

#include <string>
#include <string_view>

#include "geodesy/lat_lon.h"
#include "geodesy/place_reader.h"

namespace tilor::geodesy {

struct GridReading {
  bool isGridReference = false;  // the text has the shape of a UTM/UPS or MGRS reference
  PlaceProblem problem = PlaceProblem::kNone;  // when it has: what stops the reading
  double lat = 0;
  double lon = 0;
};

// Reads `text` (trimmed) as a grid reference. Never throws.
GridReading ReadGridReference(std::string_view text);

// "33U 458123 5548765" (zone, band, easting and northing to the metre), or
// "N 2000000 2000000" in the polar (UPS) areas; empty when `place` is no place.
std::string UtmText(LatLon place);

// "33UVR5812348765" at 1 m; with `grouped`, "33U VR 58123 48765". Empty when
// `place` is no place.
std::string MgrsText(LatLon place, bool grouped = false);

}  // namespace tilor::geodesy
