// tilor-cli cover FILE...: the world tiles that the lines and areas of GPX,
// KML, KMZ and GeoJSON files cover, as text, JSON, KML or GPX.

#include <algorithm>
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "cli/progress_line.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "geodesy/tile_name.h"
#include "i18n/file_messages.h"
#include "i18n/translatable_texts.h"
#include "services/geopackage_file.h"
#include "services/line_tiles.h"
#include "services/tile_files.h"
#include "tracks/tile_coverage.h"

namespace tilor::cli {
namespace {

// RunCover adds the railway options to this list before it parses, so these six are not the full
// set.
constexpr std::array<OptionDef, 6> kOptions = {{{kMarginOption, true},
                                                {kJsonOption, false},
                                                {kKmlOption, true},
                                                {kGpxOption, true},
                                                {kGeoJsonOption, true},
                                                {kGpkgOption, true}}};
// The FILE that names standard input.
constexpr std::string_view kStandardInputName = "-";
constexpr std::string_view kCover = "cover";

// ReadRequest settles on one of these. The last four write a file and need a path; kText and kJson
// go straight to `out`.
enum class Output { kText, kJson, kKml, kGpx, kGeoJson, kGpkg };

struct CoverRequest {
  std::vector<std::string> files;
  RailwayRequest railway;  // for OSM files
  int32_t margin = 0;
  Output output = Output::kText;
  // Stays empty for text and JSON, so the comparison with kStandardOutputName matters only for the
  // file outputs.
  std::string path;  // of --kml, --gpx, --geojson and --gpkg
};

// Checks the command line as a whole before any file is opened, so that a UsageError comes before
// any reading or writing.
CoverRequest ReadRequest(const Arguments& arguments) {
  CoverRequest request;
  if (arguments.positional.empty()) throw UsageError("missing FILE");
  request.files = arguments.positional;
  // A stream can be consumed once, so "cover - -" is refused, while "cover a.gpx -" is accepted.
  if (std::count(request.files.begin(), request.files.end(), kStandardInputName) > 1) {
    throw UsageError("standard input (\"-\") can be read only once");
  }
  request.railway = ReadRailwayRequest(arguments);
  // Without the option the margin keeps its default of 0.
  if (const std::string* margin = arguments.Value(kMarginOption)) {
    request.margin = ParseInteger(*margin, kMarginOption, 0, tracks::kMaxMargin);
  }
  // Counts the outputs asked for, not just the last one. With "--json --kml a.kml" the count
  // starts at 1, the loop raises it to 2 and the check after the loop refuses.
  int outputs = int{arguments.Has(kJsonOption)};
  if (arguments.Has(kJsonOption)) request.output = Output::kJson;
  for (const auto& [option, output] :
       {std::pair{kKmlOption, Output::kKml}, std::pair{kGpxOption, Output::kGpx},
        std::pair{kGeoJsonOption, Output::kGeoJson}, std::pair{kGpkgOption, Output::kGpkg}}) {
    const std::string* path = arguments.Value(option);
    if (path == nullptr) continue;
    ++outputs;
    request.output = output;
    request.path = *path;
    // This runs inside the loop, before the count is checked, so an empty file name is reported
    // even when several outputs were given.
    if (request.path.empty()) throw UsageError(std::string(option) + " needs a file name");
  }
  if (outputs > 1) {
    throw UsageError("only one of " + std::string(kJsonOption) + ", " + std::string(kKmlOption) +
                     ", " + std::string(kGpxOption) + ", " + std::string(kGeoJsonOption) + " and " +
                     std::string(kGpkgOption) + " can be given");
  }
  return request;
}

// The three tests are independent, so up to two sentences about places outside the world can come
// together. The caller decides where they go: into the JSON object or to `err`.
std::vector<std::string> Warnings(const tracks::CoverageResult& result) {
  std::vector<std::string> warnings;
  if (result.pointsRead == 0) warnings.push_back("the files hold no line or area");
  if (result.pointsOutside > 0) {
    warnings.push_back(std::to_string(result.pointsOutside) + " of " +
                       std::to_string(result.pointsRead) +
                       " points lie outside the world: in a tile beyond the tile range or cut "
                       "by an interruption of the projection");
  }
  if (result.tilesOutside > 0) {
    warnings.push_back(std::to_string(result.tilesOutside) +
                       " tiles along the lines and areas lie outside the world and are left out");
  }
  return warnings;
}

// One line per tile with x, z and name parted by blanks; no tiles give an empty string.
std::string TilesText(const std::vector<geodesy::TileNumbers>& tiles) {
  std::string text;
  for (const geodesy::TileNumbers& tile : tiles) {
    text += std::to_string(tile.x) + ' ' + std::to_string(tile.z) + ' ' + geodesy::TileName(tile) +
            '\n';
  }
  return text;
}

// The warnings travel inside the object, which is why RunCover does not print them on `err` for
// this output. Without tiles, the object still has an empty "tiles" array.
std::string TilesJson(const std::vector<geodesy::TileNumbers>& tiles,
                      const std::vector<std::string>& warnings) {
  std::vector<std::string> tileObjects;
  tileObjects.reserve(tiles.size());
  for (const geodesy::TileNumbers& tile : tiles) {
    tileObjects.push_back(JsonObject({{"x", JsonInteger(tile.x)},
                                      {"z", JsonInteger(tile.z)},
                                      {"name", JsonString(geodesy::TileName(tile))}}));
  }
  std::vector<std::string> warningTexts;
  for (const std::string& warning : warnings) warningTexts.push_back(JsonString(warning));
  return JsonObject({{"tiles", JsonArray(tileObjects)}, {"warnings", JsonArray(warningTexts)}}) +
         "\n";
}

// What messages and the KML file call FILE: standard input in words.
std::string DisplayName(const std::string& file) {
  return file == kStandardInputName ? i18n::Current(i18n::rsStandardInput) : file;
}

// Joins the files' names without their folders into one label, in the order given.
std::string ShapesName(const std::vector<std::string>& files) {
  std::string name;
  for (const std::string& file : files) {
    if (!name.empty()) name += ", ";
    const std::string shown = DisplayName(file);
    // For "/data/a.gpx" the last slash is at 5, so the name starts at 6. Without a slash rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole name: "/data/a.gpx" and "b.kml"
    // become "a.gpx, b.kml".
    name += shown.substr(shown.rfind('/') + 1);
  }
  return name;
}

// The lines of the request's files, with a progress line for each OSM file
// while it is read (cleared before any message).
services::LineTiles ReadLines(const services::LineFilesRequest& request, std::ostream& err) {
  // Local to this function, so the line is gone by the time the caller prints warnings or a
  // problem.
  std::optional<ProgressLine> progress;
  // Starts one past the last file index, a value no file has, so the first report always creates a
  // progress line.
  size_t progressFile = request.files.size();
  return services::ReadLineFiles(request, [&](size_t file, uint64_t done, uint64_t total) {
    // A new index means the reader moved on to another file: the old line ends and a new one,
    // counted in bytes, takes its place.
    if (file != progressFile) {
      progress.reset();
      progress.emplace(err, 0, ProgressUnit::kBytes);
      progressFile = file;
    }
    // The dereference relies on the branch above having filled `progress` at the first call.
    progress->Reached(done, total);
  });
}

// The file of --gpx (the tiles' corners, as the export command writes them)
// or of --kml (the lines and areas with the tiles' outlines), to the path or,
// for "-", to `out`; the number of tiles written.
size_t WriteFile(const CoverRequest& request, const std::vector<tracks::Shape>& shapes,
                 const std::vector<geodesy::TileNumbers>& tiles, std::ostream& out) {
  if (request.output == Output::kGeoJson || request.output == Output::kGpkg) {
    exports::GeoJsonContent content;
    content.name = services::kTilesDatasetName;
    // The label covers all files together, so with two input files each shape carries both names,
    // not just that of its own file.
    const std::string name = ShapesName(request.files);
    // The content holds the address of each shape, so `shapes` must stay alive and unmoved until
    // the writer returns.
    for (const tracks::Shape& shape : shapes) content.shapes.push_back({name, &shape});
    const services::FileTarget target = services::FileTarget::Argument(request.path, out);
    return request.output == Output::kGeoJson
               ? services::WriteTilesGeoJsonFile(content, tiles, target)
               : services::WriteTilesGeoPackageFile(content, tiles, target);
  }
  // RunCover has already returned for text and JSON, so what is not GPX here is KML.
  const services::FileFormat format =
      request.output == Output::kGpx ? services::FileFormat::Gpx : services::FileFormat::Kml;
  return services::WriteCoverageFile(format, ShapesName(request.files), shapes, tiles,
                                     services::FileTarget::Argument(request.path, out));
}

}  // namespace

// Parses, reads all files in one pass, then branches by output. Text and JSON succeed even with no
// tiles, while a file output without tiles is refused.
int RunCover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const std::vector<OptionDef> options = WithRailwayOptions(kOptions);
  const Arguments arguments = ReadArguments(args, options);
  if (arguments.help) {
    out << CoverHelp();
    return kExitSuccess;
  }
  const CoverRequest request = ReadRequest(arguments);

