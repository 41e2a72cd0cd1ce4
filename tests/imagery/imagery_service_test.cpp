// The imagery service on images the tests make: every output pixel shows the
// source's colour at that pixel's latitude and longitude, across files, in
// any coordinate system, from tile sets and tile servers, and the written
// files place the image where the tile is.

#include "services/imagery_service.h"

#include <cpl_conv.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_name.h"
#include "imagery/xyz_layer.h"
#include "loopback_http_server.h"
#include "support/synthetic_dem.h"
#include "support/test_files.h"
#include "synthetic_imagery.h"
#include "terrain/spatial_reference.h"
#include "terrain/tile_sample_grid.h"
#include "version/version.h"

namespace tilor::services {
namespace {

using imagery::testing::GridColour;
using imagery::testing::PixelCentre;
using imagery::testing::ReadImageFile;
using imagery::testing::Rgba;
using terrain::testing::Projector;

constexpr geodesy::TileNumbers kTile{-5560, 14854};
constexpr int kUtm33 = 32633;
constexpr int kWebMercator = 3857;
constexpr int kSize = 256;  // output pixels a side: 8 m
constexpr double kPixel = 2048.0 / kSize;

// A box in some projected system around the tile, with a colour ramp over it:
// red grows eastwards, green northwards, each across the whole box.
struct Ramp {
  // The bounds start inverted, so the first point taken in by min and max sets all four. Until
  // then the box is empty and must not be asked for colours, since its width is not finite.
  double west = INFINITY;
  double south = INFINITY;
  double east = -INFINITY;
  double north = -INFINITY;

