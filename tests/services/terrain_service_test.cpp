// Heights of a tile from synthetic elevation models with known answers: a
// plane in latitude/longitude, the same plane split into two files, a plane
// in UTM metres, an SRTM file with voids, files that are left out, and the
// cells a job needs.

#include "services/terrain_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/tile_corners.h"
#include "support/synthetic_dem.h"
#include "support/test_files.h"

namespace tilor::services {
namespace {

using geodesy::LatLonBox;
using terrain::Resampling;
using terrain::testing::Projector;
using tilor::testing::TemporaryFolder;

// A tile over Prague: latitudes 50.087 to 50.106, longitudes 14.404 to 14.435.
constexpr geodesy::TileNumbers kTile{-5560, 14854};
// A box around it, and a 1" model over the box.
constexpr LatLonBox kAround{50.0, 14.3, 50.2, 14.5};
// Posts per degree, so neighbouring posts stand 1/3600 degree apart; the tolerance for nearest
// sampling is derived from it too.
constexpr int kOneSecond = 3600;

// A plane in latitude/longitude: about 1.1 m per 10 m north, 0.3 m per 10 m east.
double Plane(double lat, double lon) {
  // Linear in both coordinates, so a correct interpolation has no error of its own to allow for.
  // At 50.1, 14.45 it gives 200 + 1000 + 2250 = 3450.
  return 200 + 10000 * (lat - 50) + 5000 * (lon - 14);
}

// Every sample of `terrain` against `expected` at the sample's position.
void ExpectHeights(const TileTerrain& terrain, const terrain::GridSpec& grid,
                   const std::function<double(const geodesy::LatLon&)>& expected,
                   double tolerance) {
  // The positions are computed again from the tile and the grid, so `grid` must be the one the
  // heights were made with; sample k of one list then belongs to sample k of the other.
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions(terrain.tile, grid);
  // Guards the indexing below. A fatal assertion in a helper leaves only the helper, and the
  // calling test goes on.
  ASSERT_EQ(terrain.heights.heights.size(), points.size());
  int reported = 0;
  // Stops after five failures, as one systematic error would otherwise print a line for nearly
  // every sample of the grid.
  for (size_t k = 0; k < points.size() && reported < 5; ++k) {
    const double want = expected(points[k]);
    // Written as "within tolerance, go on" so that a NaN height is reported: a comparison with NaN
    // is false. The reverse test, "greater than tolerance", would let voids pass.
    if (std::abs(terrain.heights.heights[k] - want) <= tolerance) continue;
    ADD_FAILURE() << "sample " << k << " at " << points[k].lat << ", " << points[k].lon << ": "
                  << terrain.heights.heights[k] << " instead of " << want;
    ++reported;
  }
}

TEST(TileSampleGridTest, CornerSamplesAreTheTileCorners) {
  const terrain::GridSpec grid;
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions(kTile, grid);
  const size_t n = static_cast<size_t>(grid.samples);
  // Rows run north to south: A is the first sample of the last row, C the
  // last of the first; every corner bit for bit as the corner conversion.
  const std::array<size_t, 4> slotOfCorner = {(n - 1) * n, 0, n - 1, n * n - 1};
  // Corners 0 to 3 are A, B, C and D: south-west, north-west, north-east, south-east. For n = 3
  // their slots are 6, 0, 2 and 8.
  for (int corner = 0; corner < 4; ++corner) {
    const geodesy::CornerResult expected = geodesy::ConvertCorner(kTile, 0, 0, corner);
    const geodesy::LatLon& point = points[slotOfCorner[static_cast<size_t>(corner)]];
    // Compared exactly, without a tolerance: a corner sample that was interpolated along the edge
    // could differ in its last bits and would fail here.
    EXPECT_EQ(point.lat, static_cast<double>(expected.lat_deg)) << "corner " << corner;
    EXPECT_EQ(point.lon, static_cast<double>(expected.lon_deg)) << "corner " << corner;
  }
}

TEST(TileSampleGridTest, GridMayReachOneSpacingBeyondTheTile) {
  // A grid spans (samples - 1) * spacing: 256 * 8 and 2048 * 1 both give 2048, and 124 * 16.5
  // gives 2046.
  EXPECT_TRUE(terrain::FitsTile(257, 8));
  EXPECT_TRUE(terrain::FitsTile(2049, 1));
  EXPECT_TRUE(terrain::FitsTile(125, 16.5));
  // 128 * 16.5 = 2112 reaches too far, and so does 257 * 8 = 2056 on the next line.
  EXPECT_FALSE(terrain::FitsTile(129, 16.5));
  EXPECT_FALSE(terrain::FitsTile(258, 8));
  EXPECT_FALSE(terrain::FitsTile(1, 8));
  // Spans 4096 * 0.5 = 2048 like the accepted grids and is still refused, so the extent is not the
  // only condition.
  EXPECT_FALSE(terrain::FitsTile(4097, 0.5));
  EXPECT_FALSE(terrain::FitsTile(257, 0));
  // Comparisons with NaN are false, so a check that only looks for values that are too large or
  // too small would let this one through.
  EXPECT_FALSE(terrain::FitsTile(257, NAN));
}

TEST(TerrainServiceTest, InterpolationReproducesAPlaneInLatitudeAndLongitude) {
  TemporaryFolder folder;
  terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), kAround, kOneSecond, Plane);
  const TerrainService service({folder.path()});
  EXPECT_TRUE(service.Warnings().empty());
  // Bilinear and cubic interpolation both reproduce a linear surface, so they share the tight
  // tolerance; nearest does not and is checked separately below.
  for (const Resampling resampling : {Resampling::kBilinear, Resampling::kCubic}) {
    SCOPED_TRACE(std::string(terrain::ResamplingName(resampling)));
    const TerrainJob job{{}, resampling};
    const TileTerrain terrain = service.HeightsOfTile(kTile, job);
    EXPECT_TRUE(terrain.covered);
    EXPECT_EQ(terrain.voids.filled + terrain.voids.left, 0u);
    ASSERT_EQ(terrain.filesUsed.size(), 1u);
    ExpectHeights(
        terrain, job.grid, [](const geodesy::LatLon& p) { return Plane(p.lat, p.lon); }, 0.01);
  }
  // Nearest takes a post's height: within half a post's rise of the plane.
  const TileTerrain nearest = service.HeightsOfTile(kTile, {{}, Resampling::kNearest});
  // Half a post is 0.5 / 3600 degree on each axis. At worst both errors add up: 1.389 m from
  // latitude and 0.694 m from longitude, 2.083 m in all, plus the usual 0.01.
  ExpectHeights(
      nearest, {}, [](const geodesy::LatLon& p) { return Plane(p.lat, p.lon); },
      (10000 + 5000) * 0.5 / kOneSecond + 0.01);
}

