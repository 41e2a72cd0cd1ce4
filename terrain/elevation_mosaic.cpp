// Notation: a file's raster has `width` x `height` posts; (column, row) are
// continuous pixel coordinates, the post of pixel (c, r) lying at its centre
// (c + 0.5, r + 0.5). A point's nearest post decides whether the file holds
// it; the kernel of the interpolation may reach beyond the file, where the
// neighbouring file answers.

#include "terrain/elevation_mosaic.h"

#include <cpl_error.h>
#include <gdal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "terrain/elevation_source_check.h"
#include "terrain/gdal_environment.h"
#include "terrain/height_grid.h"
#include "terrain/spatial_reference.h"

namespace tilor::terrain {
namespace {

// Files a mosaic keeps open; the one unused longest is closed first.
constexpr size_t kMaxOpenFiles = 32;
// Points whose posts fit in one window of at most this many posts (4 MB of
// heights) are read at once: a tile's samples nearly always do.
constexpr int64_t kMaxWindowPosts = 1024 * 1024;
// Points spread wider are read in groups whose posts fall in one square of
// this many posts, so a read window stays small whatever the points' spread.
constexpr int kWindowBlock = 256;
// Posts read around a group's points: the cubic kernel reaches two beyond.
constexpr int kKernelMargin = 2;
// Below this total weight of the posts that hold heights, the kernel is
// too void to trust and the nearest post's height is taken.
constexpr double kMinKernelWeight = 1e-6;

constexpr float kNoHeight = std::numeric_limits<float>::quiet_NaN();

struct DatasetCloser {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using DatasetHandle = std::unique_ptr<void, DatasetCloser>;

struct OpenFile {
  DatasetHandle dataset;
  GDALRasterBandH band = nullptr;
  int width = 0;
  int height = 0;
  std::array<double, 6> toCrs{};    // pixel -> file coordinates
  std::array<double, 6> toPixel{};  // file coordinates -> pixel
  bool hasNoData = false;
  double noData = 0;
  CoordinateTransform fromWgs84;  // null where the file is in WGS84 degrees
  CoordinateTransform toWgs84;
  uint64_t lastUse = 0;

  bool IsHeight(double value) const {
    return IsPlausibleHeight(value) && !(hasNoData && value == noData);
  }
  bool Inside(int column, int row) const {
    return column >= 0 && row >= 0 && column < width && row < height;
  }
};

struct Window {
  int column0 = 0;
  int row0 = 0;
  int columns = 0;
  int rows = 0;
  std::vector<float> values;
  bool Holds(int column, int row) const {
    return column >= column0 && row >= row0 && column < column0 + columns && row < row0 + rows;
  }
  float At(int column, int row) const {
    return values[static_cast<size_t>(row - row0) * static_cast<size_t>(columns) +
                  static_cast<size_t>(column - column0)];
  }
};

uint64_t PostKey(size_t file, int column, int row) {
  return (uint64_t{file} << 48) ^ (uint64_t{static_cast<uint32_t>(row)} << 24) ^
         uint64_t { static_cast<uint32_t>(column) };
}

}  // namespace

struct ElevationMosaic::Impl {
  const ElevationIndex& index;
  std::vector<std::unique_ptr<OpenFile>> files;
  size_t openCount = 0;
  uint64_t clock = 0;
  std::vector<bool> unreadable;
  // Why a file could not be opened or read, in GDAL's words.
  std::vector<std::string> problems;
  // The files that failed during the current Sample call.
  std::vector<bool> failed;
  // Posts beyond a file's edge, as its neighbours answered (NaN: none).
  std::unordered_map<uint64_t, float> borrowed;
  // The file being sampled, never closed to make room for a neighbour.
  size_t pinned = std::numeric_limits<size_t>::max();
  // Working space kept from call to call: a tile's worth of points would
  // otherwise be allocated, and the pages faulted in, for every tile.
  struct Inside {
    uint64_t block;
    size_t slot;  // in pending
    double column;
    double row;
  };
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<int> ok;
  std::vector<Inside> inside;
  std::vector<char> stays;
  std::vector<size_t> pending;
  std::vector<char> covered;
  Window window;

  explicit Impl(const ElevationIndex& index)
      : index(index),
        files(index.files.size()),
        unreadable(index.files.size(), false),
        problems(index.files.size()),
        failed(index.files.size(), false) {}

