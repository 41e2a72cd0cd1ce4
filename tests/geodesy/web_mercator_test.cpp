// The web map's arithmetic: latitude/longitude <-> world pixels, the map tile
// of a pixel and the ground size of a pixel.
#include "geodesy/web_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tilor::geodesy {
namespace {

TEST(WebMercator, KnownPixels) {
  struct Case {
    LatLon position;
    int zoom;
    double x, y;
  };
  // The world is 256 * 2^zoom px square; its centre is (0°, 0°), its corners
  // ±180° and ±85.0511°; 45° north lies at asinh(1) / pi of the half-height
  // above the centre.
  const Case cases[] = {
      {{0, 0}, 2, 512, 512},
      {{kMaxMercatorLatitude, -180}, 2, 0, 0},
      {{-kMaxMercatorLatitude, 180}, 3, 2048, 2048},
      {{0, 90}, 19, 3 * 33554432.0, 67108864},
      {{45, 0}, 2, 512, 512 * (1 - 0.28054992616959007)},
      {{89.9, 0}, 2, 512, 0},  // beyond the map: clamped to its top
  };
  for (const Case& c : cases) {
    const WorldPixel pixel = PixelFromLatLon(c.position, c.zoom);
    // 1e-6 px: a few ulps of the largest world (2^27 px) and far below a pixel.
    EXPECT_NEAR(pixel.x, c.x, 1e-6) << c.position.lat << ", " << c.position.lon;
    EXPECT_NEAR(pixel.y, c.y, 1e-6) << c.position.lat << ", " << c.position.lon;
  }
}

TEST(WebMercator, PixelsLeadBackToTheirPosition) {
  for (int zoom : {0, 2, 11, 19}) {
    for (const LatLon position :
         {LatLon{15.67, 10.62}, LatLon{-33.9, 151.2}, LatLon{60, -170}, LatLon{-80, 179.5}}) {
      const LatLon back = LatLonFromPixel(PixelFromLatLon(position, zoom), zoom);
      // 1e-9° is 0.1 mm: the round trip loses only rounding.
      EXPECT_NEAR(back.lat, position.lat, 1e-9) << zoom;
      EXPECT_NEAR(back.lon, position.lon, 1e-9) << zoom;
    }
  }
}

TEST(WebMercator, APixelLiesInTheTileThatCoversIt) {
  const struct {
    WorldPixel pixel;
    MapTileIndex tile;
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{255.999, 255.999}, {0, 0}},
      {{256, 511.5}, {1, 1}},
      {{-0.5, 3 * 256.0}, {-1, 3}},  // west of the map: not clamped
      {{1e12, 0}, {3906250000, 0}},  // beyond 32 bits
  };
  for (const auto& [pixel, tile] : cases) {
    EXPECT_EQ(MapTileOf(pixel), tile) << pixel.x << ", " << pixel.y;
  }
}

TEST(WebMercator, APixelSpansTheSpheresCircumferenceOverTheWorldsWidth) {
  // The equator of the sphere of radius 6378137 m over the 256 px of zoom 0,
  // shrinking with the cosine of the latitude and halving with each zoom.
  const double equator = 2 * std::numbers::pi * 6378137 / 256;
  const struct {
    double latitude;
    int zoom;
    double metres;
  } cases[] = {
      {0, 0, equator},
      {60, 0, equator / 2},
      {-60, 3, equator / 16},
      {89.9, 0, equator * std::cos(kMaxMercatorLatitude * std::numbers::pi / 180)},  // clamped
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(GroundPixelSpacing(c.latitude, c.zoom), c.metres, 1e-9 * c.metres) << c.latitude;
  }
}

}  // namespace
}  // namespace tilor::geodesy
