#pragma once
// The GeoPackage file of tiles with the lines, areas and stations they were
// found for (geopackage/geopackage_writer.h), at a path or on an open stream,
// written complete or not at all. In a library of its own: GDAL comes with it.

#include <cstddef>
#include <vector>

#include "export/geojson_export.h"
#include "geodesy/tile_numbers.h"
#include "services/tile_files.h"

namespace tilor::services {

// Writes `content` and `tiles` (each converted as it is written; one that
// does not convert is left out) to `target`. Throws FileCreateError when the
// file cannot be written, geopackage::GeoPackageError when GDAL fails.
// Returns the number of tiles written.
std::size_t WriteTilesGeoPackageFile(const exports::GeoJsonContent& content,
                                     const std::vector<geodesy::TileNumbers>& tiles,
                                     const FileTarget& target);

}  // namespace tilor::services
