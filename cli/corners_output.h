#pragma once
// The output of `corners`: eight lines of text as the window's fields show
// them, or one JSON object.

#include <string>

#include "geodesy/tile_corners.h"
#include "services/tile_service.h"

namespace tilor::cli {

// "A 15.6712979011845N, 10.6263199497632E" ... "|DA| = 2050.796 m (...)",
// one line each. A side that failed shows the window's failure line.
std::string CornersText(const services::TileCalculation& calculation,
                        const geodesy::CornerTextOptions& options);

// {"tile": {...}, "shift": {...}, "corners": [...], "sides": [...]}, one line;
// degrees and metres as shortest round-trip numbers, null for a failed side.
std::string CornersJson(services::TileNumbers tile, services::TileShift shift,
                        const services::TileCalculation& calculation);

}  // namespace tilor::cli
