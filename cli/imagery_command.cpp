// tilor-cli imagery: an aerial photo or map of every tile from the user's
// image files and tile services, one georeferenced image per tile, tiles in
// parallel.

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "cli/progress_line.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/tile_command_start.h"
#include "cli/tile_selection.h"
#include "geodesy/tile_name.h"
#include "imagery/image_format.h"
#include "imagery/xyz_layer.h"
#include "services/imagery_service.h"

namespace tilor::cli {
namespace {

using services::ImageFormat;

constexpr std::string_view kSource = "--source";
constexpr std::string_view kOut = "--out";
constexpr std::string_view kSize = "--size";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kZoom = "--zoom";
constexpr std::string_view kResample = "--resample";
constexpr std::string_view kJobs = "--jobs";
constexpr std::string_view kLayer = "--layer";
constexpr std::string_view kListLayers = "--list-layers";
// The second field tells whether an option takes a value. --source alone sets the third: it can be
// given more than once and is read with Values(), the others with Value() or Has(). The 13 must
// equal the number of entries, since a larger count would leave an empty option at the end of the
// table.
constexpr std::array<OptionDef, 13> kOptions = {{{kSource, true, true},
                                                 {kLayer, true},
                                                 {kListLayers, true},
                                                 {kOut, true},
                                                 {kSize, true},
                                                 {kFormat, true},
                                                 {kZoom, true},
                                                 {kResample, true},
                                                 {kJobs, true},
                                                 {kJsonOption, false},
                                                 {kCoverOption, false},
                                                 {kMarginOption, true},
                                                 {kWorldDirOption, true}}};

// More threads than this only wait for the servers and the disk.
constexpr int32_t kMaxJobs = 256;

// Everything one run needs, filled in two steps: ReadRequest sets it from the options, then
// GatherSelectedTiles works out selection.tiles. The settings go to the ImageryService, the job to
// MakeTiles, and jobs stays between 1 and kMaxJobs.
struct ImageryRequest {
  TileSelection selection;
  services::ImagerySettings settings;
  services::ImageryJob job;
  int32_t jobs = 1;
  bool json = false;
};

// Turns the options into a request and throws UsageError at the first one that is missing or
// wrong, so the order of the checks decides which message the user sees. An option that was not
// given yields a null pointer, and its field then keeps the default of its struct.
ImageryRequest ReadRequest(const Arguments& arguments) {
  ImageryRequest request;
  request.json = arguments.Has(kJsonOption);
  request.selection = ReadTileSelection(arguments);
  request.settings.sources = arguments.Values(kSource);
  if (request.settings.sources.empty())
    throw UsageError("missing " + std::string(kSource) + " SRC");
  request.settings.cacheFolder = services::DefaultImageryCacheFolder();
  if (const std::string* layer = arguments.Value(kLayer)) request.settings.layer = *layer;
  const std::string* out = arguments.Value(kOut);
  // An empty --out is refused like a missing one, so job.folder is never empty after this line.
  if (out == nullptr || out->empty()) throw UsageError("missing " + std::string(kOut) + " DIR");
  request.job.folder = *out;
  if (const std::string* size = arguments.Value(kSize)) {
    request.job.size = ParseInteger(*size, kSize, services::kMinImageSize, services::kMaxImageSize);
  }
  if (const std::string* format = arguments.Value(kFormat)) {
    // An unknown name comes back as an empty optional, so it must be tested before it is read
    // below.
    const std::optional<ImageFormat> known = imagery::ImageFormatNamed(*format);
    if (!known) {
      throw UsageError(std::string(kFormat) + " must be png, jpeg or tiff, got " + Quoted(*format));
    }
    request.job.format = *known;
  }
  if (const std::string* zoom = arguments.Value(kZoom)) {
    request.job.zoom = ParseInteger(*zoom, kZoom, 0, imagery::kMaxXyzZoom);
  }
  if (const std::string* resample = arguments.Value(kResample)) {
    const std::optional<terrain::Resampling> resampling = terrain::ParseResampling(*resample);
    if (!resampling) {
      throw UsageError(std::string(kResample) + " must be nearest, bilinear or cubic, got " +
                       Quoted(*resample));
    }
    request.job.resampling = *resampling;
  }
  // hardware_concurrency() may return 0 when the count can't be told; max raises that to 1, so
  // there is always a thread to work with. With 8 cores jobs is 8, with 384 it is cut to 256.
  const int32_t cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  request.jobs = std::min(cores, kMaxJobs);
  // A given --jobs replaces the core count and is not limited by it: 64 on an 8-core machine means
  // 64 threads. Only the range 1 to kMaxJobs applies.
  if (const std::string* jobs = arguments.Value(kJobs)) {
    request.jobs = ParseInteger(*jobs, kJobs, 1, kMaxJobs);
  }
  return request;
}

// The last part of a path: "/data/a.tif" gives "a.tif".
std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// "w-005560+014854 coverage 100.0% zoom 17 requests 12 cached 3 sources a.tif,b.tif"
std::string SummaryLine(const services::TileImage& image) {
  std::string sources;
  for (const std::string& source : image.sourcesUsed) {
    if (!sources.empty()) sources += ',';
    // A source with "://" is a service address and is kept whole, because its last part alone
    // would not tell which service it is. Anything else is taken as a path and cut to its file
    // name to keep the line short.
    sources += source.find("://") != std::string::npos ? source : FileName(source);
  }
  std::string line =
      geodesy::TileName(image.tile) + " coverage " + FixedText(image.coverage, 1) + "%";
  // Images without a zoom get no zoom field here, while TileJson writes null for them.
  if (image.zoom) line += " zoom " + std::to_string(*image.zoom);
  line += " requests " + std::to_string(image.requests) + " cached " +
          std::to_string(image.cached) + " sources " + sources + '\n';
  return line;
}

// One tile of the JSON report, written or failed. An empty failure text is the sign of success,
// and exactly one of "file" and "error" is null. A tile without a failure must have at least one
// entry in image.written, as front() is read without a check.
std::string TileJson(const services::TileImage& image) {
  const bool written = image.failure.empty();
  return JsonObject({{"x", JsonInteger(image.tile.x)},
                     {"z", JsonInteger(image.tile.z)},
                     {"name", JsonString(geodesy::TileName(image.tile))},
                     {"file", written ? JsonString(image.written.front()) : std::string(kJsonNull)},
                     {"error", written ? std::string(kJsonNull) : JsonString(image.failure)},
                     {"coverage", JsonNumber(image.coverage)},
                     {"zoom", image.zoom ? JsonInteger(*image.zoom) : std::string(kJsonNull)},
                     {"requests", JsonInteger(static_cast<int64_t>(image.requests))},
                     {"cached", JsonInteger(static_cast<int64_t>(image.cached))},
                     {"sources", JsonArray(JsonStrings(image.sourcesUsed))}});
}

// Writes the outcome of all tiles and returns the exit status. In JSON everything goes to `out` as
// one object, the failures inside their tiles; in text the written tiles go to `out` and the
// failed ones to `err`.
int Report(const ImageryRequest& request, const services::ImageryService& service,
           const std::vector<services::TileImage>& images, const std::vector<std::string>& warnings,
           std::ostream& out, std::ostream& err) {
  size_t written = 0;
  for (const services::TileImage& image : images) {
    if (image.failure.empty()) ++written;
  }
  // One failed tile is enough for kExitRefused: with 9 of 10 written the other files stay, but a
  // script can see that the set is incomplete.
  const int status = written == images.size() ? kExitSuccess : kExitRefused;
  // The totals are the service's own counts, not sums over the images. They must be read after
  // MakeTiles has returned, when the counting is over.
  const auto requests = static_cast<int64_t>(service.Requests());
  const auto cached = static_cast<int64_t>(service.CacheHits());
  if (request.json) {
    std::vector<std::string> tiles;
    for (const services::TileImage& image : images) tiles.push_back(TileJson(image));
    out << JsonObject({{"tiles", JsonArray(tiles)},
                       {"written", JsonInteger(static_cast<int64_t>(written))},
                       {"requests", JsonInteger(requests)},
                       {"cached", JsonInteger(cached)},
                       {"warnings", JsonArray(JsonStrings(warnings))}})
        << '\n';
    return status;
  }
  for (const services::TileImage& image : images) {
    if (image.failure.empty()) {
      out << SummaryLine(image);
    } else {
      err << geodesy::TileName(image.tile) << ": " << image.failure << '\n';
    }
  }
  out << "Wrote " << written << " of " << images.size() << (images.size() == 1 ? " tile" : " tiles")
      << " to " << request.job.folder << "; " << requests
      << (requests == 1 ? " request" : " requests") << " to servers, " << cached
      << " answered from the cache\n";
  return status;
}

// Answers --list-layers for one service address. An empty list is treated as a failure, with the
// reason taken from `error`, so a service that offers no layers ends in kExitRefused too.
int ListLayers(const std::string& address, bool json, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::vector<services::ServiceLayer> layers =
      services::ListServiceLayers(address, services::DefaultImageryCacheFolder(), error);
  if (layers.empty()) {
    err << kProgramName << " imagery: " << Quoted(address) << ": " << error << '\n';
    return kExitRefused;
  }
  if (json) {
    std::vector<std::string> items;
    for (const services::ServiceLayer& layer : layers) {
      items.push_back(
          JsonObject({{"name", JsonString(layer.name)}, {"title", JsonString(layer.title)}}));
    }
    out << JsonObject({{"layers", JsonArray(items)}}) << '\n';
    return kExitSuccess;
  }
  for (const services::ServiceLayer& layer : layers)
    out << layer.name << '\t' << layer.title << '\n';
  return kExitSuccess;
}

}  // namespace

// Runs the command in the order of rising cost: options, tiles, sources, output folder, then the
// images. Each step can end the run before the next one starts.
int RunImagery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::vector<OptionDef> options = WithRailwayOptions(kOptions);
  const Arguments arguments = ReadArguments(args, options);
  if (arguments.help) {
    out << ImageryHelp();
    return kExitSuccess;
  }
  // This comes before ReadRequest, which insists on --source and --out; listing layers needs
  // neither. Tiles have no meaning here, so a positional argument is an error.
  if (const std::string* address = arguments.Value(kListLayers)) {
    if (!arguments.positional.empty()) {
      throw UsageError("unexpected argument " + Quoted(arguments.positional.front()));
    }
    return ListLayers(*address, arguments.Has(kJsonOption), out, err);
  }
  ImageryRequest request = ReadRequest(arguments);
  std::vector<std::string> warnings;
  if (!GatherSelectedTiles(request.selection, warnings, err)) return kExitRefused;
  const services::ImageryService service(request.settings);
  // Every refusal is printed before the run ends, so the user can correct all of them at once.
  for (const std::string& refusal : service.Refusals()) {
    err << kProgramName << " imagery: " << refusal << '\n';
  }
  if (!service.Refusals().empty()) return kExitRefused;
  // The service's warnings join those of the tile selection in one list, which is both printed
  // here and handed to Report for the JSON output.
  warnings.insert(warnings.end(), service.Warnings().begin(), service.Warnings().end());
  PrintWarnings(warnings, request.json, err);
  if (service.SourceCount() == 0) {
    err << kProgramName << " imagery: none of the sources given with --source can be read.\n";
    return kExitRefused;
  }
  // Done only once the sources are known to be usable, so a run refused earlier has not touched
  // the output folder.
  if (!PrepareTileOutput(request.selection.tiles, request.job.folder, err)) return kExitRefused;
  ProgressLine progress(err, request.selection.tiles.size());
  const size_t total = request.selection.tiles.size();
  // The callback gets the number of tiles that have ended, not the index of one. It holds
  // references to `progress` and `total`, so it must not be called after MakeTiles returns.
  const std::vector<services::TileImage> images = services::MakeTiles(
      service, request.selection.tiles, request.job, static_cast<size_t>(request.jobs),
      [&](size_t ended) { progress.Reached(ended, total); });
  return Report(request, service, images, warnings, out, err);
}

}  // namespace tilor::cli
