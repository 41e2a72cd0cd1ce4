// tilor-cli terrain: the heights of tiles on their own grid from the user's
// elevation files, one height file per tile, tiles in parallel; or, with
// --list-cells, the 1-degree cells the tiles need.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "cli/arguments.h"
#include "cli/cells_geojson.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/dem_option.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "cli/progress_line.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/tile_command_start.h"
#include "cli/tile_selection.h"
#include "geodesy/tile_name.h"
#include "i18n/file_messages.h"
#include "services/terrain_batch.h"
#include "services/terrain_service.h"
#include "services/tile_files.h"
#include "terrain/terrain_format.h"

namespace tilor::cli {
namespace {

using terrain::TerrainFormat;

constexpr std::string_view kOut = "--out";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kSamples = "--samples";
constexpr std::string_view kSpacing = "--spacing";
constexpr std::string_view kResample = "--resample";
constexpr std::string_view kJobs = "--jobs";
constexpr std::string_view kHeightScale = "--height-scale";
constexpr std::string_view kListCells = "--list-cells";
// The options of this command itself; RunTerrain adds the shared railway options through
// WithRailwayOptions before parsing.
constexpr std::array<OptionDef, 14> kOptions = {{kDemSpec,
                                                 {kOut, true},
                                                 {kFormat, true},
                                                 {kSamples, true},
                                                 {kSpacing, true},
                                                 {kResample, true},
                                                 {kJobs, true},
                                                 {kJsonOption, false},
                                                 {kCoverOption, false},
                                                 {kMarginOption, true},
                                                 {kWorldDirOption, true},
                                                 {kHeightScale, true},
                                                 {kListCells, false},
                                                 {kGeoJsonOption, true}}};

// The largest --jobs read; a run lowers it to the cores and the memory.
constexpr int32_t kMaxJobs = 256;
// A sample every millimetre is finer than any elevation model.
constexpr double kMinSpacing = 0.001;

// What the command line asks for. ReadRequest fills it, then RunTerrain completes it:
// GatherSelectedTiles works on the selection, and outside --list-cells the result of BoundJobs
// replaces jobs.
struct TerrainRequest {
  TileSelection selection;
  std::string out;
  services::TerrainJob job;
  services::TerrainOutput output;
  int32_t jobs = 1;
  bool jobsGiven = false;  // --jobs, rather than every core
  bool json = false;
  bool listCells = false;
  // Borrowed from the parsed Arguments and not copied, so those must outlive the request. Null
  // means that --geojson was not given.
  const std::string* cellsGeoJson = nullptr;  // --list-cells --geojson OUT
};

// Reads a decimal number without regard to the locale and demands that it fill the whole text:
// "30m" stops at the "m" and is refused. from_chars also accepts "inf" and "nan", which is why the
// value must be finite as well. The bound is inclusive, so a value equal to min passes.
double ParsePositive(const std::string& text, std::string_view what, double min) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value < min) {
    throw UsageError(std::string(what) + " must be a number of metres above 0, got " +
                     Quoted(text));
  }
  return value;
}

// Overwrites only the grid settings that were given, so the others keep the defaults of the job.
void ReadGrid(const Arguments& arguments, TerrainRequest& request) {
  terrain::GridSpec& grid = request.job.grid;
  if (const std::string* samples = arguments.Value(kSamples)) {
    grid.samples = ParseInteger(*samples, kSamples, terrain::kMinSamples, terrain::kMaxSamples);
  }
  if (const std::string* spacing = arguments.Value(kSpacing)) {
    grid.spacing = ParsePositive(*spacing, kSpacing, kMinSpacing);
  }
  // Checked after both options are read, and even when only one was given, since a new sample
  // count may not fit the default spacing or the reverse. The span counts intervals, not samples:
  // 2049 samples 1 m apart span 2048 m.
  if (!terrain::FitsTile(grid.samples, grid.spacing)) {
    throw UsageError(
        std::string(kSamples) + " times " + std::string(kSpacing) +
        " may reach one spacing beyond the tile, no further: " + std::to_string(grid.samples) +
        " samples " + HeightText(grid.spacing) + " m apart span more than 2048 m");
  }
  if (const std::string* resample = arguments.Value(kResample)) {
    const std::optional<terrain::Resampling> resampling = terrain::ParseResampling(*resample);
    if (!resampling) {
      throw UsageError(std::string(kResample) + " must be nearest, bilinear or cubic, got " +
                       Quoted(*resample));
    }
    request.job.resampling = *resampling;
  }
}