  // Takes a position in the box's own system. In a box from 0 to 1000, x = 250 gives red 0.25 *
  // 255 = 63.75, rounded to 64. Positions outside the box get the colour of its nearest edge, as
  // the level is clamped.
  Rgba operator()(double x, double y) const {
    const auto level = [](double t) {
      return static_cast<uint8_t>(std::clamp(std::lround(t * 255), 0L, 255L));
    };
    return {level((x - west) / (east - west)), level((y - south) / (north - south)), 100, 255};
  }
  // Colour units per metre along the steeper axis.
  double Gradient() const { return 255 / std::min(east - west, north - south); }
};

// The tile's corners in EPSG `epsg`, with `margin` metres around.
Ramp BoxAroundTile(int epsg, double margin) {
  // Only the centres of the four corner pixels are projected. The margin has to cover the outer
  // half pixel and whatever the sides bulge between the corners in the other system.
  const Projector project(epsg);
  Ramp box;
  for (int row : {0, kSize - 1}) {
    for (int column : {0, kSize - 1}) {
      const geodesy::LatLon p = PixelCentre(kTile, kSize, column, row);
      const auto [x, y] = project(p.lat, p.lon);
      box.west = std::min(box.west, x - margin);
      box.east = std::max(box.east, x + margin);
      box.south = std::min(box.south, y - margin);
      box.north = std::max(box.north, y + margin);
    }
  }
  // On whole tens of metres, so that files cut from the box meet exactly.
  constexpr double kSnap = 10;
  // West and south are rounded down, east and north up, so the box can only grow: 456123 becomes
  // 456120 in the west, but 456130 in the east.
  box.west = std::floor(box.west / kSnap) * kSnap;
  box.south = std::floor(box.south / kSnap) * kSnap;
  box.east = std::ceil(box.east / kSnap) * kSnap;
  box.north = std::ceil(box.north / kSnap) * kSnap;
  return box;
}

// Writes a raster of `ramp`'s colours over [west, east) of its box.
void WriteRamp(const std::string& path, int epsg, const Ramp& ramp, double west, double east,
               double spacing, const char* driver = "GTiff", const char* const* options = nullptr) {
  // Rounded to whole pixels, so the file ends exactly at `east` only if the width is a multiple of
  // the spacing.
  const int columns = static_cast<int>(std::lround((east - west) / spacing));
  const int rows = static_cast<int>(std::lround((ramp.north - ramp.south) / spacing));
  // The colours come from the whole box even when the file covers a part of it, so neighbouring
  // files continue the same ramp across their seam.
  imagery::testing::WriteProjectedImage(path, epsg, west, ramp.north, spacing, columns, rows, ramp,
                                        driver, options);
}

// Compares every `step`-th pixel of the image at `path` with `expected` at
// the pixel's position, within `tolerance` colour units; counts the opaque.
void ExpectShows(const std::string& path, int epsg, const GridColour& expected, double tolerance,
                 int step = 7) {
  const imagery::testing::ReadImage image = ReadImageFile(path);
  // An ASSERT leaves only this helper; the test that called it carries on.
  ASSERT_EQ(image.width, kSize);
  ASSERT_EQ(image.height, kSize);
  const Projector project(epsg);
  int checked = 0;
  for (int row = 0; row < kSize; row += step) {
    for (int column = 0; column < kSize; column += step) {
      // The expected colour is worked out from the pixel's latitude and longitude, not from its
      // position in the file, so an image that is shifted or turned fails.
      const geodesy::LatLon p = PixelCentre(kTile, kSize, column, row);
      const auto [x, y] = project(p.lat, p.lon);
      const Rgba want = expected(x, y);
      const Rgba got = image.At(column, row);
      ASSERT_EQ(got[3], 255) << "pixel " << column << "," << row;
      for (size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(got[c], want[c], tolerance)
            << "channel " << c << " of pixel " << column << "," << row;
      }
      ++checked;
    }
  }
  // Guards against a loop that compares next to nothing. Step 7 gives 37 * 37 = 1369 pixels, step
  // 3 gives 7396.
  EXPECT_GT(checked, 100);
}

// Everything but the sources keeps its default; tests set the cache folder or the layer on the
// result.
ImagerySettings Sources(std::vector<std::string> sources) {
  ImagerySettings settings;
  settings.sources = std::move(sources);
  return settings;
}

// GoogleTest makes a new fixture for each test, so both folders start empty and a file found in
// the output folder was written by that test. Job and Output have to agree on folder, tile and
// format, since Output works out the path without asking the service.
class ImageryServiceTest : public ::testing::Test {
 protected:
  ImageryJob Job(ImageFormat format = ImageFormat::kPng) const {
    ImageryJob job;
    job.size = kSize;
    job.format = format;
    job.folder = out_.path();
    return job;
  }
  std::string Output(ImageFormat format = ImageFormat::kPng) const {
    return out_.File(ImageFileName(kTile, format));
  }
  tilor::testing::TemporaryFolder sources_;
  tilor::testing::TemporaryFolder out_;
};

TEST_F(ImageryServiceTest, EveryPixelShowsTheSourceAtItsPlaceAcrossFilesAndSeams) {
  const Ramp ramp = BoxAroundTile(kUtm33, 200);
  // One file; the same split into two files that meet west of the middle;
  // and a folder of them searched recursively.
  const double middle = std::round((ramp.west + ramp.east) / 2 / 2) * 2 - 300;
  // The seam is on an even metre and the box on whole tens, so with 2 m pixels both halves have
  // whole columns and meet without a gap or an overlap. The 300 m move it off the tile's middle.
  WriteRamp(sources_.File("one/whole.tif"), kUtm33, ramp, ramp.west, ramp.east, 2);
  // The halves lie in different subfolders, so naming "two" finds them only if the search goes
  // down into folders.
  WriteRamp(sources_.File("two/a/west.tif"), kUtm33, ramp, ramp.west, middle, 2);
  WriteRamp(sources_.File("two/b/east.tif"), kUtm33, ramp, middle, ramp.east, 2);
  struct Case {
    std::string source;
    terrain::Resampling resampling;
    size_t files;
  };
  // The split source runs with each kind of resampling because the kinds read different numbers of
  // neighbours, and at the seam those neighbours are in the other file.
  for (const Case& c : {Case{sources_.File("one/whole.tif"), terrain::Resampling::kBilinear, 1},
                        Case{sources_.File("two"), terrain::Resampling::kBilinear, 2},
                        Case{sources_.File("two"), terrain::Resampling::kNearest, 2},
                        Case{sources_.File("two"), terrain::Resampling::kCubic, 2}}) {
    SCOPED_TRACE(c.source + " " + std::string(terrain::ResamplingName(c.resampling)));
    const ImageryService service(Sources({c.source}));
    ImageryJob job = Job();
    job.resampling = c.resampling;
    const TileImage image = service.MakeTile(kTile, job);
    ASSERT_EQ(image.failure, "");
    EXPECT_DOUBLE_EQ(image.coverage, 100);
    // Both halves have to be reported as used, or the single file in the first case.
    EXPECT_EQ(image.sourcesUsed.size(), c.files);
    // Within one output pixel's worth of the ramp, and the rounding.
    ExpectShows(Output(), kUtm33, ramp, ramp.Gradient() * kPixel + 1, c.files == 2 ? 3 : 7);
  }
}

TEST_F(ImageryServiceTest, TheFinestFileWinsAndACoarserOneShowsWhereItHasNoPixels) {
  const Ramp ramp = BoxAroundTile(kUtm33, 200);
  const double middle = std::round((ramp.west + ramp.east) / 2);
  const Rgba grey = {60, 60, 60, 255};
  // The division drops a partial pixel, so one more is added to keep the box covered: 2450 m is
  // 122 pixels of 20 m and a half, and 123 pixels reach 2460 m.
  imagery::testing::WriteProjectedImage(sources_.File("coarse.tif"), kUtm33, ramp.west, ramp.north,
                                        20, static_cast<int>((ramp.east - ramp.west) / 20) + 1,
                                        static_cast<int>((ramp.north - ramp.south) / 20) + 1,
                                        [&](double, double) { return grey; });
  // The fine file's east half is empty (alpha 0), so the coarse one shows there.
  const GridColour fine = [&](double x, double y) {
    return x < middle ? ramp(x, y) : Rgba{0, 0, 0, 0};
  };
  // No extra pixel here: the sides of the box are whole tens of metres and divide evenly by 2.
  imagery::testing::WriteProjectedImage(sources_.File("fine.tif"), kUtm33, ramp.west, ramp.north, 2,
                                        static_cast<int>((ramp.east - ramp.west) / 2),
                                        static_cast<int>((ramp.north - ramp.south) / 2), fine);
  // The coarse file is named first, so the fine one cannot win by coming earlier in the list.
  const ImageryService service(Sources({sources_.File("coarse.tif"), sources_.File("fine.tif")}));
  ImageryJob job = Job();
  // Nearest takes a single source pixel, so each output pixel should show one of the two files and
  // not a mixture.
  job.resampling = terrain::Resampling::kNearest;
  const TileImage image = service.MakeTile(kTile, job);
  ASSERT_EQ(image.failure, "");
  EXPECT_EQ(image.sourcesUsed.size(), 2u);
  const double tolerance = ramp.Gradient() * kPixel + 1;
  // Near the edge of the fine file either may show.
  const imagery::testing::ReadImage read = ReadImageFile(Output());
  const Projector project(kUtm33);
  int west = 0;
  int east = 0;
  for (int row = 0; row < kSize; row += 5) {
    for (int column = 0; column < kSize; column += 5) {
      const geodesy::LatLon p = PixelCentre(kTile, kSize, column, row);
      const auto [x, y] = project(p.lat, p.lon);
      // Two output pixels, 16 m, to each side of the fine file's edge are left out.
      if (std::abs(x - middle) < 2 * kPixel) continue;
      const Rgba want = x < middle ? ramp(x, y) : grey;
      const Rgba got = read.At(column, row);
      for (size_t c = 0; c < 3; ++c) ASSERT_NEAR(got[c], want[c], tolerance);
      // The conditional yields the counter itself, so this raises one of the two.
      ++(x < middle ? west : east);
    }
  }
  // Each half must have been compared, or one file could go unnoticed. Of the 52 * 52 = 2704
  // pixels visited, close to half fall on each side.
  EXPECT_GT(west, 100);
  EXPECT_GT(east, 100);
}

TEST_F(ImageryServiceTest, APartlyCoveredTileIsTransparentOrFilledWhereNoSourceHasPixels) {
  const Ramp ramp = BoxAroundTile(kUtm33, 200);
  const double middle = std::round((ramp.west + ramp.east) / 2);
  // The file stops at the middle of the box. Its width is rounded to pixels of 4 m, so its edge
  // can be up to 2 m off, well within the 16 m skipped below.
  WriteRamp(sources_.File("west.tif"), kUtm33, ramp, ramp.west, middle, 4);
  const ImageryService service(Sources({sources_.File("west.tif")}));
  const Projector project(kUtm33);
  for (const ImageFormat format : {ImageFormat::kPng, ImageFormat::kTiff, ImageFormat::kJpeg}) {
    SCOPED_TRACE(imagery::ImageExtension(format));
    const TileImage image = service.MakeTile(kTile, Job(format));
    ASSERT_EQ(image.failure, "");
    // About half the tile is covered. The bounds are wide because the tile's sides do not run
    // exactly along the UTM grid.
    EXPECT_GT(image.coverage, 30);
    EXPECT_LT(image.coverage, 70);
    const imagery::testing::ReadImage read = ReadImageFile(Output(format));
    // JPEG has no alpha channel, so its empty part has to be filled with a colour. The other two
    // formats keep a fourth band.
    EXPECT_EQ(read.bands, format == ImageFormat::kJpeg ? 3 : 4);
    int empty = 0;
    for (int row = 0; row < kSize; row += 9) {
      for (int column = 0; column < kSize; column += 9) {
        const geodesy::LatLon p = PixelCentre(kTile, kSize, column, row);
        const double x = project(p.lat, p.lon).x;
        if (std::abs(x - middle) < 2 * kPixel) continue;
        const Rgba got = read.At(column, row);
        if (x < middle) {
          EXPECT_EQ(got[3], 255);
          continue;
        }
        ++empty;
        if (format == ImageFormat::kJpeg) {
          // JPEG's blocks smear the edge of the covered part a little.
          for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c], imagery::kJpegFill[c], 10);
        } else {
          EXPECT_EQ(got[3], 0);
        }
      }
    }
    // 29 * 29 = 841 pixels are visited and about half lie east of the file, so 50 is passed easily
    // unless the empty side was never looked at.
    EXPECT_GT(empty, 50);
  }
}

