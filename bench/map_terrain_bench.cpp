// The map window's heights over a synthetic elevation model: the height under
// the mouse (one point, the file already open, as every move after the first
// asks it), and the relief of one map tile (its samples, their heights and
// the shading), which the relief's thread makes once per tile shown.
#include <benchmark/benchmark.h>
#include <gdal.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "map/terrain/hill_shading.h"
#include "services/terrain_service.h"

namespace {

using namespace tilor;

// 3" posts over 1 x 1 degree north-east of (50°N, 14°E), rolling hills.
constexpr int kPosts = 1200;
constexpr double kStep = 1.0 / kPosts;

std::string ModelPath() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "tilor-map-terrain-bench.tif").string();
    GDALAllRegister();
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), file.c_str(), kPosts, kPosts, 1,
                                      GDT_Float32, nullptr);
    const double transform[6] = {14, kStep, 0, 51, 0, -kStep};
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    GDALSetProjection(
        dataset,
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
        "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    std::vector<float> row(kPosts);
    for (int r = 0; r < kPosts; ++r) {
      for (int c = 0; c < kPosts; ++c) {
        row[c] = static_cast<float>(400 + 150 * std::sin(c / 40.0) * std::cos(r / 55.0));
      }
      if (GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, r, kPosts, 1, row.data(), kPosts,
                       1, GDT_Float32, 0, 0) != CE_None) {
        std::fprintf(stderr, "the model cannot be written\n");
      }
    }
    GDALClose(dataset);
    return file;
  }();
  return path;
}

const services::TerrainService& Service() {
  static const services::TerrainService service({ModelPath()});
  return service;
}

void BM_HeightUnderMouse(benchmark::State& state) {
  const services::TerrainService& service = Service();
  double lon = 14.3;
  for (auto _ : state) {
    lon = lon > 14.7 ? 14.3 : lon + 1e-4;
    benchmark::DoNotOptimize(service.HeightAt({50.5, lon}));
  }
}
BENCHMARK(BM_HeightUnderMouse);

void BM_ReliefOfOneMapTile(benchmark::State& state) {
  const services::TerrainService& service = Service();
  const int zoom = static_cast<int>(state.range(0));
  // The map tile over (50.5°N, 14.5°E) and its neighbours to the east, all
  // within the model.
  const map::WorldPixel middle = map::PixelFromLatLon({50.5, 14.5}, zoom);
  const int x0 = static_cast<int>(middle.x) / map::kTilePixels;
  const int y = static_cast<int>(middle.y) / map::kTilePixels;
  const int neighbours = 1 << std::max(0, zoom - 10);
  int k = 0;
  for (auto _ : state) {
    const map::MapTile tile{zoom, x0 + k++ % neighbours, y};
    const std::vector<geodesy::LatLon> positions =
        map::ReliefSamplePositions(tile, map::kReliefCells);
    std::vector<geodesy::LatLon> points;
    points.reserve(positions.size());
    for (const geodesy::LatLon& p : positions) points.push_back({p.lat, p.lon});
    benchmark::DoNotOptimize(map::ShadeRelief(tile, map::kReliefCells, service.HeightsAt(points)));
  }
}
BENCHMARK(BM_ReliefOfOneMapTile)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