// Reads the format before the height scale, because the scale is accepted only with PNG and the
// test needs the final format, be it given or the default.
void ReadOutput(const Arguments& arguments, TerrainRequest& request) {
  if (const std::string* format = arguments.Value(kFormat)) {
    const std::optional<TerrainFormat> known = terrain::TerrainFormatNamed(*format);
    if (!known) {
      throw UsageError(std::string(kFormat) + " must be tiff, png or raw, got " + Quoted(*format));
    }
    request.output.format = *known;
  }
  if (const std::string* scale = arguments.Value(kHeightScale)) {
    if (request.output.format != TerrainFormat::kPng) {
      throw UsageError(std::string(kHeightScale) + " needs " + std::string(kFormat) + " png");
    }
    request.output.heightScale = ParsePositive(*scale, kHeightScale, kMinSpacing);
  }
  // Listing cells writes no height files, so --dem and --out are not demanded. The format and
  // scale above are still checked in that mode.
  if (request.listCells) return;
  if (arguments.Values(kDemOption).empty()) throw UsageError("missing --dem PATH");
  const std::string* out = arguments.Value(kOut);
  if (out == nullptr || out->empty()) throw UsageError("missing " + std::string(kOut) + " DIR");
  request.output.folder = *out;
}

// Turns the parsed options into a request and throws UsageError at the first one that does not
// fit. listCells has to be set before the --geojson check and before ReadOutput, which both depend
// on it.
TerrainRequest ReadRequest(const Arguments& arguments) {
  TerrainRequest request;
  request.listCells = arguments.Has(kListCells);
  request.json = arguments.Has(kJsonOption);
  request.cellsGeoJson = arguments.Value(kGeoJsonOption);
  if (request.cellsGeoJson != nullptr && (!request.listCells || request.cellsGeoJson->empty())) {
    throw UsageError(std::string(kGeoJsonOption) + " needs " + std::string(kListCells) +
                     " and a file name");
  }
  request.selection = ReadTileSelection(arguments);
  ReadGrid(arguments, request);
  ReadOutput(arguments, request);
  // The default is the upper limit, which BoundJobs later lowers. jobsGiven keeps this default
  // apart from a user who typed --jobs 256, since the two are warned about differently.
  request.jobs = kMaxJobs;  // every core, as the run allows
  if (const std::string* jobs = arguments.Value(kJobs)) {
    request.jobs = ParseInteger(*jobs, kJobs, 1, kMaxJobs);
    request.jobsGiven = true;
  }
  return request;
}

// Keeps the last part of a path for the summary line, which stays short that way:
// "dem/N50E014.hgt" becomes "N50E014.hgt". The JSON output gives the full path instead.
std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

using services::TerrainTileOutcome;
using services::TerrainTileState;

// Why a tile got no file, in the user's language where the words are shared.
std::string FailureText(const TerrainTileOutcome& outcome) {
  // This state is answered from the lists in the outcome and returns before the rethrow below,
  // which is for tiles that failed with an exception.
  if (outcome.state == TerrainTileState::kUncovered) {
    // A file that holds the tile but fails is named: it is the one to mend.
    const auto& unreadable = outcome.terrain.filesUnreadable;
    if (unreadable.empty()) return "no elevation file covers the tile";
    // Only the first unreadable file is named, even when there are several. Its problem text may
    // be empty, and then the colon is left out too.
    const auto& [path, problem] = unreadable.front();
    return "the elevation file " + Quoted(path) + " covers the tile but cannot be read" +
           (problem.empty() ? "" : ": " + problem);
  }
  try {
    // Rethrown only to sort the stored exception by its type. rethrow_exception must not be given
    // a null pointer, so this function is for tiles that were not written; both callers check the
    // state first.
    std::rethrow_exception(outcome.error);
  } catch (const services::FileCreateError& error) {
    return i18n::FileCreateMessage(error.path(), error.systemError(), error.refusal());
  } catch (const std::bad_alloc&) {
    // bad_alloc has to be caught before std::exception, its base class, or the user would see the
    // library's what() text instead of the shared message.
    return i18n::OutOfMemoryMessage();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "the files cannot be made";
  }
}

// "w-005560+014854 min 312.40 max 401.20 mean 350.12 voids filled 0 left 0 files N50E014.hgt";
// "w-005560+014854 no heights voids filled 0 left 66049 files N50E014.hgt" for
// a tile that lies all in voids.
std::string SummaryLine(const TerrainTileOutcome& outcome) {
  const services::TileTerrain& t = outcome.terrain;
  std::string files;
  // Built by appends: g++ 12 warns of an overlapping copy in ("," + name) at -O2.
  for (const std::string& path : t.filesUsed) {
    if (!files.empty()) files += ',';
    files += FileName(path);
  }
  // The three figures are printed only when hasHeights is set; a tile without a single height has
  // no minimum, maximum or mean to show.
  const std::string heights = t.hasHeights ? " min " + HeightText(t.min) + " max " +
                                                 HeightText(t.max) + " mean " + HeightText(t.mean)
                                           : std::string(" no heights");
  return geodesy::TileName(t.tile) + heights + " voids filled " + std::to_string(t.voids.filled) +
         " left " + std::to_string(t.voids.left) + " files " + files + '\n';
}

