/*
 * Fills points with RGBA colours taken from a grid of square source tiles. A TileScheme supplies
 * the projection and the tile addresses; TileSession::Sample projects the pending points, gets the
 * tiles around them through TileAt, pastes these into one raster and interpolates from it. Points
 * left without a colour stay in the pending list. Fetched tiles are kept between calls and dropped
 * once a band begins south of them, so bands have to come north to south. What goes wrong is
 * thrown as SourceError, but a 404 counts as a transparent tile.
 */
#include "imagery/xyz_layer.h"

#include <gdal.h>

#include <algorithm>
#include <cmath>

#include "geodesy/web_mercator.h"
#include "terrain/gdal_memory_file.h"

namespace tilor::imagery {
namespace {

// The most pixels of source tiles held for one band of rows (64 MB).
constexpr double kMaxRasterPixels = 16.0 * 1024 * 1024;
// Pixels around the points whose tiles are fetched too: the cubic kernel's reach.
constexpr int kKernelMargin = 2;

// The search goes on behind the inserted text, so a replacement that itself holds `from` is not
// replaced again and the loop ends.
void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

bool IsXyzTemplate(const std::string& source) {
  return source.find("{z}") != std::string::npos && source.find("{x}") != std::string::npos &&
         (source.find("{y}") != std::string::npos || source.find("{-y}") != std::string::npos);
}

int ZoomForSpacing(double south, double north, double pointSpacing) {
  // Pixels are largest where the latitude is nearest the equator.
  const double nearest = south <= 0 && north >= 0 ? 0 : std::min(std::abs(south), std::abs(north));
  // Spacing halves with each zoom, so the first zoom fine enough is also the coarsest. At the
  // equator zoom 17 has about 1.19 m per pixel and zoom 18 about 0.60 m: a spacing of 1 m gives
  // 18.
  for (int zoom = 0; zoom < kMaxXyzZoom; ++zoom) {
    if (geodesy::GroundPixelSpacing(nearest, zoom) <= pointSpacing) return zoom;
  }
  // Reached when zoom 21 is still too coarse; the last zoom is returned untested, so its pixels
  // may be larger than asked for.
  return kMaxXyzZoom;
}

std::string XyzTileUrl(const std::string& urlTemplate, int zoom, int64_t x, int64_t y) {
  std::string url = urlTemplate;
  ReplaceAll(url, "{z}", std::to_string(zoom));
  ReplaceAll(url, "{x}", std::to_string(x));
  // Rows counted from the south: at zoom 3 there are 8, so row 2 from the north becomes 8 - 1 - 2
  // = 5.
  ReplaceAll(url, "{-y}", std::to_string((int64_t{1} << zoom) - 1 - y));
  ReplaceAll(url, "{y}", std::to_string(y));
  return url;
}

std::vector<uint8_t> DecodeRgba(const std::string& bytes, int& width, int& height) {
  terrain::EnsureGdal();
  const terrain::MemoryFile file(".img", bytes);
  // Only these drivers may open the bytes, whatever else GDAL was built with; the null ends the
  // list.
  const std::array<const char*, 5> drivers = {"PNG", "JPEG", "GTiff", "WEBP", nullptr};
  const terrain::DatasetHandle dataset(GDALOpenEx(
      file.path().c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers.data(), nullptr, nullptr));
  if (!dataset) throw SourceError("a source tile is no image GDAL can read");
  width = GDALGetRasterXSize(dataset.get());
  height = GDALGetRasterYSize(dataset.get());
  const int bands = GDALGetRasterCount(dataset.get());
  if (bands < 1 || width <= 0 || height <= 0) throw SourceError("a source tile holds no pixels");
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Starting opaque, an image without an alpha band needs no further write to its fourth channel.
  std::vector<uint8_t> rgba(pixels * kChannels, kOpaque);
  std::vector<uint8_t> plane(pixels);
  const auto read = [&](int band) {
    if (GDALRasterIO(GDALGetRasterBand(dataset.get(), band), GF_Read, 0, 0, width, height,
                     plane.data(), width, height, GDT_Byte, 0, 0) != CE_None) {
      throw SourceError("a source tile cannot be decoded");
    }
  };
  const auto put = [&](size_t channel) {
    for (size_t k = 0; k < pixels; ++k) rgba[k * kChannels + channel] = plane[k];
  };
  GDALRasterBandH first = GDALGetRasterBand(dataset.get(), 1);
  // Band 1 of a palette image holds indices, not colours, so each pixel is looked up in the colour
  // table. An index without an entry, or a missing table, gives a transparent pixel.
  if (GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex) {
    read(1);
    GDALColorTableH palette = GDALGetRasterColorTable(first);
    for (size_t k = 0; k < pixels; ++k) {
      const GDALColorEntry* entry =
          palette != nullptr ? GDALGetColorEntry(palette, plane[k]) : nullptr;
      uint8_t* pixel = rgba.data() + k * kChannels;
      if (entry == nullptr) {
        pixel[3] = 0;
        continue;
      }
      pixel[0] = static_cast<uint8_t>(entry->c1);
      pixel[1] = static_cast<uint8_t>(entry->c2);
      pixel[2] = static_cast<uint8_t>(entry->c3);
      pixel[3] = entry->c4 != 0 ? kOpaque : 0;
    }
    return rgba;
  }
  const bool colour = bands >= 3;
  read(1);
  put(0);
  if (colour) {
    read(2);
    put(1);
    read(3);
    put(2);
  } else {
    // Grey image: `plane` still holds band 1, which goes to green and blue as well.
    put(1);
    put(2);
  }
  // Alpha follows the colours: band 2 after grey, band 4 after red, green and blue.
  const int alphaBand = colour ? 4 : 2;
  if (bands >= alphaBand) {
    read(alphaBand);
    // Half-transparent edges count as holding colour; only empty ones do not.
    for (size_t k = 0; k < pixels; ++k) rgba[k * kChannels + 3] = plane[k] != 0 ? kOpaque : 0;
  }
  return rgba;
}

TileScheme XyzScheme(const std::string& urlTemplate, int zoom) {
  TileScheme scheme;
  scheme.level = zoom;
  scheme.columns = scheme.rows = int64_t{1} << zoom;
  scheme.toPixel = [zoom](const geodesy::LatLon& p, double& u, double& v) {
    // Mercator stretches without limit towards the poles and the square map ends at this latitude;
    // points beyond it have no pixel.
    if (std::abs(p.lat) > geodesy::kMaxMercatorLatitude) return false;
    const geodesy::WorldPixel pixel = geodesy::PixelFromLatLon(p, zoom);
    u = pixel.x;
    v = pixel.y;
    return true;
  };
  scheme.url = [urlTemplate, zoom](int64_t x, int64_t y) {
    return XyzTileUrl(urlTemplate, zoom, x, y);
  };
  return scheme;
}

TileSession::TileSession(TileScheme scheme, HttpFetcher& fetcher)
    : scheme_(std::move(scheme)), fetcher_(fetcher) {}

// Rows come first in the key because Sample drops tiles by row. The reference stays valid while
// other tiles are added, as a std::map does not move its entries; it ends when Sample erases the
// tile.
const TileSession::Tile& TileSession::TileAt(int64_t x, int64_t y) {
  const auto key = std::make_pair(y, x);
  if (const auto known = tiles_.find(key); known != tiles_.end()) return known->second;
  const std::string url = scheme_.url(x, y);
  const FetchResult result = fetcher_.Fetch(url);
  // Counted before the outcome is known, so 404s and failures are included.
  ++(result.fromCache ? counts_.cached : counts_.requests);
  Tile tile;
  if (result.Ok()) {
    int width = 0;
    int height = 0;
    tile.rgba = DecodeRgba(result.body, width, height);
    // Sample copies tileSize rows of tileSize pixels from each tile, so another size would
    // misplace pixels or read past the end.
    if (width != scheme_.tileSize || height != scheme_.tileSize) {
      throw SourceError(url + ": a source tile of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, not " +
                        std::to_string(scheme_.tileSize));
    }
    tile.present = true;
  } else if (result.status != 404) {
    throw SourceError(url + ": " + (result.error.empty() ? "no answer" : result.error));
  }
  // A 404 is stored too, with `present` false, so the same missing tile is not requested again
  // while the session keeps it.
  return tiles_.emplace(key, std::move(tile)).first->second;
}

bool TileSession::Sample(std::span<const geodesy::LatLon> points, const SampleRequest& request,
                         std::span<uint8_t> rgba, PendingPoints& pending) {
  const size_t n = pending.size();
  us_.resize(n);
  vs_.resize(n);
  double minU = INFINITY;
  double maxU = -INFINITY;
  double minV = INFINITY;
  double maxV = -INFINITY;
  for (size_t k = 0; k < n; ++k) {
    if (!scheme_.toPixel(points[pending[k]], us_[k], vs_[k])) {
      // Marks a point without a pixel, keeping us_ and vs_ in step with `pending`.
      us_[k] = NAN;
      continue;
    }
    minU = std::min(minU, us_[k]);
    maxU = std::max(maxU, us_[k]);
    minV = std::min(minV, vs_[k]);
    maxV = std::max(maxV, vs_[k]);
  }
  // The bounds are still crossed when no point could be projected, or none was pending; `pending`
  // stays as it was.
  if (minU > maxU) return false;
  const int size = scheme_.tileSize;
  const auto tileOf = [&](double pixel, int64_t count) {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor(pixel / size)), 0, count - 1);
  };
  // The margin can bring in a neighbour: with 256-pixel tiles, u = 511 reaches from 509 to 513 and
  // so needs columns 1 and 2. At the edge of the grid the clamp keeps to existing tiles; columns
  // do not wrap round.
  const int64_t x0 = tileOf(minU - kKernelMargin, scheme_.columns);
  const int64_t x1 = tileOf(maxU + kKernelMargin, scheme_.columns);
  const int64_t y0 = tileOf(minV - kKernelMargin, scheme_.rows);
  const int64_t y1 = tileOf(maxV + kKernelMargin, scheme_.rows);
  const int64_t columns = (x1 - x0 + 1) * size;
  const int64_t rows = (y1 - y0 + 1) * size;
  // Checked before anything is fetched. With 256-pixel tiles the limit is 256 tiles, such as 16 x
  // 16.
  if (static_cast<double>(columns) * static_cast<double>(rows) > kMaxRasterPixels) {
    throw SourceError("zoom " + std::to_string(scheme_.level) +
                      " needs too many source tiles at once; choose a lower zoom");
  }
  // Bands of rows go north to south: the tiles north of this band are done.
  std::erase_if(tiles_, [&](const auto& entry) { return entry.first.first < y0; });
  // Zero is transparent, which is what absent tiles leave behind.
  raster_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows) * kChannels, 0);
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      const Tile& tile = TileAt(x, y);
      if (!tile.present) continue;
      for (int row = 0; row < size; ++row) {
        // With two 256-pixel tiles across, row 3 of the tile one down and one right starts at
        // pixel (256 + 3) * 512 + 256 = 132864.
        const size_t target =
            (static_cast<size_t>((y - y0) * size + row) * static_cast<size_t>(columns) +
             static_cast<size_t>((x - x0) * size)) *
            kChannels;
        std::copy_n(
            tile.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(size) * kChannels,
            static_cast<size_t>(size) * kChannels, raster_.data() + target);
      }
    }
  }
  bool used = false;
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k) {
    const size_t point = pending[k];
    // The raster begins at tile (x0, y0), so global pixel coordinates are shifted by that corner.
    if (std::isnan(us_[k]) ||
        !InterpolateRgba(raster_, static_cast<int>(columns), static_cast<int>(rows),
                         us_[k] - static_cast<double>(x0 * size),
                         vs_[k] - static_cast<double>(y0 * size), request.resampling,
                         rgba.data() + point * kChannels)) {
      // Unfilled points are packed to the front in their order; `kept` never passes k, so no
      // unread index is overwritten.
      pending[kept++] = point;
      continue;
    }
    used = true;
  }
  pending.resize(kept);
  return used;
}

}  // namespace tilor::imagery
