#pragma once
// The samples of a tile on the tile's own grid. Sample (i, j) lies i * S east
// and j * S north of corner A (south-west), i, j = 0 .. N-1, in projected
// metres of the interrupted Goode homolosine projection; its latitude and
// longitude come from the same inverse as the tile's corners, so a sample on
// a corner is that corner, and neighbouring tiles share their edge samples.

#include <cstdint>
#include <string>
#include <vector>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_numbers.h"

namespace tilor::terrain {

inline constexpr int32_t kDefaultSamples = 257;
inline constexpr double kDefaultSpacing = 8;  // m
inline constexpr int32_t kMinSamples = 2;
// A sample every metre: a tile's samples, their positions and the reader's
// working values then take some 200 MB, per tile being made at once.
inline constexpr int32_t kMaxSamples = 2049;
// The grid may reach one spacing beyond the tile, no further: N * S <= 2048 + S.
bool FitsTile(int32_t samples, double spacing);

struct GridSpec {
  int32_t samples = kDefaultSamples;  // per side
  double spacing = kDefaultSpacing;   // m between samples, > 0
};

// The tile grid's coordinate system as PROJ reads it: the projection of the
// tile conversion, on its sphere, in metres.
extern const char* const kTileGridProj;

// Where a tile's raster lies in projected metres: the outer edges of its
// pixels, whose centres are the samples (first row the north edge, first
// column the west edge).
struct TileGeoreference {
  double west = 0;   // m, x of sample i = 0 minus S / 2
  double north = 0;  // m, y of sample j = N-1 plus S / 2
  double spacing = 0;
  int32_t samples = 0;
};
TileGeoreference GeoreferenceOf(geodesy::TileNumbers tile, const GridSpec& grid);

// Projected metres of corner A of `tile`.
double TileOriginX(geodesy::TileNumbers tile);
double TileOriginY(geodesy::TileNumbers tile);

// Latitude and longitude of every sample, rows north to south (j = N-1
// first), west to east within a row. A sample the inverse refuses (in an
// interruption of the projection) gets NaN for both. The first and last
// sample of every row, and so every corner sample, are the conversion's bit
// for bit; the others lie within 1 mm of it (most are interpolated along the
// row, where the projection is linear).
std::vector<geodesy::LatLon> SamplePositions(geodesy::TileNumbers tile, const GridSpec& grid);

// The same for `rowCount` rows from `firstRow` (row 0 the northernmost) of a
// grid moved `offset` metres east and north of corner A: an image's pixel
// centres lie half a pixel inside the tile, so that its pixel edges are the
// tile's edges. A large grid is converted a band of rows at a time, so that
// its positions never all take memory at once.
std::vector<geodesy::LatLon> SampleRowPositions(geodesy::TileNumbers tile, const GridSpec& grid,
                                                double offset, int32_t firstRow, int32_t rowCount);

// The same, every sample through the conversion itself: the yardstick of the
// interpolated grid.
std::vector<geodesy::LatLon> ExactSamplePositions(geodesy::TileNumbers tile, const GridSpec& grid);

}  // namespace tilor::terrain
