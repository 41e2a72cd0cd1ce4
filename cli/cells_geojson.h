#pragma once
// terrain --list-cells --geojson OUT: the 1-degree cells the tiles need and
// the tiles' outlines, as a GeoJSON file for a GIS program to show.

#include <iosfwd>
#include <string>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "services/terrain_service.h"

namespace tilor::cli {

// Writes the file to `path` ("-": `out`); a status for the command's exit,
// with the refusal on `err`.
int WriteCellsGeoJson(const std::vector<services::ElevationCell>& cells,
                      const std::vector<geodesy::TileNumbers>& tiles, const std::string& path,
                      std::ostream& out, std::ostream& err);

}  // namespace tilor::cli
