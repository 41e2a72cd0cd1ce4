// Notation as in the elevation mosaic: (column, row) are continuous pixel
// coordinates of a file's raster, pixel (c, r) centred at (c + 0.5, r + 0.5).
// A file is read into a window: a rectangle of its pixels, possibly at a
// coarser resolution, as RGBA bytes whose alpha is the file's mask.

#include "imagery/image_mosaic.h"

#include <gdal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "imagery/bilinear_fixed_point.h"
#include "imagery/row_transform.h"
#include "terrain/elevation_source_check.h"
#include "terrain/gdal_environment.h"
#include "terrain/gdal_memory_file.h"
#include "terrain/spatial_reference.h"

namespace tilor::imagery {
namespace {

// Files a mosaic keeps open; the one unused longest is closed first.
constexpr size_t kMaxOpenFiles = 32;
// Pixels read around the points: the cubic kernel reaches two beyond.
constexpr int kKernelMargin = 2;
// The largest window read at once (64 MB of RGBA); a wider spread of points
// is read coarser. The service asks for bands of an image's rows, whose
// windows stay far below this.
constexpr double kMaxWindowPixels = 16.0 * 1024 * 1024;
// How far in file pixels an interpolated point may lie from its exact
// transform (see TransformAlongRows): far below what changes a colour.
constexpr double kLinearTolerance = 1e-3;
// Below this total weight of the pixels that hold colour, the nearest
// pixel's colour is taken.
constexpr double kMinKernelWeight = 1e-6;

struct OpenFile {
  terrain::DatasetHandle dataset;
  int width = 0;
  int height = 0;
  int bands = 0;
  std::array<double, 6> toPixel{};
  GDALColorTableH palette = nullptr;
  terrain::CoordinateTransform fromWgs84;  // null where the file is in WGS84 degrees
  uint64_t lastUse = 0;
};

struct Window {
  int column0 = 0;
  int row0 = 0;
  double scaleX = 1;  // file pixels per window pixel
  double scaleY = 1;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> mask;
  bool allOpaque = false;  // every pixel holds colour, as in most photos
};

// The nearest byte, halves away from zero as std::lround rounds, without its
// call (three per pixel): below 255 the fraction is exact.
uint8_t ToByte(double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  const auto whole = static_cast<uint8_t>(value);
  return value - whole >= 0.5 ? static_cast<uint8_t>(whole + 1) : whole;
}

// Bilinear interpolation where all four pixels lie inside and hold colour,
// as nearly every point of a photo does: the general kernel's sums, in its
// order (so the same bytes), without its checks. False where not so.
bool BilinearOfFullPixels(std::span<const uint8_t> raster, int width, int height, double u,
                          double v, uint8_t* rgba) {
  const double x = u - 0.5;
  const double y = v - 0.5;
  const double floorX = std::floor(x);
  const double floorY = std::floor(y);
  if (!(floorX >= 0 && floorY >= 0 && floorX + 1 < width && floorY + 1 < height)) return false;
  const auto c0 = static_cast<size_t>(floorX);
  const auto r0 = static_cast<size_t>(floorY);
  const size_t stride = static_cast<size_t>(width) * kChannels;
  const uint8_t* p00 = raster.data() + r0 * stride + c0 * kChannels;
  const uint8_t* p01 = p00 + kChannels;
  const uint8_t* p10 = p00 + stride;
  const uint8_t* p11 = p10 + kChannels;
  if (p00[3] == 0 || p01[3] == 0 || p10[3] == 0 || p11[3] == 0) return false;
  const double fx = x - floorX;
  const double fy = y - floorY;
  const double w00 = (1 - fy) * (1 - fx);
  const double w01 = (1 - fy) * fx;
  const double w10 = fy * (1 - fx);
  const double w11 = fy * fx;
  const double weights = w00 + w01 + w10 + w11;
  for (size_t c = 0; c < 3; ++c) {
    const double sum = w00 * p00[c] + w01 * p01[c] + w10 * p10[c] + w11 * p11[c];
    rgba[c] = ToByte(sum / weights);
  }
  rgba[3] = kOpaque;
  return true;
}

}  // namespace

bool InterpolateRgba(std::span<const uint8_t> raster, int width, int height, double u, double v,
                     terrain::Resampling resampling, uint8_t* rgba) {
  const auto at = [&](int column, int row) {
    return raster.data() +
           (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) *
               kChannels;
  };
  if (resampling == terrain::Resampling::kBilinear &&
      BilinearOfFullPixels(raster, width, height, u, v, rgba)) {
    return true;
  }
  const int nearestColumn = static_cast<int>(std::floor(u));
  const int nearestRow = static_cast<int>(std::floor(v));
  if (nearestColumn < 0 || nearestRow < 0 || nearestColumn >= width || nearestRow >= height) {
    return false;
  }
  const uint8_t* nearest = at(nearestColumn, nearestRow);
  if (nearest[3] == 0) return false;
  if (resampling == terrain::Resampling::kNearest) {
    std::copy(nearest, nearest + 3, rgba);
    rgba[3] = kOpaque;
    return true;
  }
  const auto [c0, r0, first, taps, wx, wy] = terrain::KernelAt(u, v, resampling);
  std::array<double, 3> sum{};
  double weights = 0;
  for (int b = 0; b < taps; ++b) {
    const int row = r0 + first + b;
    if (row < 0 || row >= height || wy[static_cast<size_t>(b)] == 0) continue;
    for (int a = 0; a < taps; ++a) {
      const int column = c0 + first + a;
      const double w = wy[static_cast<size_t>(b)] * wx[static_cast<size_t>(a)];
      if (column < 0 || column >= width || w == 0) continue;
      const uint8_t* pixel = at(column, row);
      if (pixel[3] == 0) continue;
      for (size_t c = 0; c < 3; ++c) sum[c] += w * pixel[c];
      weights += w;
    }
  }
  if (std::abs(weights) < kMinKernelWeight) {
    std::copy(nearest, nearest + 3, rgba);
  } else {
    for (size_t c = 0; c < 3; ++c) rgba[c] = ToByte(sum[c] / weights);
  }
  rgba[3] = kOpaque;
  return true;
}

struct ImageMosaic::Impl {
  using Resampling = terrain::Resampling;
  const terrain::ElevationIndex& index;
  std::vector<std::unique_ptr<OpenFile>> files;
  std::vector<bool> unreadable;
  size_t openCount = 0;
  uint64_t clock = 0;
  // Working space kept from call to call.
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<int> ok;
  std::vector<char> stays;
  Window window;

