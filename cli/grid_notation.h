#pragma once
// --utm and --mgrs: places printed as the grid references of national and
// military maps beside (text) or with (JSON) their degrees.

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "geodesy/lat_lon.h"

namespace tilor::cli {

enum class GridNotation { kNone, kUtm, kMgrs };

// The notation the arguments ask for; a UsageError when they ask for both.
GridNotation GridNotationOf(const Arguments& arguments);

// "utm" or "mgrs": the word before the reference in text and its JSON key.
std::string_view GridNotationName(GridNotation notation);

// "33U 458587 5548487" or "33UVR5858748486"; "none" where the place has no
// reference (only beyond the poles' range, which no tile reaches).
std::string GridText(GridNotation notation, geodesy::LatLon place);

}  // namespace tilor::cli
