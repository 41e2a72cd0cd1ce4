#pragma once
// What the commands accept, as the window's input fields do.

#include <cstdint>

#include "geodesy/goode_projection.h"

namespace tilor::cli {

// Tile numbers: the window's fields take six digits and a sign.
inline constexpr int32_t kTileNumberLimit = 999999;
// Shift of the square, metres: up to one tile either way.
inline constexpr int32_t kShiftLimit = geodesy::GoodeProjection::TileSize;

}  // namespace tilor::cli
