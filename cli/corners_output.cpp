#include "cli/corners_output.h"

#include <vector>

#include "cli/json_text.h"
#include "export/export_preparation.h"
#include "i18n/translatable_texts.h"

namespace tilor::cli {

std::string CornersText(const CornerCalculation& calculation,
                        const std::array<SideMeasurement, 4>& sides,
                        const geodesy::CornerTextOptions& options) {
  std::string text;
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    const geodesy::CornerResult& corner = calculation.corners[i];
    text += geodesy::kCorners[i].letter;
    text += ' ';
    text += geodesy::CornerText(corner.lat_deg, corner.lon_deg, options);
    text += '\n';
  }
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    const SideMeasurement& side = sides[i];
    text += '|';
    text += geodesy::kSides[i].name;
    text += "| = ";
    text += geodesy::SideText(side.distance, side.bea1, side.bea2, i18n::rsMeterSign.english);
    text += '\n';
  }
  return text;
}

std::string CornersJson(int32_t tileX, int32_t tileZ, int32_t shiftNorth, int32_t shiftEast,
                        const geodesy::CornerTable& table,
                        const std::array<SideMeasurement, 4>& sides) {
  std::vector<std::string> corners;
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    corners.push_back(JsonObject({{"name", JsonString({&geodesy::kCorners[i].letter, 1})},
                                  {"lat", JsonNumber(table.a_lat[i])},
                                  {"lon", JsonNumber(table.a_lon[i])}}));
  }
  std::vector<std::string> measured;
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    const SideMeasurement& side = sides[i];
    const bool failed = side.failure.has_value();
    measured.push_back(JsonObject({{"name", JsonString(geodesy::kSides[i].name)},
                                   {"distance", failed ? kJsonNull : JsonNumber(side.distance)},
                                   {"bearing_start", failed ? kJsonNull : JsonNumber(side.bea1)},
                                   {"bearing_end", failed ? kJsonNull : JsonNumber(side.bea2)}}));
  }
  const std::string tile = JsonObject({{"x", JsonInteger(tileX)},
                                       {"z", JsonInteger(tileZ)},
                                       {"name", JsonString(exports::TileName(tileX, tileZ))}});
  const std::string shift =
      JsonObject({{"north", JsonInteger(shiftNorth)}, {"east", JsonInteger(shiftEast)}});
  return JsonObject({{"tile", tile},
                     {"shift", shift},
                     {"corners", JsonArray(corners)},
                     {"sides", JsonArray(measured)}}) +
         '\n';
}

}  // namespace tilor::cli
