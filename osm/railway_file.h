#pragma once
// Reading the railways of any OSM file the program knows, its kind told by
// its content: OSM XML (plain, bzip2 or gzip), PBF or Overpass JSON.

#include <atomic>
#include <string>

#include "osm/osm_file_reader.h"
#include "osm/osm_read_error.h"
#include "osm/railway_data.h"
#include "osm/railway_filter.h"

namespace tilor::osm {

// Whether the file at `path` holds OSM data rather than a line file (GPX,
// KML, GeoJSON); false too when it cannot be read, so that the line-file
// readers report that.
bool IsOsmFile(const std::string& path);

// Throws OsmReadError naming `path` when the file cannot be read,
// is of no kind above, or is malformed or truncated; tracks::ReadCancelled
// soon after `cancel` (when given) is set.
// `progress`, when given, hears how far the reading of an OSM XML or PBF file
// has come (see ReadOsmFile).
RailwayData ReadRailwayFile(const std::string& path, const RailwayFilter& filter,
                            const ReadProgress& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

}  // namespace tilor::osm
