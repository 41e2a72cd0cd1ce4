#include "imagery/image_writers.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/goode_projection.h"
#include "imagery/image_mosaic.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/projection_header.h"
#include "terrain/spatial_reference.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::imagery {
namespace {

// Decimals of a world file's values: far below a millimetre.
constexpr int kWorldFileDecimals = 10;
constexpr int kJpegQuality = 90;
// Deflate levels: the pixels are the same at any level, and above these the
// compression took most of a tile's time (four times as long at level 6 for
// some 6 % smaller GeoTIFFs, 2.5 times for 13 % smaller PNGs, measured on
// 2048-pixel aerial tiles). GeoTIFFs go through libdeflate, whose level 2
// takes a tenth less of a tile's whole time than level 4 for 5 % larger files
// (level 1: a fifth less for 11 % larger).
constexpr char kTiffDeflateLevel[] = "ZLEVEL=2";
constexpr char kPngDeflateLevel[] = "ZLEVEL=4";

GDALDriverH Driver(const char* name) {
  terrain::EnsureGdal();
  GDALDriverH driver = GDALGetDriverByName(name);
  if (driver == nullptr) throw std::runtime_error(std::string("GDAL has no driver ") + name);
  return driver;
}

void Check(CPLErr error) {
  if (error != CE_None) throw std::runtime_error("GDAL failed: " + terrain::LastGdalMessage());
}

std::string Fixed(double value) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kWorldFileDecimals);
  return std::string(text, result.ptr);
}

const terrain::SpatialReference& TileGridCrs() {
  // Built once per thread: PROJ looks the definition up in its database.
  thread_local const terrain::SpatialReference crs = terrain::FromWkt(terrain::kTileGridProj);
  if (!crs) throw std::runtime_error("PROJ does not know the tile grid's projection");
  return crs;
}

// A MEM raster of the pixels: `bands` 3 (colour, transparent pixels filled
// for JPEG) or 4 (with alpha). Without filling, its bands are the RGBA bytes
// themselves (which must outlive it), not a copy.
terrain::DatasetHandle MemoryRaster(std::span<const uint8_t> rgba, int32_t size, int bands,
                                    bool fill) {
  terrain::DatasetHandle memory(
      GDALCreate(Driver("MEM"), "", size, size, fill ? bands : 0, GDT_Byte, nullptr));
  if (!memory)
    throw std::runtime_error("GDAL cannot create a raster: " + terrain::LastGdalMessage());
  if (!fill) {
    const std::string pixelOffset = "PIXELOFFSET=" + std::to_string(kChannels);
    const std::string lineOffset = "LINEOFFSET=" + std::to_string(kChannels * size);
    for (int b = 0; b < bands; ++b) {
      char dataPointer[64];
      std::snprintf(dataPointer, sizeof dataPointer, "DATAPOINTER=%p",
                    static_cast<const void*>(rgba.data() + b));
      std::array<const char*, 4> options = {dataPointer, pixelOffset.c_str(), lineOffset.c_str(),
                                            nullptr};
      Check(GDALAddBand(memory.get(), GDT_Byte, const_cast<char**>(options.data())));
      Check(GDALSetRasterColorInterpretation(GDALGetRasterBand(memory.get(), b + 1),
                                             static_cast<GDALColorInterp>(GCI_RedBand + b)));
    }
    return memory;
  }
  const size_t pixels = static_cast<size_t>(size) * static_cast<size_t>(size);
  std::vector<uint8_t> plane(pixels);
  for (int b = 0; b < bands; ++b) {
    for (size_t k = 0; k < pixels; ++k) {
      const uint8_t* pixel = rgba.data() + k * kChannels;
      plane[k] = fill && b < 3 && pixel[3] == 0 ? kJpegFill[static_cast<size_t>(b)] : pixel[b];
    }
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), b + 1);
    Check(GDALRasterIO(band, GF_Write, 0, 0, size, size, plane.data(), size, size, GDT_Byte, 0, 0));
    Check(GDALSetRasterColorInterpretation(band, static_cast<GDALColorInterp>(GCI_RedBand + b)));
  }
  return memory;
}

bool AnyTransparent(std::span<const uint8_t> rgba) {
  for (size_t k = 3; k < rgba.size(); k += kChannels) {
    if (rgba[k] == 0) return true;
  }
  return false;
}

enum class Projection { kWritten, kLeftOut };

