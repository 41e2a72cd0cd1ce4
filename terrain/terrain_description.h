#pragma once
// The JSON file beside a PNG or raw height file: what a reader needs to turn
// its values into heights and to place it.

#include <optional>
#include <string>

#include "geodesy/tile_numbers.h"
#include "terrain/terrain_writers.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::terrain {

// For PNG, `scaling` gives height = offset + scale * value; for raw it is
// absent and the values are heights.
std::string TerrainDescriptionJson(geodesy::TileNumbers tile, TerrainFormat format,
                                   const TileGeoreference& georeference,
                                   const std::optional<PngScaling>& scaling);

}  // namespace tilor::terrain