  // Only the KML and GeoJSON files show the lines themselves; otherwise they
  // are never held.
  services::LineFilesRequest lines;
  lines.files = request.files;
  lines.railway = request.railway;
  lines.margin = request.margin;
  // A new output that draws the lines has to be added here, or WriteFile would be handed no shapes
  // for it.
  lines.keepShapes = request.output == Output::kKml || request.output == Output::kGeoJson ||
                     request.output == Output::kGpkg;
  lines.standardInputFile = std::string(kStandardInputName);
  lines.standardInputName = DisplayName(lines.standardInputFile);
  // Only the address is stored, so the stream must outlive the ReadLines call below.
  lines.standardInput = &in;
  const services::LineTiles read = ReadLines(lines, err);
  // These come before the check for a problem, so they are printed even when the read then fails.
  for (const services::LineFileWarning& warning : read.warnings) {
    err << kWarningPrefix << RailwayWarningText(warning.waysWithoutLocations) << '\n';
  }
  if (read.problem) {
    // A line file's problem and a failure of the command's own are the
    // command's; the railways' are worded alike for every command.
    using Kind = services::LineFileProblem::Kind;
    // These two cases get the command's own opening before the message; an unreadable OSM file
    // does not.
    if (read.problem->kind == Kind::kTooManyTiles ||
        (read.problem->kind == Kind::kUnreadable && !read.problem->osmFile)) {
      // Writes only the opening of the line; the problem's text and the line end follow from the
      // statement after this block.
      CommandError(err, kCover);
    }
    err << LineProblemText(*read.problem) << '\n';
    return kExitRefused;
  }

