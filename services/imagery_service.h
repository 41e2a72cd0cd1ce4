#pragma once
// The picture of every tile, for every front end: an aerial photo or map from
// the user's image files and tile services, sampled on the tile's own grid,
// written as one georeferenced image per tile, complete or not at all.
// Nothing above this talks to GDAL or to a server.
//
// Files (GeoTIFF, JPEG 2000, MBTiles, GeoPackage, any raster GDAL opens, or
// folders searched for them) form one mosaic, finest first; tile services
// (address templates with {z}/{x}/{y}, WMS servers with a layer, and WMTS
// servers with a layer laid out as the web map's) follow,
// in the order given, where no file has pixels. MakeTile is safe to call from several threads at
// once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/file_writer.h"
#include "geodesy/tile_numbers.h"
#include "imagery/image_writers.h"
#include "services/map_tile_positions.h"
#include "terrain/resampling.h"

namespace tilor::services {

using imagery::ImageFormat;

inline constexpr int32_t kDefaultImageSize = 2048;
inline constexpr int32_t kMinImageSize = 256;
inline constexpr int32_t kMaxImageSize = 8192;

struct ImagerySettings {
  std::vector<std::string> sources;  // paths, tile address templates or WMS addresses
  std::string layer;                 // of the WMS servers among the sources
  // Where answers of servers are kept ("" keeps none), and how much of them.
  std::string cacheFolder;
  uint64_t cacheCapBytes = 2ULL * 1024 * 1024 * 1024;
};

// The failures of a tile that are no fault: no source has pixels there, or
// the job was cancelled.
inline constexpr char kNoSourceCovers[] = "no source covers the tile";
inline constexpr char kTileCancelled[] = "cancelled";

// How every tile of a job is made.
struct ImageryJob {
  int32_t size = kDefaultImageSize;  // pixels a side
  ImageFormat format = ImageFormat::kPng;
  terrain::Resampling resampling = terrain::Resampling::kBilinear;
  std::optional<int> zoom;  // of tile services; chosen per tile when not given
  std::string folder;       // where the images go
};

// What became of one tile.
struct TileImage {
  geodesy::TileNumbers tile;
  double coverage = 0;                   // % of the pixels some source holds
  std::vector<std::string> sourcesUsed;  // paths or templates
  std::optional<int> zoom;               // of the tile services asked
  uint64_t requests = 0;                 // sent to servers for this tile
  uint64_t cached = 0;                   // answered from the cache
  std::vector<std::string> written;      // image first, then world file and .prj
  std::string failure;                   // English; empty when written
  bool Covered() const { return coverage > 0; }
};

// The cache of server answers in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache, then Tilor/imagery); "" without a home.
std::string DefaultImageryCacheFolder();

// The layers a WMS server at `address` offers (name, title), read from its
// capabilities through the same polite fetcher; `error` says why there are
// none when the server cannot be asked. For a WMTS server ("wmts" in its
// address), the layers whose tiles are laid out as the web map's, each with
// its tiles' address template. `cancel` ends the asking soon, with none.
struct ServiceLayer {
  std::string name;
  std::string title;
  std::string tileTemplate;  // of a WMTS layer: an address with {z}, {x} and {y}
};
std::vector<ServiceLayer> ListServiceLayers(const std::string& address,
                                            const std::string& cacheFolder, std::string& error,
                                            const std::atomic<bool>* cancel = nullptr);

// "w-005560+014854.png"; the world file "w-005560+014854.pgw" and ".prj".
std::string ImageFileName(geodesy::TileNumbers tile, ImageFormat format);

class ImageryService {
 public:
  // Indexes the files among the sources and prepares the services; a source
  // that is refused (OpenStreetMap's own servers) or unknown is named in
  // Refusals(), a file left out in Warnings().
  explicit ImageryService(const ImagerySettings& settings);
  ~ImageryService();
  ImageryService(const ImageryService&) = delete;
  ImageryService& operator=(const ImageryService&) = delete;

  const std::vector<std::string>& Warnings() const;
  const std::vector<std::string>& Refusals() const;
  // The number of files and services that can give pixels.
  size_t SourceCount() const;

  // A tile's pixels, before they are written.
  struct Rendered {
    TileImage image;
    std::vector<uint8_t> rgba;  // size x size, rows north to south
  };
  // The pixels of one tile; a source problem is named in image.failure.
  // `cancel` stops between bands of rows.
  Rendered RenderTile(geodesy::TileNumbers tile, const ImageryJob& job,
                      const std::atomic<bool>* cancel = nullptr) const;
  // Writes a rendered tile with its world file and .prj (a tile no source
  // covers, or whose rendering failed, gets none) and frees its pixels. The
  // folder is synced before the call returns, or left to `folderSyncs`.
  void WriteTile(Rendered& rendered, const ImageryJob& job,
                 exports::FolderSyncs* folderSyncs = nullptr) const;
  // Both: never throws for a source or file problem, which the outcome names.
  TileImage MakeTile(geodesy::TileNumbers tile, const ImageryJob& job,
                     const std::atomic<bool>* cancel = nullptr) const;

  // The pixels of one tile of a web map (kMapTilePixels square, rows north to
  // south, alpha 0 where no source has any), for a map that shows the
  // sources under other layers; a source problem is named in `failure`.
  struct MapTilePixels {
    std::vector<uint8_t> rgba;
    double coverage = 0;  // % of the pixels some source holds
    std::string failure;  // English
  };
  MapTilePixels RenderMapTile(const MapTileAddress& tile,
                              const std::atomic<bool>* cancel = nullptr) const;

  // Requests sent and answers taken from the cache, over the whole job.
  uint64_t Requests() const;
  uint64_t CacheHits() const;

 private:
  void AddWmts(const std::string& address, const std::string& layer);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Makes every tile of `tiles` on `jobs` threads through the shared tile
// batch, pixels rendered while writer threads write the tiles before, so that
// memory stays flat in the number of tiles. `progress` is told the number of
// tiles ended. One outcome per tile, in the tiles' order.
std::vector<TileImage> MakeTiles(const ImageryService& service,
                                 const std::vector<geodesy::TileNumbers>& tiles,
                                 const ImageryJob& job, size_t jobs,
                                 const std::function<void(size_t ended)>& progress,
                                 const std::atomic<bool>* cancel = nullptr);

}  // namespace tilor::services