TEST(TerrainServiceTest, TwoFilesMeetingInsideTheTileShowNoStep) {
  TemporaryFolder folder;
  // The seam at longitude 14.42 runs through the middle of the tile; the
  // files abut with no shared post.
  terrain::testing::WriteGeographicTiff(folder.File("west/a.tif"), {50.0, 14.3, 50.2, 14.42},
                                        kOneSecond, Plane);
  terrain::testing::WriteGeographicTiff(folder.File("east/b.tif"), {50.0, 14.42, 50.2, 14.5},
                                        kOneSecond, Plane);
  const TerrainService service({folder.path()});
  // The files lie in two subfolders while the service is given only their parent, so this count
  // also shows that folders are searched in depth.
  EXPECT_EQ(service.FileCount(), 2u);
  const TerrainJob job;
  const TileTerrain terrain = service.HeightsOfTile(kTile, job);
  EXPECT_EQ(terrain.filesUsed.size(), 2u);
  // Samples between the last post of one file and the first of the other must get a height as
  // well; a gap at the seam would show up here as voids.
  EXPECT_EQ(terrain.voids.filled + terrain.voids.left, 0u);
  ExpectHeights(
      terrain, job.grid, [](const geodesy::LatLon& p) { return Plane(p.lat, p.lon); }, 0.01);
}

TEST(TerrainServiceTest, AFileInUtmIsSampledThroughItsProjection) {
  constexpr int kUtm33 = 32633;
  const Projector toUtm(kUtm33);
  const auto [x0, y0] = toUtm(50.09, 14.42);
  // Heights relative to the reference point: 300 there, 5 cm up per metre east and 2 cm down per
  // metre north, so 100 m east of it gives 305.
  const auto plane = [x0, y0](double x, double y) {
    return 300 + 0.05 * (x - x0) - 0.02 * (y - y0);
  };
  TemporaryFolder folder;
  // 10 m posts, 4 km each way around the tile.
  terrain::testing::WriteProjectedTiff(folder.File("utm.tif"), kUtm33, std::floor(x0 - 4000),
                                       std::floor(y0 + 4000), 10, 800, 800, plane);
  // Names the file itself, where other tests name its folder; both are accepted as sources.
  const TerrainService service({folder.File("utm.tif")});
  const TerrainJob job;
  const TileTerrain terrain = service.HeightsOfTile(kTile, job);
  ASSERT_TRUE(terrain.covered);
  ExpectHeights(
      terrain, job.grid,
      [&](const geodesy::LatLon& p) {
        // The plane is linear in metres, not in degrees, so each position is projected before its
        // height is worked out.
        const auto [x, y] = toUtm(p.lat, p.lon);
        return plane(x, y);
      },
      0.01);
}