  const tracks::CoverageResult& result = read.tiles;
  const std::vector<std::string> warnings = Warnings(result);
  // JSON must return before the warnings loop, or each warning would appear both in the object and
  // on `err`.
  if (request.output == Output::kJson) {
    out << TilesJson(result.tiles, warnings);
    return kExitSuccess;
  }
  for (const std::string& warning : warnings) err << kWarningPrefix << warning << '\n';
  if (request.output == Output::kText) {
    out << TilesText(result.tiles);
    return kExitSuccess;
  }
  // Tested before WriteFile, so a target that already exists is not touched when there is nothing
  // to put in it.
  if (result.tiles.empty()) {
    CommandError(err, kCover) << "No tiles to write: the files cover no tile of the world.\n";
    return kExitRefused;
  }
  size_t count = 0;
  // Only a FileCreateError is turned into a refusal here; other exceptions pass to the caller.
  try {
    count = WriteFile(request, read.shapes.Shapes(), result.tiles, out);
  } catch (const services::FileCreateError& error) {
    // A failure on "-" concerns the program's output stream, not a named file, so it is passed on
    // as StandardOutputError instead of a message about a path.
    if (error.path() == services::kStandardOutputName)
      throw StandardOutputError(error.systemError());
    CommandError(err, kCover) << i18n::FileCreateMessage(error.path(), error.systemError(),
                                                         error.refusal())
                              << '\n';
    return kExitRefused;
  }
  // With "-", `out` already holds the file itself, and the report line would become part of it.
  if (request.path == services::kStandardOutputName) return kExitSuccess;
  // The number is what the writer returned: 1 gives "Wrote 1 tile to", 12 gives "Wrote 12 tiles
  // to".
  out << "Wrote " << count << (count == 1 ? " tile" : " tiles") << " to " << request.path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
