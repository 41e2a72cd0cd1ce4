/*
 * Writes small elevation files whose heights come from a function, and projects points so that
 * tests can work out the expected height. Both GeoTIFF writers fill a row-major grid from the
 * north-west and pass it to WriteTiff, which does the GDAL work. The .hgt writer needs no GDAL and
 * puts the bytes down itself.
 */
#include "support/synthetic_dem.h"

#include <gdal.h>
#include <ogr_srs_api.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "terrain/gdal_environment.h"
#include "terrain/spatial_reference.h"

namespace tilor::terrain::testing {
namespace {

void WriteTiff(const std::string& path, const std::array<double, 6>& transform, int columns,
               int rows, OGRSpatialReferenceH crs, const std::vector<float>& values) {
  // Comes before the driver lookup below, which finds GTiff only once GDAL's drivers are
  // registered.
  EnsureGdal();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, rows, 1,
                                    GDT_Float32, nullptr);
  if (dataset == nullptr) throw std::runtime_error("cannot create " + path);
  // The transform and the heights are copied because GDAL's C functions take pointers to non-const
  // data.
  std::array<double, 6> t = transform;
  GDALSetGeoTransform(dataset, t.data());
  if (crs != nullptr) GDALSetSpatialRef(dataset, crs);
  std::vector<float> copy = values;
  if (GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, columns, rows, copy.data(),
                   columns, rows, GDT_Float32, 0, 0) != CE_None) {
    GDALClose(dataset);
    throw std::runtime_error("cannot write " + path);
  }
  GDALClose(dataset);
}

SpatialReference Epsg(int epsg) {
  SpatialReference crs(OSRNewSpatialReference(nullptr));
  OSRImportFromEPSG(crs.get(), epsg);
  // EPSG may define northing or latitude as the first axis; this keeps x as easting and y as
  // northing whatever the code.
  OSRSetAxisMappingStrategy(crs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return crs;
}

}  // namespace

void WriteGeographicTiff(const std::string& path, const geodesy::LatLonBox& box, int postsPerDegree,
                         const GeoHeight& height, bool withCrs) {
  const double d = 1.0 / postsPerDegree;
  // Rounded rather than truncated, since a difference of degrees may come out just below a whole
  // number of posts and lose a column.
  const int columns = static_cast<int>(std::lround((box.east - box.west) * postsPerDegree));
  const int rows = static_cast<int>(std::lround((box.north - box.south) * postsPerDegree));
  std::vector<float> values(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      values[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          static_cast<float>(height(box.north - (r + 0.5) * d, box.west + (c + 0.5) * d));
    }
  }
  const SpatialReference wgs84 = Wgs84();
  // GDAL's order is west edge, column step, 0, north edge, 0, row step; the row step is negative
  // because rows run south.
  WriteTiff(path, {box.west, d, 0, box.north, 0, -d}, columns, rows,
            withCrs ? wgs84.get() : nullptr, values);
}

void WriteProjectedTiff(const std::string& path, int epsg, double west, double north,
                        double spacing, int columns, int rows, const GridHeight& height) {
  std::vector<float> values(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      values[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          static_cast<float>(height(west + (c + 0.5) * spacing, north - (r + 0.5) * spacing));
    }
  }
  const SpatialReference crs = Epsg(epsg);
  WriteTiff(path, {west, spacing, 0, north, 0, -spacing}, columns, rows, crs.get(), values);
}

void WriteHgt(const std::string& path, const std::function<int16_t(int row, int column)>& post) {
  std::string bytes;
  bytes.reserve(size_t{kHgtPosts} * kHgtPosts * 2);
  for (int r = 0; r < kHgtPosts; ++r) {
    for (int c = 0; c < kHgtPosts; ++c) {
      // Unsigned, so that the shift and mask split the two's complement pattern: -32768 becomes
      // 0x8000 and is written as 0x80, 0x00. The whole file has 1201 * 1201 * 2 = 2884802 bytes.
      const auto value = static_cast<uint16_t>(post(r, c));
      bytes += static_cast<char>(value >> 8);
      bytes += static_cast<char>(value & 0xff);
    }
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

Projector::Projector(int epsg) {
  const SpatialReference wgs84 = Wgs84();
  const SpatialReference crs = Epsg(epsg);
  transform_ = TransformBetween(wgs84.get(), crs.get());
}

Projected Projector::operator()(double lat, double lon) const {
  // Longitude goes in as x and latitude as y; OCTTransform overwrites both in place with easting
  // and northing.
  double x = lon;
  double y = lat;
  OCTTransform(transform_.get(), 1, &x, &y, nullptr);
  return {x, y};
}

}  // namespace tilor::terrain::testing
