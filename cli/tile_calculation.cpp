/*
 * Converts a tile's corners to degrees, words the reason when that fails and measures the sides.
 * CalculateCorners comes first; its table is fit for MeasureSides only when Succeeded() holds, and
 * otherwise RefusalMessage supplies the text.
 */
#include "cli/tile_calculation.h"

#include "i18n/calculation_messages.h"

namespace tilor::cli {

CornerCalculation CalculateCorners(int32_t tileX, int32_t tileZ, int32_t shiftNorth,
                                   int32_t shiftEast) {
  CornerCalculation calculation;
  calculation.insideWorld = geodesy::IsInsideWorld(tileX, tileZ);
  // failure still reads kConverted here, so insideWorld must be tested too, as RefusalMessage does
  // first.
  if (!calculation.insideWorld) return calculation;
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    const geodesy::CornerResult result =
        geodesy::ConvertCorner(tileX, tileZ, shiftNorth, shiftEast, static_cast<int>(i));
    calculation.corners[i] = result;
    // If corner 1 fails, corners 2 and 3 still land in the corners array but not in the table, and
    // the failure of corner 1 is kept.
    if (calculation.failure != geodesy::kConverted) continue;  // later results are dropped
    if (result.status != geodesy::kConverted) {
      calculation.failure = result.status;
      continue;
    }
    calculation.table.a_lat[i] = static_cast<double>(result.lat_deg);
    calculation.table.a_lon[i] = static_cast<double>(result.lon_deg);
  }
  // Either all four corners hold degrees or none does.
  if (calculation.failure != geodesy::kConverted) calculation.table.Reset();
  return calculation;
}

std::string RefusalMessage(const CornerCalculation& calculation) {
  if (!calculation.insideWorld) return i18n::OutOfWorldMessage();
  if (calculation.failure != geodesy::kConverted) {
    return i18n::ConversionFailureMessage(calculation.failure);
  }
  // An empty string means that the calculation succeeded.
  return {};
}

std::array<SideMeasurement, 4> MeasureSides(const geodesy::CornerTable& table) {
  std::array<SideMeasurement, 4> sides;
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    const geodesy::SideDef& side = geodesy::kSides[i];
    SideMeasurement& measured = sides[i];
    const auto from = static_cast<size_t>(side.from);
    const auto to = static_cast<size_t>(side.to);
    // The callback runs on failure, so an empty failure field marks a measured side.
    measured.distance = geodesy::VincInv(
        table.a_lat[from], table.a_lon[from], table.a_lat[to], table.a_lon[to], measured.bea1,
        measured.bea2,
        [&measured](geodesy::VincentyFailure failure) { measured.failure = failure; });
  }
  return sides;
}

}  // namespace tilor::cli
