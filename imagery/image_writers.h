#pragma once
// The bytes of a tile's image in each format and of the files that place it
// (a world file and a .prj beside PNG and JPEG; GeoTIFF holds its own), fed
// the same RGBA pixels; the caller writes them complete or not at all.
//
// The image covers the tile exactly: its outer pixel edges are the tile's
// edges, north up in the tile grid's own projection (kTileGridProj).

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "geodesy/tile_numbers.h"
#include "imagery/image_format.h"

namespace tilor::imagery {

// JPEG has no transparency: pixels no source covers get this colour (white).
inline constexpr std::array<uint8_t, 3> kJpegFill = {255, 255, 255};

// Where a tile's image lies in projected metres of the tile grid.
struct ImageGeoreference {
  double west = 0;   // m, west edge of the first column
  double north = 0;  // m, north edge of the first row
  double pixel = 0;  // m, a pixel's side
  int32_t size = 0;  // pixels a side
};
ImageGeoreference ImageGeoreferenceOf(geodesy::TileNumbers tile, int32_t size);

// ".png", ".jpg", ".tif"; the world file's ".pgw", ".jgw" ("" for TIFF).
const char* ImageExtension(ImageFormat format);
const char* WorldFileExtension(ImageFormat format);

// `rgba` holds size x size pixels, rows north to south; alpha 0 where no
// source covers the pixel. PNG and TIFF keep an alpha band only when some
// pixel is transparent.
std::string EncodeImage(std::span<const uint8_t> rgba, const ImageGeoreference& georeference,
                        ImageFormat format);

// The six lines of a world file: pixel size east, two rotations, pixel size
// north (negative), then the centre of the north-west pixel; written with
// the same digits whatever the locale.
std::string WorldFileText(const ImageGeoreference& georeference);

// The tile grid's coordinate system as a .prj file holds it (WKT).
std::string TileGridPrjText();

}  // namespace tilor::imagery
