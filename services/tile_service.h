#pragma once
// One tile's Calculate, shared by the window and the command line, in the
// window's order: the world bounds check, the four corner conversions (the
// first corner that fails decides the message, later corners are still
// converted and their results dropped), and, once every corner converted, the
// four sides on the WGS84 ellipsoid. Failures come back as message ids; the
// front end decides when and where to show their texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_name.h"
#include "geodesy/tile_numbers.h"
#include "i18n/calculation_messages.h"

namespace tilor::services {

// Shift of the corner square inside the tile, metres.
struct TileShift {
  int32_t north = 0;
  int32_t east = 0;
};

struct SideMeasurement {
  double distance = 0;  // metres, geodesy::kVincentyFailed on failure
  double bea1 = 0;      // degrees, bearing at the start towards the end
  double bea2 = 0;      // degrees, bearing at the end in the direction of travel
  std::optional<i18n::CalculationMessage> failure;
};

// The geodesic inverse of one side, from one corner to the next.
using SideMeasure = std::function<SideMeasurement(geodesy::LatLon from, geodesy::LatLon to)>;

// Vincenty's inverse (geodesy::VincInv), its failure as a message id.
SideMeasurement MeasureSide(geodesy::LatLon from, geodesy::LatLon to);

struct TileCalculation {
  // Out of the world's bounds, or the first corner that failed.
  std::optional<i18n::CalculationMessage> failure;
  // Corners converted before the first failure: 4 when all converted.
  size_t convertedCorners = 0;
  std::array<geodesy::CornerResult, 4> corners{};
  geodesy::CornerTable table;  // degrees, filled only when Succeeded()
  // A-B, B-C, C-D, D-A; measured only by CalculateTile, and only when Succeeded().
  std::array<SideMeasurement, 4> sides{};

  bool Succeeded() const { return !failure.has_value(); }
};

// The corners of `tile` shifted by `shift`, without the sides (what a file holds).
TileCalculation ConvertTileCorners(geodesy::TileNumbers tile, TileShift shift = {});

// The sides A-B, B-C, C-D, D-A of a filled corner table.
std::array<SideMeasurement, 4> MeasureSides(const geodesy::CornerTable& table,
                                            const SideMeasure& measure = MeasureSide);

// Calculate: the corners and, when they all converted, the sides measured by
// `measure`.
TileCalculation CalculateTile(geodesy::TileNumbers tile, TileShift shift = {},
                              const SideMeasure& measure = MeasureSide);

}  // namespace tilor::services
