// The interpolated sample grid against the conversion of every sample: within
// 1 mm everywhere, refused exactly where the conversion refuses, and the
// corner samples bit for bit, on tiles where the projection bends or breaks.

#include "terrain/tile_sample_grid.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "geodesy/goode_projection.h"
#include "geodesy/tile_location.h"

namespace tilor::terrain {
namespace {

constexpr double kMaxMetres = 1e-3;
constexpr double kRadius = geodesy::GoodeProjection::EarthRadius;

// The tile holding projected metres (x, y).
geodesy::TileNumbers TileAt(double x, double y) {
  const double side = geodesy::GoodeProjection::TileSize;
  return {static_cast<int32_t>(std::floor((x - geodesy::kTileOriginX) / side)),
          static_cast<int32_t>(std::floor((y - geodesy::kTileOriginY) / side))};
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// Metres on the ground between two positions a hair apart.
double Metres(const geodesy::LatLon& a, const geodesy::LatLon& b) {
  const double north = Radians(a.lat - b.lat) * kRadius;
  const double east = Radians(a.lon - b.lon) * kRadius * std::cos(Radians(b.lat));
  return std::hypot(north, east);
}

struct Case {
  const char* where;
  double x;  // projected metres inside the tile
  double y;
  bool someRefused;  // the tile reaches into an interruption
};

TEST(TileSampleGridTest, InterpolatedGridStaysWithinAMillimetreOfTheConversion) {
  const double phi20 = Radians(20);
  const Case cases[] = {
      {"central Bohemia", 2152548 + 1000, 5541612 - 1000, false},
      {"west edge of the lobe around -100",
       kRadius * (Radians(-100) + Radians(60) * std::cos(phi20)), kRadius * phi20, true},
      {"east edge of the lobe around 30", kRadius * (Radians(30) - Radians(70) * std::cos(phi20)),
       kRadius * phi20, true},
      {"where the lobes meet at the equator", kRadius * Radians(-40), 0, false},
      {"sinusoid meets Mollweide", 1e6, 4529600, false},
      {"far north", kRadius * Radians(30), 8e6, false},
  };
  for (const GridSpec grid : {GridSpec{}, GridSpec{100, 20.5}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.where) + ", " + std::to_string(grid.samples) + " samples");
      const geodesy::TileNumbers tile = TileAt(c.x, c.y);
      const std::vector<geodesy::LatLon> fast = SamplePositions(tile, grid);
      const std::vector<geodesy::LatLon> exact = ExactSamplePositions(tile, grid);
      ASSERT_EQ(fast.size(), exact.size());
      size_t refused = 0;
      double worst = 0;
      for (size_t k = 0; k < fast.size(); ++k) {
        ASSERT_EQ(std::isnan(fast[k].lat), std::isnan(exact[k].lat)) << "sample " << k;
        if (std::isnan(exact[k].lat)) {
          ++refused;
          continue;
        }
        worst = std::max(worst, Metres(fast[k], exact[k]));
      }
      EXPECT_LE(worst, kMaxMetres);
      EXPECT_EQ(refused > 0, c.someRefused) << refused << " refused";
      const size_t n = static_cast<size_t>(grid.samples);
      for (const size_t corner : {size_t{0}, n - 1, n * (n - 1), n * n - 1}) {
        EXPECT_EQ(std::bit_cast<uint64_t>(fast[corner].lat),
                  std::bit_cast<uint64_t>(exact[corner].lat))
            << "corner sample " << corner;
        EXPECT_EQ(std::bit_cast<uint64_t>(fast[corner].lon),
                  std::bit_cast<uint64_t>(exact[corner].lon))
            << "corner sample " << corner;
      }
    }
  }
}

}  // namespace
}  // namespace tilor::terrain
