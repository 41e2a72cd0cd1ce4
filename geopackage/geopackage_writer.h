#pragma once
// The GeoPackage of tiles with the lines, areas and points they were found
// for, in WGS84, made with GDAL/OGR: layer "lines" (name), "stations" (name,
// chainage in metres or null) and "tiles" (the outline A, D, C, B, A with x,
// z and name). The same content as the GeoJSON file (export/geojson_export.h).
// The database is built in GDAL's memory and its bytes handed to a sink, so
// that the file is written complete or not at all like every other file.

#include <stdexcept>

#include "export/file_writer.h"
#include "export/geojson_export.h"
#include "export/route_export.h"

namespace tilor::geopackage {

// GDAL could not build the database; what() is GDAL's message.
class GeoPackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the database from `content` and the tiles of `next`, then writes its
// bytes to `sink`. Throws GeoPackageError; returns the number of tiles.
std::size_t WriteTilesGeoPackage(exports::ByteSink& sink, const exports::GeoJsonContent& content,
                                 const exports::RouteTileSource& next);

}  // namespace tilor::geopackage
