/*
 * Paints RGBA rasters from a colour function and reads image files back into plain bytes. Both
 * writers start from MemoryRgba, which fills a GDAL dataset in memory; WriteProjectedImage then
 * georeferences it and copies it to a file on disk, while EncodePng copies it to a PNG whose bytes
 * it returns. ReadImageFile goes the other way, and PixelCentre tells which place on the ground a
 * pixel of a tile shows.
 */
#include "synthetic_imagery.h"

#include <gdal.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/spatial_reference.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::imagery::testing {
namespace {

terrain::DatasetHandle MemoryRgba(int columns, int rows,
                                  const std::function<Rgba(int, int)>& colour) {
  // Both writers leave GDAL's set-up to this call, so it has to come before their own driver
  // lookups.
  terrain::EnsureGdal();
  terrain::DatasetHandle memory(
      GDALCreate(GDALGetDriverByName("MEM"), "", columns, rows, 4, GDT_Byte, nullptr));
  if (!memory) throw std::runtime_error("cannot create a raster in memory");
  std::vector<uint8_t> plane(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  std::vector<Rgba> pixels(plane.size());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      pixels[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          colour(c, r);
    }
  }
  for (int b = 0; b < 4; ++b) {
    for (size_t k = 0; k < plane.size(); ++k) plane[k] = pixels[k][static_cast<size_t>(b)];
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), b + 1);
    // The red, green, blue and alpha constants follow one another, so b = 3 marks the fourth band
    // as alpha.
    GDALSetRasterColorInterpretation(band, static_cast<GDALColorInterp>(GCI_RedBand + b));
    if (GDALRasterIO(band, GF_Write, 0, 0, columns, rows, plane.data(), columns, rows, GDT_Byte, 0,
                     0) != CE_None) {
      throw std::runtime_error("cannot fill a raster in memory");
    }
  }
  return memory;
}

}  // namespace

void WriteProjectedImage(const std::string& path, int epsg, double west, double north,
                         double spacing, int columns, int rows, const GridColour& colour,
                         const char* driver, const char* const* options) {
  // Colours are sampled at pixel centres: with west 100, north 200 and spacing 10, pixel (0, 0)
  // asks for (105, 195).
  const terrain::DatasetHandle memory = MemoryRgba(columns, rows, [&](int c, int r) {
    return colour(west + (c + 0.5) * spacing, north - (r + 0.5) * spacing);
  });
  // The origin is the outer corner of the north-west pixel, not its centre; the last term is
  // negative because rows run south.
  std::array<double, 6> transform = {west, spacing, 0, north, 0, -spacing};
  GDALSetGeoTransform(memory.get(), transform.data());
  terrain::SpatialReference crs(OSRNewSpatialReference(nullptr));
  OSRImportFromEPSG(crs.get(), epsg);
  GDALSetSpatialRef(memory.get(), crs.get());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const terrain::DatasetHandle file(GDALCreateCopy(GDALGetDriverByName(driver), path.c_str(),
                                                   memory.get(), FALSE, const_cast<char**>(options),
                                                   nullptr, nullptr));
  if (!file) throw std::runtime_error("cannot write " + path + ": " + terrain::LastGdalMessage());
}

std::string EncodePng(int size, const std::function<Rgba(int column, int row)>& colour) {
  const terrain::DatasetHandle memory = MemoryRgba(size, size, colour);
  const terrain::MemoryFile file(".png");
  {
    // The inner block closes the dataset before Bytes() is called, since GDAL may finish writing a
    // file only on closing it.
    const terrain::DatasetHandle png(GDALCreateCopy(GDALGetDriverByName("PNG"), file.path().c_str(),
                                                    memory.get(), FALSE, nullptr, nullptr,
                                                    nullptr));
    if (!png) throw std::runtime_error("cannot write a PNG");
  }
  return file.Bytes();
}

Rgba ReadImage::At(int column, int row) const {
  // Four bytes a pixel, row after row: in an image 10 wide, column 3 of row 2 starts at byte 92.
  // The caller keeps column and row in range.
  const size_t k =
      (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 4;
  return {rgba[k], rgba[k + 1], rgba[k + 2], rgba[k + 3]};
}

ReadImage ReadImageFile(const std::string& path) {
  terrain::EnsureGdal();
  const terrain::DatasetHandle dataset(
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset) throw std::runtime_error("cannot read " + path);
  ReadImage image;
  image.width = GDALGetRasterXSize(dataset.get());
  image.height = GDALGetRasterYSize(dataset.get());
  image.bands = GDALGetRasterCount(dataset.get());
  // GDAL fills in a default transform of unit pixels when the file has none; zeros keep the two
  // cases apart.
  if (GDALGetGeoTransform(dataset.get(), image.transform.data()) != CE_None) image.transform = {};
  if (const OGRSpatialReferenceH crs = GDALGetSpatialRef(dataset.get())) {
    image.crsWkt = terrain::WktOf(crs);
  }
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // Channels the file lacks stay at 255: three bands read as opaque, and a single band v as (v,
  // 255, 255, 255).
  image.rgba.assign(pixels * 4, 255);
  std::vector<uint8_t> plane(pixels);
  for (int b = 1; b <= std::min(image.bands, 4); ++b) {
    if (GDALRasterIO(GDALGetRasterBand(dataset.get(), b), GF_Read, 0, 0, image.width, image.height,
                     plane.data(), image.width, image.height, GDT_Byte, 0, 0) != CE_None) {
      throw std::runtime_error("cannot read the pixels of " + path);
    }
    for (size_t k = 0; k < pixels; ++k) image.rgba[k * 4 + static_cast<size_t>(b - 1)] = plane[k];
  }
  return image;
}

geodesy::LatLon PixelCentre(geodesy::TileNumbers tile, int size, int column, int row) {
  const double pixel = static_cast<double>(geodesy::GoodeProjection::TileSize) / size;
  const double x = terrain::TileOriginX(tile) + (column + 0.5) * pixel;
  // Rows count down from the tile's north edge while y grows northward: at size 4, row 0 is
  // centred an eighth of a tile below that edge.
  const double y =
      terrain::TileOriginY(tile) + geodesy::GoodeProjection::TileSize - (row + 0.5) * pixel;
  geodesy::GoodeProjection projection;
  double lat = 0;
  double lon = 0;
  projection.Goode_Inverse(x, y, lat, lon);
  return {static_cast<double>(geodesy::DegreesFromRadians(lat)),
          static_cast<double>(geodesy::DegreesFromRadians(lon))};
}

}  // namespace tilor::imagery::testing
