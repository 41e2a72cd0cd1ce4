/*
 * Encodes one height grid as a GeoTIFF, a 16-bit PNG or raw floats, and returns the bytes. GDAL
 * writes the first two into its memory file system, from which they are read back once the dataset
 * is closed; the raw format is a plain memory copy. The float formats replace voids through
 * WithNoData, while the PNG needs a scaling, normally from ChoosePngScaling, and marks voids with
 * its reserved value. Failures in GDAL become exceptions that carry its last message.
 */
#include "terrain/terrain_writers.h"

#include <cpl_vsi.h>
#include <gdal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "terrain/gdal_environment.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/projection_header.h"
#include "terrain/spatial_reference.h"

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

// Any result other than CE_None throws, a warning included.
void Check(CPLErr error) {
  if (error != CE_None) throw std::runtime_error("GDAL failed: " + LastGdalMessage());
}

// Works on a copy, so the caller's grid keeps its NaN voids.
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
  // GDAL expects the option list to end with a null pointer. Predictor 3 is TIFF's floating-point
  // predictor, which suits the float32 band.
  const std::array<const char*, 3> options = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
  {
    DatasetHandle dataset(GDALCreate(Driver("GTiff"), file.path().c_str(), grid.samples,
                                     grid.samples, 1, GDT_Float32,
                                     const_cast<char**>(options.data())));
    if (!dataset) throw std::runtime_error("GDAL cannot create a GeoTIFF: " + LastGdalMessage());
    // GDAL's order is x origin, x step, row rotation, y origin, column rotation, y step; the y
    // step is negative because rows run from north to south.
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
  // Read only after the block above has closed the dataset, since GDAL may hold back blocks and
  // the directory until then.
  return file.Bytes();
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
    // Rounding down keeps the offset at or below the lowest height, so no value is negative: with
    // scale 0.1 and a lowest height of 12.34, the offset is 12.3.
    const double offset = std::floor(low / *fixedScale) * *fixedScale;
    if (std::round((high - offset) / *fixedScale) > kPngMaxValue) return std::nullopt;
    return PngScaling{offset, *fixedScale};
  }
  // A flat tile still needs a step; one millimetre is finer than any model.
  constexpr double kFlatScale = 0.001;
  // Heights from 100 to 755.34 m span 655.34 m, which over 65534 steps gives a scale of 0.01.
  const double scale = high > low ? (high - low) / kPngMaxValue : kFlatScale;
  return PngScaling{low, scale};
}

// Writes the tile without its projection first, then has WithProjectionHeader put those pieces
// under a header that includes it. The slow full write happens only when a shape's model is made
// or when the header cannot be reused.
std::string EncodeGeoTiff(const HeightGrid& grid, const TileGeoreference& georeference) {
  const std::string plain = GeoTiffOf(grid, georeference, Projection::kLeftOut);
  char shape[96];
  // Seventeen significant digits tell any two doubles apart, so different spacings never share a
  // header.
  std::snprintf(shape, sizeof shape, "heights %d %.17g", grid.samples, georeference.spacing);
  const auto model = [&] {
    HeightGrid flat;
    flat.samples = grid.samples;
    flat.spacing = georeference.spacing;
    flat.heights.assign(grid.heights.size(), 0.0f);
    // The corner and the zero heights of the model do not reach the result: the tie point and the
    // pieces are taken from the tile's own file.
    TileGeoreference anywhere;
    anywhere.spacing = georeference.spacing;
    anywhere.samples = grid.samples;
    return GeoTiffOf(flat, anywhere, Projection::kWritten);
  };
  if (std::optional<std::string> file = WithProjectionHeader(plain, shape, model)) {
    return std::move(*file);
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
    // With offset 100 and scale 0.01, a height of 123.456 becomes step 2346 and reads back as
    // 123.46. The clamp stops at 65534, so a real height never turns into the no-data value.
    const double step = std::round((height - scaling.offset) / scaling.scale);
    values[k] = static_cast<uint16_t>(std::clamp(step, 0.0, double{kPngMaxValue}));
  }
  // GDAL's PNG driver writes only by copying another dataset, so the values go into a memory
  // raster first.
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