TEST_F(ImageryServiceTest, ATileNoSourceCoversGetsNoFile) {
  const Ramp ramp = BoxAroundTile(kUtm33, 200);
  // Well east of the tile.
  Ramp away = ramp;
  // Both sides move by 10 km, which keeps the width. That is several times the width of the box,
  // so the file cannot touch the tile.
  away.west += 10000;
  away.east += 10000;
  WriteRamp(sources_.File("away.tif"), kUtm33, away, away.west, away.east, 20);
  const ImageryService service(Sources({sources_.File("away.tif")}));
  const TileImage image = service.MakeTile(kTile, Job());
  EXPECT_FALSE(image.Covered());
  // An empty failure text means success, so here it has to say something, and neither the list of
  // written files nor the folder may hold an image.
  EXPECT_NE(image.failure, "");
  EXPECT_TRUE(image.written.empty());
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

// The tile's north-west corner in the tile grid's projection, by PROJ from
// the corner's latitude and longitude (not from the tile numbers).
std::pair<double, double> NorthWestByProj() {
  // Corner B, the north-west one.
  const geodesy::CornerResult corner = geodesy::ConvertCorner(kTile, 0, 0, 1);
  const terrain::SpatialReference wgs84 = terrain::Wgs84();
  const terrain::SpatialReference grid = terrain::FromWkt(terrain::kTileGridProj);
  const terrain::CoordinateTransform to = terrain::TransformBetween(wgs84.get(), grid.get());
  // Longitude goes in as x and latitude as y. Swapped, the point would be somewhere else entirely.
  double x = static_cast<double>(corner.lon_deg);
  double y = static_cast<double>(corner.lat_deg);
  // Transforms in place: afterwards x and y hold metres in the tile grid's projection.
  OCTTransform(to.get(), 1, &x, &y, nullptr);
  return {x, y};
}

// A system's PROJ definition: GeoTIFF keys name the sphere differently from
// WKT, but the projection and its parameters are the same.
std::string ProjOf(OGRSpatialReferenceH crs) {
  // GDAL allocates the text and the caller frees it, so it is copied into a string first. Without
  // a text the result is empty.
  char* text = nullptr;
  OSRExportToProj4(crs, &text);
  std::string proj = text != nullptr ? text : "";
  CPLFree(text);
  return proj;
}

TEST_F(ImageryServiceTest, WrittenImagesArePlacedOnTheTileToTheMillimetre) {
  const Ramp ramp = BoxAroundTile(kUtm33, 200);
  WriteRamp(sources_.File("whole.tif"), kUtm33, ramp, ramp.west, ramp.east, 8);
  const ImageryService service(Sources({sources_.File("whole.tif")}));
  // Worked out once, since each format has to put the image at the same corner.
  const auto [west, north] = NorthWestByProj();
  const terrain::SpatialReference grid = terrain::FromWkt(terrain::kTileGridProj);
  for (const ImageFormat format : {ImageFormat::kPng, ImageFormat::kJpeg, ImageFormat::kTiff}) {
    SCOPED_TRACE(imagery::ImageExtension(format));
    const TileImage image = service.MakeTile(kTile, Job(format));
    ASSERT_EQ(image.failure, "");
    ASSERT_FALSE(image.written.empty());
    EXPECT_EQ(image.written.front(), Output(format));
    const imagery::testing::ReadImage read = ReadImageFile(Output(format));
    EXPECT_EQ(read.width, kSize);
    EXPECT_EQ(read.height, kSize);
    // GDAL reads the world file and .prj beside PNG and JPEG as it reads a
    // GeoTIFF's own georeference.
    EXPECT_NEAR(read.transform[0], west, 1e-3);
    EXPECT_NEAR(read.transform[3], north, 1e-3);
    // Compared as exact doubles: 2048 / 256 is 8 without any rounding.
    EXPECT_DOUBLE_EQ(read.transform[1], kPixel);
    EXPECT_DOUBLE_EQ(read.transform[5], -kPixel);
    EXPECT_EQ(read.transform[2], 0);
    EXPECT_EQ(read.transform[4], 0);
    if (format == ImageFormat::kTiff) {
      const terrain::SpatialReference crs = terrain::FromWkt(read.crsWkt);
      ASSERT_TRUE(crs) << read.crsWkt;
      EXPECT_EQ(ProjOf(crs.get()), ProjOf(grid.get())) << read.crsWkt;
      // A GeoTIFF carries its own place, so nothing is written beside it and the checks of the
      // side files are skipped.
      EXPECT_EQ(image.written.size(), 1u);
      continue;
    }
    // The order matters to the lines below: the image first, then the world file, then the .prj.
    ASSERT_EQ(image.written.size(), 3u);
    // The .prj beside it names the tile grid's projection.
    const terrain::SpatialReference prj =
        terrain::FromWkt(tilor::testing::ReadFile(image.written[2]));
    ASSERT_TRUE(prj);
    EXPECT_EQ(ProjOf(prj.get()), ProjOf(grid.get()));
    // The world file names the centre of the north-west pixel.
    std::ifstream world(image.written[1]);
    std::vector<double> values;
    std::string line;
    while (std::getline(world, line)) values.push_back(std::stod(line));
    ASSERT_EQ(values.size(), 6u);
    // A world file lists the pixel width, two rotation terms, the negative pixel height, and then
    // x and y.
    EXPECT_DOUBLE_EQ(values[0], kPixel);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);
    EXPECT_DOUBLE_EQ(values[3], -kPixel);
    // Half a pixel, 4 m, inside the corner. GDAL's transform above gives the corner itself, so the
    // same place appears as two different numbers.
    EXPECT_NEAR(values[4], west + kPixel / 2, 1e-3);
    EXPECT_NEAR(values[5], north - kPixel / 2, 1e-3);
  }
}