TEST(TerrainServiceTest, TheFinerFileWinsWhereFilesOverlap) {
  TemporaryFolder folder;
  // A flat 100 m, while the plane lies between about 3090 and 3435 m over the tile: a single
  // sample mixed in from the coarse file would miss the tolerance by far.
  terrain::testing::WriteGeographicTiff(folder.File("coarse.tif"), kAround, 1200,
                                        [](double, double) { return 100.0; });
  terrain::testing::WriteGeographicTiff(folder.File("fine.tif"), kAround, kOneSecond, Plane);
  // The coarse file is listed first, so simply taking the first file that covers a sample would
  // fail.
  const TerrainService service({folder.File("coarse.tif"), folder.File("fine.tif")});
  const TerrainJob job;
  const TileTerrain terrain = service.HeightsOfTile(kTile, job);
  // Only files that contributed are listed: the coarse one covers the tile too but must not
  // appear.
  ASSERT_EQ(terrain.filesUsed, std::vector<std::string>{folder.File("fine.tif")});
  ExpectHeights(
      terrain, job.grid, [](const geodesy::LatLon& p) { return Plane(p.lat, p.lon); }, 0.01);
}

TEST(TerrainServiceTest, SmallVoidsAreFilledAndLargeOnesLeft) {
  // 3" posts; the tile covers rows 1073 to 1096 and columns 484 to 523.
  const auto post = [](int row, int column) { return static_cast<int16_t>(300 + column - row); };
  // Two by two posts with heights on every side, well inside the rows and columns of the tile.
  const auto isSmallVoid = [](int row, int column) {
    return row >= 1078 && row <= 1079 && column >= 492 && column <= 493;
  };
  // Without a lower bound on the rows, this void runs on past the tile's last row to the southern
  // edge of the file. It is 18 columns wide, and column 523 holds heights again.
  const auto isLargeVoid = [](int row, int column) {
    return row >= 1084 && column >= 505 && column <= 522;
  };
  TemporaryFolder folder;
  // The file name gives the south-west corner of the cell, 50 N 14 E. Rows count from the northern
  // edge, which is why latitude is taken from 51 below.
  terrain::testing::WriteHgt(folder.File("N50E014.hgt"), [&](int row, int column) {
    if (isSmallVoid(row, column) || isLargeVoid(row, column)) return terrain::testing::kHgtVoid;
    return post(row, column);
  });
  const TerrainService service({folder.path()});
  ASSERT_EQ(service.FileCount(), 1u);
  const TerrainJob job;
  const TileTerrain terrain = service.HeightsOfTile(kTile, job);
  EXPECT_GT(terrain.voids.filled, 0u);
  EXPECT_GT(terrain.voids.left, 1024u);
  const std::vector<geodesy::LatLon> points = terrain::SamplePositions(kTile, job.grid);
  // Counts the samples whose nearest post lies in the large void, to be compared with the
  // service's own count at the end.
  size_t voidSamples = 0;
  const auto isVoid = [&](int row, int column) {
    return isSmallVoid(row, column) || isLargeVoid(row, column);
  };
  for (size_t k = 0; k < points.size(); ++k) {
    // Posts lie on whole rows and columns; the nearest decides whether the
    // sample lies in a void, the four around it whether voids touch it.
    const double rowAt = (51 - points[k].lat) * 1200;
    // At latitude 50.1 and longitude 14.42 the sample lies at row 0.9 * 1200 = 1080 and column
    // 0.42 * 1200 = 504.
    const double columnAt = (points[k].lon - 14) * 1200;
    const int row = static_cast<int>(std::lround(rowAt));
    const int column = static_cast<int>(std::lround(columnAt));
    const int row0 = static_cast<int>(std::floor(rowAt));
    const int column0 = static_cast<int>(std::floor(columnAt));
    const bool besideVoid = isVoid(row0, column0) || isVoid(row0 + 1, column0) ||
                            isVoid(row0, column0 + 1) || isVoid(row0 + 1, column0 + 1);
    const float height = terrain.heights.heights[k];
    // The formula of `post` at the unrounded position: row 1080 and column 504 give 300 + 504 -
    // 1080 = -276.
    const double plane = 300 + columnAt - rowAt;
    if (isLargeVoid(row, column)) {
      ++voidSamples;
      EXPECT_TRUE(std::isnan(height)) << "sample " << k << " in the large void";
    } else if (isSmallVoid(row, column)) {
      // Filled from the heights around it, close to the plane.
      EXPECT_NEAR(height, plane, 2.0) << "sample " << k << " in the small void";
    } else {
      // Beside a void only the posts that hold heights count: never the
      // void's value, and still near the plane.
      EXPECT_NEAR(height, plane, besideVoid ? 1.0 : 0.01) << "sample " << k;
    }
  }
  // Exact equality: no sample outside the large void stayed empty, and none inside it was filled.
  EXPECT_EQ(terrain.voids.left, voidSamples);
  // The minimum has to pass over the NaN samples; letting them in could turn it into NaN.
  EXPECT_FALSE(std::isnan(terrain.min));
}

