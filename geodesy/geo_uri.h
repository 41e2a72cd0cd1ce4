#pragma once
// geo URIs (RFC 5870) as the place reader reads them: "geo:LAT,LON" with an
// optional ",ALT" and ";name=value" parameters. The altitude and the
// parameters are ignored, except a crs other than wgs84, which is refused.

#include <string_view>

#include "geodesy/place_reader.h"

namespace tilor::geodesy {

// Whether `text` (blanks already trimmed) starts with the scheme "geo:" in any case.
bool IsGeoUri(std::string_view text);

// The place of a geo URI; kMalformed for anything RFC 5870 does not allow
// in the coordinates (decimal numbers with a point, an optional minus).
PlaceReading ReadGeoUri(std::string_view text);

}  // namespace tilor::geodesy
