/*
 * Draws tiles from image files and map servers and writes them out as images. The constructor
 * sorts the sources into an index of files and a list of servers, and keeps a message for each one
 * it refuses. RenderTile and RenderMapTile describe their pixels as Bands and share Impl::Sample,
 * which asks the files first and then the servers in turn for the points still pending. WriteTile
 * encodes and stores the result; MakeTiles runs both steps for many tiles as a batch. What goes
 * wrong with one tile ends up as text in its TileImage.
 */
#include "services/imagery_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "export/file_writer.h"
#include "geodesy/goode_projection.h"
#include "geodesy/tile_name.h"
#include "i18n/file_messages.h"
#include "imagery/http_fetcher.h"
#include "imagery/image_mosaic.h"
#include "imagery/wms_source.h"
#include "imagery/wmts_source.h"
#include "imagery/xyz_layer.h"
#include "services/tile_batch.h"
#include "terrain/elevation_index.h"
#include "terrain/tile_sample_grid.h"
#include "version/version.h"

namespace tilor::services {
namespace {

// Writer threads per job: a written file is synced to the disk before it
// counts, and while one writer waits for the disk the others encode.
constexpr size_t kWritersPerJob = 1;
// Rows of an image sampled at once: their positions and the source window
// they need stay small whatever the image's size.
constexpr int32_t kBandRows = 128;

// The extensions (lower case) of the image files a searched folder gives.
constexpr std::array<std::string_view, 14> kImageExtensions = {
    ".tif", ".tiff", ".jp2", ".j2k", ".jpg",     ".jpeg", ".png",
    ".vrt", ".img",  ".ecw", ".sid", ".mbtiles", ".gpkg", ".webp"};

// Used as the filter when the raster index is built. Case does not count: "A.TIF" passes as
// ".tif".
bool IsImageFileName(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  // tolower is undefined for negative values, so the characters are taken as unsigned.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) !=
         kImageExtensions.end();
}

// Decides between server and file: whatever lacks one of these two lower-case prefixes is treated
// as a path.
bool IsAddress(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, relative to the working directory, where adding a slash
  // would point at the root. A slash already there is not doubled.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

}  // namespace

std::string DefaultImageryCacheFolder() {
  std::string base;
  // Values that do not start with a slash are passed over, the empty one included. With HOME as
  // /home/u and no XDG_CACHE_HOME the result is /home/u/.cache/Tilor/imagery; with neither usable
  // it is empty.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return "";
  }
  return base + "/Tilor/imagery";
}

namespace {

// The WMTS layers of the server at `address` that are laid out as the web
// map's; `error` says why there are none.
std::vector<ServiceLayer> WmtsLayers(const std::string& address, imagery::HttpFetcher& fetcher,
                                     std::string& error) {
  const imagery::FetchResult answer = fetcher.Fetch(imagery::WmtsCapabilitiesUrl(address));
  if (!answer.Ok()) {
    // A failure with a text of its own is reported with that text; otherwise the server did
    // answer, and its status is named.
    error = answer.error.empty() ? "the server answered " + std::to_string(answer.status)
                                 : answer.error;
    return {};
  }
  std::vector<ServiceLayer> layers;
  for (const imagery::WmtsLayer& layer : imagery::ParseWmtsLayers(answer.body, address)) {
    // Layers without a tile address cannot be read as map tiles and are left out. If that leaves
    // none, the error below is set, so an empty list comes with a reason.
    if (!layer.tileTemplate.empty())
      layers.push_back({layer.name, layer.title, layer.tileTemplate});
  }
  if (layers.empty()) {
    error =
        "the server's capabilities name no layer in the web map's tile matrix set (EPSG:3857, "
        "256-pixel tiles)";
  }
  return layers;
}

}  // namespace

std::vector<ServiceLayer> ListServiceLayers(const std::string& address,
                                            const std::string& cacheFolder, std::string& error,
                                            const std::atomic<bool>* cancel) {
  // Tested before the fetcher exists, so that a refused address gets no request at all.
  if (std::optional<std::string> refusal = imagery::BulkRefusal(address)) {
    error = *refusal;
    return {};
  }
  imagery::FetchPolicy policy;
  policy.userAgent = kUserAgent;
  policy.cacheFolder = cacheFolder;
  policy.cancel = cancel;
  imagery::HttpFetcher fetcher(policy);
  // Addresses not recognised as WMTS are asked as WMS.
  if (imagery::IsWmtsAddress(address)) return WmtsLayers(address, fetcher, error);
  const imagery::FetchResult answer = fetcher.Fetch(imagery::WmsCapabilitiesUrl(address));
  if (!answer.Ok()) {
    error = answer.error.empty() ? "the server answered " + std::to_string(answer.status)
                                 : answer.error;
    return {};
  }
  std::vector<ServiceLayer> layers;
  for (const imagery::WmsLayer& layer : imagery::ParseWmsLayers(answer.body)) {
    // A WMS layer has no tile address, so that field stays empty.
    layers.push_back({layer.name, layer.title, ""});
  }
  if (layers.empty()) error = "the server's capabilities name no layer";
  return layers;
}

std::string ImageFileName(geodesy::TileNumbers tile, ImageFormat format) {
  return geodesy::TileName(tile) + imagery::ImageExtension(format);
}

// A server among the sources.
struct NetworkSource {
  enum class Kind { kTiles, kWms };
  Kind kind;
  std::string address;
};

// The sources are filled in while the service is constructed and then read by the rendering calls.
// Those calls may overlap, so each works on a mosaic of its own, and `mutex` guards the list of
// idle ones.
struct ImageryService::Impl {
  terrain::ElevationIndex index;
  std::vector<NetworkSource> servers;
  std::string layer;
  std::vector<std::string> refusals;
  std::unique_ptr<imagery::HttpFetcher> fetcher;
  // Mosaics that no call is using, as the terrain service keeps its readers.
  std::mutex mutex;
  std::vector<std::unique_ptr<imagery::ImageMosaic>> idle;