// One tile as a JSON object with the same keys whether it was written or not, so a reader need not
// test for missing ones. Exactly one of "file" and "error" is null, and the three height figures
// are null when the tile has no heights.
std::string TileJson(const TerrainTileOutcome& outcome) {
  const services::TileTerrain& t = outcome.terrain;
  std::vector<std::string> files;
  for (const std::string& path : t.filesUsed) files.push_back(JsonString(path));
  // Guards two calls below: front() needs a non-empty list of written files, and FailureText needs
  // a failed outcome. The conditional operator evaluates only the side it chooses.
  const bool written = outcome.state == TerrainTileState::kWritten;
  return JsonObject(
      {{"x", JsonInteger(t.tile.x)},
       {"z", JsonInteger(t.tile.z)},
       {"name", JsonString(geodesy::TileName(t.tile))},
       {"file", written ? JsonString(outcome.written.front()) : std::string(kJsonNull)},
       {"error", written ? std::string(kJsonNull) : JsonString(FailureText(outcome))},
       {"min", t.hasHeights ? JsonNumber(t.min) : kJsonNull},
       {"max", t.hasHeights ? JsonNumber(t.max) : kJsonNull},
       {"mean", t.hasHeights ? JsonNumber(t.mean) : kJsonNull},
       {"voids_filled", JsonInteger(static_cast<int64_t>(t.voids.filled))},
       {"voids_left", JsonInteger(static_cast<int64_t>(t.voids.left))},
       {"files", JsonArray(files)}});
}

// Lists the elevation cells that the chosen tiles need on the requested grid, in one of three
// forms: a GeoJSON file, a JSON object or plain lines.
int ListCells(const TerrainRequest& request, const services::TerrainService* service,
              const std::vector<std::string>& warnings, std::ostream& out, std::ostream& err) {
  const std::vector<services::ElevationCell> cells =
      services::CellsOfTiles(request.selection.tiles, request.job.grid, service);
  // Tested first, so with --geojson the file is written and --json does not add an object of its
  // own.
  if (request.cellsGeoJson != nullptr) {
    return WriteCellsGeoJson(cells, request.selection.tiles, *request.cellsGeoJson, out, err);
  }
  if (request.json) {
    std::vector<std::string> items;
    for (const services::ElevationCell& cell : cells) {
      items.push_back(JsonObject(
          {{"name", JsonString(cell.name)}, {"covered", cell.covered ? "true" : "false"}}));
    }
    out << JsonObject({{"cells", JsonArray(items)}, {"warnings", JsonArray(JsonStrings(warnings))}})
        << '\n';
    return kExitSuccess;
  }
  // A cell without data is marked "missing" but is no failure: the list is the answer asked for,
  // and the status is success.
  for (const services::ElevationCell& cell : cells) {
    out << cell.name << (cell.covered ? "" : " missing") << '\n';
  }
  return kExitSuccess;
}

// The jobs the run has: those asked for, or every core, lowered to the cores
// and to the memory available; a warning says why when --jobs is lowered, or
// when memory allows fewer jobs than there are cores.
size_t BoundJobs(const TerrainRequest& request, std::vector<std::string>& warnings) {
  const size_t asked = static_cast<size_t>(request.jobs);
  const services::TerrainJobs bound = services::TerrainJobsFor(asked, request.job.grid);
  // Without --jobs, asked is 256, and being lowered to the number of cores is normal. On 8 cores a
  // bound of 8 gives no warning, since 8 is not below 8, but a bound of 3 does. With --jobs 16 on
  // the same processor, a bound of 8 is also reported.
  if (bound.jobs < asked && (request.jobsGiven || bound.jobs < bound.cores)) {
    std::string from;
    // The number is named only if the user typed it: "--jobs 16 lowered to 8" against "--jobs
    // lowered to 3".
    if (request.jobsGiven) from.append(" ").append(std::to_string(asked));
    const std::string why = services::JobsHeldByMemory(bound, asked)
                                ? "the memory available holds " + std::to_string(bound.memory) +
                                      " of " + std::to_string(request.job.grid.samples) + " samples"
                                : "the processor has " + std::to_string(bound.cores) +
                                      (bound.cores == 1 ? " core" : " cores");
    warnings.push_back(std::string(kJobs) + from + " lowered to " + std::to_string(bound.jobs) +
                       ": " + why);
  }
  return bound.jobs;
}

