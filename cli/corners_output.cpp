/*
 * Turns one finished tile calculation into either lines of text or a single JSON object, without
 * computing any corner or side itself. Both forms walk kCorners and kSides and use the same index
 * into the calculation and the heights, so those arrays must keep one common order. The text takes
 * its degrees from the calculation's corner results, the JSON from its corner table. Optional
 * parts depend on the arguments: a null heights pointer leaves heights out, and
 * GridNotation::kNone leaves out grid references.
 */
#include "cli/corners_output.h"

#include <vector>

#include "cli/dem_option.h"
#include "cli/json_text.h"
#include "geodesy/tile_name.h"
#include "i18n/translatable_texts.h"

namespace tilor::cli {

std::string CornersText(const services::TileCalculation& calculation,
                        const geodesy::CornerTextOptions& options, const CornerHeights* heights,
                        GridNotation grid) {
  std::string text;
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    const geodesy::CornerResult& corner = calculation.corners[i];
    text += geodesy::kCorners[i].letter;
    text += ' ';
    // A grid reference replaces the degrees here, whereas CornersJson adds it beside them.
    text += grid == GridNotation::kNone
                ? geodesy::CornerText(corner.lat_deg, corner.lon_deg, options)
                : GridText(grid, {static_cast<double>(corner.lat_deg),
                                  static_cast<double>(corner.lon_deg)});
    if (heights != nullptr) {
      const std::optional<double>& height = (*heights)[i];
      text += " height ";
      text += height ? HeightText(*height) : std::string(kNoHeightText);
    }
    text += '\n';
  }
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    // The failure is not looked at here: distance and bearings go to SideText as they stand, and
    // RunCorners reports the failure afterwards.
    const services::SideMeasurement& side = calculation.sides[i];
    text += '|';
    text += geodesy::kSides[i].name;
    text += "| = ";
    // The English sign is taken directly, so the unit does not follow the current language.
    text += geodesy::SideText(side.distance, side.bea1, side.bea2, i18n::rsMeterSign.english);
    text += '\n';
  }
  return text;
}

std::string CornersJson(geodesy::TileNumbers tile, services::TileShift shift,
                        const services::TileCalculation& calculation, const CornerHeights* heights,
                        GridNotation grid) {
  const geodesy::CornerTable& table = calculation.table;
  std::vector<std::string> corners;
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    // The letter is a single char with no terminating zero after it, so the length 1 has to be
    // given.
    std::vector<JsonMember> members = {{"name", JsonString({&geodesy::kCorners[i].letter, 1})},
                                       {"lat", JsonNumber(table.points[i].lat)},
                                       {"lon", JsonNumber(table.points[i].lon)}};
    if (grid != GridNotation::kNone) {
      members.push_back({GridNotationName(grid), JsonString(GridText(grid, table.points[i]))});
    }
    if (heights != nullptr) {
      const std::optional<double>& height = (*heights)[i];
      // An empty height still gets its key, with null, so a reader can tell "no height here" from
      // "heights not asked for", where the key is absent.
      members.push_back({"height", height ? JsonNumber(*height) : std::string(kJsonNull)});
    }
    corners.push_back(JsonObject(members));
  }
  std::vector<std::string> measured;
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    const services::SideMeasurement& side = calculation.sides[i];
    // A failed side keeps its entry and name with three nulls, so the array has the same length
    // and order either way.
    const bool failed = side.failure.has_value();
    measured.push_back(JsonObject({{"name", JsonString(geodesy::kSides[i].name)},
                                   {"distance", failed ? kJsonNull : JsonNumber(side.distance)},
                                   {"bearing_start", failed ? kJsonNull : JsonNumber(side.bea1)},
                                   {"bearing_end", failed ? kJsonNull : JsonNumber(side.bea2)}}));
  }
  // The nested values are finished JSON text and go into the outer object as they are.
  const std::string tileObject = JsonObject({{"x", JsonInteger(tile.x)},
                                             {"z", JsonInteger(tile.z)},
                                             {"name", JsonString(geodesy::TileName(tile))}});
  const std::string shiftObject =
      JsonObject({{"north", JsonInteger(shift.north)}, {"east", JsonInteger(shift.east)}});
  return JsonObject({{"tile", tileObject},
                     {"shift", shiftObject},
                     {"corners", JsonArray(corners)},
                     {"sides", JsonArray(measured)}}) +
         '\n';
}

}  // namespace tilor::cli
