/*
 * Builds the JSON description of a height file in two steps: a list of keys with their values,
 * then one object joined from that list. The list fixes the order of the fields, and the no-data
 * entry comes last because it depends on the format.
 */
#include "terrain/terrain_description.h"

#include <utility>
#include <vector>

#include "export/json_text.h"
#include "geodesy/tile_name.h"

namespace tilor::terrain {

using exports::JsonNumber;
using exports::JsonString;

std::string TerrainDescriptionJson(geodesy::TileNumbers tile, TerrainFormat format,
                                   const TileGeoreference& georeference,
                                   const std::optional<PngScaling>& scaling) {
  const bool png = format == TerrainFormat::kPng;
  // The second of each pair is finished JSON: texts are quoted here and numbers stay bare, while
  // the keys are quoted when the object is joined.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"tile", JsonString(geodesy::TileName(tile))},
      {"x", std::to_string(tile.x)},
      {"z", std::to_string(tile.z)},
      {"format", JsonString(png ? "png16" : "float32le")},
      {"samples", std::to_string(georeference.samples)},
      {"spacing", JsonNumber(georeference.spacing)},
      {"rows", JsonString("north to south")},
      {"crs", JsonString(kTileGridProj)},
      {"west", JsonNumber(georeference.west)},
      {"north", JsonNumber(georeference.north)},
  };
  if (png && scaling) {
    // Here no-data is a stored value, to be compared before offset and scale are applied.
    fields.push_back({"offset", JsonNumber(scaling->offset)});
    fields.push_back({"scale", JsonNumber(scaling->scale)});
    fields.push_back({"nodata", std::to_string(kPngNoData)});
  } else {
    fields.push_back({"nodata", JsonNumber(kNoDataHeight)});
  }
  std::string json = "{\n";
  for (size_t k = 0; k < fields.size(); ++k) {
    json += "  " + JsonString(fields[k].first) + ": " + fields[k].second;
    json += k + 1 < fields.size() ? ",\n" : "\n";
  }
  return json + "}\n";
}

}  // namespace tilor::terrain
