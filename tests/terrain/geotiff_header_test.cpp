// A tile's GeoTIFF is made from a header made once per grid shape and the
// tile's own pieces: the bytes must be those GDAL writes for the tile in
// full, whatever the grid, the heights and the tile; and a header is never
// given to a file that differs from it in more than the tile's own values.

#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "terrain/gdal_environment.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/spatial_reference.h"
#include "terrain/terrain_writers.h"
#include "terrain/tiff_layout.h"

namespace tilor::terrain {
namespace {

enum class Heights { kHills, kNoise, kVoids, kFlat };

HeightGrid GridOf(int32_t samples, double spacing, Heights kind) {
  HeightGrid grid;
  grid.samples = samples;
  grid.spacing = spacing;
  std::mt19937 random(static_cast<unsigned>(samples));
  std::uniform_real_distribution<float> noise(-400, 3000);
  for (int32_t row = 0; row < samples; ++row) {
    for (int32_t column = 0; column < samples; ++column) {
      float height = 0;
      switch (kind) {
        case Heights::kHills:
          height = 400 + 150 * std::sin(column / 9.0f) * std::cos(row / 13.0f);
          break;
        case Heights::kNoise:
          height = noise(random);
          break;
        case Heights::kVoids:
          height = (row / 7 + column / 5) % 3 == 0 ? NAN : 250.5f + row;
          break;
        case Heights::kFlat:
          height = 12;
          break;
      }
      grid.heights.push_back(height);
    }
  }
  return grid;
}

// The file as GDAL writes it with everything set on the dataset itself.
std::string WholeGdalGeoTiff(const HeightGrid& grid, const TileGeoreference& georeference,
                             double noData = kNoDataHeight, bool projection = true) {
  EnsureGdal();
  const MemoryFile file(".tif");
  const std::array<const char*, 3> options = {"COMPRESS=DEFLATE", "PREDICTOR=3", nullptr};
  {
    DatasetHandle dataset(GDALCreate(GDALGetDriverByName("GTiff"), file.path().c_str(),
                                     grid.samples, grid.samples, 1, GDT_Float32,
                                     const_cast<char**>(options.data())));
    std::array<double, 6> transform = {
        georeference.west, georeference.spacing, 0, georeference.north, 0, -georeference.spacing};
    EXPECT_EQ(GDALSetGeoTransform(dataset.get(), transform.data()), CE_None);
    const SpatialReference crs = FromWkt(kTileGridProj);
    if (projection) {
      EXPECT_EQ(GDALSetSpatialRef(dataset.get(), crs.get()), CE_None);
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
    EXPECT_EQ(GDALSetRasterNoDataValue(band, noData), CE_None);
    std::vector<float> values = grid.heights;
    for (float& value : values) {
      if (std::isnan(value)) value = kNoDataHeight;
    }
    EXPECT_EQ(GDALRasterIO(band, GF_Write, 0, 0, grid.samples, grid.samples, values.data(),
                           grid.samples, grid.samples, GDT_Float32, 0, 0),
              CE_None);
  }
  return file.Bytes();
}

TEST(GeoTiffHeaderTest, FilesAreThoseGdalWritesInFull) {
  struct Case {
    int32_t samples;
    double spacing;
    Heights heights;
    geodesy::TileNumbers tile;
  };
  // Two shapes met in turn (each keeps its own header), every kind of
  // heights, tiles far apart (another tie point each).
  const Case cases[] = {
      {257, 8, Heights::kHills, {-5560, 14854}},  {257, 8, Heights::kNoise, {-5561, 14855}},
      {65, 32, Heights::kVoids, {120, -3000}},    {257, 8, Heights::kVoids, {0, 0}},
      {65, 32, Heights::kFlat, {-9000, 4000}},    {1025, 2, Heights::kNoise, {17, 17}},
      {65, 32.5, Heights::kHills, {-5560, 14854}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " samples, tile " + std::to_string(c.tile.x));
    const HeightGrid grid = GridOf(c.samples, c.spacing, c.heights);
    const TileGeoreference georeference = GeoreferenceOf(c.tile, GridSpec{c.samples, c.spacing});
    const std::string file = EncodeGeoTiff(grid, georeference);
    const std::string whole = WholeGdalGeoTiff(grid, georeference);
    // Compared whole, without printing the bytes.
    EXPECT_TRUE(file == whole) << file.size() << " bytes against GDAL's " << whole.size();
  }
}

TEST(GeoTiffHeaderTest, HeaderIsRefusedToAFileThatDiffersInMoreThanItsOwnValues) {
  const HeightGrid grid = GridOf(65, 32, Heights::kHills);
  const TileGeoreference here = GeoreferenceOf({-5560, 14854}, GridSpec{65, 32});
  const TileGeoreference there = GeoreferenceOf({-5500, 14000}, GridSpec{65, 32});
  const std::string model = WholeGdalGeoTiff(grid, here);
  const std::optional<TiffLayout> layout = ReadTiffLayout(model);
  ASSERT_TRUE(layout.has_value());
  constexpr uint16_t kTiepoint = 33922;
  const std::initializer_list<uint16_t> kKeys = {34735, 34736, 34737};
  // Another tie point is the tile's own; another no-data value is not.
  const std::string moved = WholeGdalGeoTiff(grid, there);
  EXPECT_TRUE(WithHeaderOf(model, *layout, moved, {kTiepoint}, kKeys) == moved);
  EXPECT_EQ(WithHeaderOf(model, *layout, moved, {}, kKeys), std::nullopt);
  EXPECT_EQ(WithHeaderOf(model, *layout, WholeGdalGeoTiff(grid, here, -9999), {kTiepoint}, kKeys),
            std::nullopt);
  // A file without the projection takes it from the header, but only where
  // the header may have tags of its own.
  const std::string plain = WholeGdalGeoTiff(grid, there, kNoDataHeight, false);
  EXPECT_TRUE(WithHeaderOf(model, *layout, plain, {kTiepoint}, kKeys) == moved);
  EXPECT_EQ(WithHeaderOf(model, *layout, plain, {kTiepoint}, {}), std::nullopt);
  // Another shape, and bytes that are no such TIFF.
  EXPECT_EQ(WithHeaderOf(model, *layout, WholeGdalGeoTiff(GridOf(33, 64, Heights::kHills), here),
                         {kTiepoint}, kKeys),
            std::nullopt);
  std::string cut = moved.substr(0, moved.size() - 10);
  EXPECT_EQ(ReadTiffLayout(cut), std::nullopt);
  EXPECT_EQ(ReadTiffLayout(std::string("MM\0*", 4) + moved.substr(4)), std::nullopt);
}

}  // namespace
}  // namespace tilor::terrain
