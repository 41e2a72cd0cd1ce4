// The window's slippy map (the tiles of a view, zooming, fitting a box) and
// the world tile grid on it, without a window. The web map's own arithmetic
// is tested in tests/geodesy/web_mercator_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "map/view/line_drawing.h"
#include "map/view/web_mercator.h"
#include "map/view/world_tile_grid.h"

using namespace tilor::map;
using tilor::geodesy::TileNumbers;

namespace {

// A tile with known corners (the main window's worked example).
constexpr TileNumbers kExampleTile{-5995, 13000};

// A view of `width` x `height` px centred on `position`.
MapView ViewAt(const tilor::geodesy::LatLon& position, int zoom, int width = 800,
               int height = 600) {
  return {PixelFromLatLon(position, zoom), zoom, width, height};
}

}  // namespace

TEST(MapViewTiles, CoverTheViewAndNothingBeyondIt) {
  // A window exactly on map tile (3, 5) at zoom 4 needs that tile only.
  MapView view{{3.5 * 256, 5.5 * 256}, 4, 256, 256};
  EXPECT_EQ(TilesInView(view), (std::vector<MapTile>{{4, 3, 5}}));

  // One pixel more to the right and below: three more tiles.
  view.width = view.height = 257;
  view.center = {3 * 256 + 128.5, 5 * 256 + 128.5};
  EXPECT_EQ(TilesInView(view).size(), 4u);

  // The whole world at zoom 2 in a larger window: all 16 tiles, none beyond
  // the world's edges, the nearest to the centre first.
  const std::vector<MapTile> world = TilesInView({{512, 512}, 2, 1600, 1200});
  EXPECT_EQ(world.size(), 16u);
  for (const MapTile& tile : world) {
    EXPECT_TRUE(tile.x >= 0 && tile.x < 4 && tile.y >= 0 && tile.y < 4);
  }
  EXPECT_TRUE(world.front().x >= 1 && world.front().x <= 2 && world.front().y >= 1 &&
              world.front().y <= 2);
}

TEST(MapViewTiles, ZoomKeepsThePointUnderTheMouse) {
  const MapView view = ViewAt({48.2, 16.4}, 12);
  for (int steps : {1, 3, -2}) {
    const MapView zoomed = ZoomedAbout(view, steps, 100, 450);
    EXPECT_EQ(zoomed.zoom, 12 + steps);
    const tilor::geodesy::LatLon before = view.LatLonAt(100, 450);
    const tilor::geodesy::LatLon after = zoomed.LatLonAt(100, 450);
    // 1e-9°: rounding only.
    EXPECT_NEAR(after.lat, before.lat, 1e-9) << steps;
    EXPECT_NEAR(after.lon, before.lon, 1e-9) << steps;
  }
  EXPECT_EQ(ZoomedAbout(view, 30, 0, 0).zoom, kMaxZoom);
  EXPECT_EQ(ZoomedAbout(view, -30, 0, 0).zoom, kMinZoom);
}

TEST(WorldTileGrid, OutlineComesFromTheExportsCornerConversion) {
  const std::optional<TileOutline> outline = OutlineOfTile(kExampleTile, 4);
  ASSERT_TRUE(outline);
  for (int corner = 0; corner < 4; ++corner) {
    const tilor::geodesy::CornerResult expected =
        tilor::geodesy::ConvertCorner(kExampleTile, 0, 0, corner);
    EXPECT_EQ(outline->corners[corner].lat, static_cast<double>(expected.lat_deg));
    EXPECT_EQ(outline->corners[corner].lon, static_cast<double>(expected.lon_deg));
  }
  EXPECT_NEAR(outline->corners[0].lat, 15.6712979011845, 1e-12);
  EXPECT_NEAR(outline->corners[0].lon, 10.6263199497632, 1e-12);
  // A closed ring through A, B, C, D in that order, 4 points per side.
  ASSERT_EQ(outline->ring.size(), 17u);
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_EQ(outline->ring[4 * corner].lat, outline->corners[corner].lat) << corner;
    EXPECT_EQ(outline->ring[4 * corner].lon, outline->corners[corner].lon) << corner;
  }
  EXPECT_EQ(outline->ring.back().lat, outline->ring.front().lat);
  // An inner point of side AB is the shifted corner A.
  const tilor::geodesy::CornerResult quarter =
      tilor::geodesy::ConvertCorner(kExampleTile, 512, 0, 0);
  EXPECT_EQ(outline->ring[1].lat, static_cast<double>(quarter.lat_deg));
}