TEST_F(ImageryServiceTest, TileSetsInMbtilesAndGeoPackageAreSources) {
  // Web map metres are stretched by 1 / cos(latitude), about 1.56 at 50 degrees, so 400 of them
  // are only some 257 m on the ground.
  const Ramp ramp = BoxAroundTile(kWebMercator, 400);
  struct Case {
    const char* name;
    const char* driver;
  };
  for (const Case& c : {Case{"area.mbtiles", "MBTiles"}, Case{"area.gpkg", "GPKG"}}) {
    SCOPED_TRACE(c.name);
    // PNG tiles are lossless, so the ramp's colours reach the service without the errors of JPEG.
    // The list ends with a null pointer, as GDAL expects.
    const std::array<const char*, 2> options = {"TILE_FORMAT=PNG", nullptr};
    WriteRamp(sources_.File(c.name), kWebMercator, ramp, ramp.west, ramp.east, 4, c.driver,
              options.data());
    const ImageryService service(Sources({sources_.File(c.name)}));
    ASSERT_EQ(service.SourceCount(), 1u);
    const TileImage image = service.MakeTile(kTile, Job());
    ASSERT_EQ(image.failure, "");
    EXPECT_DOUBLE_EQ(image.coverage, 100);
    // The tile set's own zoom levels resample the ramp once more.
    ExpectShows(Output(), kWebMercator, ramp, ramp.Gradient() * 2 * kPixel + 2);
  }
}

// Tiles of the web-map layout whose colours ramp over the global pixels of
// zoom `zoom` between the bounds of `ramp` (in global pixels).
imagery::testing::HttpAnswer RampTile(const std::string& path, const Ramp& ramp) {
  int z = 0;
  int x = 0;
  int y = 0;
  // Any path that does not give all three numbers is a missing tile.
  if (std::sscanf(path.c_str(), "/tiles/%d/%d/%d.png", &z, &x, &y) != 3) return {404, {}, ""};
  return {200,
          {"Content-Type: image/png"},
          imagery::testing::EncodePng(imagery::kXyzTileSize, [&](int column, int row) {
            // Pixels are numbered across the whole map: with tiles of 256, column 10 of tile 2 has
            // its centre at 522.5. Rows grow southwards but a ramp's y grows northwards, hence the
            // minus sign.
            return ramp(x * imagery::kXyzTileSize + column + 0.5,
                        -(y * imagery::kXyzTileSize + row + 0.5));
          })};
}

