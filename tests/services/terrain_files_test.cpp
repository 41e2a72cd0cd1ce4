// The height files of a tile read back with GDAL: the GeoTIFF placed on the
// tile with its pixel centres on the samples, the 16-bit PNG and the raw
// floats with their descriptions, and no-data in each.

#include <gdal.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/xml_serializer.h"
#include "services/terrain_service.h"
#include "support/test_files.h"
#include "terrain/gdal_environment.h"
#include "terrain/spatial_reference.h"

namespace tilor::services {
namespace {

using terrain::TerrainFormat;
using tilor::testing::ReadFile;
using tilor::testing::TemporaryFolder;

constexpr geodesy::TileNumbers kTile{-5560, 14854};
// A coarse grid, so that every value can be checked: 5 x 5 samples 512 m apart.
constexpr terrain::GridSpec kGrid{5, 512};
// The void lies off the diagonal, at index 1 * 5 + 3 = 8. If rows and columns were swapped it
// would turn up at index 16 and the tests would notice.
constexpr int32_t kVoidRow = 1;
constexpr int32_t kVoidColumn = 3;

// A row adds 10 and a column 1, so the 25 heights all differ and a swapped or shifted grid cannot
// match. Every value ends in .25, which a float holds exactly, so the tests can compare with
// equality.
float HeightOf(int32_t row, int32_t column) {
  return 100.25f + 10.0f * static_cast<float>(row) + static_cast<float>(column);
}

TileTerrain ExampleTerrain() {
  TileTerrain terrain;
  terrain.tile = kTile;
  terrain.covered = true;
  terrain.heights.samples = kGrid.samples;
  terrain.heights.spacing = kGrid.spacing;
  // The storage must have its 25 places before At writes into it.
  terrain.heights.heights.resize(25);
  for (int32_t row = 0; row < 5; ++row) {
    for (int32_t column = 0; column < 5; ++column) {
      terrain.heights.At(row, column) = HeightOf(row, column);
    }
  }
  // In memory a void is NaN; each format writes its own no-data value in its place.
  terrain.heights.At(kVoidRow, kVoidColumn) = NAN;
  // The void is neither the lowest nor the highest sample, so the range is that of the two
  // corners, 100.25 to 144.25, or 44 m.
  terrain.min = HeightOf(0, 0);
  terrain.max = HeightOf(4, 4);
  return terrain;
}

// Owns a GDAL handle and closes it at the end of the scope. GDALOpen gives null when it fails, so
// a test asserts the handle before using it, and calls EnsureGdal before opening since GDAL needs
// its drivers registered.
struct Dataset {
  GDALDatasetH handle;
  explicit Dataset(const std::string& path) : handle(GDALOpen(path.c_str(), GA_ReadOnly)) {}
  ~Dataset() {
    if (handle != nullptr) GDALClose(handle);
  }
  // T must be the C++ type that matches the GDAL type, because GDAL writes through an untyped
  // pointer. The two zeros at the end ask for tightly packed values, so the sample at row r and
  // column c is at r * 5 + c.
  template <typename T>
  std::vector<T> Values(GDALDataType type) const {
    std::vector<T> values(25);
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(handle, 1), GF_Read, 0, 0, 5, 5, values.data(), 5, 5,
                           type, 0, 0),
              CE_None);
    return values;
  }
};