  // Takes an idle mosaic or makes a new one. The inner block ends the lock before the making, so
  // that other calls need not wait for it. There are never more mosaics than calls that ran at the
  // same time.
  std::unique_ptr<imagery::ImageMosaic> Borrow() {
    {
      const std::lock_guard lock(mutex);
      if (!idle.empty()) {
        std::unique_ptr<imagery::ImageMosaic> mosaic = std::move(idle.back());
        idle.pop_back();
        return mosaic;
      }
    }
    return std::make_unique<imagery::ImageMosaic>(index);
  }
  void GiveBack(std::unique_ptr<imagery::ImageMosaic> mosaic) {
    const std::lock_guard lock(mutex);
    idle.push_back(std::move(mosaic));
  }
  void Render(geodesy::TileNumbers tile, const ImageryJob& job, const std::atomic<bool>* cancel,
              std::vector<uint8_t>& rgba, TileImage& outcome);
  // The pixels of an image of `columns` x `rows`, its positions given a band
  // of rows at a time, from the files and then from the servers' sessions.
  struct Bands {
    int32_t columns = 0;
    int32_t rows = 0;
    imagery::SampleRequest request;
    // Must return `rowCount` times `columns` points, row after row: Sample finds a point's pixel
    // by its place in this list.
    std::function<std::vector<geodesy::LatLon>(int32_t firstRow, int32_t rowCount)> positions;
  };
  void Sample(const Bands& bands, std::vector<imagery::TileSession>& sessions,
              const std::atomic<bool>* cancel, std::vector<uint8_t>& rgba, TileImage& outcome);
  void Write(const std::vector<uint8_t>& rgba, const ImageryJob& job, TileImage& outcome,
             exports::FolderSyncs* folderSyncs);
};

ImageryService::ImageryService(const ImagerySettings& settings) : impl_(std::make_unique<Impl>()) {
  imagery::FetchPolicy policy;
  policy.userAgent = kUserAgent;
  policy.cacheFolder = settings.cacheFolder;
  policy.cacheCapBytes = settings.cacheCapBytes;
  // Needed before the loop, since AddWmts already asks a server through it.
  impl_->fetcher = std::make_unique<imagery::HttpFetcher>(policy);
  // Files are gathered apart from the servers, so they take precedence whatever their place in the
  // settings. The servers keep their order among themselves.
  std::vector<std::string> paths;
  for (const std::string& source : settings.sources) {
    if (!IsAddress(source)) {
      paths.push_back(source);
    } else if (std::optional<std::string> refusal = imagery::BulkRefusal(source)) {
      impl_->refusals.push_back(*refusal);
    } else if (imagery::IsXyzTemplate(source)) {
      impl_->servers.push_back({NetworkSource::Kind::kTiles, source});
    } else if (imagery::IsWmtsAddress(source)) {
      // This makes a request, so constructing the service can wait for the network.
      AddWmts(source, settings.layer);
    } else if (settings.layer.empty()) {
      impl_->refusals.push_back("\"" + source +
                                "\" is a WMS server, which needs --layer NAME (--list-layers "
                                "ADDRESS lists them), or a tile address with {z}, {x} and {y}");
    } else {
      impl_->servers.push_back({NetworkSource::Kind::kWms, source});
    }
  }
  impl_->layer = settings.layer;
  impl_->index = terrain::BuildRasterIndex(paths, IsImageFileName);
}

// A WMTS server's layer is a tile server of the web map's layout, whose
// address its capabilities give: asked once, through the same fetcher.
void ImageryService::AddWmts(const std::string& address, const std::string& layer) {
  if (layer.empty()) {
    impl_->refusals.push_back("\"" + address +
                              "\" is a WMTS server, which needs --layer NAME (--list-layers "
                              "ADDRESS lists them)");
    return;
  }
  std::string error;
  for (const ServiceLayer& offered : WmtsLayers(address, *impl_->fetcher, error)) {
    if (offered.name != layer) continue;
    // The template comes out of the server's answer and may lead to another host than `address`,
    // so it has to pass the same test.
    if (std::optional<std::string> refusal = imagery::BulkRefusal(offered.tileTemplate)) {
      impl_->refusals.push_back(*refusal);
    } else {
      impl_->servers.push_back({NetworkSource::Kind::kTiles, offered.tileTemplate});
    }
    return;
  }
  // Reached when no layer has this name, and also when the list could not be had; `error` then
  // holds the reason and is added.
  impl_->refusals.push_back(
      "\"" + address + "\" offers no layer \"" + layer + "\" in the web map's tile matrix set" +
      (error.empty() ? "" : ": " + error) + " (--list-layers ADDRESS lists those it has)");
}

// Defined here because unique_ptr can delete Impl only where its type is complete.
ImageryService::~ImageryService() = default;

const std::vector<std::string>& ImageryService::Warnings() const {
  return impl_->index.warnings;
}

const std::vector<std::string>& ImageryService::Refusals() const {
  return impl_->refusals;
}

// Counts each file found in a folder by itself, and leaves out refused sources.
size_t ImageryService::SourceCount() const {
  return impl_->index.files.size() + impl_->servers.size();
}

uint64_t ImageryService::Requests() const {
  return impl_->fetcher->Requests();
}

uint64_t ImageryService::CacheHits() const {
  return impl_->fetcher->CacheHits();
}

void ImageryService::Impl::Render(geodesy::TileNumbers tile, const ImageryJob& job,
                                  const std::atomic<bool>* cancel, std::vector<uint8_t>& rgba,
                                  TileImage& outcome) {
  // The tile's side divided by the pixels along it gives the spacing of the samples.
  const terrain::GridSpec grid{job.size,
                               static_cast<double>(geodesy::GoodeProjection::TileSize) / job.size};
  // Half a pixel, the way from a pixel's corner to its centre: 5 for a spacing of 10.
  const double offset = grid.spacing / 2;
  // The servers' zoom, one for the whole tile so that it shows no step.
  std::vector<imagery::TileSession> sessions;
  for (const NetworkSource& server : servers) {
    // A zoom set in the job goes for all servers; without one, each gets the level that suits the
    // spacing.
    int level = job.zoom.value_or(0);
    if (server.kind == NetworkSource::Kind::kWms) {
      if (!job.zoom) level = imagery::WmsLevelForSpacing(grid.spacing);
      sessions.emplace_back(imagery::WmsScheme(server.address, layer, level), *fetcher);
    } else {
      if (!job.zoom) {
        // A web map pixel covers less ground away from the equator, so the zoom depends on the
        // latitudes of the tile. Parallels are straight horizontal lines in Goode's projection, so
        // the first and last row hold the extremes.
        double south = INFINITY;
        double north = -INFINITY;
        for (const int32_t row : {0, job.size - 1}) {
          for (const geodesy::LatLon& p : terrain::SampleRowPositions(tile, grid, offset, row, 1)) {
            // Positions outside the projected map are not finite and would spoil the range.
            if (!std::isfinite(p.lat)) continue;
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
          }
        }
        // False when neither row had a finite position: south is then still above north, and the
        // level stays at 0.
        if (south <= north) level = imagery::ZoomForSpacing(south, north, grid.spacing);
      }
      sessions.emplace_back(imagery::XyzScheme(server.address, level), *fetcher);
    }
    // The level of the first server is the one reported, even if others use a different one.
    if (!outcome.zoom) outcome.zoom = level;
  }
  const Bands bands{
      job.size, job.size, {job.resampling, grid.spacing}, [&](int32_t row, int32_t rows) {
        return terrain::SampleRowPositions(tile, grid, offset, row, rows);
      }};
  Sample(bands, sessions, cancel, rgba, outcome);
}

// Fills the image band by band and notes coverage, sources used and requests. `pending` holds the
// indices of the points without a pixel yet; each source takes out those it can fill, so a later
// source does not overwrite an earlier one.
void ImageryService::Impl::Sample(const Bands& bands, std::vector<imagery::TileSession>& sessions,
                                  const std::atomic<bool>* cancel, std::vector<uint8_t>& rgba,
                                  TileImage& outcome) {
  std::unique_ptr<imagery::ImageMosaic> mosaic = Borrow();
  // One flag per source, files first: with three files, the first server has index 3. The lookups
  // below rely on this order.
  std::vector<bool> used(index.files.size() + servers.size(), false);
  uint64_t covered = 0;
  try {
    for (int32_t row = 0; row < bands.rows; row += kBandRows) {
      // Looked at once per band, so a cancelled tile still finishes the band it is in.
      if (cancel != nullptr && cancel->load()) {
        outcome.failure = kTileCancelled;
        break;
      }
      // The last band may be shorter: 300 rows are done as 128, 128 and 44.
      const int32_t rows = std::min(kBandRows, bands.rows - row);
      const std::vector<geodesy::LatLon> points = bands.positions(row, rows);
      // A view into the caller's buffer, starting at this band's first pixel, so nothing is
      // copied.
      const std::span<uint8_t> band(rgba.data() + static_cast<size_t>(row) *
                                                      static_cast<size_t>(bands.columns) *
                                                      imagery::kChannels,
                                    points.size() * imagery::kChannels);
      imagery::PendingPoints pending;
      for (size_t k = 0; k < points.size(); ++k) {
        // Points outside the map never become pending; their pixels keep the zeros the callers put
        // in.
        if (std::isfinite(points[k].lat) && std::isfinite(points[k].lon)) pending.push_back(k);
      }
      const size_t wanted = pending.size();
      for (const size_t f : mosaic->Sample(points, bands.request, band, pending)) used[f] = true;
      // Stops as soon as nothing is pending, which spares the remaining servers their requests.
      for (size_t s = 0; s < sessions.size() && !pending.empty(); ++s) {
        if (sessions[s].Sample(points, bands.request, band, pending)) {
          used[index.files.size() + s] = true;
        }
      }
      // What the sources took out of `pending` in this band is what they covered.
      covered += wanted - pending.size();
    }
  } catch (const imagery::SourceError& error) {
    // Caught here and not in the callers, so that the mosaic is still given back and the counts
    // are still taken.
    outcome.failure = error.what();
  }
  // Done before the mosaic goes idle, where it may lie unused for long.
  mosaic->DropCachedPixels();
  GiveBack(std::move(mosaic));
  for (const imagery::TileSession& session : sessions) {
    outcome.requests += session.Counts().requests;
    outcome.cached += session.Counts().cached;
  }
  for (size_t k = 0; k < used.size(); ++k) {
    if (!used[k]) continue;
    outcome.sourcesUsed.push_back(k < index.files.size() ? index.files[k].path
                                                         : servers[k - index.files.size()].address);
  }
  // In per cent of all pixels, points outside the map included: 16384 of 256 x 256 make 25. After
  // a failure or cancel it counts the bands finished until then.
  outcome.coverage = 100.0 * static_cast<double>(covered) /
                     (static_cast<double>(bands.columns) * static_cast<double>(bands.rows));
}

void ImageryService::Impl::Write(const std::vector<uint8_t>& rgba, const ImageryJob& job,
                                 TileImage& outcome, exports::FolderSyncs* folderSyncs) {
  const imagery::ImageGeoreference georeference =
      imagery::ImageGeoreferenceOf(outcome.tile, job.size);
  const std::string image = JoinPath(job.folder, ImageFileName(outcome.tile, job.format));
  try {
    // `written` and `contents` are parallel lists: entry k of one is the path for entry k of the
    // other, so they must grow together.
    std::vector<std::string> written = {image};
    std::vector<std::string> contents;
    contents.push_back(imagery::EncodeImage(rgba, georeference, job.format));
    // The files that place the image beside it: all three put in place
    // together, so that an image never lies without them, nor they without it.
    if (job.format != ImageFormat::kTiff) {
      const std::string stem = JoinPath(job.folder, geodesy::TileName(outcome.tile));
      written.push_back(stem + imagery::WorldFileExtension(job.format));
      contents.push_back(imagery::WorldFileText(georeference));
      written.push_back(stem + ".prj");
      contents.push_back(imagery::TileGridPrjText());
    }
    std::vector<exports::FileToWrite> files;
    for (size_t k = 0; k < written.size(); ++k) {
      // The producers hold references into `contents`, which therefore must not change before
      // WriteFilesTogether returns.
      const std::string& content = contents[k];
      files.push_back({written[k], [&content](exports::ByteSink& sink) { sink.Write(content); }});
    }
    exports::WriteFilesTogether(files, folderSyncs);
    // Set after all files are in place, so a tile that failed lists none.
    outcome.written = std::move(written);
  } catch (const exports::FileCreateError& error) {
    outcome.failure = i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal());
  } catch (const std::runtime_error& error) {
    outcome.failure = error.what();
  }
}

