// tilor-cli export: the corners of one or many tiles to a GPX or KML file.

#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/world_files.h"
#include "export/tile_file_writer.h"
#include "export/xml_serializer.h"
#include "i18n/calculation_messages.h"
#include "services/tile_service.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kGpx = "--gpx";
constexpr std::string_view kKml = "--kml";
constexpr std::string_view kName = "--name";
constexpr std::string_view kWorldDir = "--world-dir";
constexpr std::array<OptionSpec, 4> kOptions = {
    {{kGpx, true}, {kKml, true}, {kName, true}, {kWorldDir, true}}};
constexpr std::string_view kTileArgument = "TILE";
constexpr char kTileNumberSeparator = ',';

struct ExportRequest {
  exports::FileFormat format = exports::FileFormat::Gpx;
  std::string path;
  std::optional<std::string> datasetName;
  std::vector<TileNumbers> tiles;
};

// "X,Z" or a world file name.
TileNumbers ReadTile(const std::string& text) {
  if (const std::optional<TileNumbers> tile = ParseWorldFileName(text)) return *tile;
  const size_t comma = text.find(kTileNumberSeparator);
  if (comma == std::string::npos) {
    throw UsageError(std::string(kTileArgument) + " " + Quoted(text) +
                     " is neither X,Z nor a world file name such as w-005995+013000.w");
  }
  const std::string prefix = std::string(kTileArgument) + " " + Quoted(text) + ": ";
  const auto number = [&](std::string_view part, std::string_view what) {
    try {
      return ParseInteger(part, what, -kTileNumberLimit, kTileNumberLimit);
    } catch (const UsageError& error) {
      throw UsageError(prefix + error.what());
    }
  };
  const std::string_view view = text;
  return {number(view.substr(0, comma), "X"), number(view.substr(comma + 1), "Z")};
}

std::vector<TileNumbers> WorldDirTiles(const std::string& folder) {
  std::vector<std::string> names;
  try {
    names = ListWorldFiles(folder);
  } catch (const std::filesystem::filesystem_error&) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) + " is not a readable folder");
  }
  if (names.empty()) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) +
                     " holds no world files (w-005995+013000.w and the like)");
  }
  std::vector<TileNumbers> tiles;
  for (const std::string& name : names) tiles.push_back(*ParseWorldFileName(name));
  return tiles;
}

ExportRequest ReadRequest(const Arguments& arguments) {
  ExportRequest request;
  const std::string* gpx = arguments.Value(kGpx);
  const std::string* kml = arguments.Value(kKml);
  if (gpx != nullptr && kml != nullptr) {
    throw UsageError(std::string(kGpx) + " and " + std::string(kKml) + " cannot go together");
  }
  if (gpx == nullptr && kml == nullptr) {
    throw UsageError("missing " + std::string(kGpx) + " FILE or " + std::string(kKml) + " FILE");
  }
  request.format = gpx != nullptr ? exports::FileFormat::Gpx : exports::FileFormat::Kml;
  request.path = gpx != nullptr ? *gpx : *kml;
  if (request.path.empty()) throw UsageError(std::string(gpx ? kGpx : kKml) + " needs a file name");
  if (const std::string* name = arguments.Value(kName)) request.datasetName = *name;

  const std::string* worldDir = arguments.Value(kWorldDir);
  if (worldDir != nullptr && !arguments.positional.empty()) {
    throw UsageError(std::string(kWorldDir) + " and " + std::string(kTileArgument) +
                     " arguments cannot go together");
  }
  if (worldDir != nullptr) {
    request.tiles = WorldDirTiles(*worldDir);
  } else {
    if (arguments.positional.empty()) {
      throw UsageError("missing " + std::string(kTileArgument) + " or " + std::string(kWorldDir));
    }
    for (const std::string& text : arguments.positional) request.tiles.push_back(ReadTile(text));
  }
  return request;
}

// The dataset name: --name, else the tile name for one tile and
// kRouteDatasetName for several.
std::string DatasetName(const ExportRequest& request,
                        const std::vector<exports::RouteTile>& tiles) {
  if (request.datasetName) return *request.datasetName;
  return tiles.size() == 1 ? tiles.front().name : std::string(kRouteDatasetName);
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << ExportHelp();
    return kExitSuccess;
  }
  const ExportRequest request = ReadRequest(arguments);

  // Every tile as Calculate converts it with no shift; the corner table of
  // doubles is what the files are written from.
  std::vector<exports::RouteTile> tiles;
  tiles.reserve(request.tiles.size());
  bool refused = false;
  for (const TileNumbers& numbers : request.tiles) {
    const std::string name = geodesy::TileName(numbers);
    const services::TileCalculation calculation = services::ConvertTileCorners(numbers);
    if (!calculation.Succeeded()) {
      err << name << ": " << i18n::MessageText(*calculation.failure) << '\n';
      refused = true;
      continue;
    }
    tiles.push_back({name, calculation.table});
  }
  if (refused) return kExitRefused;

  const exports::TileFile file{request.format, DatasetName(request, tiles), std::move(tiles)};
  if (request.path == exports::kStandardOutputName) {
    exports::WriteTileFile(file, out);
    return kExitSuccess;
  }
  try {
    exports::WriteTileFile(file, request.path);
  } catch (const exports::FileCreateError& error) {
    err << error.what() << '\n';
    return kExitRefused;
  }
  const size_t count = file.tiles.size();
  out << "Wrote " << count << (count == 1 ? " tile" : " tiles") << " to " << request.path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
