/*
 * Calculates one tile in two stages: its corners are converted to degrees, then the sides between
 * them are measured, the second stage running only if the first succeeded. Failures travel in the
 * results as messages, and the side measurement is passed in as a function, so a caller can
 * replace it.
 */
#include "services/tile_service.h"

#include "geodesy/goode_projection.h"
#include "geodesy/vincenty.h"

namespace tilor::services {

SideMeasurement MeasureSide(geodesy::LatLon from, geodesy::LatLon to) {
  SideMeasurement measured;
  measured.distance =
      geodesy::VincInv(from.lat, from.lon, to.lat, to.lon, measured.bea1, measured.bea2,
                       [&measured](geodesy::VincentyFailure failure) {
                         // Runs only when the inverse reports a failure; otherwise `failure` stays
                         // empty.
                         measured.failure = i18n::VincentyFailureMessageOf(failure);
                       });
  return measured;
}

TileCalculation ConvertTileCorners(geodesy::TileNumbers tile, TileShift shift) {
  TileCalculation calculation;
  if (!geodesy::IsInsideWorld(tile)) {
    calculation.failure = i18n::CalculationMessage{i18n::CalculationMessageId::OutOfWorld};
    return calculation;
  }
  for (size_t i = 0; i < geodesy::kCorners.size(); ++i) {
    const geodesy::CornerResult result =
        geodesy::ConvertCorner(tile, shift.north, shift.east, static_cast<int>(i));
    // The raw result is kept even after a failure. If index 2 is the first to fail,
    // convertedCorners stays 2, index 3 is still converted and stored here, and the table ends up
    // reset.
    calculation.corners[i] = result;
    if (calculation.failure) continue;  // later results are dropped
    if (result.status != geodesy::kConverted) {
      calculation.failure = i18n::ConversionFailure(result.status);
      continue;
    }
    calculation.table.points[i] = {static_cast<double>(result.lat_deg),
                                   static_cast<double>(result.lon_deg)};
    ++calculation.convertedCorners;
  }
  // Either all four corners hold degrees or none does.
  if (calculation.failure) calculation.table.Reset();
  return calculation;
}

std::array<SideMeasurement, 4> MeasureSides(const geodesy::CornerTable& table,
                                            const SideMeasure& measure) {
  std::array<SideMeasurement, 4> sides;
  for (size_t i = 0; i < geodesy::kSides.size(); ++i) {
    // kSides names corners by their index in the table, so the table must be filled before this is
    // called.
    const auto from = static_cast<size_t>(geodesy::kSides[i].from);
    const auto to = static_cast<size_t>(geodesy::kSides[i].to);
    sides[i] = measure(table.points[from], table.points[to]);
  }
  return sides;
}

TileCalculation CalculateTile(geodesy::TileNumbers tile, TileShift shift,
                              const SideMeasure& measure) {
  TileCalculation calculation = ConvertTileCorners(tile, shift);
  if (calculation.Succeeded()) calculation.sides = MeasureSides(calculation.table, measure);
  return calculation;
}

}  // namespace tilor::services
