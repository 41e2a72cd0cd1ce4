#pragma once
// What the elevation files lack for a set of tiles, told before Save
// terrain… starts: the tiles no file touches and the 1° cells to fetch. A
// coarse grid of each tile is probed, so that a route of hundreds of tiles is
// looked at while its dialog opens.

#include <cstddef>
#include <string>
#include <vector>

#include "geodesy/tile_numbers.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

struct TerrainCoverage {
  size_t uncoveredTiles = 0;              // no probe of theirs lies in a file
  std::vector<std::string> missingCells;  // "N50E014", in the order of their names
};

TerrainCoverage CoverageOf(const std::vector<geodesy::TileNumbers>& tiles,
                           const services::TerrainService& service);

}  // namespace tilor::map
