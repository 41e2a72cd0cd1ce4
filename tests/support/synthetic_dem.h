#pragma once
// Elevation models made by the tests: GeoTIFFs in latitude/longitude or in a
// projected system, and SRTM .hgt files, with heights from a function, so
// that every sampled height has a known answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "geodesy/lat_lon_box.h"
#include "terrain/spatial_reference.h"

namespace tilor::terrain::testing {

// Height of the post at latitude, longitude (degrees).
using GeoHeight = std::function<double(double lat, double lon)>;
// Height of the post at easting, northing (metres).
using GridHeight = std::function<double(double x, double y)>;

// A float32 GeoTIFF on WGS84 over `box` with `postsPerDegree` posts per
// degree on both axes; posts at pixel centres. Without `withCrs` the file has
// a georeference but no coordinate system.
void WriteGeographicTiff(const std::string& path, const geodesy::LatLonBox& box, int postsPerDegree,
                         const GeoHeight& height, bool withCrs = true);

// A float32 GeoTIFF in EPSG `epsg` whose north-west pixel corner is (west,
// north), `columns` x `rows` posts `spacing` metres apart.
void WriteProjectedTiff(const std::string& path, int epsg, double west, double north,
                        double spacing, int columns, int rows, const GridHeight& height);

// An SRTM 3" file (1201 x 1201 big-endian int16 posts) for the cell whose
// south-west corner is (lat, lon); posts on whole multiples of 3", the
// first row at the north edge. `post(row, column)` gives each value; -32768
// is a void.
void WriteHgt(const std::string& path, const std::function<int16_t(int row, int column)>& post);
inline constexpr int kHgtPosts = 1201;
inline constexpr int16_t kHgtVoid = -32768;

// WGS84 latitude/longitude to easting/northing of EPSG `epsg`.
struct Projected {
  double x = 0;
  double y = 0;
};
class Projector {
 public:
  explicit Projector(int epsg);
  Projected operator()(double lat, double lon) const;

 private:
  CoordinateTransform transform_;
};

}  // namespace tilor::terrain::testing
