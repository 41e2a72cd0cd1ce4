// The figures along a line: the curve radius of a circle of known radius, the
// gradient over a bridge and through a tunnel on a synthetic terrain, the
// stations beside the line, and where the points fall.

#include "osm/rail_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/osm_test_map.h"

namespace tilor::osm {
namespace {

using testing::At;

RailLine LineThrough(const std::vector<geodesy::LatLon>& points,
                     std::vector<Structure> structures = {}) {
  RailLine line;
  line.points = points;
  line.structures =
      structures.empty() ? std::vector<Structure>(points.size() - 1) : std::move(structures);
  line.length = Chainages(line).back();
  return line;
}

// An arc of 120 degrees of the circle of `radius` m, a node every degree.
RailLine Arc(double radius) {
  std::vector<geodesy::LatLon> points;
  for (int degree = 0; degree <= 120; ++degree) {
    const double angle = degree * std::numbers::pi / 180;
    points.push_back(At(radius * std::sin(angle), radius * (1 - std::cos(angle))));
  }
  return LineThrough(points);
}

TEST(RailProfileTest, TheRadiusOfACircleComesBackWithinOnePercent) {
  for (const double radius : {190.0, 500.0, 1200.0, 4000.0}) {
    SCOPED_TRACE(radius);
    const RailLine arc = Arc(radius);
    const RailProfile profile = ComputeProfile(arc, {}, nullptr, {});
    size_t measured = 0;
    for (const ProfilePoint& point : profile.points) {
      // Near the arc's ends the base reaches past them.
      if (point.chainage < kRadiusBase || point.chainage > arc.length - kRadiusBase) continue;
      ASSERT_TRUE(point.radius.has_value()) << point.chainage;
      EXPECT_NEAR(*point.radius, radius, radius / 100) << point.chainage;
      ++measured;
    }
    EXPECT_GT(measured, 5u);
  }
}

TEST(RailProfileTest, GentleCurvesAndStraightLinesAreStraight) {
  const RailLine gentle = Arc(8000);
  for (const ProfilePoint& point : ComputeProfile(gentle, {}, nullptr, {}).points) {
    EXPECT_FALSE(point.radius.has_value()) << point.chainage;
  }
}

// Ground that rises 10 per mille to the east, with a valley or a hill 50 m
// deep or high between 800 and 1200 m east.
class ValleyGround : public HeightSource {
 public:
  explicit ValleyGround(double depth) : depth_(depth) {}
  std::optional<double> HeightAt(geodesy::LatLon point) const override {
    const double x = geodesy::LocalPlane(testing::kOrigin).ToPlane(point).x;
    const double dip = std::max(0.0, 1 - std::fabs(x - 1000) / 200);
    return 300 + 0.010 * x - depth_ * dip;
  }