TEST(TerrainServiceTest, ATileNoFileCoversIsUncovered) {
  TemporaryFolder folder;
  terrain::testing::WriteGeographicTiff(folder.File("elsewhere.tif"), {48, 10, 48.1, 10.1}, 1200,
                                        Plane);
  const TerrainService service({folder.path()});
  // The file is readable and has a coordinate system but lies about two degrees south and four
  // west, so the result reports the lack of cover without an exception.
  const TileTerrain terrain = service.HeightsOfTile(kTile, {});
  EXPECT_FALSE(terrain.covered);
  EXPECT_TRUE(terrain.filesUsed.empty());
}

TEST(TerrainServiceTest, UnreadableFilesAndFilesWithoutACoordinateSystemAreNamedAndSkipped) {
  TemporaryFolder folder;
  folder.Write("models/broken.tif", "this is no GeoTIFF");
  folder.Write("models/notes.txt", "not an elevation file, not looked at");
  // The last argument leaves out the coordinate system. The model lies over the tile otherwise, so
  // that is the only reason to skip it.
  terrain::testing::WriteGeographicTiff(folder.File("models/nocrs.tif"), kAround, 1200, Plane,
                                        false);
  terrain::testing::WriteGeographicTiff(folder.File("models/deep/good.tif"), kAround, kOneSecond,
                                        Plane);
  const TerrainService service({folder.File("models"), folder.File("missing")});
  EXPECT_EQ(service.FileCount(), 1u);
  const std::vector<std::string>& warnings = service.Warnings();
  // One each for the broken file, the file without a coordinate system and the missing path; the
  // text file must not add a fourth.
  ASSERT_EQ(warnings.size(), 3u);
  // Both texts must occur in the same warning, so a problem reported under another file's name
  // does not count.
  const auto warned = [&](const std::string& name, const std::string& problem) {
    for (const std::string& warning : warnings) {
      if (warning.find(name) != std::string::npos && warning.find(problem) != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(warned("broken.tif", "cannot be read"));
  EXPECT_TRUE(warned("nocrs.tif", "no coordinate system"));
  EXPECT_TRUE(warned("missing", "does not exist"));
  EXPECT_TRUE(service.HeightsOfTile(kTile, {}).covered);
}

TEST(TerrainServiceTest, HeightsAtPointsAnswerWhereAFileHoldsAHeight) {
  TemporaryFolder folder;
  terrain::testing::WriteGeographicTiff(folder.File("plane.tif"), kAround, kOneSecond, Plane);
  const TerrainService service({folder.path()});
  // In turn: inside the file, far outside it, inside but close to its western edge, and a latitude
  // that is no number.
  const std::vector<geodesy::LatLon> points = {
      {50.1, 14.45}, {10, 10}, {50.15, 14.31}, {NAN, 14.4}};
  const std::vector<std::optional<double>> heights = service.HeightsAt(points);
  ASSERT_EQ(heights.size(), points.size());
  // Fatal, because reading an empty optional on the next line would be undefined.
  ASSERT_TRUE(heights[0]);
  EXPECT_NEAR(*heights[0], Plane(50.1, 14.45), 0.01);
  EXPECT_FALSE(heights[1]);
  ASSERT_TRUE(heights[2]);
  EXPECT_NEAR(*heights[2], Plane(50.15, 14.31), 0.01);
  EXPECT_FALSE(heights[3]);
}

TEST(TerrainServiceTest, CellsOfTilesNameTheDegreeCellsAndWhichFilesCover) {
  // Tile -5560 14849 lies across latitude 50 (49.989 to 50.008 N).
  const std::vector<geodesy::TileNumbers> tiles = {kTile, {-5560, 14849}};
  // Without a service the cells are still named, and none counts as covered.
  const std::vector<ElevationCell> none = CellsOfTiles(tiles, {}, nullptr);
  // Both tiles touch the cell north of latitude 50, yet it is listed once, after its southern
  // neighbour.
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0].name, "N49E014");
  EXPECT_EQ(none[1].name, "N50E014");
  EXPECT_FALSE(none[0].covered || none[1].covered);

  TemporaryFolder folder;
  // Fills exactly the cell N50E014, so the cell south of it must stay uncovered.
  terrain::testing::WriteGeographicTiff(folder.File("n50.tif"), {50, 14, 51, 15}, 120, Plane);
  const TerrainService service({folder.path()});
  const std::vector<ElevationCell> cells = CellsOfTiles(tiles, {}, &service);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_FALSE(cells[0].covered);
  EXPECT_TRUE(cells[1].covered);
}

}  // namespace
}  // namespace tilor::services
