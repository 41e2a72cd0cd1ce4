// Joining ways into lines, ordering a route's members, keeping one track of a
// double line, and choosing lines by route, ref and box.

#include "osm/line_stitching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "osm/one_track.h"
#include "osm/railway_selection.h"
#include "support/osm_test_map.h"

namespace tilor::osm {
namespace {

using testing::At;

// Node positions (m east, m north of the origin) by id.
using Positions = std::map<int64_t, std::pair<double, double>>;

RailWay Way(int64_t id, std::vector<int64_t> nodes, const Positions& positions,
            std::string ref = "") {
  RailWay way;
  way.id = id;
  way.kind = "rail";
  way.ref = std::move(ref);
  for (const int64_t node : nodes) {
    way.nodes.push_back(node);
    way.points.push_back(At(positions.at(node).first, positions.at(node).second));
  }
  return way;
}

std::vector<const RailWay*> Pointers(const std::vector<RailWay>& ways) {
  std::vector<const RailWay*> pointers;
  for (const RailWay& way : ways) pointers.push_back(&way);
  return pointers;
}

// Metres east of the origin of each point of `line`, rounded.
std::vector<long> Eastings(const RailLine& line) {
  std::vector<long> eastings;
  for (const geodesy::LatLon& point : line.points) {
    eastings.push_back(std::lround(geodesy::LocalPlane(testing::kOrigin).ToPlane(point).x));
  }
  return eastings;
}

// Nodes 1..6 every 100 m along the x axis.
Positions Straight() {
  Positions positions;
  for (int64_t id = 1; id <= 6; ++id) positions[id] = {100.0 * (id - 1), 0};
  return positions;
}

TEST(LineStitchingTest, WaysOutOfOrderAndReversedJoinIntoOneLine) {
  const Positions p = Straight();
  const std::vector<RailWay> ways = {Way(1, {4, 5, 6}, p), Way(2, {2, 1}, p), Way(3, {3, 2}, p),
                                     Way(4, {3, 4}, p)};
  const std::vector<RailLine> lines = StitchWays(Pointers(ways));
  ASSERT_EQ(lines.size(), 1u);
  std::vector<long> eastings = Eastings(lines[0]);
  if (eastings.front() > eastings.back()) std::reverse(eastings.begin(), eastings.end());
  EXPECT_EQ(eastings, (std::vector<long>{0, 100, 200, 300, 400, 500}));
  EXPECT_NEAR(lines[0].length, 500, 0.01);
  EXPECT_EQ(lines[0].structures.size(), 5u);
  EXPECT_TRUE(lines[0].gaps.empty());
}

TEST(LineStitchingTest, AJunctionJoinsTheStraightestPair) {
  Positions p = Straight();
  p[7] = {100, 100};  // a branch leaving node 2 at a right angle
  p[8] = {-80, 60};   // and one that doubles back
  const std::vector<RailWay> ways = {Way(1, {1, 2}, p), Way(2, {2, 7}, p), Way(3, {3, 2}, p),
                                     Way(4, {8, 2}, p)};
  std::vector<RailLine> lines = StitchWays(Pointers(ways));
  ASSERT_EQ(lines.size(), 3u);
  std::sort(lines.begin(), lines.end(),
            [](const RailLine& a, const RailLine& b) { return a.length > b.length; });
  EXPECT_EQ(lines[0].ways.size(), 2u);
  EXPECT_NEAR(lines[0].length, 200, 0.01);
}

TEST(LineStitchingTest, DoubleTrackStaysTwoLinesAndOneTrackKeepsTheLonger) {
  Positions p;
  for (int64_t i = 0; i < 6; ++i) {
    p[10 + i] = {100.0 * i, 0};       // one track, 500 m
    p[20 + i] = {100.0 * i + 20, 5};  // the other, 5 m north and a little shorter
    p[30 + i] = {100.0 * i, 200};     // another line 200 m away
  }
  p[25] = {480, 5};
  const std::vector<RailWay> ways = {Way(1, {10, 11, 12}, p), Way(2, {12, 13, 14, 15}, p),
                                     Way(3, {20, 21, 22, 23}, p), Way(4, {23, 24, 25}, p),
                                     Way(5, {30, 31, 32, 33, 34, 35}, p)};
  const std::vector<RailLine> lines = StitchWays(Pointers(ways));
  EXPECT_EQ(lines.size(), 3u);
  const std::vector<RailLine> kept = KeepOneTrack(lines);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NEAR(kept[0].length, 500, 0.05);
  EXPECT_NEAR(kept[1].length, 500, 0.05);
  for (const RailLine& line : kept) {
    EXPECT_EQ(std::count(line.ways.begin(), line.ways.end(), 3), 0);
  }
}

TEST(LineStitchingTest, ARouteFollowsItsMembersAndReportsItsGap) {
  const Positions p = Straight();
  // Out of order and reversed, and nothing between 200 and 300 m.
  const std::vector<RailWay> ways = {Way(1, {2, 1}, p), Way(2, {3, 2}, p), Way(3, {4, 5, 6}, p)};
  RailRelation route;
  route.id = 77;
  route.ref = "010";
  route.wayMembers = {2, 3, 1, 99};
  const RailLine line = OrderRelation(route, Pointers(ways));
  EXPECT_EQ(line.relation, 77);
  std::vector<long> eastings = Eastings(line);
  EXPECT_EQ(eastings, (std::vector<long>{200, 100, 0, 300, 400, 500}));
  ASSERT_EQ(line.gaps.size(), 1u);
  EXPECT_NEAR(line.gaps[0].chainage, 200, 0.01);
  EXPECT_NEAR(line.gaps[0].length, 300, 0.01);
  EXPECT_NEAR(line.length, 700, 0.01);
}

TEST(LineStitchingTest, ARouteInOrderRunsFromItsFirstMember) {
  const Positions p = Straight();
  const std::vector<RailWay> ways = {Way(1, {2, 1}, p), Way(2, {3, 2}, p), Way(3, {3, 4, 5}, p)};
  RailRelation route;
  route.wayMembers = {1, 2, 3};
  const RailLine line = OrderRelation(route, Pointers(ways));
  EXPECT_EQ(Eastings(line), (std::vector<long>{0, 100, 200, 300, 400}));
  EXPECT_TRUE(line.gaps.empty());
}

// A route's title names its ref once, also where its name starts with it.
TEST(LineStitchingTest, ATitleNamesTheRefOnce) {
  const struct {
    std::string ref, name, title;
  } cases[] = {
      {"R2", "R2: Feldkirch => Buchs", "R2: Feldkirch => Buchs"},
      {"R2", "R2", "R2"},
      {"R2", "R23 Bregenz", "R2 R23 Bregenz"},
      {"010", "Praha - Brno", "010 Praha - Brno"},
      {"", "Praha - Brno", "Praha - Brno"},
      {"010", "", "010"},
  };
  for (const auto& c : cases) EXPECT_EQ(RailwayTitle(c.ref, c.name), c.title) << c.name;
}

// Ordering and pairing look ends up by node: a route of many members that
// never touch, and a node where thousands of ways end, take a moment, not
// the square of their count (the test's time limit catches a relapse).
TEST(LineStitchingTest, ManyMembersAndAStarJoinWithoutComparingEveryPair) {
  constexpr int64_t kDisjoint = 200'000;
  std::vector<RailWay> apart;
  apart.reserve(kDisjoint);
  RailRelation route;
  route.id = 5;
  for (int64_t i = 0; i < kDisjoint; ++i) {
    RailWay way;
    way.id = i + 1;
    way.nodes = {2 * i + 1, 2 * i + 2};
    way.points = {At(0, 10.0 * double(i)), At(5, 10.0 * double(i))};
    apart.push_back(std::move(way));
    route.wayMembers.push_back(i + 1);
  }
  const RailLine line = OrderRelation(route, Pointers(apart));
  EXPECT_EQ(line.ways.size(), size_t(kDisjoint));
  EXPECT_EQ(line.gaps.size(), size_t(kDisjoint - 1));

  // Spokes every 360/kSpokes degrees: only spokes k and k + kSpokes/2 run on
  // straight, so exactly one pair joins and the others end at the hub.
  constexpr int64_t kSpokes = 20'000;
  std::vector<RailWay> star;
  star.reserve(kSpokes);
  for (int64_t k = 0; k < kSpokes; ++k) {
    const double angle = 2 * std::numbers::pi * double(k) / kSpokes;
    RailWay way;
    way.id = k + 1;
    way.nodes = {0, k + 1};
    way.points = {At(0, 0), At(1000 * std::cos(angle), 1000 * std::sin(angle))};
    star.push_back(std::move(way));
  }
  const std::vector<RailLine> lines = StitchWays(Pointers(star));
  ASSERT_EQ(lines.size(), size_t(kSpokes - 1));
  size_t joined = 0;
  for (const RailLine& l : lines) {
    if (l.ways.size() == 2) {
      ++joined;
      EXPECT_NEAR(l.length, 2000, 1);
    }
  }
  EXPECT_EQ(joined, 1u);
}

TEST(LineStitchingTest, SelectionByRouteRefAndBox) {
  const Positions p = Straight();
  RailwayData data;
  data.ways = {Way(1, {1, 2}, p, "010"), Way(2, {2, 3}, p, "010;011"), Way(3, {4, 5}, p, "011"),
               Way(4, {5, 6}, p)};
  data.relations = {{50, "R", "Route", {3, 4}}};
  const geodesy::LatLonBox nearStart{At(0, -10).lat, At(-10, 0).lon, At(0, 10).lat, At(50, 0).lon};
  auto pick = [](std::string ref, std::string name, std::optional<int64_t> relation,
                 std::optional<geodesy::LatLonBox> box) {
    RailwaySelection selection;
    selection.ref = std::move(ref);
    selection.name = std::move(name);
    selection.relation = relation;
    selection.box = box;
    return selection;
  };
  struct Case {
    RailwaySelection selection;
    std::vector<size_t> lineWays;  // ways per line, longest first
  };
  const Case cases[] = {
      {pick("", "", {}, {}), {2, 2}},    {pick("010", "", {}, {}), {2}},
      {pick("011", "", {}, {}), {1, 1}}, {pick("", "", 50, {}), {2}},
      {pick("", "Rou", {}, {}), {2}},    {pick("", "", {}, nearStart), {1}},
  };
  for (const Case& c : cases) {
    const std::vector<RailLine> lines = SelectLines(data, c.selection);
    std::vector<size_t> counts;
    for (const RailLine& line : lines) counts.push_back(line.ways.size());
    EXPECT_EQ(counts, c.lineWays) << c.selection.ref << c.selection.name;
  }
  EXPECT_THROW(SelectLines(data, pick("", "", 51, {})), SelectionError);

  const std::vector<RailwayEntry> entries = ListRailways(data, {});
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].relation, 50);
  EXPECT_NEAR(entries[0].length, 200, 0.01);
  EXPECT_EQ(entries[1].ref, "");  // then the lines by ref
  EXPECT_EQ(entries[2].ref, "010");
}

}  // namespace
}  // namespace tilor::osm
