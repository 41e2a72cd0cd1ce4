// A band of a tile's rows into a file's system: the points interpolated along
// each row must lie within the tolerance of PROJ's exact transform, wherever
// the tile and whatever the projection; and the bilinear colour of four full
// pixels, computed on its own short way, must be the general kernel's; in
// integers, within 1 of it.

#include "imagery/row_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "imagery/bilinear_fixed_point.h"
#include "imagery/image_mosaic.h"
#include "terrain/gdal_environment.h"
#include "terrain/spatial_reference.h"
#include "terrain/tile_sample_grid.h"

namespace tilor::imagery {
namespace {

TEST(RowTransformTest, InterpolatedPointsLieWithinTheToleranceOfTheExactTransform) {
  terrain::EnsureGdal();
  struct Case {
    geodesy::TileNumbers tile;
    const char* crs;
    double pixel;  // m, the file's pixel
  };
  // UTM in its zone and far outside it, Web Mercator on Svalbard, UTM in the
  // south, a conic projection in Alaska; and a pixel so fine that the rows'
  // curvature exceeds the tolerance, where the points are transformed exactly.
  const Case cases[] = {{{-5560, 14854}, "EPSG:32633", 4},  {{-5560, 14854}, "EPSG:32629", 0.25},
                        {{-5238, 16084}, "EPSG:3857", 1},   {{2191, 9708}, "EPSG:32759", 0.5},
                        {{-13495, 15521}, "EPSG:3338", 10}, {{-5238, 16084}, "EPSG:3995", 0.001}};
  const terrain::GridSpec grid{2048, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.crs) + " tile " + std::to_string(c.tile.x));
    const terrain::SpatialReference wgs84 = terrain::Wgs84();
    const terrain::SpatialReference file = terrain::FromWkt(c.crs);
    ASSERT_TRUE(file);
    const terrain::CoordinateTransform transform =
        terrain::TransformBetween(wgs84.get(), file.get());
    ASSERT_TRUE(transform);
    const double tolerance = 1e-3 * c.pixel;
    for (const int32_t firstRow : {0, 1000, 2040}) {
      const std::vector<geodesy::LatLon> points =
          terrain::SampleRowPositions(c.tile, grid, grid.spacing / 2, firstRow, 8);
      std::vector<double> xs;
      std::vector<double> ys;
      for (const geodesy::LatLon& p : points) {
        if (!std::isfinite(p.lat)) continue;
        xs.push_back(p.lon);
        ys.push_back(p.lat);
      }
      ASSERT_GT(xs.size(), 1000u);
      std::vector<double> exactX = xs;
      std::vector<double> exactY = ys;
      std::vector<int> exactOk(xs.size(), 1);
      OCTTransformEx(transform.get(), static_cast<int>(xs.size()), exactX.data(), exactY.data(),
                     nullptr, exactOk.data());
      std::vector<int> ok(xs.size(), 1);
      TransformAlongRows(transform.get(), tolerance, xs, ys, ok);
      double worst = 0;
      for (size_t k = 0; k < xs.size(); ++k) {
        ASSERT_EQ(ok[k], exactOk[k]) << k;
        if (ok[k]) worst = std::max(worst, std::hypot(xs[k] - exactX[k], ys[k] - exactY[k]));
      }
      EXPECT_LE(worst, tolerance) << "rows from " << firstRow;
    }
  }
}

