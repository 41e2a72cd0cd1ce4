#pragma once
// The output of `corners`: eight lines of text as the window's fields show
// them, or one JSON object.

#include <array>
#include <optional>
#include <string>

#include "geodesy/tile_corners.h"
#include "services/tile_service.h"

namespace tilor::cli {

// "A 15.6712979011845N, 10.6263199497632E" ... "|DA| = 2050.796 m (...)",
// one line each. A side that failed shows the window's failure line.
// With `heights` (A..D, from --dem), each corner line ends in " height H",
// or " height none" where no elevation file holds one.
using CornerHeights = std::array<std::optional<double>, 4>;
std::string CornersText(const services::TileCalculation& calculation,
                        const geodesy::CornerTextOptions& options,
                        const CornerHeights* heights = nullptr);

// {"tile": {...}, "shift": {...}, "corners": [...], "sides": [...]}, one line;
// degrees and metres as shortest round-trip numbers, null for a failed side.
// With `heights`, each corner also has "height" (null where none).
std::string CornersJson(geodesy::TileNumbers tile, services::TileShift shift,
                        const services::TileCalculation& calculation,
                        const CornerHeights* heights = nullptr);

}  // namespace tilor::cli