TEST(TerrainFilesTest, GeoTiffLiesOnTheTileWithPixelCentresOnTheSamples) {
  TemporaryFolder folder;
  const std::vector<std::string> written =
      WriteTileTerrain(ExampleTerrain(), {kGrid}, {folder.path(), TerrainFormat::kTiff, {}});
  ASSERT_EQ(written, std::vector<std::string>{folder.File("w-005560+014854.tif")});
  terrain::EnsureGdal();
  const Dataset tiff(written[0]);
  ASSERT_NE(tiff.handle, nullptr);
  EXPECT_EQ(GDALGetRasterXSize(tiff.handle), 5);
  EXPECT_EQ(GDALGetRasterYSize(tiff.handle), 5);
  GDALRasterBandH band = GDALGetRasterBand(tiff.handle, 1);
  EXPECT_EQ(GDALGetRasterDataType(band), GDT_Float32);
  int hasNoData = 0;
  EXPECT_EQ(GDALGetRasterNoDataValue(band, &hasNoData), terrain::kNoDataHeight);
  // GDAL returns a number even for a band that has no no-data value; only this flag tells that one
  // is set.
  EXPECT_TRUE(hasNoData);

  // Each sample's latitude/longitude, carried into the file's system by
  // PROJ, falls on its pixel's centre within a millimetre.
  std::array<double, 6> transform{};
  ASSERT_EQ(GDALGetGeoTransform(tiff.handle, transform.data()), CE_None);
  const terrain::SpatialReference wgs84 = terrain::Wgs84();
  // The reference that GDAL returns belongs to the dataset, so a clone is taken for the wrapper to
  // own and for the axis order to be changed on.
  terrain::SpatialReference crs(OSRClone(GDALGetSpatialRef(tiff.handle)));
  // This order puts x before y, as the geotransform does, and has to be set before the transform
  // is built from the reference.
  OSRSetAxisMappingStrategy(crs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  const terrain::CoordinateTransform toFile = terrain::TransformBetween(wgs84.get(), crs.get());
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions(kTile, kGrid);
  for (int32_t row = 0; row < 5; ++row) {
    for (int32_t column = 0; column < 5; ++column) {
      const geodesy::LatLon& p = points[static_cast<size_t>(row * 5 + column)];
      double x = p.lon;
      double y = p.lat;
      ASSERT_TRUE(OCTTransform(toFile.get(), 1, &x, &y, nullptr));
      // The geotransform starts at the outer corner of the first pixel, hence the half: with 512 m
      // pixels the first centre is 256 m in and the raster reaches 256 m beyond its outer samples.
      EXPECT_NEAR(x, transform[0] + (column + 0.5) * transform[1], 0.001) << row << ' ' << column;
      EXPECT_NEAR(y, transform[3] + (row + 0.5) * transform[5], 0.001) << row << ' ' << column;
    }
  }

  const std::vector<float> values = tiff.Values<float>(GDT_Float32);
  for (int32_t row = 0; row < 5; ++row) {
    for (int32_t column = 0; column < 5; ++column) {
      const float expected =
          row == kVoidRow && column == kVoidColumn ? terrain::kNoDataHeight : HeightOf(row, column);
      // Equality works for the void too, because the file holds the no-data number; a NaN would
      // not equal even itself.
      EXPECT_EQ(values[static_cast<size_t>(row * 5 + column)], expected) << row << ' ' << column;
    }
  }
}

TEST(TerrainFilesTest, RawFileHoldsLittleEndianFloatsAndItsDescription) {
  TemporaryFolder folder;
  const std::vector<std::string> written =
      WriteTileTerrain(ExampleTerrain(), {kGrid}, {folder.path(), TerrainFormat::kRaw, {}});
  ASSERT_EQ(written, (std::vector<std::string>{folder.File("w-005560+014854.raw"),
                                               folder.File("w-005560+014854.json")}));
  const std::string bytes = ReadFile(written[0]);
  // The file is 100 bytes of samples, with no header.
  ASSERT_EQ(bytes.size(), 25 * sizeof(float));
  // 100.25 + 10 * 0 + 0 is 0x42C88000 as a float, low byte first.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x80\xc8\x42", 4));
  float voidValue = 0;
  // The void is sample 8, so its four bytes start at byte 32. They are copied in the machine's own
  // order, which matches the file on a little-endian machine.
  std::memcpy(&voidValue, bytes.data() + (kVoidRow * 5 + kVoidColumn) * sizeof(float), 4);
  EXPECT_EQ(voidValue, terrain::kNoDataHeight);
  // The description is compared as a whole, so the order of the keys, the spaces and the last line
  // break count as well.
  EXPECT_EQ(ReadFile(written[1]),
            "{\n"
            "  \"tile\": \"w-005560+014854\",\n"
            "  \"x\": -5560,\n"
            "  \"z\": 14854,\n"
            "  \"format\": \"float32le\",\n"
            "  \"samples\": 5,\n"
            "  \"spacing\": 512,\n"
            "  \"rows\": \"north to south\",\n"
            "  \"crs\": \"+proj=igh +R=6370997 +units=m +no_defs\",\n"
            "  \"west\": 2152296,\n"
            "  \"north\": 5541864,\n"
            "  \"nodata\": -32768\n"
            "}\n");
}

// "key": number in a description.
double DescriptionNumber(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": ");
  EXPECT_NE(at, std::string::npos) << key;
  // The quotes, colon and space add 4 characters to the key, so for "scale" the number starts 9
  // after the match. std::stod stops at the comma or line break behind it.
  return std::stod(json.substr(at + key.size() + 4));
}

