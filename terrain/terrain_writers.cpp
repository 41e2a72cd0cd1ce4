#include "terrain/terrain_writers.h"

#include <cpl_vsi.h>
#include <gdal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "terrain/gdal_environment.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/spatial_reference.h"
#include "terrain/tiff_layout.h"

namespace tilor::terrain {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the raw format is written from memory as little-endian float32");

GDALDriverH Driver(const char* name) {
  EnsureGdal();
  GDALDriverH driver = GDALGetDriverByName(name);
  if (driver == nullptr) throw std::runtime_error(std::string("GDAL has no driver ") + name);
  return driver;
}

void Check(CPLErr error) {
  if (error != CE_None) throw std::runtime_error("GDAL failed: " + LastGdalMessage());
}

std::vector<float> WithNoData(const HeightGrid& grid) {
  std::vector<float> values = grid.heights;
  for (float& value : values) {
    if (HeightGrid::IsVoid(value)) value = kNoDataHeight;
  }
  return values;
}

enum class Projection { kWritten, kLeftOut };

std::string GeoTiffOf(const HeightGrid& grid, const TileGeoreference& georeference,
                      Projection projection) {
  const MemoryFile file(".tif");
  const std::array<const char*, 3> options = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
  {
    DatasetHandle dataset(GDALCreate(Driver("GTiff"), file.path().c_str(), grid.samples,
                                     grid.samples, 1, GDT_Float32,
                                     const_cast<char**>(options.data())));
    if (!dataset) throw std::runtime_error("GDAL cannot create a GeoTIFF: " + LastGdalMessage());
    std::array<double, 6> transform = {
        georeference.west, georeference.spacing, 0, georeference.north, 0, -georeference.spacing};
    Check(GDALSetGeoTransform(dataset.get(), transform.data()));
    if (projection == Projection::kWritten) {
      // Built once per thread: PROJ looks the definition up in its database.
      thread_local const SpatialReference crs = FromWkt(kTileGridProj);
      if (!crs) throw std::runtime_error("PROJ does not know the tile grid's projection");
      Check(GDALSetSpatialRef(dataset.get(), crs.get()));
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
    Check(GDALSetRasterNoDataValue(band, kNoDataHeight));
    std::vector<float> values = WithNoData(grid);
    Check(GDALRasterIO(band, GF_Write, 0, 0, grid.samples, grid.samples, values.data(),
                       grid.samples, grid.samples, GDT_Float32, 0, 0));
  }
  return file.Bytes();
}

// GDAL spells the projection out into GeoTIFF keys for every file it writes
// (some 25 ms a file, four times the rest of a tile's file, in PROJ's
// database), though the keys are the same for every tile of a grid. So a
// file with the projection is made once per grid shape, and each tile's file
// is its header with the tile's own tie point and pieces: the very bytes
// GDAL writes (WithHeaderOf checks that nothing else differs, and a file it
// cannot make so is made by GDAL in full).
struct ProjectionHeader {
  std::string file;
  TiffLayout layout;
};

// The GeoTIFF tag of the georeference's corner, which differs per tile.
constexpr uint16_t kModelTiepointTag = 33922;
// Grid shapes whose header is kept; a process meets one or two.
constexpr size_t kHeadersKept = 8;

// The header of `samples` x `samples` files `spacing` apart; null when GDAL
// lays its files out otherwise than WithHeaderOf expects.
std::shared_ptr<const ProjectionHeader> HeaderFor(int32_t samples, double spacing) {
  static std::mutex mutex;
  static std::map<std::pair<int32_t, double>, std::shared_ptr<const ProjectionHeader>> headers;
  // Held while the header is made: the other threads wait for it rather than
  // make their own.
  const std::lock_guard lock(mutex);
  const auto key = std::make_pair(samples, spacing);
  if (const auto found = headers.find(key); found != headers.end()) return found->second;
  if (headers.size() >= kHeadersKept) headers.clear();
  HeightGrid flat;
  flat.samples = samples;
  flat.spacing = spacing;
  flat.heights.assign(static_cast<size_t>(samples) * static_cast<size_t>(samples), 0.0f);
  TileGeoreference anywhere;
  anywhere.spacing = spacing;
  anywhere.samples = samples;
  auto header = std::make_shared<ProjectionHeader>();
  header->file = GeoTiffOf(flat, anywhere, Projection::kWritten);
  std::optional<TiffLayout> layout = ReadTiffLayout(header->file);
  if (layout) header->layout = std::move(*layout);
  return headers[key] = layout ? std::move(header) : nullptr;
}

}  // namespace

std::optional<PngScaling> ChoosePngScaling(const HeightGrid& grid,
                                           std::optional<double> fixedScale) {
  double low = INFINITY;
  double high = -INFINITY;
  for (const float height : grid.heights) {
    if (HeightGrid::IsVoid(height)) continue;
    low = std::min(low, double{height});
    high = std::max(high, double{height});
  }
  if (low > high) low = high = 0;  // all void: any scaling holds
  if (fixedScale) {
    const double offset = std::floor(low / *fixedScale) * *fixedScale;
    if (std::round((high - offset) / *fixedScale) > kPngMaxValue) return std::nullopt;
    return PngScaling{offset, *fixedScale};
  }
  // A flat tile still needs a step; one millimetre is finer than any model.
  constexpr double kFlatScale = 0.001;
  const double scale = high > low ? (high - low) / kPngMaxValue : kFlatScale;
  return PngScaling{low, scale};
}

std::string EncodeGeoTiff(const HeightGrid& grid, const TileGeoreference& georeference) {
  const std::string plain = GeoTiffOf(grid, georeference, Projection::kLeftOut);
  if (const std::shared_ptr<const ProjectionHeader> header =
          HeaderFor(grid.samples, georeference.spacing)) {
    if (std::optional<std::string> file =
            WithHeaderOf(header->file, header->layout, plain, {kModelTiepointTag})) {
      return std::move(*file);
    }
  }
  return GeoTiffOf(grid, georeference, Projection::kWritten);
}

std::string EncodePng16(const HeightGrid& grid, const PngScaling& scaling) {
  std::vector<uint16_t> values(grid.heights.size());
  for (size_t k = 0; k < values.size(); ++k) {
    const float height = grid.heights[k];
    if (HeightGrid::IsVoid(height)) {
      values[k] = kPngNoData;
      continue;
    }
    const double step = std::round((height - scaling.offset) / scaling.scale);
    values[k] = static_cast<uint16_t>(std::clamp(step, 0.0, double{kPngMaxValue}));
  }
  DatasetHandle memory(
      GDALCreate(Driver("MEM"), "", grid.samples, grid.samples, 1, GDT_UInt16, nullptr));
  if (!memory) throw std::runtime_error("GDAL cannot create a raster: " + LastGdalMessage());
  Check(GDALRasterIO(GDALGetRasterBand(memory.get(), 1), GF_Write, 0, 0, grid.samples, grid.samples,
                     values.data(), grid.samples, grid.samples, GDT_UInt16, 0, 0));
  const MemoryFile file(".png");
  {
    DatasetHandle png(GDALCreateCopy(Driver("PNG"), file.path().c_str(), memory.get(), FALSE,
                                     nullptr, nullptr, nullptr));
    if (!png) throw std::runtime_error("GDAL cannot write a PNG: " + LastGdalMessage());
  }
  VSIUnlink((file.path() + ".aux.xml").c_str());
  return file.Bytes();
}

std::string EncodeRawFloat32(const HeightGrid& grid) {
  const std::vector<float> values = WithNoData(grid);
  std::string bytes(values.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

}  // namespace tilor::terrain