// The GeoTIFF of the pixels; with alpha, or colour only. The projection is
// left out for a file that gets its header from terrain::WithProjectionHeader.
std::string GeoTiffOf(std::span<const uint8_t> rgba, const ImageGeoreference& georeference,
                      bool alpha, Projection projection) {
  const terrain::MemoryFile file(".tif");
  std::vector<const char*> options = {"COMPRESS=DEFLATE", kTiffDeflateLevel, "PREDICTOR=2",
                                      "PHOTOMETRIC=RGB", "TILED=YES"};
  if (alpha) options.push_back("ALPHA=UNASSOCIATED");
  options.push_back(nullptr);
  {
    const terrain::DatasetHandle memory =
        MemoryRaster(rgba, georeference.size, alpha ? 4 : 3, false);
    std::array<double, 6> transform = {
        georeference.west, georeference.pixel, 0, georeference.north, 0, -georeference.pixel};
    Check(GDALSetGeoTransform(memory.get(), transform.data()));
    if (projection == Projection::kWritten) {
      Check(GDALSetSpatialRef(memory.get(), TileGridCrs().get()));
    }
    const terrain::DatasetHandle tiff(
        GDALCreateCopy(Driver("GTiff"), file.path().c_str(), memory.get(), FALSE,
                       const_cast<char**>(options.data()), nullptr, nullptr));
    if (!tiff)
      throw std::runtime_error("GDAL cannot write a GeoTIFF: " + terrain::LastGdalMessage());
  }
  return file.Bytes();
}

}  // namespace

ImageGeoreference ImageGeoreferenceOf(geodesy::TileNumbers tile, int32_t size) {
  constexpr double kTileSize = geodesy::GoodeProjection::TileSize;
  return {terrain::TileOriginX(tile), terrain::TileOriginY(tile) + kTileSize, kTileSize / size,
          size};
}

// The table's extensions are string literals, so their data end in a zero.
const char* ImageExtension(ImageFormat format) {
  return NamesOf(format).extension.data();
}

const char* WorldFileExtension(ImageFormat format) {
  return NamesOf(format).worldFile.data();
}

std::string EncodeImage(std::span<const uint8_t> rgba, const ImageGeoreference& georeference,
                        ImageFormat format) {
  const int32_t size = georeference.size;
  if (rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * kChannels) {
    throw std::invalid_argument("the pixels do not fill the image");
  }
  const bool alpha = format != ImageFormat::kJpeg && AnyTransparent(rgba);
  const int bands = alpha ? 4 : 3;
  if (format == ImageFormat::kTiff) {
    const std::string plain = GeoTiffOf(rgba, georeference, alpha, Projection::kLeftOut);
    char shape[96];
    std::snprintf(shape, sizeof shape, "image %d %d %.17g", size, bands, georeference.pixel);
    const auto model = [&] {
      const std::vector<uint8_t> clear(rgba.size(), 0);
      return GeoTiffOf(clear, {0, 0, georeference.pixel, size}, alpha, Projection::kWritten);
    };
    if (std::optional<std::string> file = terrain::WithProjectionHeader(plain, shape, model)) {
      return std::move(*file);
    }
    return GeoTiffOf(rgba, georeference, alpha, Projection::kWritten);
  }
  const bool jpeg = format == ImageFormat::kJpeg;
  const terrain::MemoryFile file(jpeg ? ".jpg" : ".png");
  const std::string quality = "QUALITY=" + std::to_string(kJpegQuality);
  std::array<const char*, 2> options = {jpeg ? quality.c_str() : kPngDeflateLevel, nullptr};
  {
    const terrain::DatasetHandle memory = MemoryRaster(rgba, size, bands, jpeg);
    const terrain::DatasetHandle image(
        GDALCreateCopy(Driver(jpeg ? "JPEG" : "PNG"), file.path().c_str(), memory.get(), FALSE,
                       const_cast<char**>(options.data()), nullptr, nullptr));
    if (!image)
      throw std::runtime_error("GDAL cannot write the image: " + terrain::LastGdalMessage());
  }
  return file.Bytes();
}

std::string WorldFileText(const ImageGeoreference& georeference) {
  const double half = georeference.pixel / 2;
  return Fixed(georeference.pixel) + "\n" + Fixed(0) + "\n" + Fixed(0) + "\n" +
         Fixed(-georeference.pixel) + "\n" + Fixed(georeference.west + half) + "\n" +
         Fixed(georeference.north - half) + "\n";
}

std::string TileGridPrjText() {
  return terrain::WktOf(TileGridCrs().get()) + "\n";
}

}  // namespace tilor::imagery