ImageryService::Rendered ImageryService::RenderTile(geodesy::TileNumbers tile,
                                                    const ImageryJob& job,
                                                    const std::atomic<bool>* cancel) const {
  Rendered rendered;
  rendered.image.tile = tile;
  // All zeros is transparent, and stays so wherever no source has a pixel.
  rendered.rgba.assign(
      static_cast<size_t>(job.size) * static_cast<size_t>(job.size) * imagery::kChannels, 0);
  impl_->Render(tile, job, cancel, rendered.rgba, rendered.image);
  // An earlier failure is kept, since it says more than the lack of coverage that may follow from
  // it.
  if (rendered.image.failure.empty() && !rendered.image.Covered()) {
    rendered.image.failure = kNoSourceCovers;
  }
  return rendered;
}

void ImageryService::WriteTile(Rendered& rendered, const ImageryJob& job,
                               exports::FolderSyncs* folderSyncs) const {
  // A tile that failed to render is not written and keeps its reason. The pixels are dropped
  // either way, so a Rendered is good for one call.
  if (rendered.image.failure.empty()) {
    impl_->Write(rendered.rgba, job, rendered.image, folderSyncs);
  }
  rendered.rgba = {};
}

TileImage ImageryService::MakeTile(geodesy::TileNumbers tile, const ImageryJob& job,
                                   const std::atomic<bool>* cancel) const {
  Rendered rendered = RenderTile(tile, job, cancel);
  WriteTile(rendered, job);
  return std::move(rendered.image);
}