TEST(WorldTileGrid, TileAtInvertsTheCornerConversion) {
  for (const TileNumbers tile : {kExampleTile, TileNumbers{-16384, 7915}, TileNumbers{3161, 16383},
                                 TileNumbers{0, 12000}, TileNumbers{-9000, 9000}}) {
    // The middle of the tile, by the corner conversion shifted 1024 m each way.
    const tilor::geodesy::CornerResult middle = tilor::geodesy::ConvertCorner(tile, 1024, 1024, 0);
    if (middle.status != tilor::geodesy::kConverted) continue;  // outside the projection
    const std::optional<TileNumbers> found =
        TileAt({static_cast<double>(middle.lat_deg), static_cast<double>(middle.lon_deg)});
    ASSERT_TRUE(found) << tile.x << " " << tile.z;
    EXPECT_EQ(*found, tile);
  }
  EXPECT_FALSE(TileAt({95, 0}));  // not on the projection
}

TEST(WorldTileGrid, EveryTileThatShowsIsOutlined) {
  for (const MapView& view :
       {ViewAt({15.7, 10.6}, 11), ViewAt({47.4, 8.5}, 14, 640, 480), ViewAt({-41.3, 174.8}, 13)}) {
    const std::vector<TileNumbers> tiles = WorldTilesInView(view, 12, 100000);
    ASSERT_FALSE(tiles.empty());
    // Every window pixel on a fine lattice lies in one of them.
    for (int sy = 0; sy <= view.height; sy += 5) {
      for (int sx = 0; sx <= view.width; sx += 5) {
        const std::optional<TileNumbers> tile = TileAt(view.LatLonAt(sx, sy));
        ASSERT_TRUE(tile);
        EXPECT_TRUE(std::binary_search(tiles.begin(), tiles.end(), *tile))
            << view.zoom << ": " << tile->x << " " << tile->z;
      }
    }
  }
}

TEST(WorldTileGrid, CentredTileFillsAboutAThirdOfTheWindow) {
  const TileOutline outline = *OutlineOfTile(kExampleTile, 1);
  tilor::geodesy::LatLon sw{90, 180};
  tilor::geodesy::LatLon ne{-90, -180};
  for (const tilor::geodesy::LatLon& c : outline.corners) {
    sw = {std::min(sw.lat, c.lat), std::min(sw.lon, c.lon)};
    ne = {std::max(ne.lat, c.lat), std::max(ne.lon, c.lon)};
  }
  const int zoom = ZoomToFill(sw, ne, 800, 600, 1.0 / 3);
  const double height = PixelFromLatLon(sw, zoom).y - PixelFromLatLon(ne, zoom).y;
  // Zoom steps halve or double the share: the nearest is within a factor
  // sqrt(2) of a third.
  EXPECT_LE(height, 600 / 3.0 * std::sqrt(2.0));
  EXPECT_GE(height, 600 / 3.0 / std::sqrt(2.0));
}

TEST(WebMercator, ABoxFitsWhollyAtTheClosestZoomThatHoldsIt) {
  // A 342 km line east-west, a short one north-south, and a point.
  const struct {
    tilor::geodesy::LatLon sw, ne;
  } boxes[] = {{{49.9, 12.0}, {50.3, 16.8}}, {{48.0, 14.40}, {48.3, 14.41}}, {{10, 10}, {10, 10}}};
  const double fraction = 0.9;
  for (const auto& [sw, ne] : boxes) {
    const int zoom = ZoomToFit(sw, ne, 800, 600, fraction);
    const auto fits = [&](int z) {
      const WorldPixel a = PixelFromLatLon(sw, z);
      const WorldPixel b = PixelFromLatLon(ne, z);
      return b.x - a.x <= fraction * 800 && a.y - b.y <= fraction * 600;
    };
    EXPECT_TRUE(fits(zoom)) << sw.lat;
    if (zoom < kMaxZoom) {
      EXPECT_FALSE(fits(zoom + 1)) << sw.lat;
    }
  }
}

