#pragma once
// The output of `corners`: eight lines of text as the window's fields show
// them, or one JSON object.

#include <array>
#include <optional>
#include <string>

#include "cli/grid_notation.h"
#include "geodesy/tile_corners.h"
#include "services/tile_service.h"

namespace tilor::cli {

// "A 15.6712979011845N, 10.6263199497632E" ... "|DA| = 2050.796 m (...)",
// one line each. A side that failed shows the window's failure line.
// With `heights` (A..D, from --dem), each corner line ends in " height H",
// or " height none" where no elevation file holds one. With a `grid`
// notation the corners are written as its references ("A 33U 458587 5548487").
using CornerHeights = std::array<std::optional<double>, 4>;
std::string CornersText(const services::TileCalculation& calculation,
                        const geodesy::CornerTextOptions& options,
                        const CornerHeights* heights = nullptr,
                        GridNotation grid = GridNotation::kNone);

// {"tile": {...}, "shift": {...}, "corners": [...], "sides": [...]}, one line;
// degrees and metres as shortest round-trip numbers, null for a failed side.
// With `heights`, each corner also has "height" (null where none); with a
// `grid` notation, "utm" or "mgrs".
std::string CornersJson(geodesy::TileNumbers tile, services::TileShift shift,
                        const services::TileCalculation& calculation,
                        const CornerHeights* heights = nullptr,
                        GridNotation grid = GridNotation::kNone);

}  // namespace tilor::cli
