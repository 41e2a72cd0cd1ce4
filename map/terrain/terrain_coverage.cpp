/*
 * Probes each tile on a coarse grid and reports gaps in the elevation files two ways: a count of
 * tiles with no hit, and the names of the uncovered cells under the tiles.
 */
#include "map/terrain/terrain_coverage.h"

#include <algorithm>
#include <cmath>

#include "services/terrain_service.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::map {
namespace {

// Probes per side of a tile: 9 across its 2048 m, one every 256 m.
constexpr terrain::GridSpec kProbeGrid{9, 256};

}  // namespace

TerrainCoverage CoverageOf(const std::vector<geodesy::TileNumbers>& tiles,
                           const services::TerrainService& service) {
  TerrainCoverage coverage;
  for (const geodesy::TileNumbers& tile : tiles) {
    const std::vector<geodesy::LatLon> probes = terrain::SamplePositions(tile, kProbeGrid);
    const bool covered = std::any_of(probes.begin(), probes.end(), [&](const geodesy::LatLon& p) {
      // One hit settles a tile. A probe without a finite latitude is a miss and never reaches
      // Covers().
      return std::isfinite(p.lat) && service.Covers(p);
    });
    if (!covered) ++coverage.uncoveredTiles;
  }
  // A partly covered tile adds nothing to the count above but can still name cells here.
  for (const services::ElevationCell& cell : services::CellsOfTiles(tiles, kProbeGrid, &service)) {
    if (!cell.covered) coverage.missingCells.push_back(cell.name);
  }
  return coverage;
}

}  // namespace tilor::map