// The squared distance (px^2) from p to the segment a-b.
double SegmentDistance2(const WorldPixel& p, const WorldPixel& a, const WorldPixel& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x;
  const double ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

TEST(LineDrawing, EachZoomDrawsFewPointsThatStayOnTheLine) {
  // A dense wiggly track (a point every ~2 m over 8 km) and a two-point line.
  std::vector<tilor::geodesy::LatLon> track;
  for (int i = 0; i < 4000; ++i) {
    track.push_back({50 + 0.0002 * std::sin(i / 40.0), 14 + i * 0.00003});
  }
  LineDrawing drawing;
  drawing.AddLine(track);
  drawing.AddLine({{49, 13}, {49.5, 13.5}});
  drawing.AddLine({});  // dropped
  drawing.Finish();
  ASSERT_EQ(drawing.PointCount(), track.size() + 2);
  // 1/16 px at the closest zoom: about a centimetre.
  EXPECT_NEAR(LatLonFromFixed(FixedFromLatLon(track[77])).lat, track[77].lat, 2e-7);

  for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom) {
    const LineLevel& level = drawing.LevelFor(zoom);
    const double scale = std::ldexp(1.0, zoom - kFixedZoom);
    const auto pixel = [&](const FixedPoint& p) { return WorldPixel{p.x * scale, p.y * scale}; };
    // The runs, joined, give the level's lines, and their boxes hold their points.
    std::vector<std::vector<WorldPixel>> lines(1);
    for (std::size_t r = 0; r < level.runs.size(); ++r) {
      const LineRun& run = level.runs[r];
      if (r > 0 && level.runs[r - 1].end != run.begin + 1) lines.emplace_back();
      for (std::size_t i = run.begin; i < run.end; ++i) {
        const FixedPoint& p = level.points[i];
        ASSERT_TRUE(p.x >= run.min.x && p.x <= run.max.x && p.y >= run.min.y && p.y <= run.max.y);
        if (i > run.begin || lines.back().empty()) lines.back().push_back(pixel(p));
      }
    }
    ASSERT_EQ(lines.size(), 2u) << zoom;
    // Ends kept; every point of the track within 2 px of the simplified line.
    const std::vector<WorldPixel>& drawn = lines[0];
    const WorldPixel first = PixelFromLatLon(track.front(), zoom);
    const WorldPixel last = PixelFromLatLon(track.back(), zoom);
    // Fixed point rounds to half a unit, 1/16 px at the closest zoom.
    const double rounding = 0.5 / kFixedPerPixel;
    EXPECT_NEAR(drawn.front().x, first.x, rounding) << zoom;
    EXPECT_NEAR(drawn.back().x, last.x, rounding) << zoom;
    for (std::size_t i = 0; i < track.size(); i += 11) {
      const WorldPixel p = PixelFromLatLon(track[i], zoom);
      double nearest = std::numeric_limits<double>::infinity();
      for (std::size_t k = 0; k + 1 < drawn.size(); ++k) {
        nearest = std::min(nearest, SegmentDistance2(p, drawn[k], drawn[k + 1]));
      }
      if (drawn.size() == 1) nearest = SegmentDistance2(p, drawn[0], drawn[0]);
      ASSERT_LE(nearest, 2.0 * 2.0) << zoom << " point " << i;
    }
    // Few points where the line is short on screen: about one per
    // kSimplifyPixels of its drawn length (a zoom whose own level would save
    // little draws the next closer one's).
    double length = 0;
    for (std::size_t k = 0; k + 1 < drawn.size(); ++k) {
      length += std::hypot(drawn[k + 1].x - drawn[k].x, drawn[k + 1].y - drawn[k].y);
    }
    if (drawn.size() < track.size()) {
      EXPECT_LE(drawn.size(), 1.5 * (length / kSimplifyPixels + 2)) << zoom;
    }
  }
  // At the map's widest zoom the 8 km track is a handful of points.
  EXPECT_LT(drawing.LevelFor(kMinZoom).points.size(), 10u);
}