 private:
  double depth_;
};

// A line 2 km east, a node every 50 m, on `structure` from 700 to 1300 m.
RailLine OverTheValley(Structure structure) {
  std::vector<geodesy::LatLon> points;
  std::vector<Structure> structures;
  for (int i = 0; i <= 40; ++i) {
    points.push_back(At(50.0 * i, 0));
    if (i < 40) structures.push_back(i >= 14 && i < 26 ? structure : Structure::kGround);
  }
  return LineThrough(points, structures);
}

TEST(RailProfileTest, OnABridgeOrInATunnelTheGradientIsTheLines) {
  struct Case {
    Structure structure;
    double depth;  // positive: a valley, negative: a hill
  };
  for (const Case c : {Case{Structure::kBridge, 50}, Case{Structure::kTunnel, -50}}) {
    SCOPED_TRACE(int(c.structure));
    const ValleyGround ground(c.depth);
    const RailProfile profile = ComputeProfile(OverTheValley(c.structure), {}, &ground, {});
    bool sawMiddle = false;
    for (const ProfilePoint& point : profile.points) {
      ASSERT_TRUE(point.height && point.gradient);
      if (point.chainage >= 700 && point.chainage <= 1300) {
        EXPECT_NEAR(*point.gradient, 10, 0.1) << point.chainage;
        EXPECT_NEAR(*point.height, 300 + 0.010 * point.chainage, 0.05) << point.chainage;
      }
      if (point.chainage == 1000) {
        sawMiddle = true;
        EXPECT_EQ(point.structure, c.structure);
      }
    }
    EXPECT_TRUE(sawMiddle);
    // The same line on the ground follows the valley down or the hill up.
    const RailProfile onGround = ComputeProfile(OverTheValley(Structure::kGround), {}, &ground, {});
    const ProfilePoint& atNine = onGround.points[900 / 25];
    ASSERT_EQ(atNine.chainage, 900);
    EXPECT_NEAR(*atNine.gradient, 10 - c.depth * 5, 0.1);
  }
}

TEST(RailProfileTest, PointsEveryStepAndTheLastAtTheEnd) {
  const RailLine line = OverTheValley(Structure::kGround);
  const RailProfile profile = ComputeProfile(line, {}, nullptr, {.step = 300});
  std::vector<double> chainages;
  for (const ProfilePoint& point : profile.points) chainages.push_back(point.chainage);
  EXPECT_EQ(chainages, (std::vector<double>{0, 300, 600, 900, 1200, 1500, 1800, line.length}));
  EXPECT_NEAR(line.length, 2000, 0.01);
  for (const ProfilePoint& point : profile.points) {
    EXPECT_EQ(point.tile, TileOf(point.point));
    EXPECT_TRUE(point.tile.has_value());
    EXPECT_FALSE(point.height.has_value());
  }
}

// A line across the 180th meridian, or past a pole's neighbourhood, has its
// points between -180 and 180 degrees and a tile wherever the grid has one.
TEST(RailProfileTest, PointsAcrossTheAntimeridianKeepTheirLongitudeInRange) {
  const std::vector<std::vector<geodesy::LatLon>> lines = {
      {{-17.0, 179.999}, {-17.0, -179.999}},  // east across the meridian
      {{-17.0, -179.999}, {-17.0, 179.999}},  // west across it
      {{89.9, 179.99}, {89.9, -179.99}},      // near the pole
  };
  for (const std::vector<geodesy::LatLon>& points : lines) {
    SCOPED_TRACE(points.front().lon);
    const RailLine line = LineThrough(points);
    ProfileRows rows(line, nullptr, {.step = 1});
    size_t count = 0;
    while (const std::optional<ProfilePoint> point = rows.Next()) {
      ++count;
      EXPECT_LE(std::fabs(point->point.lon), 180.0) << point->chainage;
      EXPECT_EQ(point->tile, TileOf(point->point)) << point->chainage;
    }
    EXPECT_EQ(count, rows.Count());
    EXPECT_GT(count, 2u);
  }
  EXPECT_TRUE(TileOf({-17.0, 179.9999}).has_value());
}

TEST(RailProfileTest, StationsBesideTheLineWithTheirChainage) {
  const RailLine line = OverTheValley(Structure::kGround);
  const std::vector<Station> stations = {{2, At(1500, -120), "Second"},
                                         {1, At(400, 40), "First"},
                                         {3, At(900, 800), "Far away"},
                                         {4, At(2200, 0), "Past the end"}};
  const RailProfile profile = ComputeProfile(line, stations, nullptr, {});
  ASSERT_EQ(profile.stations.size(), 3u);
  EXPECT_EQ(profile.stations[0].station.name, "First");
  EXPECT_NEAR(profile.stations[0].chainage, 400, 0.5);
  EXPECT_NEAR(profile.stations[0].distance, 40, 0.5);
  EXPECT_EQ(profile.stations[0].tile, TileOf(At(400, 0)));
  EXPECT_EQ(profile.stations[1].station.name, "Second");
  EXPECT_NEAR(profile.stations[1].chainage, 1500, 0.5);
  EXPECT_EQ(profile.stations[2].station.name, "Past the end");
  EXPECT_NEAR(profile.stations[2].chainage, 2000, 0.5);
}

}  // namespace
}  // namespace tilor::osm
