#pragma once
// The bytes of a tile's height file in each format, fed the same grid; the
// caller writes them (see services/terrain_service.h, which writes every
// file complete or not at all).
//
// - GeoTIFF: float32, one band, the tile's georeference (kTileGridProj) with
//   pixel centres on the samples, no-data kNoDataHeight.
// - PNG: 16-bit grey, height = offset + scale * value; value 65535 is no-data.
// - raw: little-endian float32, rows north to south, no-data kNoDataHeight.
// PNG and raw come with a JSON description (terrain_description.h).

#include <optional>
#include <string>

#include "terrain/height_grid.h"
#include "terrain/terrain_format.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::terrain {

// The PNG value that marks a void sample.
inline constexpr unsigned kPngNoData = 65535;
// The largest PNG value that holds a height.
inline constexpr unsigned kPngMaxValue = 65534;

struct PngScaling {
  double offset = 0;  // m, the height of value 0
  double scale = 1;   // m per value step
};

// The scaling of a grid's PNG: with `fixedScale`, that scale and an offset on
// a multiple of it (so neighbouring tiles' heights fall on the same steps);
// nothing when the heights span more than kPngMaxValue steps of it. Without,
// the heights' span over the full range of values.
std::optional<PngScaling> ChoosePngScaling(const HeightGrid& grid,
                                           std::optional<double> fixedScale);

std::string EncodeGeoTiff(const HeightGrid& grid, const TileGeoreference& georeference);
std::string EncodePng16(const HeightGrid& grid, const PngScaling& scaling);
std::string EncodeRawFloat32(const HeightGrid& grid);

}  // namespace tilor::terrain
