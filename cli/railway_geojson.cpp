/*
 * Turns a line file into the content both map formats share, then hands it to the writer of the
 * chosen one. WriteRailway builds the shapes, names, stations and crossed tiles; the two public
 * functions differ only in the callback they pass it.
 */
#include "cli/railway_geojson.h"

#include <functional>

#include "services/geopackage_file.h"
#include "services/line_tiles.h"
#include "tracks/shape.h"

namespace tilor::cli {

namespace {

using ContentWriter =
    std::function<void(const exports::GeoJsonContent&, const std::vector<geodesy::TileNumbers>&)>;

void WriteRailway(const services::LineFile& file, const ContentWriter& write) {
  std::vector<tracks::Shape> shapes;
  shapes.reserve(file.lines.size());
  for (const services::NamedLine& line : file.lines) shapes.push_back({false, {line.points}});
  exports::GeoJsonContent content;
  content.name = file.datasetName;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // The content points into shapes, so this loop starts only once that vector is complete, and
    // the callback must not keep the content after it returns.
    content.shapes.push_back({file.lines[i].name, &shapes[i]});
  }
  content.points = file.points;
  write(content, services::TilesOfNamedLines(file.lines));
}

}  // namespace

void WriteRailwayGeoJson(const services::LineFile& file, const services::FileTarget& target,
                         const std::vector<std::optional<double>>& chainages) {
  WriteRailway(file, [&](const exports::GeoJsonContent& content,
                         const std::vector<geodesy::TileNumbers>& tiles) {
    // The shared content is const, so the chainages go into a copy; its shape pointers still lead
    // to WriteRailway's vector.
    exports::GeoJsonContent withChainages = content;
    withChainages.chainages = chainages;
    services::WriteTilesGeoJsonFile(withChainages, tiles, target);
  });
}

void WriteRailwayGeoPackage(const services::LineFile& file, const services::FileTarget& target) {
  WriteRailway(file, [&](const exports::GeoJsonContent& content,
                         const std::vector<geodesy::TileNumbers>& tiles) {
    services::WriteTilesGeoPackageFile(content, tiles, target);
  });
}

}  // namespace tilor::cli
