/*
 * Samples elevation files for tiles or single points and writes a tile's heights to disk. The
 * constructor builds the index of files; sampling then goes through Impl, which lends each call a
 * reader from a shared pool guarded by a mutex. HeightsOfTile yields the heights and their
 * summary, which WriteTileTerrain encodes in the chosen format. CellsOfTiles works from sample
 * positions and file extents alone, without reading heights.
 */
#include "services/terrain_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "export/xml_serializer.h"
#include "geodesy/tile_name.h"
#include "terrain/elevation_index.h"
#include "terrain/elevation_mosaic.h"
#include "terrain/terrain_description.h"

namespace tilor::services {
namespace {

using terrain::TerrainFormat;

// Every how many samples along each side a cell's coverage is checked: the
// files' extents are boxes, so the samples between add nothing but time.
constexpr int32_t kCellProbeStep = 16;

// Takes the cell's south-west corner in whole degrees. The sign goes into the letter, so latitude
// -5 and longitude 14 give "S05E014".
std::string CellName(int lat, int lon) {
  char name[32];
  std::snprintf(name, sizeof name, "%c%02d%c%03d", lat < 0 ? 'S' : 'N', std::abs(lat),
                lon < 0 ? 'W' : 'E', std::abs(lon));
  return name;
}

// An empty folder leaves the name relative; adding a slash there would point at the root.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

void WriteBytes(const std::string& path, const std::string& bytes,
                exports::FolderSyncs* folderSyncs) {
  exports::WriteFileSafely(
      path, [&](exports::ByteSink& sink) { sink.Write(bytes); }, folderSyncs);
}

}  // namespace

struct TerrainService::Impl {
  terrain::ElevationIndex index;
  // Readers that no call is using; a call takes one or makes one, and gives
  // it back, so there are never more than the calls running at once.
  std::mutex mutex;
  // Declared after the index, so the readers are destroyed before the index they were made from.
  std::vector<std::unique_ptr<terrain::ElevationMosaic>> idle;