ImageryService::MapTilePixels ImageryService::RenderMapTile(const MapTileAddress& tile,
                                                            const std::atomic<bool>* cancel) const {
  MapTilePixels pixels;
  if (!IsMapTile(tile)) {
    pixels.failure = "no such map tile";
    return pixels;
  }
  const double spacing = MapTilePixelSpacing(tile);
  // A tile server of the web map's own layout is read at the map's zoom,
  // one of its pixels to one of the map's.
  std::vector<imagery::TileSession> sessions;
  for (const NetworkSource& server : impl_->servers) {
    if (server.kind == NetworkSource::Kind::kWms) {
      sessions.emplace_back(
          imagery::WmsScheme(server.address, impl_->layer, imagery::WmsLevelForSpacing(spacing)),
          *impl_->fetcher);
    } else {
      // Past kMaxXyzZoom the servers are read at that level, and its pixels are spread over
      // several of the map's.
      sessions.emplace_back(
          imagery::XyzScheme(server.address, std::min(tile.zoom, imagery::kMaxXyzZoom)),
          *impl_->fetcher);
    }
  }
  pixels.rgba.assign(static_cast<size_t>(kMapTilePixels) * kMapTilePixels * imagery::kChannels, 0);
  const Impl::Bands bands{
      kMapTilePixels,
      kMapTilePixels,
      {terrain::Resampling::kBilinear, spacing},
      [&tile](int32_t row, int32_t rows) { return MapTileRowPositions(tile, row, rows); }};
  // Takes what Sample reports; just the coverage and the failure go on to the caller. Unlike in
  // RenderTile, a tile that nothing covers is not a failure here.
  TileImage outcome;
  impl_->Sample(bands, sessions, cancel, pixels.rgba, outcome);
  pixels.coverage = outcome.coverage;
  pixels.failure = std::move(outcome.failure);
  return pixels;
}