  OpenFile* Open(size_t f);
  void CloseOldest();
  bool ReadWindow(OpenFile& file, Window& window);
  float Post(size_t f, OpenFile& file, const Window& window, int column, int row);
  float BorrowedPost(size_t f, OpenFile& file, int column, int row);
  float Interpolate(size_t f, OpenFile& file, const Window& window, double column, double row,
                    Resampling resampling);
  void SampleFile(size_t f, std::span<const geodesy::LatLon> points, Resampling resampling,
                  std::span<float> heights, std::vector<bool>& used);
  void GroupByBlock();
};

OpenFile* ElevationMosaic::Impl::Open(size_t f) {
  if (files[f]) {
    files[f]->lastUse = ++clock;
    return files[f].get();
  }
  if (unreadable[f]) return nullptr;
  if (openCount >= kMaxOpenFiles) CloseOldest();
  const ElevationFile& entry = index.files[f];
  auto file = std::make_unique<OpenFile>();
  CPLErrorReset();
  file->dataset.reset(GDALOpenEx(LocalGdalPath(entry.path).c_str(),
                                 GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  const SpatialReference crs = FromWkt(entry.crsWkt);
  if (!file->dataset || !crs ||
      GDALGetGeoTransform(file->dataset.get(), file->toCrs.data()) != CE_None ||
      !GDALInvGeoTransform(file->toCrs.data(), file->toPixel.data())) {
    unreadable[f] = true;
    problems[f] = LastGdalMessage();
    return nullptr;
  }
  file->band = GDALGetRasterBand(file->dataset.get(), 1);
  file->width = GDALGetRasterXSize(file->dataset.get());
  file->height = GDALGetRasterYSize(file->dataset.get());
  int hasNoData = 0;
  file->noData = GDALGetRasterNoDataValue(file->band, &hasNoData);
  file->hasNoData = hasNoData != 0;
  if (!IsWgs84Degrees(crs.get())) {
    const SpatialReference wgs84 = Wgs84();
    file->fromWgs84 = TransformBetween(wgs84.get(), crs.get());
    file->toWgs84 = TransformBetween(crs.get(), wgs84.get());
    if (!file->fromWgs84 || !file->toWgs84) {
      unreadable[f] = true;
      return nullptr;
    }
  }
  file->lastUse = ++clock;
  files[f] = std::move(file);
  ++openCount;
  return files[f].get();
}

void ElevationMosaic::Impl::CloseOldest() {
  std::unique_ptr<OpenFile>* oldest = nullptr;
  for (size_t f = 0; f < files.size(); ++f) {
    std::unique_ptr<OpenFile>& file = files[f];
    if (f != pinned && file && (oldest == nullptr || file->lastUse < (*oldest)->lastUse))
      oldest = &file;
  }
  if (oldest == nullptr) return;
  oldest->reset();
  --openCount;
}

bool ElevationMosaic::Impl::ReadWindow(OpenFile& file, Window& window) {
  window.values.resize(static_cast<size_t>(window.columns) * static_cast<size_t>(window.rows));
  return GDALRasterIO(file.band, GF_Read, window.column0, window.row0, window.columns, window.rows,
                      window.values.data(), window.columns, window.rows, GDT_Float32, 0,
                      0) == CE_None;
}

float ElevationMosaic::Impl::BorrowedPost(size_t f, OpenFile& file, int column, int row) {
  const uint64_t key = PostKey(f, column, row);
  if (const auto known = borrowed.find(key); known != borrowed.end()) return known->second;
  float value = kNoHeight;
  // The post's position on WGS84.
  const double c = column + 0.5;
  const double r = row + 0.5;
  double x = file.toCrs[0] + c * file.toCrs[1] + r * file.toCrs[2];
  double y = file.toCrs[3] + c * file.toCrs[4] + r * file.toCrs[5];
  int ok = 1;
  if (file.toWgs84) OCTTransformEx(file.toWgs84.get(), 1, &x, &y, nullptr, &ok);
  const double lon = x;
  const double lat = y;
  for (size_t g = 0; ok && g < index.files.size() && std::isnan(value); ++g) {
    if (g == f || !index.files[g].box.Contains({lat, lon})) continue;
    OpenFile* other = Open(g);
    if (other == nullptr) continue;
    double gx = lon;
    double gy = lat;
    int gok = 1;
    if (other->fromWgs84) OCTTransformEx(other->fromWgs84.get(), 1, &gx, &gy, nullptr, &gok);
    if (!gok) continue;
    const double gc = other->toPixel[0] + gx * other->toPixel[1] + gy * other->toPixel[2];
    const double gr = other->toPixel[3] + gx * other->toPixel[4] + gy * other->toPixel[5];
    const int oc = static_cast<int>(std::floor(gc));
    const int orow = static_cast<int>(std::floor(gr));
    if (!other->Inside(oc, orow)) continue;
    float post = 0;
    if (GDALRasterIO(other->band, GF_Read, oc, orow, 1, 1, &post, 1, 1, GDT_Float32, 0, 0) !=
        CE_None) {
      continue;
    }
    if (other->IsHeight(post)) value = post;
  }
  borrowed.emplace(key, value);
  return value;
}

float ElevationMosaic::Impl::Post(size_t f, OpenFile& file, const Window& window, int column,
                                  int row) {
  if (!file.Inside(column, row)) return BorrowedPost(f, file, column, row);
  const float value = window.At(column, row);
  return file.IsHeight(value) ? value : kNoHeight;
}

float ElevationMosaic::Impl::Interpolate(size_t f, OpenFile& file, const Window& window,
                                         double column, double row, Resampling resampling) {
  const float nearest = Post(f, file, window, static_cast<int>(std::floor(column)),
                             static_cast<int>(std::floor(row)));
  if (std::isnan(nearest) || resampling == Resampling::kNearest) return nearest;
  const auto [c0, r0, first, taps, wx, wy] = KernelAt(column, row, resampling);
  // Nearly every kernel lies inside the file, whose posts the window holds:
  // those are read directly, the others through the file's neighbours.
  const bool inFile = file.Inside(c0 + first, r0 + first) &&
                      file.Inside(c0 + first + taps - 1, r0 + first + taps - 1);
  double sum = 0;
  double weights = 0;
  for (int b = 0; b < taps; ++b) {
    const double rowWeight = wy[static_cast<size_t>(b)];
    if (rowWeight == 0) continue;
    for (int a = 0; a < taps; ++a) {
      const double w = rowWeight * wx[static_cast<size_t>(a)];
      if (w == 0) continue;
      const int column = c0 + first + a;
      const int row = r0 + first + b;
      const float post = inFile ? window.At(column, row) : Post(f, file, window, column, row);
      if (inFile ? !file.IsHeight(post) : std::isnan(post)) continue;
      sum += w * post;
      weights += w;
    }
  }
  if (std::abs(weights) < kMinKernelWeight) return nearest;
  const double height = sum / weights;
  return IsPlausibleHeight(height) ? static_cast<float>(height) : kNoHeight;
}

// Orders `inside` by square (stably, so each square keeps the points' order).
void ElevationMosaic::Impl::GroupByBlock() {
  const bool oneBlock = std::all_of(inside.begin(), inside.end(), [&](const Inside& point) {
    return point.block == inside.front().block;
  });
  if (oneBlock) return;
  std::stable_sort(inside.begin(), inside.end(),
                   [](const Inside& a, const Inside& b) { return a.block < b.block; });
}

void ElevationMosaic::Impl::SampleFile(size_t f, std::span<const geodesy::LatLon> points,
                                       Resampling resampling, std::span<float> heights,
                                       std::vector<bool>& used) {
  OpenFile* file = Open(f);
  if (file == nullptr) {
    failed[f] = true;
    return;
  }
  pinned = f;
  const size_t n = pending.size();
  xs.resize(n);
  ys.resize(n);
  ok.assign(n, 1);
  for (size_t k = 0; k < n; ++k) {
    xs[k] = points[pending[k]].lon;
    ys[k] = points[pending[k]].lat;
  }
  if (file->fromWgs84) {
    OCTTransformEx(file->fromWgs84.get(), static_cast<int>(n), xs.data(), ys.data(), nullptr,
                   ok.data());
  }
  // The points whose nearest post lies in the file, and the posts they span.
  inside.clear();
  double minColumn = INFINITY;
  double maxColumn = -INFINITY;
  double minRow = INFINITY;
  double maxRow = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    if (!ok[k]) continue;
    const double column = file->toPixel[0] + xs[k] * file->toPixel[1] + ys[k] * file->toPixel[2];
    const double row = file->toPixel[3] + xs[k] * file->toPixel[4] + ys[k] * file->toPixel[5];
    if (!(column >= 0 && row >= 0 && column < file->width && row < file->height)) continue;
    const auto bc = static_cast<uint32_t>(static_cast<int>(column) / kWindowBlock);
    const auto br = static_cast<uint32_t>(static_cast<int>(row) / kWindowBlock);
    inside.push_back({(uint64_t{br} << 32) | bc, k, column, row});
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
  }
  // A tile's points mostly fit one window; one square each is needed only when not.
  const double spanPosts =
      (maxColumn - minColumn + 2 * kKernelMargin + 2) * (maxRow - minRow + 2 * kKernelMargin + 2);
  if (!inside.empty() && spanPosts <= static_cast<double>(kMaxWindowPosts)) {
    for (Inside& point : inside) point.block = 0;
  } else {
    GroupByBlock();
  }
  stays.assign(n, 1);
  for (size_t start = 0; start < inside.size();) {
    size_t end = start;
    double groupMinColumn = inside[start].column;
    double groupMaxColumn = groupMinColumn;
    double groupMinRow = inside[start].row;
    double groupMaxRow = groupMinRow;
    for (; end < inside.size() && inside[end].block == inside[start].block; ++end) {
      groupMinColumn = std::min(groupMinColumn, inside[end].column);
      groupMaxColumn = std::max(groupMaxColumn, inside[end].column);
      groupMinRow = std::min(groupMinRow, inside[end].row);
      groupMaxRow = std::max(groupMaxRow, inside[end].row);
    }
    window.column0 = std::max(0, static_cast<int>(std::floor(groupMinColumn)) - kKernelMargin);
    window.row0 = std::max(0, static_cast<int>(std::floor(groupMinRow)) - kKernelMargin);
    const int column1 =
        std::min(file->width, static_cast<int>(std::floor(groupMaxColumn)) + kKernelMargin + 1);
    const int row1 =
        std::min(file->height, static_cast<int>(std::floor(groupMaxRow)) + kKernelMargin + 1);
    window.columns = column1 - window.column0;
    window.rows = row1 - window.row0;
    CPLErrorReset();
    const bool read = ReadWindow(*file, window);
    if (!read) {
      failed[f] = true;
      problems[f] = LastGdalMessage();
    }
    for (size_t k = start; k < end && read; ++k) {
      const size_t point = pending[inside[k].slot];
      covered[point] = 1;
      const float height =
          Interpolate(f, *file, window, inside[k].column, inside[k].row, resampling);
      if (std::isnan(height)) continue;  // void here: a coarser file may hold it
      heights[point] = height;
      stays[inside[k].slot] = 0;
      used[f] = true;
    }
    start = end;
  }
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    if (stays[k]) pending[kept++] = pending[k];
  }
  pending.resize(kept);
}

ElevationMosaic::ElevationMosaic(const ElevationIndex& index)
    : impl_(std::make_unique<Impl>(index)) {
  EnsureGdal();
}

ElevationMosaic::~ElevationMosaic() = default;

MosaicSampling ElevationMosaic::Sample(std::span<const geodesy::LatLon> points,
                                       Resampling resampling, std::span<float> heights) {
  std::fill(heights.begin(), heights.end(), kNoHeight);
  std::vector<size_t>& pending = impl_->pending;
  pending.clear();
  std::optional<geodesy::LatLonBox> box;
  for (size_t k = 0; k < points.size(); ++k) {
    const geodesy::LatLon& p = points[k];
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) continue;
    pending.push_back(k);
    if (!box) box = geodesy::LatLonBox{p.lat, p.lon, p.lat, p.lon};
    box->south = std::min(box->south, p.lat);
    box->north = std::max(box->north, p.lat);
    box->west = std::min(box->west, p.lon);
    box->east = std::max(box->east, p.lon);
  }
  MosaicSampling result;
  if (!box) return result;
  // Opening and reading alike: a virtual raster opens its sources lazily.
  const ElevationGdalScope local;
  std::vector<char>& covered = impl_->covered;
  covered.assign(points.size(), 0);
  std::vector<bool> used(impl_->index.files.size(), false);
  impl_->borrowed.clear();
  std::fill(impl_->failed.begin(), impl_->failed.end(), false);
  for (size_t f = 0; f < impl_->index.files.size() && !pending.empty(); ++f) {
    if (!impl_->index.files[f].box.Intersects(*box)) continue;
    impl_->SampleFile(f, points, resampling, heights, used);
  }
  for (size_t k = 0; k < points.size(); ++k) {
    if (!covered[k]) continue;
    ++result.covered;
    if (std::isnan(heights[k])) ++result.voids;
  }
  for (size_t f = 0; f < used.size(); ++f) {
    if (used[f]) result.filesUsed.push_back(f);
    if (impl_->failed[f]) result.unreadable.emplace_back(f, impl_->problems[f]);
  }
  return result;
}

}  // namespace tilor::terrain
