#pragma once
// The names, titles and contents of a railway's files, the same from the command line
// and the map window.

#include <string>

#include "osm/rail_line.h"
#include "osm/rail_profile.h"
#include "services/tile_files.h"

namespace tilor::services {

// "ref name", either alone, or "railway" for a line with neither.
std::string RailwayName(const osm::RailLine& line);

// The title of its profile's picture: "ref name, 12.345 km".
std::string ProfilePictureTitle(const osm::RailLine& line);

// The railway as a file of lines: the line, named as RailwayName names it,
// and a point per station of `profile`; with `chainageInNames` each station's
// name tells its chainage ("Alpha (km 1.000)"), as GPX and KML have no other
// place for it.
LineFile RailwayLineFile(const osm::RailLine& line, const osm::RailProfile& profile,
                         bool chainageInNames);

}  // namespace tilor::services
