// Tile coverage against a brute force: every line is sampled every 10 m along
// its great circles (GeographicLib on the projection's sphere), every area on
// a 150 m grid of latitude and longitude, and each sample's tile is found with
// locate's code. The coverage must hold every sampled tile (and its margin)
// and nothing farther than one tile beyond.

#include "tracks/tile_coverage.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"

namespace tilor::tracks {
namespace {

using geodesy::TileNumbers;
using TileSet = std::set<TileNumbers>;
using Ring = std::vector<geodesy::LatLon>;

constexpr double kSampleSpacing = 10;        // m along a line
constexpr double kGridSpacing = 150;         // m between an area's samples
constexpr double kMetresPerDegree = 111195;  // of latitude on the sphere, for the grid

const GeographicLib::Geodesic& Sphere() {
  static const GeographicLib::Geodesic sphere(geodesy::GoodeProjection::EarthRadius, 0);
  return sphere;
}

geodesy::LatLon Direct(geodesy::LatLon from, double azimuth, double distance) {
  geodesy::LatLon to;
  Sphere().Direct(from.lat, from.lon, azimuth, distance, to.lat, to.lon);
  return to;
}

// Whether Calculate computes the tile: inside the world, all corners on the map.
bool Computable(TileNumbers tile) {
  static std::map<TileNumbers, bool> known;  // samples come many to a tile
  if (const auto found = known.find(tile); found != known.end()) return found->second;
  bool computable = geodesy::IsInsideWorld(tile);
  for (int corner = 0; computable && corner < 4; ++corner) {
    computable = geodesy::ConvertCorner(tile, 0, 0, corner).status == geodesy::kConverted;
  }
  return known[tile] = computable;
}

void AddSampleTile(double lat, double lon, TileSet& tiles) {
  const geodesy::PointLocation location = geodesy::LocatePoint({lat, lon});
  ASSERT_EQ(location.status, geodesy::kConverted) << lat << " " << lon;
  const TileNumbers tile = location.tile.numbers;
  if (Computable(tile)) tiles.insert(tile);
}

TileSet SampleLine(const std::vector<geodesy::LatLon>& points) {
  TileSet tiles;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const GeographicLib::GeodesicLine line =
        Sphere().InverseLine(points[i].lat, points[i].lon, points[i + 1].lat, points[i + 1].lon);
    const int samples = static_cast<int>(std::ceil(line.Distance() / kSampleSpacing));
    for (int k = 0; k <= samples; ++k) {
      double lat = 0;
      double lon = 0;
      line.Position(line.Distance() * k / samples, lat, lon);
      AddSampleTile(lat, lon, tiles);
    }
  }
  if (points.size() == 1) AddSampleTile(points[0].lat, points[0].lon, tiles);
  return tiles;
}

// Even-odd rule in the plane of latitude and longitude; the rings' edges are
// short enough that this plane and the map agree to millimetres.
bool Inside(const std::vector<Ring>& rings, geodesy::LatLon p) {
  bool inside = false;
  for (const Ring& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const geodesy::LatLon& a = ring[i];
      const geodesy::LatLon& b = ring[j];
      if ((a.lat > p.lat) != (b.lat > p.lat) &&
          p.lon < a.lon + (p.lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

TileSet SampleArea(const std::vector<Ring>& rings) {
  double south = 90, north = -90, west = 180, east = -180;
  for (const geodesy::LatLon& p : rings.front()) {
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
    west = std::min(west, p.lon);
    east = std::max(east, p.lon);
  }
  const double latStep = kGridSpacing / kMetresPerDegree;
  const double lonStep =
      latStep / std::cos(std::max(std::fabs(south), std::fabs(north)) * M_PI / 180);
  TileSet tiles;
  for (double lat = south; lat <= north; lat += latStep) {
    for (double lon = west; lon <= east; lon += lonStep) {
      if (Inside(rings, {lat, lon})) AddSampleTile(lat, lon, tiles);
    }
  }
  return tiles;
}

// Every sampled tile and the computable tiles within `margin` of it are
// covered; every covered tile lies within margin + 1 of a sampled one.
void ExpectMatches(const CoverageResult& result, const TileSet& sampled, int32_t margin) {
  const TileSet covered(result.tiles.begin(), result.tiles.end());
  ASSERT_EQ(covered.size(), result.tiles.size()) << "a tile is listed twice";
  ASSERT_FALSE(sampled.empty());
  int missing = 0;
  for (const TileNumbers& tile : sampled) {
    for (int32_t dx = -margin; dx <= margin; ++dx) {
      for (int32_t dz = -margin; dz <= margin; ++dz) {
        const TileNumbers near{tile.x + dx, tile.z + dz};
        if (Computable(near) && !covered.contains(near) && ++missing <= 5) {
          ADD_FAILURE() << "tile " << near.x << " " << near.z << " is not covered";
        }
      }
    }
  }
  int extra = 0;
  for (const TileNumbers& tile : covered) {
    bool near = false;
    for (int32_t dx = -margin - 1; dx <= margin + 1 && !near; ++dx) {
      for (int32_t dz = -margin - 1; dz <= margin + 1 && !near; ++dz) {
        near = sampled.contains({tile.x + dx, tile.z + dz});
      }
    }
    if (!near && ++extra <= 5) {
      ADD_FAILURE() << "tile " << tile.x << " " << tile.z << " lies far from the line";
    }
  }
}

CoverageResult CoverLine(const std::vector<geodesy::LatLon>& points, int32_t margin) {
  TileCoverage coverage;
  coverage.BeginLine();
  for (const geodesy::LatLon& p : points) coverage.AddPoint(p);
  coverage.EndShape();
  return coverage.Result(margin);
}

// A random walk: `count` points, each `minStep`..`maxStep` metres on from the last.
std::vector<geodesy::LatLon> RandomLine(std::mt19937& random, int count, double minStep,
                                        double maxStep) {
  std::uniform_real_distribution<double> lat(-75, 75), lon(-180, 180), azimuth(-180, 180),
      step(minStep, maxStep);
  std::vector<geodesy::LatLon> points{{lat(random), lon(random)}};
  double heading = azimuth(random);
  std::uniform_real_distribution<double> turn(-60, 60);
  for (int i = 1; i < count; ++i) {
    heading += turn(random);
    points.push_back(Direct(points.back(), heading, step(random)));
  }
  return points;
}

TEST(TileCoverage, RandomLinesMatchTheBruteForce) {
  std::mt19937 random(14);
  for (int i = 0; i < 24; ++i) {
    // Dense lines (a point every 20..190 m) and sparse ones (every 2..40 km).
    const bool dense = i % 2 == 0;
    const std::vector<geodesy::LatLon> line =
        dense ? RandomLine(random, 60, 20, 190) : RandomLine(random, 4, 2'000, 40'000);
    SCOPED_TRACE("line " + std::to_string(i) + " from " + std::to_string(line[0].lat) + " " +
                 std::to_string(line[0].lon));
    ExpectMatches(CoverLine(line, 0), SampleLine(line), 0);
  }
}

TEST(TileCoverage, LinesAcrossInterruptionsEquatorAndAntimeridian) {
  const std::vector<std::vector<geodesy::LatLon>> lines = {
      {{30, -40.4}, {30.1, -39.6}},     // the northern interruption
      {{-30, -100.3}, {-30.2, -99.6}},  // a southern one
      {{0.3, 20}, {-0.4, 20.2}},        // the equator between two lobes
      {{0.2, -40.05}, {-0.2, -39.9}},   // the equator where three lobes meet
      {{10, 179.8}, {10.1, -179.7}},    // the antimeridian
      {{60, 10}, {60, 15}},             // 280 km: the great circle bends north of the parallel
      {{47, -45}, {47.5, -35}},         // 760 km across the northern interruption
  };
  for (const std::vector<geodesy::LatLon>& line : lines) {
    SCOPED_TRACE(std::to_string(line[0].lat) + " " + std::to_string(line[0].lon));
    ExpectMatches(CoverLine(line, 0), SampleLine(line), 0);
  }
}

TEST(TileCoverage, MarginAddsEveryTileWithinNTiles) {
  std::mt19937 random(41);
  for (const int32_t margin : {1, 3}) {
    const std::vector<geodesy::LatLon> line = RandomLine(random, 5, 1'000, 10'000);
    SCOPED_TRACE("margin " + std::to_string(margin));
    ExpectMatches(CoverLine(line, margin), SampleLine(line), margin);
  }
  const geodesy::LatLon point{15.68, 10.635};
  EXPECT_EQ(CoverLine({point}, 0).tiles.size(), 1u);
  EXPECT_EQ(CoverLine({point}, 2).tiles.size(), 25u);
  EXPECT_EQ(CoverLine({point}, kMaxMargin + 9).tiles.size(),
            static_cast<size_t>((2 * kMaxMargin + 1) * (2 * kMaxMargin + 1)));
}

// A wobbly ring of `count` points about `radius` metres around `centre`.
Ring StarRing(std::mt19937& random, geodesy::LatLon centre, double radius, int count) {
  std::uniform_real_distribution<double> wobble(0.85, 1.15);
  Ring ring;
  for (int i = 0; i < count; ++i) {
    ring.push_back(Direct(centre, -180 + 360.0 * i / count, radius * wobble(random)));
  }
  return ring;
}

TEST(TileCoverage, RandomAreasWithHolesMatchTheBruteForce) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(-60, 60), lon(-170, 170);
  for (int i = 0; i < 3; ++i) {
    const geodesy::LatLon centre{lat(random), lon(random)};
    SCOPED_TRACE("area around " + std::to_string(centre.lat) + " " + std::to_string(centre.lon));
    // Rings with a point every 160..260 m; the hole is over 7 km wide even
    // along a diagonal, so the tiles in its middle lie farther than a tile
    // from any sample, and a fill that ignored the hole would show.
    const std::vector<Ring> rings = {StarRing(random, centre, 15'000, 400),
                                     StarRing(random, centre, 9'000, 300)};
    TileCoverage coverage;
    coverage.BeginArea();
    for (const Ring& ring : rings) {
      coverage.BeginRing();
      for (const geodesy::LatLon& p : ring) coverage.AddPoint(p);
    }
    coverage.EndShape();
    ExpectMatches(coverage.Result(0), SampleArea(rings), 0);
  }
}

// Longitude brought into -180..180.
double Wrapped(double lon) {
  return lon > 180 ? lon - 360 : lon;
}

// The parallels and meridians of a box from `west` to `east` (east may lie
// beyond 180), a point every `step` degrees.
Ring LatLonBox(double south, double north, double west, double east, double step) {
  Ring ring;
  for (double lon = west; lon < east; lon += step) ring.push_back({south, Wrapped(lon)});
  for (double lat = south; lat < north; lat += step) ring.push_back({lat, Wrapped(east)});
  for (double lon = east; lon > west; lon -= step) ring.push_back({north, Wrapped(lon)});
  for (double lat = north; lat > south; lat -= step) ring.push_back({lat, Wrapped(west)});
  return ring;
}

CoverageResult CoverArea(const std::vector<Ring>& rings) {
  TileCoverage coverage;
  coverage.BeginArea();
  for (const Ring& ring : rings) {
    coverage.BeginRing();
    for (const geodesy::LatLon& p : ring) coverage.AddPoint(p);
  }
  coverage.EndShape();
  return coverage.Result(0);
}

// The tiles of samples every `spacing` metres (on the sphere) in the latitudes
// and longitudes where `inside` holds; longitudes from west to east may go
// beyond 180.
template <typename Inside>
TileSet SampleBox(double south, double north, double west, double east, double spacing,
                  const Inside& inside) {
  TileSet tiles;
  const double latStep = spacing / kMetresPerDegree;
  for (double lat = south; lat <= north + latStep / 2; lat += latStep) {
    const double clampedLat = std::min(lat, north);
    const double lonStep = latStep / std::cos(clampedLat * M_PI / 180);
    for (double lon = west; lon <= east + lonStep / 2; lon += lonStep) {
      const double clampedLon = std::min(lon, east);
      if (inside(clampedLat, clampedLon)) AddSampleTile(clampedLat, Wrapped(clampedLon), tiles);
    }
  }
  return tiles;
}

// An area across the 180th meridian is filled the short way round, as its
// boundary is drawn; its hole, across the meridian too, is left out.
TEST(TileCoverage, AnAreaAcrossTheAntimeridianTakesTheShortWay) {
  const std::vector<Ring> rings = {LatLonBox(60, 61, 175, 185, 0.002),
                                   LatLonBox(60.3, 60.7, 178, 182, 0.002)};
  const auto inside = [](double lat, double lon) {
    return !(lat > 60.3 && lat < 60.7 && lon > 178 && lon < 182);
  };
  const CoverageResult result = CoverArea(rings);
  ExpectMatches(result, SampleBox(60, 61, 175, 185, 700, inside), 0);
}

// The box of four corners from 170 E to 170 W at 60 to 62 N: about 59,000
// tiles of 4.19 square kilometres (the projection keeps areas), not the rest
// of the world between.
TEST(TileCoverage, AFourCornerBoxAcrossTheAntimeridianHasItsOwnArea) {
  const CoverageResult result = CoverArea({{{60, 170}, {60, -170}, {62, -170}, {62, 170}}});
  EXPECT_GT(result.tiles.size(), 55'000u);
  EXPECT_LT(result.tiles.size(), 63'000u);
}

// A ring round the north pole crosses the meridian once and holds the cap:
// every tile whose four corners lie north of the ring, and only tiles with a
// corner there. (Near the pole the map stretches a step on the sphere too
// much for samples; the tiles' own corners are exact.)
TEST(TileCoverage, ARingRoundAPoleHoldsTheCap) {
  constexpr double kRingLatitude = 89.5;
  Ring ring;
  for (double lon = -180; lon < 180; lon += 0.02) ring.push_back({kRingLatitude, lon});
  const CoverageResult result = CoverArea({ring});
  const TileSet covered(result.tiles.begin(), result.tiles.end());

  int32_t westColumn = geodesy::kTileXMax, eastColumn = geodesy::kTileXMin;
  for (double lon = -180; lon <= 180; lon += 1) {
    const int32_t column = geodesy::LocatePoint({kRingLatitude, lon}).tile.numbers.x;
    westColumn = std::min(westColumn, column);
    eastColumn = std::max(eastColumn, column);
  }
  const int32_t southRow = geodesy::LocatePoint({kRingLatitude, 30}).tile.numbers.z - 1;
  size_t inside = 0;
  for (int32_t z = southRow; z <= geodesy::kTileZMax; ++z) {
    for (int32_t x = westColumn; x <= eastColumn; ++x) {
      if (!Computable({x, z})) continue;
      int cornersNorth = 0;
      for (int corner = 0; corner < 4; ++corner) {
        cornersNorth += geodesy::ConvertCorner({x, z}, 0, 0, corner).lat_deg > kRingLatitude;
      }
      const bool isCovered = covered.contains({x, z});
      if (cornersNorth == 4) {
        ++inside;
        EXPECT_TRUE(isCovered) << "tile " << x << " " << z << " is not covered";
      }
      if (cornersNorth == 0) {
        EXPECT_FALSE(isCovered) << "tile " << x << " " << z << " is south";
      }
    }
  }
  EXPECT_GT(inside, 1000u);
  for (const TileNumbers& tile : covered) EXPECT_GE(tile.z, southRow);
}

// Half the northern hemisphere, inside one lobe: far more than kMaxTiles tiles.
TEST(TileCoverage, AnAreaOfTooManyTilesIsRefusedNotFilled) {
  Ring ring;
  for (double lon = -30; lon <= 170; lon += 10) ring.push_back({10, lon});
  for (double lon = 170; lon >= -30; lon -= 10) ring.push_back({70, lon});
  TileCoverage coverage;
  coverage.BeginArea();
  for (const geodesy::LatLon& p : ring) coverage.AddPoint(p);
  EXPECT_THROW(coverage.EndShape(), TooManyTilesError);
}

TEST(TileCoverage, PointsOutsideTheWorldAreCountedNotDropped) {
  // At 60N the northern interruption at 40W cuts the tile that holds 40.0001W.
  const CoverageResult result = CoverLine({{60, -40.0001}, {60, -40.05}}, 0);
  EXPECT_EQ(result.pointsRead, 2u);
  EXPECT_EQ(result.pointsOutside, 1u);
  EXPECT_GE(result.tilesOutside, 1u);
  for (const TileNumbers& tile : result.tiles) EXPECT_TRUE(Computable(tile));
  EXPECT_FALSE(result.tiles.empty());
}

}  // namespace
}  // namespace tilor::tracks
