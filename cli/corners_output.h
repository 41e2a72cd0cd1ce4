#pragma once
// The output of `corners`: eight lines of text as the window's fields show
// them, or one JSON object.

#include <array>
#include <cstdint>
#include <string>

#include "cli/tile_calculation.h"
#include "geodesy/tile_corners.h"

namespace tilor::cli {

// "A 15.6712979011845N, 10.6263199497632E" ... "|DA| = 2050.796 m (...)",
// one line each. A side that failed shows the window's failure line.
std::string CornersText(const CornerCalculation& calculation,
                        const std::array<SideMeasurement, 4>& sides,
                        const geodesy::CornerTextOptions& options);

// {"tile": {...}, "shift": {...}, "corners": [...], "sides": [...]}, one line;
// degrees and metres as shortest round-trip numbers, null for a failed side.
std::string CornersJson(int32_t tileX, int32_t tileZ, int32_t shiftNorth, int32_t shiftEast,
                        const geodesy::CornerTable& table,
                        const std::array<SideMeasurement, 4>& sides);

}  // namespace tilor::cli