TEST(TerrainFilesTest, PngValuesGiveTheHeightsThroughOffsetAndScale) {
  for (const std::optional<double> fixedScale : {std::optional<double>{}, {0.1}}) {
    SCOPED_TRACE(fixedScale ? "scale 0.1" : "scale of the tile");
    TemporaryFolder folder;
    const std::vector<std::string> written = WriteTileTerrain(
        ExampleTerrain(), {kGrid}, {folder.path(), TerrainFormat::kPng, fixedScale});
    ASSERT_EQ(written.size(), 2u);
    const std::string json = ReadFile(written[1]);
    const double offset = DescriptionNumber(json, "offset");
    const double scale = DescriptionNumber(json, "scale");
    EXPECT_EQ(DescriptionNumber(json, "nodata"), terrain::kPngNoData);
    if (fixedScale) {
      EXPECT_EQ(scale, *fixedScale);
      // On a multiple of the scale, so that every tile's steps are the same heights.
      EXPECT_NEAR(std::remainder(offset, scale), 0, 1e-9);
    }
    terrain::EnsureGdal();
    const Dataset png(written[0]);
    ASSERT_NE(png.handle, nullptr);
    // The type is checked on the band itself, since reading the values as 16-bit would also
    // succeed on an 8-bit file.
    EXPECT_EQ(GDALGetRasterDataType(GDALGetRasterBand(png.handle, 1)), GDT_UInt16);
    const std::vector<uint16_t> values = png.Values<uint16_t>(GDT_UInt16);
    for (int32_t row = 0; row < 5; ++row) {
      for (int32_t column = 0; column < 5; ++column) {
        const uint16_t value = values[static_cast<size_t>(row * 5 + column)];
        if (row == kVoidRow && column == kVoidColumn) {
          EXPECT_EQ(value, terrain::kPngNoData);
          continue;
        }
        // Rounding to the nearest step costs at most half a step. At scale 0.1 the heights end in
        // .25, midway between two steps, so the error is the full 0.05 and the small allowance is
        // needed for the arithmetic.
        EXPECT_NEAR(offset + scale * value, HeightOf(row, column), scale / 2 + 1e-9)
            << row << ' ' << column;
      }
    }
  }
}

TEST(TerrainFilesTest, HeightsBeyondTheFixedScaleAreRefusedAndNothingIsWritten) {
  TemporaryFolder folder;
  // 44 m over 65534 steps needs at least 0.00068 m a step.
  EXPECT_THROW(
      WriteTileTerrain(ExampleTerrain(), {kGrid}, {folder.path(), TerrainFormat::kPng, 0.0005}),
      HeightScaleError);
  // At 0.0005 m a step the values span only about 32.8 m. The refusal comes before either the PNG
  // or its description is created.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(TerrainFilesTest, AFolderThatCannotBeWrittenIsReported) {
  // The subfolder is never made, and the writer reports that instead of creating it.
  TemporaryFolder folder;
  EXPECT_THROW(WriteTileTerrain(ExampleTerrain(), {kGrid},
                                {folder.File("missing"), TerrainFormat::kTiff, {}}),
               exports::FileCreateError);
}

}  // namespace
}  // namespace tilor::services
