#pragma once
// One tile's Calculate, in the window's order: the world bounds check, the
// four corner conversions (the first corner that fails decides the message,
// later corners are still converted and their results dropped), and, once
// every corner converted, the four sides on the WGS84 ellipsoid.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "geodesy/vincenty.h"

namespace tilor::cli {

struct CornerCalculation {
  bool insideWorld = false;
  int32_t failure = geodesy::kConverted;  // status of the first corner that failed
  std::array<geodesy::CornerResult, 4> corners{};
  geodesy::CornerTable table;  // degrees, filled only when Succeeded()

  bool Succeeded() const { return insideWorld && failure == geodesy::kConverted; }
};

CornerCalculation CalculateCorners(int32_t tileX, int32_t tileZ, int32_t shiftNorth,
                                   int32_t shiftEast);

// The window's message for a calculation that did not succeed.
std::string RefusalMessage(const CornerCalculation& calculation);

struct SideMeasurement {
  double distance = 0;  // metres, kVincentyFailed on failure
  double bea1 = 0;      // degrees, bearing at the start towards the end
  double bea2 = 0;      // degrees, bearing at the end in the direction of travel
  std::optional<geodesy::VincentyFailure> failure;
};

// The sides A-B, B-C, C-D, D-A of a filled corner table.
std::array<SideMeasurement, 4> MeasureSides(const geodesy::CornerTable& table);

}  // namespace tilor::cli