// Global pixel coordinates (y negated, so that north is up as in a ramp).
std::pair<double, double> GlobalPixel(const geodesy::LatLon& p, int zoom) {
  // The map is one tile wide at zoom 0 and doubles with each zoom.
  const double world = imagery::kXyzTileSize * std::ldexp(1.0, zoom);
  const double lat = p.lat * std::numbers::pi / 180;
  // The web Mercator formula. At latitude and longitude 0 and zoom 0 the result is (128, -128)
  // with tiles of 256, the middle of the map. It has to agree with the numbering in RampTile, as
  // both are fed to the same ramp.
  return {(p.lon + 180) / 360 * world,
          -(1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * world};
}

TEST_F(ImageryServiceTest, ATileServerGivesEachSourceTileOnceHoweverManyTilesNeedIt) {
  // The second tile is the eastern neighbour, so the source tiles along their common side are
  // needed by both.
  const std::vector<geodesy::TileNumbers> tiles = {kTile, {kTile.x + 1, kTile.z}};
  // The zoom whose pixels are no larger than the output's: chosen by the
  // service, checked here against the size of its pixels on the ground.
  Ramp ramp{0, 0, 1, 1};  // until the zoom is known
  std::optional<int> zoom;
  tilor::testing::TemporaryFolder cache;
  // The handler reads the ramp on the server's side while the test replaces it, so both take this
  // lock.
  std::mutex rampMutex;
  imagery::testing::LoopbackHttpServer server([&](const std::string& path) {
    const std::lock_guard lock(rampMutex);
    return RampTile(path, ramp);
  });
  ImagerySettings settings = Sources({server.Address() + "/tiles/{z}/{x}/{y}.png"});
  settings.cacheFolder = cache.path();
  // A first tile to learn the zoom; the ramp then spans the tiles' pixels.
  {
    const ImageryService probe(settings);
    zoom = probe.MakeTile(kTile, Job()).zoom;
  }
  ASSERT_TRUE(zoom.has_value());
  const double latitude = PixelCentre(kTile, kSize, 0, 0).lat * std::numbers::pi / 180;
  // The equator's length, shortened by the latitude and divided by the map's pixels. At 50 degrees
  // zoom 14 has pixels of about 6.1 m and zoom 13 of 12.3 m, so for an output of 8 m the two
  // checks leave only 14.
  const double groundPixel = 40075016.686 * std::cos(latitude) / (256 * std::ldexp(1.0, *zoom));
  EXPECT_LE(groundPixel, kPixel);
  EXPECT_GT(groundPixel * 2, kPixel);
  {
    const std::lock_guard lock(rampMutex);
    // Starts again from the empty box and grows it by the corners of both tiles.
    ramp = Ramp{};
    for (const geodesy::TileNumbers tile : tiles) {
      for (int corner = 0; corner < 4; ++corner) {
        // The lowest bit of the corner's number picks west or east, the next one north or south:
        // corner 2 is the south-west one.
        const auto [x, y] = GlobalPixel(
            PixelCentre(tile, kSize, corner % 2 ? kSize - 1 : 0, corner / 2 ? kSize - 1 : 0),
            *zoom);
        // 300 pixels are more than one source tile of 256, so the tiles that hold the corners
        // still lie wholly on the ramp and not where its colours are clamped.
        ramp.west = std::min(ramp.west, x - 300);
        ramp.east = std::max(ramp.east, x + 300);
        ramp.south = std::min(ramp.south, y - 300);
        ramp.north = std::max(ramp.north, y + 300);
      }
    }
  }
  // The first cache holds tiles with the colours of the old ramp, so the measured run needs an
  // empty one.
  tilor::testing::TemporaryFolder freshCache;
  settings.cacheFolder = freshCache.path();
  const int before = server.TotalHits();
  // The server's counts include the probe's requests, which are taken off path by path below.
  const std::map<std::string, int> hitsBefore = server.Hits();
  const ImageryService service(settings);
  const std::vector<TileImage> images = MakeTiles(service, tiles, Job(), 2, [](size_t) {});
  uint64_t requests = 0;
  for (const TileImage& image : images) {
    ASSERT_EQ(image.failure, "");
    EXPECT_DOUBLE_EQ(image.coverage, 100);
    EXPECT_EQ(image.zoom, zoom);
    requests += image.requests;
  }
  // Each source tile once, though the two tiles share a column of them.
  const std::map<std::string, int> hits = server.Hits();
  int distinct = 0;
  for (const auto& [path, count] : hits) {
    EXPECT_TRUE(path.starts_with("/tiles/" + std::to_string(*zoom) + "/")) << path;
    // A path the probe never asked for has no earlier count and stands at 0.
    const auto probed = hitsBefore.find(path);
    const int job = count - (probed == hitsBefore.end() ? 0 : probed->second);
    EXPECT_LE(job, 1) << path;
    distinct += job;
  }
  // Three counts have to agree: the service's own, the server's, and the sum over the images. A
  // request made twice or credited to two images would set them apart.
  EXPECT_EQ(static_cast<int>(service.Requests()), distinct);
  EXPECT_EQ(static_cast<int>(service.Requests()), server.TotalHits() - before);
  EXPECT_EQ(service.Requests(), requests);
  EXPECT_EQ(server.LastUserAgent(), kUserAgent);
  // The pixels show the server's ramp at their places.
  const imagery::testing::ReadImage read = ReadImageFile(Output());
  for (int row = 0; row < kSize; row += 11) {
    for (int column = 0; column < kSize; column += 11) {
      const auto [x, y] = GlobalPixel(PixelCentre(kTile, kSize, column, row), *zoom);
      const Rgba want = ramp(x, y);
      const Rgba got = read.At(column, row);
      for (size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(got[c], want[c], ramp.Gradient() * 2 + 1) << column << "," << row;
      }
    }
  }
  // Again: every answer from the cache, none from the server.
  const int afterFirst = server.TotalHits();
  // A new service on the same folder, so its answers can only come from the files the first one
  // left.
  const ImageryService again(settings);
  const std::vector<TileImage> second = MakeTiles(again, tiles, Job(), 2, [](size_t) {});
  EXPECT_EQ(server.TotalHits(), afterFirst);
  EXPECT_EQ(again.Requests(), 0u);
  // Tiles both tiles need were asked for once; the second asker waited and
  // took the answer from the cache.
  EXPECT_EQ(again.CacheHits(), service.Requests() + service.CacheHits());
  for (const TileImage& image : second) EXPECT_EQ(image.failure, "");
}

// A WMTS server whose layer "photo" is laid out as the web map's, its tiles
// at /tiles/{z}/{x}/{y}.png coloured by their numbers and pixels.
imagery::testing::HttpAnswer WmtsAnswer(const std::string& path, const std::string& address) {
  if (path.find("REQUEST=GetCapabilities") != std::string::npos) {
    std::string matrices;
    for (int level = 0; level <= 20; ++level) {
      // Each level halves the scale and doubles the matrix. With the standard's pixel of 0.28 mm,
      // level 0 has 559082264.03 * 0.00028 = 156543.03 m a pixel, and 256 of them span the web
      // map's whole width of 40075016.69 m. That makes this matrix set the same as the layout of
      // {z}/{x}/{y}.
      matrices += "<TileMatrix><ows:Identifier>" + std::to_string(level) +
                  "</ows:Identifier><ScaleDenominator>" +
                  std::to_string(559082264.0287178 / std::ldexp(1.0, level)) +
                  "</ScaleDenominator><TopLeftCorner>-20037508.34279 20037508.34279"
                  "</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight>"
                  "<MatrixWidth>" +
                  std::to_string(1 << level) + "</MatrixWidth><MatrixHeight>" +
                  std::to_string(1 << level) + "</MatrixHeight></TileMatrix>";
    }
    return {200,
            {"Content-Type: application/xml"},
            "<Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
            "xmlns:ows=\"http://www.opengis.net/ows/1.1\"><Contents><Layer><ows:Title>Photo"
            "</ows:Title><ows:Identifier>photo</ows:Identifier><TileMatrixSetLink><TileMatrixSet>"
            "web</TileMatrixSet></TileMatrixSetLink><ResourceURL resourceType=\"tile\" "
            "template=\"" +
                address +
                "/tiles/{TileMatrix}/{TileCol}/{TileRow}.png\"/></Layer><TileMatrixSet>"
                "<ows:Identifier>web</ows:Identifier><ows:SupportedCRS>EPSG:3857"
                "</ows:SupportedCRS>" +
                matrices + "</TileMatrixSet></Contents></Capabilities>"};
  }
  int z = 0;
  int x = 0;
  int y = 0;
  // Anything but the capabilities and the tiles is missing, so a wrongly filled template shows up
  // as a failure.
  if (std::sscanf(path.c_str(), "/tiles/%d/%d/%d.png", &z, &x, &y) != 3) return {404, {}, ""};
  return {200,
          {"Content-Type: image/png"},
          imagery::testing::EncodePng(imagery::kXyzTileSize, [&](int column, int row) {
            // Red depends on the tile's column, green on its row and blue on the level, so swapped
            // numbers change the image. Column 10 of tile 7 has red (259 + 10) % 256 = 13. Blue
            // stays below 256, as level 20 gives 200.
            return Rgba{static_cast<uint8_t>((x * 37 + column) % 256),
                        static_cast<uint8_t>((y * 53 + row) % 256), static_cast<uint8_t>(z * 10),
                        255};
          })};
}

TEST_F(ImageryServiceTest, AWmtsLayerIsTheTileServerItsCapabilitiesName) {
  // The capabilities contain the server's own address, known only once it runs. The handler refers
  // to this string, which is set before the first request is made.
  std::string address;
  imagery::testing::LoopbackHttpServer server(
      [&](const std::string& path) { return WmtsAnswer(path, address); });
  address = server.Address();
  tilor::testing::TemporaryFolder cache;
  std::string error;
  const std::vector<ServiceLayer> layers =
      ListServiceLayers(address + "/wmts", cache.path(), error);
  ASSERT_EQ(layers.size(), 1u) << error;
  EXPECT_EQ(layers[0].name, "photo");
  // The names of the WMTS template are turned into the common ones: TileMatrix into z, TileCol
  // into x and TileRow into y.
  EXPECT_EQ(layers[0].tileTemplate, address + "/tiles/{z}/{x}/{y}.png");

  // The layer gives the same image as its tiles' address given directly.
  ImagerySettings wmts = Sources({address + "/wmts"});
  wmts.layer = "photo";
  ImagerySettings xyz = Sources({address + "/tiles/{z}/{x}/{y}.png"});
  std::vector<std::string> images;
  for (const ImagerySettings& settings : {wmts, xyz}) {
    const ImageryService service(settings);
    ASSERT_EQ(service.Refusals(), std::vector<std::string>{});
    const TileImage image = service.MakeTile(kTile, Job());
    ASSERT_EQ(image.failure, "");
    EXPECT_DOUBLE_EQ(image.coverage, 100);
    // Both rounds write to the same path, so the bytes are read before the next round replaces
    // them.
    images.push_back(tilor::testing::ReadFile(Output()));
  }
  EXPECT_EQ(images[0], images[1]);
  // No layer, or one the server does not offer: refused with the reason.
  for (const std::string layer : {"", "topo"}) {
    ImagerySettings settings = wmts;
    settings.layer = layer;
    const ImageryService service(settings);
    ASSERT_EQ(service.Refusals().size(), 1u);
    // Without a layer the message points to the option to use; with an unknown one it quotes the
    // name.
    EXPECT_NE(service.Refusals()[0].find(layer.empty() ? "--layer" : "\"topo\""), std::string::npos)
        << service.Refusals()[0];
    EXPECT_EQ(service.SourceCount(), 0u);
  }
}

TEST_F(ImageryServiceTest, OpenStreetMapsOwnTileServersAreRefusedWithTheReason) {
  // The refusal comes when the service is made, without waiting for a tile. The words looked for
  // below give the reason and name a format to use instead.
  const ImageryService service(Sources({"https://tile.openstreetmap.org/{z}/{x}/{y}.png"}));
  ASSERT_EQ(service.Refusals().size(), 1u);
  EXPECT_NE(service.Refusals().front().find("forbid"), std::string::npos);
  EXPECT_NE(service.Refusals().front().find("MBTiles"), std::string::npos);
  EXPECT_EQ(service.SourceCount(), 0u);
}

TEST_F(ImageryServiceTest, AFailingServerFailsTheTileWithoutAFile) {
  imagery::testing::LoopbackHttpServer server([](const std::string&) {
    return imagery::testing::HttpAnswer{500, {}, "broken"};
  });
  tilor::testing::TemporaryFolder cache;
  ImagerySettings settings = Sources({server.Address() + "/{z}/{x}/{y}.png"});
  settings.cacheFolder = cache.path();
  const ImageryService service(settings);
  const TileImage image = service.MakeTile(kTile, Job());
  // The server's status has to reach the tile's failure text. The tile counts as failed, not as
  // one that no source covers.
  EXPECT_NE(image.failure.find("500"), std::string::npos) << image.failure;
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
}  // namespace tilor::services

namespace tilor::services {
namespace {

// A WMS server drawing `ramp` over longitude (x) and latitude (y) for any box,
// and naming two layers in its capabilities.
imagery::testing::HttpAnswer WmsAnswer(const std::string& path, const Ramp& ramp) {
  // Gives the text between "key=" and the next '&', or an empty string when the key is absent. For
  // the last parameter find returns npos, and substr then stops at the end of the path.
  const auto value = [&](const std::string& key) {
    const size_t at = path.find(key + "=");
    if (at == std::string::npos) return std::string();
    const size_t start = at + key.size() + 1;
    return path.substr(start, path.find('&', start) - start);
  };
  if (value("REQUEST") == "GetCapabilities") {
    return {200,
            {"Content-Type: application/vnd.ogc.wms_xml"},
            "<?xml version=\"1.0\"?><WMT_MS_Capabilities version=\"1.1.1\"><Capability>"
            "<Layer><Title>Root</Title><Layer><Name>ortho</Name><Title>Orthophoto</Title></Layer>"
            "<Layer><Name>topo</Name><Title>Topographic map</Title></Layer></Layer>"
            "</Capability></WMT_MS_Capabilities>"};
  }
  // Accepts only what the test expects to be asked. Under the key SRS, EPSG:4326 boxes are given
  // as longitude before latitude, the order in which the box is read below.
  if (value("REQUEST") != "GetMap" || value("LAYERS") != "ortho" || value("SRS") != "EPSG:4326") {
    return {400, {}, "bad request"};
  }
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
  const int width = std::stoi(value("WIDTH"));
  const int height = std::stoi(value("HEIGHT"));
  // The picture is encoded from a single side length, so only square requests can be answered.
  if (std::sscanf(value("BBOX").c_str(), "%lf,%lf,%lf,%lf", &west, &south, &east, &north) != 4 ||
      width != height) {
    return {400, {}, "bad box"};
  }
  return {200,
          {"Content-Type: image/png"},
          imagery::testing::EncodePng(width, [&](int column, int row) {
            // The colour belongs to the pixel's centre, and row 0 is the northern one. In a box
            // from 12 to 14 degrees that is 256 pixels wide, column 0 lies at 12 + 0.5 * 2 / 256 =
            // 12.0039.
            return ramp(west + (column + 0.5) * (east - west) / width,
                        north - (row + 0.5) * (north - south) / height);
          })};
}

TEST_F(ImageryServiceTest, AWmsServerIsAskedForItsLayerAndShowsAtThePixelsPlaces) {
  // This ramp is in degrees. Its margin of 0.005 is about 555 m from north to south, but only some
  // 357 m from east to west at 50 degrees.
  Ramp ramp;
  for (int corner = 0; corner < 4; ++corner) {
    const geodesy::LatLon p =
        PixelCentre(kTile, kSize, corner % 2 ? kSize - 1 : 0, corner / 2 ? kSize - 1 : 0);
    ramp.west = std::min(ramp.west, p.lon - 0.005);
    ramp.east = std::max(ramp.east, p.lon + 0.005);
    ramp.south = std::min(ramp.south, p.lat - 0.005);
    ramp.north = std::max(ramp.north, p.lat + 0.005);
  }
  imagery::testing::LoopbackHttpServer server(
      [&](const std::string& path) { return WmsAnswer(path, ramp); });
  tilor::testing::TemporaryFolder cache;
  std::string error;
  // The capabilities hold three Layer elements, but the outer one has a title and no name and so
  // cannot be requested. Only the two named ones are listed.
  const std::vector<ServiceLayer> layers =
      ListServiceLayers(server.Address() + "/wms", cache.path(), error);
  ASSERT_EQ(layers.size(), 2u) << error;
  EXPECT_EQ(layers[0].name, "ortho");
  EXPECT_EQ(layers[1].title, "Topographic map");

  ImagerySettings settings = Sources({server.Address() + "/wms"});
  settings.cacheFolder = cache.path();
  {
    // A server with several layers gives no hint which one is meant, so the source is refused and
    // the message names the option.
    const ImageryService withoutLayer(settings);
    ASSERT_EQ(withoutLayer.Refusals().size(), 1u);
    EXPECT_NE(withoutLayer.Refusals().front().find("--layer"), std::string::npos);
  }
  settings.layer = "ortho";
  const ImageryService service(settings);
  const TileImage image = service.MakeTile(kTile, Job());
  ASSERT_EQ(image.failure, "");
  EXPECT_DOUBLE_EQ(image.coverage, 100);
  EXPECT_GT(image.requests, 0u);
  // Each block asked for once, by the blocks' fixed grid.
  for (const auto& [path, count] : server.Hits()) {
    // The capabilities are fetched by several of the steps above, so only the picture requests
    // have to be unique.
    if (path.find("GetMap") != std::string::npos) {
      EXPECT_EQ(count, 1) << path;
    }
  }
  // Colour units per metre of the ramp: its degrees are shorter east-west.
  const double metresPerDegree = 111000 * std::cos(50 * std::numbers::pi / 180);
  const double gradient = 255 / ((ramp.east - ramp.west) * metresPerDegree);
  const imagery::testing::ReadImage read = ReadImageFile(Output());
  for (int row = 0; row < kSize; row += 13) {
    for (int column = 0; column < kSize; column += 13) {
      const geodesy::LatLon p = PixelCentre(kTile, kSize, column, row);
      const Rgba want = ramp(p.lon, p.lat);
      const Rgba got = read.At(column, row);
      for (size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(got[c], want[c], gradient * kPixel + 1) << column << "," << row;
      }
    }
  }
}

// The map tile (zoom 14) holding the middle of kTile, and where its pixel
// centres lie in web map metres (EPSG:3857), from the map's own layout.
constexpr int kMapZoom = 14;
constexpr double kMercatorHalf = 20037508.342789244;  // m from the map's middle to its edge

// Columns are counted from the map's west edge and rows from its north edge downwards. At zoom 14
// a map tile is 40075016.69 / 16384 = 2446 web map metres wide. The middle is taken from pixel
// (128, 128), whose centre is half a pixel off the true one.
MapTileAddress MapTileAtMiddleOfTile() {
  const geodesy::LatLon middle = PixelCentre(kTile, kSize, kSize / 2, kSize / 2);
  const auto [x, y] = Projector(kWebMercator)(middle.lat, middle.lon);
  const double tileMetres = 2 * kMercatorHalf / std::ldexp(1.0, kMapZoom);
  return {kMapZoom, static_cast<int64_t>(std::floor((x + kMercatorHalf) / tileMetres)),
          static_cast<int64_t>(std::floor((kMercatorHalf - y) / tileMetres))};
}

// The inverse of the counting above: the pixel's number across the whole map, plus one half for
// its centre, times the pixel's size. Rows are taken off the north edge, so y falls as they grow.
std::pair<double, double> MapPixelMetres(const MapTileAddress& tile, int column, int row) {
  const double pixel = 2 * kMercatorHalf / std::ldexp(double(kMapTilePixels), tile.zoom);
  return {-kMercatorHalf + (double(tile.x * kMapTilePixels) + column + 0.5) * pixel,
          kMercatorHalf - (double(tile.y * kMapTilePixels) + row + 0.5) * pixel};
}

// The latitude whose web map northing is `y`, through PROJ by bisection.
double LatitudeOfNorthing(double y) {
  // Works because the northing grows steadily with latitude. The two limits lie just outside the
  // web map's own at about 85.05 degrees, so each northing on the map is between them.
  const Projector project(kWebMercator);
  double south = -85.06;
  double north = 85.06;
  // Each round halves the 170.12 degrees between the limits. After 60 rounds they would be some
  // 1.5e-16 apart, as close as a double can tell.
  for (int k = 0; k < 60; ++k) {
    const double middle = (south + north) / 2;
    (project(middle, 0).y < y ? south : north) = middle;
  }
  return (south + north) / 2;
}

// The counterpart of ExpectShows for pixels in memory. The expected colour is asked for in web map
// metres, so a source in another system has to convert them in its function.
void ExpectMapTileShows(const ImageryService::MapTilePixels& pixels, const MapTileAddress& tile,
                        const std::function<Rgba(double x, double y)>& expected, double tolerance) {
  ASSERT_EQ(pixels.failure, "");
  // Has to hold before the loop, which reads through a bare pointer.
  ASSERT_EQ(pixels.rgba.size(), size_t{kMapTilePixels} * kMapTilePixels * 4);
  EXPECT_DOUBLE_EQ(pixels.coverage, 100);
  for (int row = 0; row < kMapTilePixels; row += 15) {
    for (int column = 0; column < kMapTilePixels; column += 15) {
      const auto [x, y] = MapPixelMetres(tile, column, row);
      const Rgba want = expected(x, y);
      // Rows follow each other from the north with four bytes a pixel, so a pixel starts at (row *
      // width + column) * 4.
      const uint8_t* got = pixels.rgba.data() + (size_t(row) * kMapTilePixels + column) * 4;
      ASSERT_EQ(got[3], 255);
      for (size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(got[c], want[c], tolerance) << "channel " << c << " " << column << "," << row;
      }
    }
  }
}

TEST_F(ImageryServiceTest, AMapTileShowsAFileAtItsPixelsFromSeveralThreadsAlike) {
  const MapTileAddress tile = MapTileAtMiddleOfTile();
  // A ramp in web map metres over the map tile and a margin, in a GeoTIFF.
  const auto [west, north] = MapPixelMetres(tile, 0, 0);
  // The corners are pixel centres. The 200 m added around them cover the outer half pixels and the
  // neighbours that resampling reads.
  const auto [east, south] = MapPixelMetres(tile, kMapTilePixels - 1, kMapTilePixels - 1);
  Ramp ramp{std::floor(west - 200), std::floor(south - 200), std::ceil(east + 200),
            std::ceil(north + 200)};
  WriteRamp(sources_.File("ramp.tif"), kWebMercator, ramp, ramp.west, ramp.east, 4);
  const ImageryService service(Sources({sources_.File("ramp.tif")}));
  const double mapPixel = 2 * kMercatorHalf / std::ldexp(double(kMapTilePixels), kMapZoom);

  // Sized before the threads start, so the vector never moves its elements, and each thread writes
  // only its own one.
  std::vector<ImageryService::MapTilePixels> results(3);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] { result = service.RenderMapTile(tile); });
  }
  for (std::thread& thread : threads) thread.join();
  // One result is checked against the ramp and the others against that result byte for byte, so
  // threads that share the service may not disturb each other.
  ExpectMapTileShows(results[0], tile, ramp, ramp.Gradient() * mapPixel / 2 + 1);
  EXPECT_EQ(results[1].rgba, results[0].rgba);
  EXPECT_EQ(results[2].rgba, results[0].rgba);

  // Off the file, nothing; off the map, a failure; cancelled, no pixel.
  const ImageryService::MapTilePixels away = service.RenderMapTile({kMapZoom, tile.x + 40, tile.y});
  // Forty map tiles at zoom 14 are about 98 km of web map metres, far off the file. For a map tile
  // this is an empty answer and not a failure, unlike in MakeTile, where a tile without a source
  // fails.
  EXPECT_EQ(away.failure, "");
  EXPECT_EQ(away.coverage, 0);
  EXPECT_TRUE(std::all_of(away.rgba.begin(), away.rgba.end(), [](uint8_t b) { return b == 0; }));
  // Columns at zoom 14 run from 0 to 16383, so 1 << 14 = 16384 is the first one off the map, as -1
  // is on the other side.
  EXPECT_NE(service.RenderMapTile({kMapZoom, int64_t{1} << kMapZoom, 0}).failure, "");
  EXPECT_NE(service.RenderMapTile({kMapZoom, -1, 0}).failure, "");
  // Set before the call, so the outcome does not depend on timing.
  const std::atomic<bool> cancel{true};
  EXPECT_EQ(service.RenderMapTile(tile, &cancel).failure, "cancelled");
}

