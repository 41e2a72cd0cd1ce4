#pragma once
// profile --gpx, --kml, --geojson OUT: the chosen railway itself with its
// stations, each station's chainage in its name (GPX, KML: "Alpha (km
// 1.000)") or its properties (GeoJSON: "chainage" in metres, beside the
// outlines of the tiles the railway crosses); --svg OUT: the profile drawn;
// --png OUT: the same drawing rendered.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "osm/rail_profile.h"

namespace tilor::cli {

// The options, for the command's option list.
std::vector<OptionDef> ProfileFileOptions();

struct ProfileFile {
  std::string_view option;  // --gpx, --kml, --geojson, --svg or --png
  std::string path;         // "-": standard output
};

// The file the arguments ask for, if any; a UsageError for two or an empty name.
std::optional<ProfileFile> ProfileFileOf(const Arguments& arguments);

// Writes the file; an exit status, with the refusal on `err`.
int WriteProfileFile(const ProfileFile& file, const osm::RailLine& line,
                     const osm::RailProfile& profile, std::ostream& out, std::ostream& err);

}  // namespace tilor::cli
