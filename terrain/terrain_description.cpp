#include "terrain/terrain_description.h"

#include <charconv>
#include <utility>
#include <vector>

#include "geodesy/tile_name.h"

namespace tilor::terrain {
namespace {

// The shortest text that reads back as the same double, whatever the locale.
std::string Number(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Text(const std::string& value) {
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string TerrainDescriptionJson(geodesy::TileNumbers tile, TerrainFormat format,
                                   const TileGeoreference& georeference,
                                   const std::optional<PngScaling>& scaling) {
  const bool png = format == TerrainFormat::kPng;
  std::vector<std::pair<std::string, std::string>> fields = {
      {"tile", Text(geodesy::TileName(tile))},
      {"x", std::to_string(tile.x)},
      {"z", std::to_string(tile.z)},
      {"format", Text(png ? "png16" : "float32le")},
      {"samples", std::to_string(georeference.samples)},
      {"spacing", Number(georeference.spacing)},
      {"rows", Text("north to south")},
      {"crs", Text(kTileGridProj)},
      {"west", Number(georeference.west)},
      {"north", Number(georeference.north)},
  };
  if (png && scaling) {
    fields.push_back({"offset", Number(scaling->offset)});
    fields.push_back({"scale", Number(scaling->scale)});
    fields.push_back({"nodata", std::to_string(kPngNoData)});
  } else {
    fields.push_back({"nodata", Number(kNoDataHeight)});
  }
  std::string json = "{\n";
  for (size_t k = 0; k < fields.size(); ++k) {
    json += "  " + Text(fields[k].first) + ": " + fields[k].second;
    json += k + 1 < fields.size() ? ",\n" : "\n";
  }
  return json + "}\n";
}

}  // namespace tilor::terrain