// Prints the outcome of a run and derives the exit status from it. As text, written tiles go to
// out and failed ones to err; as JSON, both go to out in one object.
int Report(const TerrainRequest& request, const std::vector<TerrainTileOutcome>& outcomes,
           const std::vector<std::string>& warnings, std::ostream& out, std::ostream& err) {
  size_t written = 0;
  size_t voidsLeft = 0;
  for (const TerrainTileOutcome& outcome : outcomes) {
    if (outcome.state == TerrainTileState::kWritten) ++written;
    // Counted over every outcome, including tiles that were not written.
    voidsLeft += outcome.terrain.voids.left;
  }
  // One failed tile is enough for kExitRefused: 3 of 4 written is a refusal, although the three
  // files stay and are reported.
  const int status = written == outcomes.size() ? kExitSuccess : kExitRefused;
  if (request.json) {
    std::vector<std::string> tiles;
    for (const TerrainTileOutcome& outcome : outcomes) tiles.push_back(TileJson(outcome));
    out << JsonObject({{"tiles", JsonArray(tiles)},
                       {"written", JsonInteger(static_cast<int64_t>(written))},
                       {"warnings", JsonArray(JsonStrings(warnings))}})
        << '\n';
    return status;
  }
  for (const TerrainTileOutcome& outcome : outcomes) {
    if (outcome.state == TerrainTileState::kWritten) {
      out << SummaryLine(outcome);
    } else {
      err << geodesy::TileName(outcome.terrain.tile) << ": " << FailureText(outcome) << '\n';
    }
  }
  // Reached only in text form; the JSON object carries the same count tile by tile as
  // "voids_left".
  if (voidsLeft > 0) {
    err << kWarningPrefix << voidsLeft
        << " samples lie in voids too large to fill and hold the no-data value\n";
  }
  out << "Wrote " << written << " of " << outcomes.size()
      << (outcomes.size() == 1 ? " tile" : " tiles") << " to " << request.output.folder << '\n';
  return status;
}

}  // namespace

// Runs the command in stages, each of which may end it: parse the options, gather the tiles, open
// the elevation files, then either list cells or prepare the folder and make the height files. The
// stages that write come last, so a refusal in an earlier one leaves the output folder alone.
int RunTerrain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::vector<OptionDef> options = WithRailwayOptions(kOptions);
  const Arguments arguments = ReadArguments(args, options);
  if (arguments.help) {
    out << TerrainHelp();
    return kExitSuccess;
  }
  TerrainRequest request = ReadRequest(arguments);
  std::vector<std::string> warnings;
  // Has to precede everything below, which works on selection.tiles.
  if (!GatherSelectedTiles(request.selection, warnings, err)) return kExitRefused;
  const std::unique_ptr<services::TerrainService> service =
      OpenElevation(arguments, err, &warnings);
  // Skipped for a list of cells, which starts no batch and should not warn about jobs. The cast is
  // harmless because the count starts from at most kMaxJobs.
  if (!request.listCells) request.jobs = static_cast<int32_t>(BoundJobs(request, warnings));
  // Comes after BoundJobs, which may add a warning, and before the batch, so the user reads the
  // warnings before a long run. The list is passed on afterwards as well, since the JSON output
  // contains it.
  PrintWarnings(warnings, request.json, err);
  if (request.listCells) return ListCells(request, service.get(), warnings, out, err);
  // The --dem paths were given but hold no elevation file. Stopping here avoids preparing an
  // output folder for a run in which no tile could be made.
  if (service->FileCount() == 0) {
    err << kProgramName << " terrain: " << kNoElevationFiles << '\n';
    return kExitRefused;
  }
  if (!PrepareTileOutput(request.selection.tiles, request.output.folder, err)) return kExitRefused;
  services::TerrainBatchRequest batch;
  batch.tiles = request.selection.tiles;
  batch.job = request.job;
  batch.output = request.output;
  batch.jobs = request.jobs;
  ProgressLine progress(err, batch.tiles.size());
  // The outcomes are needed for failed tiles too: a tile's failure is stored in its outcome, and
  // Report words it. The callback ignores its argument and only advances the progress line.
  const std::vector<TerrainTileOutcome> outcomes =
      services::MakeTerrainFiles(*service, batch, nullptr, [&](size_t) { progress.Done(); });
  return Report(request, outcomes, warnings, out, err);
}

}  // namespace tilor::cli
