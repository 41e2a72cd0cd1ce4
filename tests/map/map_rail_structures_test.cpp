// Bridges and tunnels of a railway drawn as such on the map, and the mark of
// the railway's start.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "map/lines/line_loading.h"
#include "map/lines/open_lines.h"
#include "map/lines/rail_structures.h"
#include "map/view/map_widget.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"

using namespace tilor;
using namespace tilor::map;

namespace {

constexpr osm::Structure G = osm::Structure::kGround;
constexpr osm::Structure B = osm::Structure::kBridge;
constexpr osm::Structure T = osm::Structure::kTunnel;

// A line of `structures.size() + 1` points 0.01° apart along the equator.
osm::RailLine LineOf(const std::vector<osm::Structure>& structures) {
  osm::RailLine line;
  for (size_t i = 0; i <= structures.size(); ++i) line.points.push_back({0, 0.01 * double(i)});
  line.structures = structures;
  return line;
}

// The indices of the first and last point of each run.
std::vector<std::pair<double, double>> Ends(const std::vector<std::vector<geodesy::LatLon>>& runs) {
  std::vector<std::pair<double, double>> ends;
  for (const auto& run : runs) ends.push_back({run.front().lon / 0.01, run.back().lon / 0.01});
  return ends;
}

bool Dark(const QColor& color) {
  return color.red() < 90 && color.green() < 90 && color.blue() < 90;
}

}  // namespace

TEST(RailStructures, EachRunOfOneStructureIsOneStretchFromItsStartToItsEnd) {
  using Runs = std::vector<std::pair<double, double>>;
  const struct {
    std::vector<osm::Structure> structures;
    Runs bridges;
    Runs tunnels;
  } cases[] = {
      {{G, B, B, G, T}, {{1, 3}}, {{4, 5}}},
      {{G, G, G}, {}, {}},
      {{T, B, T, T}, {{1, 2}}, {{0, 1}, {2, 4}}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    const StructureStretches stretches = StructuresOf(LineOf(c.structures));
    auto near = [](Runs runs) {
      for (auto& [a, b] : runs) a = std::round(a), b = std::round(b);
      return runs;
    };
    EXPECT_EQ(near(Ends(stretches.bridges)), c.bridges) << c.structures.size();
    EXPECT_EQ(near(Ends(stretches.tunnels)), c.tunnels) << c.structures.size();
  }
}

TEST(RailStructures, TheStartPointsAlongTheLinePastRepeatedPoints) {
  osm::RailLine line;
  line.points = {{50, 14}, {50, 14}, {50.001, 14}, {50.002, 14}};
  const std::optional<LineStart> start = StartOf(line);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->at.lat, 50);
  EXPECT_EQ(start->toward.lat, 50.001);
  line.points = {{50, 14}, {50, 14}};
  EXPECT_FALSE(StartOf(line).has_value());
  EXPECT_FALSE(StartOf(osm::RailLine{}).has_value());
}

TEST(RailStructures, AnOpenRailwaysOverlayCarriesTheStructuresAndStartOfEachLine) {
  auto loaded = std::make_shared<LoadedLine>();
  loaded->railway.push_back({LineOf({G, B, G}), {}});
  loaded->railway.push_back({LineOf({T, T}), {}});
  OpenLine open;
  open.line = loaded;
  const MapOverlay overlay = OverlayOf(open);
  EXPECT_EQ(overlay.bridges.size(), 1u);
  EXPECT_EQ(overlay.tunnels.size(), 1u);
  ASSERT_EQ(overlay.starts.size(), 2u);
  EXPECT_EQ(overlay.starts[0].toward.lon, loaded->railway[0].line.points[1].lon);
}

TEST(RailStructures, BridgesAreCasedTunnelsDashedAndTheStartMarked) {
  MapTestEnvironment environment;
  TileSource source(kNoTileServer);
  MapWidget map(source);
  map.resize(600, 200);
  map.show();
  map.CenterOn({47.4, 8.5}, 13);  // below the grid's zoom: only the overlay is drawn
  // West to east: ground, a bridge, ground, a tunnel, ground.
  const std::vector<geodesy::LatLon> points = {{47.4, 8.46}, {47.4, 8.47}, {47.4, 8.49},
                                               {47.4, 8.51}, {47.4, 8.53}, {47.4, 8.54}};
  osm::RailLine line;
  line.points = points;
  line.structures = {G, B, G, T, G};
  MapOverlay overlay;
  overlay.color = QColor(0, 0, 255);
  overlay.lines = {points};
  const StructureStretches stretches = StructuresOf(line);
  overlay.bridges = stretches.bridges;
  overlay.tunnels = stretches.tunnels;
  map.SetOverlay("railway", overlay);
  const QImage image = map.grab().toImage();

  const auto column = [&](double lon) {
    const WorldPixel pixel = map.View().ScreenFromLatLon({47.4, lon});
    return QPoint(int(pixel.x), int(pixel.y));
  };
  // Dark edges beside the line on the bridge, none beside it on the ground.
  const auto edged = [&](double lon) {
    const QPoint at = column(lon);
    for (int dy = -5; dy <= 5; ++dy) {
      if (Dark(image.pixelColor(at.x(), at.y() + dy))) return true;
    }
    return false;
  };
  EXPECT_TRUE(edged(8.48));
  EXPECT_FALSE(edged(8.50));
  EXPECT_FALSE(edged(8.535));
  // In the tunnel the line shows in dashes: blue and gaps along its row; on
  // the ground it is unbroken.
  const auto gaps = [&](double west, double east) {
    const QPoint from = column(west);
    const QPoint to = column(east);
    int blue = 0;
    int pale = 0;
    for (int x = from.x(); x <= to.x(); ++x) {
      const QColor color = image.pixelColor(x, from.y());
      (color.blue() > 200 && color.red() < 120 ? blue : pale)++;
    }
    return std::make_pair(blue, pale);
  };
  const auto [tunnelBlue, tunnelPale] = gaps(8.515, 8.525);
  EXPECT_GT(tunnelBlue, 5);
  EXPECT_GT(tunnelPale, 5);
  EXPECT_EQ(gaps(8.495, 8.505).second, 0);

  // The start's mark: an arrow on the line and "km 0" before its start.
  const std::optional<LineStart> start = StartOf(line);
  ASSERT_TRUE(start.has_value());
  overlay.starts = {*start};
  map.SetOverlay("railway", overlay);
  const QImage marked = map.grab().toImage();
  const QPoint at = column(8.46);
  int changed = 0;
  for (int x = at.x() - 40; x < at.x(); ++x) {
    for (int y = at.y() - 15; y <= at.y() + 15; ++y) {
      if (marked.pixel(x, y) != image.pixel(x, y)) ++changed;
    }
  }
  EXPECT_GT(changed, 20);
}