  std::unique_ptr<terrain::ElevationMosaic> Borrow() {
    {
      const std::lock_guard lock(mutex);
      if (!idle.empty()) {
        std::unique_ptr<terrain::ElevationMosaic> mosaic = std::move(idle.back());
        idle.pop_back();
        return mosaic;
      }
    }
    // Made after the lock is released, so that a new reader does not hold up calls that could take
    // an idle one.
    return std::make_unique<terrain::ElevationMosaic>(index);
  }
  void GiveBack(std::unique_ptr<terrain::ElevationMosaic> mosaic) {
    const std::lock_guard lock(mutex);
    idle.push_back(std::move(mosaic));
  }
  terrain::MosaicSampling Sample(std::span<const geodesy::LatLon> points,
                                 terrain::Resampling resampling, std::span<float> heights) {
    std::unique_ptr<terrain::ElevationMosaic> mosaic = Borrow();
    terrain::MosaicSampling sampling = mosaic->Sample(points, resampling, heights);
    // Reached only when sampling returns. If it throws, the reader is destroyed with its pointer
    // and does not go back into the pool.
    GiveBack(std::move(mosaic));
    return sampling;
  }
};

TerrainService::TerrainService(const std::vector<std::string>& demPaths)
    : impl_(std::make_unique<Impl>()) {
  impl_->index = terrain::BuildElevationIndex(demPaths);
}

TerrainService::~TerrainService() = default;

const std::vector<std::string>& TerrainService::Warnings() const {
  return impl_->index.warnings;
}

const std::vector<std::string>& TerrainService::LeftOut() const {
  return impl_->index.leftOut;
}

size_t TerrainService::FileCount() const {
  return impl_->index.files.size();
}

TileTerrain TerrainService::HeightsOfTile(geodesy::TileNumbers tile, const TerrainJob& job) const {
  TileTerrain result;
  result.tile = tile;
  result.heights.samples = job.grid.samples;
  result.heights.spacing = job.grid.spacing;
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions(tile, job.grid);
  // Sampling writes into a span, which cannot grow, so the heights need their full size
  // beforehand.
  result.heights.heights.resize(points.size());
  const terrain::MosaicSampling sampling =
      impl_->Sample(points, job.resampling, result.heights.heights);
  result.covered = sampling.covered > 0;
  // Recorded before the early return, so that a tile left uncovered still reports which files
  // could not be read and why.
  for (const auto& [f, problem] : sampling.unreadable) {
    result.filesUnreadable.emplace_back(impl_->index.files[f].path, problem);
  }
  // A tile without a file gets no heights, so it has no voids to count.
  if (!result.covered) return result;
  for (const size_t f : sampling.filesUsed) result.filesUsed.push_back(impl_->index.files[f].path);
  // Filling comes before the statistics, so filled samples count towards the minimum, maximum and
  // mean. Voids that remain are skipped below.
  result.voids = terrain::FillSmallVoids(result.heights);
  double sum = 0;
  size_t count = 0;
  result.min = INFINITY;
  result.max = -INFINITY;
  for (const float height : result.heights.heights) {
    if (terrain::HeightGrid::IsVoid(height)) continue;
    result.min = std::min(result.min, double{height});
    result.max = std::max(result.max, double{height});
    sum += height;
    ++count;
  }
  result.hasHeights = count > 0;
  // Without a single height the infinities would remain as the extremes; they are put back to 0,
  // and hasHeights tells this case from real heights of 0 m.
  if (count == 0) result.min = result.max = 0;
  result.mean = count > 0 ? sum / static_cast<double>(count) : 0;
  return result;
}

std::vector<std::optional<double>> TerrainService::HeightsAt(
    std::span<const geodesy::LatLon> points, terrain::Resampling resampling) const {
  std::vector<float> heights(points.size());
  impl_->Sample(points, resampling, heights);
  std::vector<std::optional<double>> result(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    // A void stays an empty optional, so callers never receive NaN as a height.
    if (!terrain::HeightGrid::IsVoid(heights[k])) result[k] = heights[k];
  }
  return result;
}

std::optional<double> TerrainService::HeightAt(geodesy::LatLon point,
                                               terrain::Resampling resampling) const {
  return HeightsAt(std::span<const geodesy::LatLon>(&point, 1), resampling).front();
}

// Tests the extents only. A point can be covered and still have no height, where its file holds a
// void.
bool TerrainService::Covers(geodesy::LatLon point) const {
  return std::any_of(impl_->index.files.begin(), impl_->index.files.end(),
                     [&](const terrain::ElevationFile& file) { return file.box.Contains(point); });
}

std::string TerrainFileName(geodesy::TileNumbers tile, TerrainFormat format) {
  return geodesy::TileName(tile) + std::string(terrain::TerrainFormatExtension(format));
}

std::string TerrainDescriptionName(geodesy::TileNumbers tile) {
  return geodesy::TileName(tile) + ".json";
}

std::vector<std::string> WriteTileTerrain(const TileTerrain& terrain, const TerrainJob& job,
                                          const TerrainOutput& output) {
  const terrain::TileGeoreference georeference = terrain::GeoreferenceOf(terrain.tile, job.grid);
  const std::string path = JoinPath(output.folder, TerrainFileName(terrain.tile, output.format));
  // A GeoTIFF takes the georeference into its own bytes, so it is written alone. The other formats
  // need the JSON description beside them.
  if (output.format == TerrainFormat::kTiff) {
    WriteBytes(path, terrain::EncodeGeoTiff(terrain.heights, georeference), output.folderSyncs);
    return {path};
  }
  std::optional<terrain::PngScaling> scaling;
  std::string bytes;
  if (output.format == TerrainFormat::kPng) {
    scaling = terrain::ChoosePngScaling(terrain.heights, output.heightScale);
    // Thrown before anything is written, so a tile that does not fit the fixed scale leaves no new
    // file behind.
    if (!scaling) {
      throw HeightScaleError("the heights of the tile span more than " +
                             std::to_string(terrain::kPngMaxValue) + " steps of the height scale");
    }
    bytes = terrain::EncodePng16(terrain.heights, *scaling);
  } else {
    bytes = terrain::EncodeRawFloat32(terrain.heights);
  }
  const std::string description = JoinPath(output.folder, TerrainDescriptionName(terrain.tile));
  // The scaling is empty for raw files; for PNG it is the same one the pixels were encoded with,
  // so that the description matches them.
  const std::string json =
      terrain::TerrainDescriptionJson(terrain.tile, output.format, georeference, scaling);
  // One result: the heights never stand beside a description of others.
  exports::WriteFilesTogether({{path, [&](exports::ByteSink& sink) { sink.Write(bytes); }},
                               {description, [&](exports::ByteSink& sink) { sink.Write(json); }}},
                              output.folderSyncs);
  return {path, description};
}

std::vector<ElevationCell> CellsOfTiles(std::span<const geodesy::TileNumbers> tiles,
                                        const terrain::GridSpec& grid,
                                        const TerrainService* service) {
  std::map<std::string, ElevationCell> cells;
  for (const geodesy::TileNumbers& tile : tiles) {
    const std::vector<geodesy::LatLon> points = terrain::SamplePositions(tile, grid);
    const int32_t n = grid.samples;
    for (int32_t row = 0; row < n; ++row) {
      // Every probe row and column, and the edges, which hold the extremes.
      const bool probeRow = row % kCellProbeStep == 0 || row == n - 1;
      for (int32_t column = 0; column < n; ++column) {
        // A probe row is checked at every column, the other rows only at probe columns and the
        // last one. With 33 samples a side, rows 0, 16 and 32 give 99 samples and the other 30
        // rows 3 each: 189 instead of 1089.
        if (!probeRow && column % kCellProbeStep != 0 && column != n - 1) continue;
        const geodesy::LatLon& p =
            points[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column)];
        // A sample without a finite latitude belongs to no cell, and converting such a value to
        // int would be undefined.
        if (!std::isfinite(p.lat)) continue;
        // Floor, not truncation: latitude -0.5 lies in the cell whose south edge is -1, where a
        // plain cast would give 0.
        const int south = static_cast<int>(std::floor(p.lat));
        const int west = static_cast<int>(std::floor(p.lon));
        const std::string name = CellName(south, west);
        const bool covered = service != nullptr && service->Covers(p);
        auto [it, added] = cells.emplace(name, ElevationCell{name, covered, south, west});
        // Tiles may share a cell, so one uncovered sample from any of them marks it uncovered for
        // good.
        if (!added) it->second.covered = it->second.covered && covered;
      }
    }
  }
  std::vector<ElevationCell> result;
  // The map iterates in order of its keys, which sorts the cells by name and keeps each one once.
  for (const auto& [name, cell] : cells) result.push_back(cell);
  return result;
}

}  // namespace tilor::services
