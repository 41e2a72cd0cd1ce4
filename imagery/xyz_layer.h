#pragma once
// Pixels from a tile server of the common web-map layout: square tiles of
// 256 pixels on the spherical Mercator projection, addressed by a template
// such as "https://example.com/tiles/{z}/{x}/{y}.png" ({-y} counts rows from
// the south, as TMS does). Only the source tiles that the points need are
// fetched, through the shared fetcher and its cache.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodesy/lat_lon.h"
#include "geodesy/web_mercator.h"
#include "imagery/http_fetcher.h"
#include "imagery/image_mosaic.h"

namespace tilor::imagery {

inline constexpr int kXyzTileSize = geodesy::kMapTilePixels;
inline constexpr int kMaxXyzZoom = 22;

// A source that cannot give the pixels a tile needs: the tile is not made.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `source` is a tile address template ({z}, {x} and {y} or {-y}).
bool IsXyzTemplate(const std::string& source);

// The coarsest zoom whose pixels are no larger than `pointSpacing` metres
// anywhere between latitudes `south` and `north`, at most kMaxXyzZoom.
int ZoomForSpacing(double south, double north, double pointSpacing);

// The address of one source tile.
std::string XyzTileUrl(const std::string& urlTemplate, int zoom, int64_t x, int64_t y);

// A server's grid of square source tiles at one level: where a point lies in
// its pixels, and the address of each tile.
struct TileScheme {
  int tileSize = kXyzTileSize;
  int64_t columns = 0;  // tiles across
  int64_t rows = 0;     // tiles down
  int level = 0;        // the zoom
  // The global pixel coordinates (u east, v south) of a point at this level;
  // false where the scheme has no pixels.
  std::function<bool(const geodesy::LatLon& point, double& u, double& v)> toPixel;
  std::function<std::string(int64_t x, int64_t y)> url;
};

// The web-map layout of `urlTemplate` at `zoom`.
TileScheme XyzScheme(const std::string& urlTemplate, int zoom);

// Requests and cache answers of one tile's pixels.
struct FetchCounts {
  uint64_t requests = 0;
  uint64_t cached = 0;
};

// The source tiles of one output tile, kept while its bands of rows are
// sampled north to south; one per thread.
class TileSession {
 public:
  TileSession(TileScheme scheme, HttpFetcher& fetcher);

  // As ImageMosaic::Sample; true when some point took a pixel. Throws
  // SourceError when a needed source tile cannot be had (a missing tile,
  // 404, is transparent).
  bool Sample(std::span<const geodesy::LatLon> points, const SampleRequest& request,
              std::span<uint8_t> rgba, PendingPoints& pending);

  const FetchCounts& Counts() const { return counts_; }
  int Zoom() const { return scheme_.level; }

 private:
  struct Tile {
    bool present = false;
    std::vector<uint8_t> rgba;  // kXyzTileSize² pixels
  };
  const Tile& TileAt(int64_t x, int64_t y);

  TileScheme scheme_;
  HttpFetcher& fetcher_;
  std::map<std::pair<int64_t, int64_t>, Tile> tiles_;  // (y, x)
  FetchCounts counts_;
  std::vector<uint8_t> raster_;
  std::vector<double> us_;
  std::vector<double> vs_;
};

// The RGBA pixels of an encoded image (PNG, JPEG, ...); its width and height
// in `width`, `height`. Throws SourceError when it cannot be decoded.
std::vector<uint8_t> DecodeRgba(const std::string& bytes, int& width, int& height);

}  // namespace tilor::imagery