std::vector<TileImage> MakeTiles(const ImageryService& service,
                                 const std::vector<geodesy::TileNumbers>& tiles,
                                 const ImageryJob& job, size_t jobs,
                                 const std::function<void(size_t ended)>& progress,
                                 const std::atomic<bool>* cancel) {
  std::vector<TileImage> images(tiles.size());
  // Set in advance, because a tile that is cancelled or throws may never get its image assigned
  // and must still say which one it is.
  for (size_t k = 0; k < tiles.size(); ++k) images[k].tile = tiles[k];
  // The folders are synced once, after the last tile: see exports::FolderSyncs.
  exports::FolderSyncs folderSyncs;
  TileBatch batch;
  batch.items = tiles.size();
  batch.jobs = jobs;
  batch.writersPerJob = kWritersPerJob;
  batch.cancel = cancel;
  batch.progress = progress;
  // Each item has two steps: this function renders, and the function it returns writes. The pixels
  // travel between them in a shared_ptr and live as long as that second function does.
  const std::vector<TileOutcome> outcomes = RunTileBatch(batch, [&](size_t k) -> TileFinish {
    auto rendered =
        std::make_shared<ImageryService::Rendered>(service.RenderTile(tiles[k], job, cancel));
    return [&service, &job, &images, &folderSyncs, k, rendered] {
      service.WriteTile(*rendered, job, &folderSyncs);
      // Each step touches its own element of a vector that keeps its size, so no lock is needed.
      images[k] = std::move(rendered->image);
    };
  });
  // Has to follow the batch, when no write can add a folder any more.
  folderSyncs.SyncAll();
  for (size_t k = 0; k < outcomes.size(); ++k) {
    // The batch's own outcome comes last and replaces the text in the image, as a step that did
    // not run or threw left none of its own.
    if (outcomes[k].state == TileState::kCancelled) {
      images[k].failure = kTileCancelled;
    } else if (outcomes[k].state == TileState::kFailed) {
      try {
        // Throwing the stored exception again is the way to get at its text; one that is not a
        // std::exception has none and becomes "failed".
        std::rethrow_exception(outcomes[k].error);
      } catch (const std::exception& error) {
        images[k].failure = error.what();
      } catch (...) {
        images[k].failure = "failed";
      }
    }
  }
  return images;
}

}  // namespace tilor::services
