#pragma once
// The railways' GeoJSON and GeoPackage files: the chosen lines and their stations with the
// outlines of the tiles the lines cross, for a GIS program to show together.

#include <optional>
#include <vector>

#include "services/tile_files.h"

namespace tilor::cli {

// Writes `file`'s lines and stations and the tiles they cross to `target`,
// as GeoJSON or as a GeoPackage.
// `chainages`, when given, beside the stations (metres).
void WriteRailwayGeoJson(const services::LineFile& file, const services::FileTarget& target,
                         const std::vector<std::optional<double>>& chainages = {});
void WriteRailwayGeoPackage(const services::LineFile& file, const services::FileTarget& target);

}  // namespace tilor::cli