TEST_F(ImageryServiceTest, AMapTileShowsAWmsLayerAtItsPixels) {
  const MapTileAddress tile = MapTileAtMiddleOfTile();
  const auto [west, north] = MapPixelMetres(tile, 0, 0);
  const auto [east, south] = MapPixelMetres(tile, kMapTilePixels - 1, kMapTilePixels - 1);
  // Web map eastings are proportional to longitude, so this needs no projection. Northings are
  // not, hence the search in LatitudeOfNorthing.
  const auto lon = [](double x) { return x / kMercatorHalf * 180; };
  // In degrees, as the server draws it, with the bounds in the order west, south, east, north.
  const Ramp ramp{lon(west) - 0.01, LatitudeOfNorthing(south) - 0.01, lon(east) + 0.01,
                  LatitudeOfNorthing(north) + 0.01};
  imagery::testing::LoopbackHttpServer server(
      [&](const std::string& path) { return WmsAnswer(path, ramp); });
  tilor::testing::TemporaryFolder cache;
  ImagerySettings settings = Sources({server.Address() + "/wms"});
  settings.cacheFolder = cache.path();
  settings.layer = "ortho";
  const ImageryService service(settings);
  const double metresPerDegree = 111000 * std::cos(50 * std::numbers::pi / 180);
  const double gradient = 255 / ((ramp.east - ramp.west) * metresPerDegree);
  // The pixels lie evenly in web map metres but the server's ramp is even in degrees, so each
  // position is converted before it is compared. A service that merely stretched the WMS picture
  // over the tile would be judged by this.
  ExpectMapTileShows(
      service.RenderMapTile(tile), tile,
      [&](double x, double y) { return ramp(lon(x), LatitudeOfNorthing(y)); },
      gradient * MapTilePixelSpacing(tile) * 2 + 1);
  EXPECT_GT(server.TotalHits(), 0);
}

}  // namespace
}  // namespace tilor::services
