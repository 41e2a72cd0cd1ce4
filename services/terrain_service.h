#pragma once
// Heights from the user's elevation files, for every front end: the heights
// of a tile on its own grid, the heights at any points, the files that hold
// them, and the tile's height file written complete or not at all. Nothing
// above this talks to GDAL.
//
// A service indexes its files once (each file's header is read, and the file
// closed again) and opens a file only when a job needs it. Every member is
// safe to call from several threads at once: each call borrows a reader of
// its own, and the readers are kept for the next calls.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "export/file_writer.h"
#include "geodesy/lat_lon.h"
#include "geodesy/tile_numbers.h"
#include "terrain/height_grid.h"
#include "terrain/resampling.h"
#include "terrain/terrain_writers.h"
#include "terrain/tile_sample_grid.h"
#include "terrain/void_filling.h"

namespace tilor::services {

// How a tile is sampled.
struct TerrainJob {
  terrain::GridSpec grid;
  terrain::Resampling resampling = terrain::Resampling::kBilinear;
};

// The heights of one tile and what the summary says of them.
struct TileTerrain {
  geodesy::TileNumbers tile;
  // Some sample lies in an elevation file; a tile that no file covers gets
  // no height file.
  bool covered = false;
  terrain::HeightGrid heights;  // rows north to south, NaN where void
  // Some sample holds a height: a covered tile may lie all in voids.
  bool hasHeights = false;
  double min = 0;  // m, over the samples that hold a height (0 without)
  double max = 0;
  double mean = 0;
  terrain::VoidCounts voids;
  std::vector<std::string> filesUsed;  // paths, as the index holds them
  // The files whose extent holds some sample but that could not be read
  // there: their paths, and why in GDAL's words ("" when it gave none).
  std::vector<std::pair<std::string, std::string>> filesUnreadable;
};

class TerrainService {
 public:
  // Indexes the elevation files of `demPaths` (files, or folders searched
  // recursively); the files left out are named in Warnings().
  explicit TerrainService(const std::vector<std::string>& demPaths);
  ~TerrainService();
  TerrainService(const TerrainService&) = delete;
  TerrainService& operator=(const TerrainService&) = delete;

  // One English sentence per file or path left out.
  const std::vector<std::string>& Warnings() const;
  // The paths those sentences name, in their order (for a front end that
  // names them in its own language).
  const std::vector<std::string>& LeftOut() const;
  // The number of files that can be read.
  size_t FileCount() const;

  // The tile's heights on its grid, small voids filled.
  TileTerrain HeightsOfTile(geodesy::TileNumbers tile, const TerrainJob& job) const;

  // The ground height at each point (m above the model's datum), or nothing
  // where no file holds a height.
  std::vector<std::optional<double>> HeightsAt(
      std::span<const geodesy::LatLon> points,
      terrain::Resampling resampling = terrain::Resampling::kBilinear) const;
  std::optional<double> HeightAt(
      geodesy::LatLon point, terrain::Resampling resampling = terrain::Resampling::kBilinear) const;

  // Whether the extent of some file holds the point.
  bool Covers(geodesy::LatLon point) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where and how a tile's height file is written.
struct TerrainOutput {
  std::string folder;
  terrain::TerrainFormat format = terrain::TerrainFormat::kTiff;
  std::optional<double> heightScale;  // m per PNG step for every tile of a job
  // When set (by a batch; not owned), the folder that takes the files is
  // left to it to sync once for all its tiles; else each write syncs it.
  exports::FolderSyncs* folderSyncs = nullptr;
};

// "w-005560+014854.tif" (.png, .raw); the description of PNG and raw
// beside it is "w-005560+014854.json".
std::string TerrainFileName(geodesy::TileNumbers tile, terrain::TerrainFormat format);
std::string TerrainDescriptionName(geodesy::TileNumbers tile);

// Thrown by WriteTileTerrain when the heights do not fit the PNG's values at
// the fixed height scale.
class HeightScaleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the height file of a covered tile (and the description beside a PNG
// or raw file, the two put in place together or neither, never through a
// symbolic link) into the output folder, each complete or not at all; returns
// their paths. Throws exports::FileCreateError when a file cannot be written.
std::vector<std::string> WriteTileTerrain(const TileTerrain& terrain, const TerrainJob& job,
                                          const TerrainOutput& output);

// A cell of 1 x 1 degree, named as elevation files name theirs ("N50E014" is
// latitudes 50 to 51 north, longitudes 14 to 15 east).
struct ElevationCell {
  std::string name;
  bool covered = false;  // the files' extents hold every sample of the cell
  int south = 0;         // the cell's south-west corner, whole degrees
  int west = 0;
};

// The cells that the samples of `tiles` lie in, in the order of their names,
// each marked covered when `service` holds every such sample (none is
// covered without a service).
std::vector<ElevationCell> CellsOfTiles(std::span<const geodesy::TileNumbers> tiles,
                                        const terrain::GridSpec& grid,
                                        const TerrainService* service);

}  // namespace tilor::services
