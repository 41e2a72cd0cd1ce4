#pragma once
// Images made by the tests: rasters in a projected system whose colour is a
// known function of the coordinates, written by GDAL in any format it writes
// (GeoTIFF, MBTiles, GeoPackage), PNG tiles for a loopback tile server, and
// the latitude and longitude of an output pixel's centre.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_numbers.h"

namespace tilor::imagery::testing {

using Rgba = std::array<uint8_t, 4>;
// The colour at easting, northing (metres); alpha 0 where the image is empty.
using GridColour = std::function<Rgba(double x, double y)>;

// An RGBA raster in EPSG `epsg` whose north-west pixel corner is (west,
// north), `columns` x `rows` pixels `spacing` metres a side, written with
// GDAL's `driver` ("GTiff", "MBTiles", "GPKG"; creation options in `options`,
// null-terminated or null).
void WriteProjectedImage(const std::string& path, int epsg, double west, double north,
                         double spacing, int columns, int rows, const GridColour& colour,
                         const char* driver = "GTiff", const char* const* options = nullptr);

// A PNG of `size` x `size` pixels, pixel (column, row) coloured `colour`.
std::string EncodePng(int size, const std::function<Rgba(int column, int row)>& colour);

// The pixels of an image file GDAL reads (as RGBA, alpha 255 without an alpha
// band), with its size.
struct ReadImage {
  int width = 0;
  int height = 0;
  int bands = 0;
  std::array<double, 6> transform{};  // all 0 without one
  std::string crsWkt;
  std::vector<uint8_t> rgba;
  Rgba At(int column, int row) const;
};
ReadImage ReadImageFile(const std::string& path);

// The latitude and longitude of the centre of pixel (column, row) of a tile's
// image of `size` pixels a side, first row the north one, through the tile
// conversion itself.
geodesy::LatLon PixelCentre(geodesy::TileNumbers tile, int size, int column, int row);

}  // namespace tilor::imagery::testing