TEST(RowTransformTest, BilinearColoursAreTheGeneralKernels) {
  constexpr int kWidth = 9;
  constexpr int kHeight = 7;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> raster(kWidth * kHeight * kChannels);
  for (size_t k = 0; k < raster.size(); ++k) {
    // Some pixels empty, so that both ways are taken.
    raster[k] =
        static_cast<uint8_t>(k % kChannels == 3 ? (byte(random) < 40 ? 0 : 255) : byte(random));
  }
  std::uniform_real_distribution<double> along(-0.5, kWidth + 0.5);
  std::uniform_real_distribution<double> down(-0.5, kHeight + 0.5);
  for (int trial = 0; trial < 20000; ++trial) {
    // Whole and half pixels too, where a weight is 0 or 1.
    double u = trial % 5 == 0 ? std::round(along(random) * 2) / 2 : along(random);
    double v = trial % 7 == 0 ? std::round(down(random) * 2) / 2 : down(random);
    std::array<uint8_t, 4> fast{};
    const bool got =
        InterpolateRgba(raster, kWidth, kHeight, u, v, terrain::Resampling::kBilinear, fast.data());
    // The general kernel, written out: pixels that hold colour, weights scaled.
    std::array<uint8_t, 4> expected{};
    const int nc = static_cast<int>(std::floor(u));
    const int nr = static_cast<int>(std::floor(v));
    const bool inside = nc >= 0 && nr >= 0 && nc < kWidth && nr < kHeight &&
                        raster[(nr * kWidth + nc) * kChannels + 3] != 0;
    ASSERT_EQ(got, inside) << u << " " << v;
    if (!inside) continue;
    const terrain::ResamplingKernel kernel =
        terrain::KernelAt(u, v, terrain::Resampling::kBilinear);
    std::array<double, 3> sum{};
    double weights = 0;
    for (int b = 0; b < kernel.taps; ++b) {
      for (int a = 0; a < kernel.taps; ++a) {
        const int column = kernel.c0 + a;
        const int row = kernel.r0 + b;
        const double w = kernel.wy[b] * kernel.wx[a];
        if (column < 0 || row < 0 || column >= kWidth || row >= kHeight || w == 0) continue;
        const uint8_t* pixel = &raster[(row * kWidth + column) * kChannels];
        if (pixel[3] == 0) continue;
        for (size_t c = 0; c < 3; ++c) sum[c] += w * pixel[c];
        weights += w;
      }
    }
    for (size_t c = 0; c < 3; ++c) {
      expected[c] = weights < 1e-6
                        ? raster[(nr * kWidth + nc) * kChannels + c]
                        : static_cast<uint8_t>(std::clamp(std::lround(sum[c] / weights), 0L, 255L));
    }
    expected[3] = 255;
    ASSERT_EQ(fast, expected) << u << " " << v;
  }
}

// Random colours, some pixels empty, at random points (whole and half pixels
// among them, and points by the edges): where the integer way answers, every
// byte is within 1 of the general kernel's; where it declines, the general
// kernel is left to decide, and it answers nearly everywhere inside.
TEST(RowTransformTest, BilinearColoursInIntegersAreWithinOneOfTheGeneralKernels) {
  constexpr int kWidth = 11;
  constexpr int kHeight = 6;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> raster(kWidth * kHeight * kChannels);
  for (size_t k = 0; k < raster.size(); ++k) {
    raster[k] =
        static_cast<uint8_t>(k % kChannels == 3 ? (byte(random) < 20 ? 0 : 255) : byte(random));
  }
  std::uniform_real_distribution<double> along(-1, kWidth + 1);
  std::uniform_real_distribution<double> down(-1, kHeight + 1);
  int answered = 0;
  int differing = 0;
  for (int trial = 0; trial < 50000; ++trial) {
    const double u = trial % 5 == 0 ? std::round(along(random) * 2) / 2 : along(random);
    const double v = trial % 7 == 0 ? std::round(down(random) * 2) / 2 : down(random);
    std::array<uint8_t, 4> integers{};
    if (!BilinearFixedPoint(raster.data(), kWidth, kHeight, u, v, integers.data())) continue;
    ++answered;
    std::array<uint8_t, 4> exact{};
    ASSERT_TRUE(InterpolateRgba(raster, kWidth, kHeight, u, v, terrain::Resampling::kBilinear,
                                exact.data()))
        << u << " " << v;
    for (size_t c = 0; c < 3; ++c) {
      ASSERT_LE(std::abs(integers[c] - exact[c]), 1) << u << " " << v << " channel " << c;
      if (integers[c] != exact[c]) ++differing;
    }
    ASSERT_EQ(integers[3], kOpaque);
    // Four full pixels: the way for rasters known to be opaque agrees.
    std::array<uint8_t, 4> opaque{};
    ASSERT_TRUE(BilinearFixedPoint<true>(raster.data(), kWidth, kHeight, u, v, opaque.data()));
    ASSERT_EQ(opaque, integers);
  }
  // Most points inside take the integer way, and nearly all its bytes are
  // the exact ones.
  EXPECT_GT(answered, 12000);
  EXPECT_LT(differing, answered * 3 / 10);
}

}  // namespace
}  // namespace tilor::imagery