  explicit Impl(const terrain::ElevationIndex& index)
      : index(index), files(index.files.size()), unreadable(index.files.size(), false) {}

  OpenFile* Open(size_t f);
  bool ReadWindow(OpenFile& file, Resampling resampling);
  bool SampleFile(size_t f, std::span<const geodesy::LatLon> points, const SampleRequest& request,
                  std::span<uint8_t> rgba, PendingPoints& pending);
};

OpenFile* ImageMosaic::Impl::Open(size_t f) {
  if (files[f]) {
    files[f]->lastUse = ++clock;
    return files[f].get();
  }
  if (unreadable[f]) return nullptr;
  if (openCount >= kMaxOpenFiles) {
    std::unique_ptr<OpenFile>* oldest = nullptr;
    for (std::unique_ptr<OpenFile>& file : files) {
      if (file && (oldest == nullptr || file->lastUse < (*oldest)->lastUse)) oldest = &file;
    }
    if (oldest != nullptr) {
      oldest->reset();
      --openCount;
    }
  }
  const terrain::ElevationFile& entry = index.files[f];
  auto file = std::make_unique<OpenFile>();
  file->dataset.reset(GDALOpenEx(terrain::LocalGdalPath(entry.path).c_str(),
                                 GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  const terrain::SpatialReference crs = terrain::FromWkt(entry.crsWkt);
  std::array<double, 6> toCrs{};
  if (!file->dataset || !crs || GDALGetGeoTransform(file->dataset.get(), toCrs.data()) != CE_None ||
      !GDALInvGeoTransform(toCrs.data(), file->toPixel.data()) ||
      GDALGetRasterCount(file->dataset.get()) < 1) {
    unreadable[f] = true;
    return nullptr;
  }
  file->width = GDALGetRasterXSize(file->dataset.get());
  file->height = GDALGetRasterYSize(file->dataset.get());
  file->bands = GDALGetRasterCount(file->dataset.get());
  GDALRasterBandH first = GDALGetRasterBand(file->dataset.get(), 1);
  if (GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex) {
    file->palette = GDALGetRasterColorTable(first);
  }
  if (!terrain::IsWgs84Degrees(crs.get())) {
    const terrain::SpatialReference wgs84 = terrain::Wgs84();
    file->fromWgs84 = terrain::TransformBetween(wgs84.get(), crs.get());
    if (!file->fromWgs84) {
      unreadable[f] = true;
      return nullptr;
    }
  }
  file->lastUse = ++clock;
  files[f] = std::move(file);
  ++openCount;
  return files[f].get();
}

// Reads `window` (its position and size set) as RGBA: three colour bands, one
// grey band repeated, or a palette's colours; alpha from the mask of the
// first band, which is the alpha band, the no-data value or all valid.
bool ImageMosaic::Impl::ReadWindow(OpenFile& file, Resampling resampling) {
  const size_t pixels = static_cast<size_t>(window.width) * static_cast<size_t>(window.height);
  window.rgba.assign(pixels * kChannels, 0);
  window.mask.resize(pixels);
  const int columns = static_cast<int>(std::lround(window.scaleX * window.width));
  const int rows = static_cast<int>(std::lround(window.scaleY * window.height));
  GDALRasterIOExtraArg extra;
  INIT_RASTERIO_EXTRA_ARG(extra);
  // A coarser read averages the pixels it merges; colours by index cannot be.
  const bool coarser = window.width < columns || window.height < rows;
  extra.eResampleAlg = coarser && file.palette == nullptr && resampling != Resampling::kNearest
                           ? GRIORA_Average
                           : GRIORA_NearestNeighbour;
  const int colourBands = file.palette == nullptr && file.bands >= 3 ? 3 : 1;
  std::array<int, 3> bandMap = {1, 2, 3};
  if (GDALDatasetRasterIOEx(
          file.dataset.get(), GF_Read, window.column0, window.row0, columns, rows,
          window.rgba.data(), window.width, window.height, GDT_Byte, colourBands, bandMap.data(),
          kChannels, static_cast<GSpacing>(kChannels) * window.width, 1, &extra) != CE_None) {
    return false;
  }
  GDALRasterIOExtraArg nearest;
  INIT_RASTERIO_EXTRA_ARG(nearest);
  GDALRasterBandH mask = GDALGetMaskBand(GDALGetRasterBand(file.dataset.get(), 1));
  if (mask == nullptr ||
      GDALRasterIOEx(mask, GF_Read, window.column0, window.row0, columns, rows, window.mask.data(),
                     window.width, window.height, GDT_Byte, 1, window.width, &nearest) != CE_None) {
    return false;
  }
  window.allOpaque = file.palette == nullptr &&
                     std::find(window.mask.begin(), window.mask.end(), 0) == window.mask.end();
  for (size_t k = 0; k < pixels; ++k) {
    uint8_t* pixel = window.rgba.data() + k * kChannels;
    if (file.palette != nullptr) {
      const GDALColorEntry* entry = GDALGetColorEntry(file.palette, pixel[0]);
      if (entry == nullptr) {
        pixel[3] = 0;
        continue;
      }
      pixel[0] = static_cast<uint8_t>(entry->c1);
      pixel[1] = static_cast<uint8_t>(entry->c2);
      pixel[2] = static_cast<uint8_t>(entry->c3);
      pixel[3] = window.mask[k] != 0 && entry->c4 != 0 ? kOpaque : 0;
      continue;
    }
    if (colourBands == 1) pixel[1] = pixel[2] = pixel[0];
    pixel[3] = window.mask[k] != 0 ? kOpaque : 0;
  }
  return true;
}

bool ImageMosaic::Impl::SampleFile(size_t f, std::span<const geodesy::LatLon> points,
                                   const SampleRequest& request, std::span<uint8_t> rgba,
                                   PendingPoints& pending) {
  OpenFile* file = Open(f);
  if (file == nullptr) return false;
  const size_t n = pending.size();
  xs.resize(n);
  ys.resize(n);
  ok.assign(n, 1);
  for (size_t k = 0; k < n; ++k) {
    xs[k] = points[pending[k]].lon;
    ys[k] = points[pending[k]].lat;
  }
  if (file->fromWgs84) {
    // File coordinates per pixel, so that the tolerance is in pixels.
    const double pixel = 1 / std::max(std::hypot(file->toPixel[1], file->toPixel[2]),
                                      std::hypot(file->toPixel[4], file->toPixel[5]));
    TransformAlongRows(file->fromWgs84.get(), kLinearTolerance * pixel, xs, ys, ok);
  }
  // Pixel coordinates replace the file's coordinates; the points the file
  // holds are marked, and their extent is read.
  double minColumn = INFINITY;
  double maxColumn = -INFINITY;
  double minRow = INFINITY;
  double maxRow = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    if (!ok[k]) continue;
    const double column = file->toPixel[0] + xs[k] * file->toPixel[1] + ys[k] * file->toPixel[2];
    const double row = file->toPixel[3] + xs[k] * file->toPixel[4] + ys[k] * file->toPixel[5];
    xs[k] = column;
    ys[k] = row;
    if (!(column >= 0 && row >= 0 && column < file->width && row < file->height)) {
      ok[k] = 0;
      continue;
    }
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
  }
  if (minColumn > maxColumn) return false;
  // File pixels per output pixel: a much finer file is read coarser, never
  // coarser than the points are apart.
  const double postSpacing = index.files[f].postSpacing;
  double scale =
      postSpacing > 0 ? std::max(1.0, std::floor(request.pointSpacing / postSpacing)) : 1;
  const int column0 = std::max(0, static_cast<int>(std::floor(minColumn)) - kKernelMargin);
  const int row0 = std::max(0, static_cast<int>(std::floor(minRow)) - kKernelMargin);
  const int column1 =
      std::min(file->width, static_cast<int>(std::floor(maxColumn)) + kKernelMargin + 1);
  const int row1 = std::min(file->height, static_cast<int>(std::floor(maxRow)) + kKernelMargin + 1);
  const double spanPixels = static_cast<double>(column1 - column0) * (row1 - row0);
  scale = std::max(scale, std::sqrt(spanPixels / kMaxWindowPixels));
  window.column0 = column0;
  window.row0 = row0;
  window.width = std::max(1, static_cast<int>(std::ceil((column1 - column0) / scale)));
  window.height = std::max(1, static_cast<int>(std::ceil((row1 - row0) / scale)));
  window.scaleX = static_cast<double>(column1 - column0) / window.width;
  window.scaleY = static_cast<double>(row1 - row0) / window.height;
  if (!ReadWindow(*file, request.resampling)) return false;
  bool used = false;
  const bool bilinear = request.resampling == Resampling::kBilinear;
  // Multiplied rather than divided, a point at a time: exact where the file
  // is read at its own resolution, as nearly always.
  const double toWindowX = 1 / window.scaleX;
  const double toWindowY = 1 / window.scaleY;
  stays.assign(n, 1);
  for (size_t k = 0; k < n; ++k) {
    if (!ok[k]) continue;
    const double u = (xs[k] - column0) * toWindowX;
    const double v = (ys[k] - row0) * toWindowY;
    uint8_t* colour = rgba.data() + pending[k] * kChannels;
    const bool integers =
        bilinear && (window.allOpaque ? BilinearFixedPoint<true>(window.rgba.data(), window.width,
                                                                 window.height, u, v, colour)
                                      : BilinearFixedPoint(window.rgba.data(), window.width,
                                                           window.height, u, v, colour));
    if (!integers && !InterpolateRgba(window.rgba, window.width, window.height, u, v,
                                      request.resampling, colour)) {
      continue;  // empty here: a coarser file may hold it
    }
    stays[k] = 0;
    used = true;
  }
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    if (stays[k]) pending[kept++] = pending[k];
  }
  pending.resize(kept);
  return used;
}

ImageMosaic::ImageMosaic(const terrain::ElevationIndex& index)
    : impl_(std::make_unique<Impl>(index)) {
  terrain::EnsureGdal();
}

ImageMosaic::~ImageMosaic() = default;

void ImageMosaic::DropCachedPixels() {
  for (const std::unique_ptr<OpenFile>& file : impl_->files) {
    if (file) GDALFlushCache(file->dataset.get());
  }
}

std::vector<size_t> ImageMosaic::Sample(std::span<const geodesy::LatLon> points,
                                        const SampleRequest& request, std::span<uint8_t> rgba,
                                        PendingPoints& pending) {
  std::vector<size_t> used;
  std::optional<geodesy::LatLonBox> box;
  for (const size_t k : pending) {
    const geodesy::LatLon& p = points[k];
    if (!box) box = geodesy::LatLonBox{p.lat, p.lon, p.lat, p.lon};
    box->south = std::min(box->south, p.lat);
    box->north = std::max(box->north, p.lat);
    box->west = std::min(box->west, p.lon);
    box->east = std::max(box->east, p.lon);
  }
  if (!box) return used;
  // Image files are local data, read as the elevation files are; servers are
  // asked through the imagery fetcher only.
  const terrain::ElevationGdalScope local;
  for (size_t f = 0; f < impl_->index.files.size() && !pending.empty(); ++f) {
    if (!impl_->index.files[f].box.Intersects(*box)) continue;
    if (impl_->SampleFile(f, points, request, rgba, pending)) used.push_back(f);
  }
  return used;
}

}  // namespace tilor::imagery
