// tilor-cli export: the corners of one or many tiles to a GPX or KML file.

#include <array>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "cli/world_files.h"
#include "i18n/calculation_messages.h"
#include "i18n/file_messages.h"
#include "services/tile_files.h"
#include "services/tile_service.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kExport = "export";
constexpr std::string_view kName = "--name";
constexpr std::string_view kWorldDir = "--world-dir";
constexpr std::array<OptionDef, 4> kOptions = {
    {{kGpxOption, true}, {kKmlOption, true}, {kName, true}, {kWorldDir, true}}};
constexpr std::string_view kTileArgument = "TILE";
constexpr char kTileNumberSeparator = ',';

struct ExportRequest {
  services::FileFormat format = services::FileFormat::Gpx;
  std::string path;
  std::optional<std::string> datasetName;
  std::vector<geodesy::TileNumbers> tiles;
};

// "X,Z" or a world file name.
geodesy::TileNumbers ReadTile(const std::string& text) {
  if (const std::optional<geodesy::TileNumbers> tile = geodesy::ParseWorldFileName(text))
    return *tile;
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

std::vector<geodesy::TileNumbers> WorldDirTiles(const std::string& folder, std::ostream& err) {
  std::vector<geodesy::TileNumbers> tiles;
  try {
    services::WorldFileTiles found = services::ListWorldFileTiles(folder);
    tiles = std::move(found.tiles);
    for (const services::SkippedWorldFile& skipped : found.skipped) {
      err << kProgramName << " export: " << kWarningPrefix << SkippedWorldFileText(skipped) << '\n';
    }
  } catch (const std::filesystem::filesystem_error&) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) + " is not a readable folder");
  }
  if (tiles.empty()) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) +
                     " holds no world files (w-005995+013000.w and the like)");
  }
  return tiles;
}

ExportRequest ReadRequest(const Arguments& arguments, std::ostream& err) {
  ExportRequest request;
  const std::string* gpx = arguments.Value(kGpxOption);
  const std::string* kml = arguments.Value(kKmlOption);
  if (gpx != nullptr && kml != nullptr) {
    throw UsageError(std::string(kGpxOption) + " and " + std::string(kKmlOption) +
                     " cannot go together");
  }
  if (gpx == nullptr && kml == nullptr) {
    throw UsageError("missing " + std::string(kGpxOption) + " FILE or " + std::string(kKmlOption) +
                     " FILE");
  }
  request.format = gpx != nullptr ? services::FileFormat::Gpx : services::FileFormat::Kml;
  request.path = gpx != nullptr ? *gpx : *kml;
  if (request.path.empty())
    throw UsageError(std::string(gpx ? kGpxOption : kKmlOption) + " needs a file name");
  if (const std::string* name = arguments.Value(kName)) request.datasetName = *name;

  const std::string* worldDir = arguments.Value(kWorldDir);
  if (worldDir != nullptr && !arguments.positional.empty()) {
    throw UsageError(std::string(kWorldDir) + " and " + std::string(kTileArgument) +
                     " arguments cannot go together");
  }
  if (worldDir != nullptr) {
    request.tiles = WorldDirTiles(*worldDir, err);
  } else {
    if (arguments.positional.empty()) {
      throw UsageError("missing " + std::string(kTileArgument) + " or " + std::string(kWorldDir));
    }
    for (const std::string& text : arguments.positional) request.tiles.push_back(ReadTile(text));
  }
  return request;
}

// The tiles of the request converted one at a time, as the file writer asks
// for them, so that no list of corner tables grows with the route. A tile
// that does not convert is named on `err` and left out; once every tile has
// been handed over, a refusal abandons the file (RefusedTiles), which leaves
// any existing file as it was.
struct RefusedTiles {};

class ConvertedTiles {
 public:
  ConvertedTiles(const std::vector<geodesy::TileNumbers>& tiles, std::ostream& err)
      : tiles_(tiles), err_(err) {}

  bool Next(services::RouteTile& tile) {
    while (next_ < tiles_.size()) {
      const geodesy::TileNumbers numbers = tiles_[next_++];
      tile.name = geodesy::TileName(numbers);
      // Every tile as Calculate converts it with no shift.
      const services::TileCalculation calculation = services::ConvertTileCorners(numbers);
      if (calculation.Succeeded()) {
        tile.corners = calculation.table;
        return true;
      }
      err_ << tile.name << ": " << i18n::MessageText(*calculation.failure) << '\n';
      ++refused_;
    }
    if (refused_ > 0) throw RefusedTiles{};
    return false;
  }

 private:
  const std::vector<geodesy::TileNumbers>& tiles_;
  std::ostream& err_;
  size_t next_ = 0;
  size_t refused_ = 0;
};

// True when every tile converts; the refusals are named on `err`.
bool EveryTileConverts(const std::vector<geodesy::TileNumbers>& tiles, std::ostream& err) {
  ConvertedTiles converted(tiles, err);
  services::RouteTile tile;
  try {
    while (converted.Next(tile)) {
    }
  } catch (const RefusedTiles&) {
    return false;
  }
  return true;
}

// The window's file of the one tile of the request.
void WriteOneTile(const ExportRequest& request, std::ostream& out, std::ostream& err) {
  services::RouteTile tile;
  ConvertedTiles converted(request.tiles, err);
  converted.Next(tile);
  services::WriteTileFile(request.format, request.datasetName.value_or(tile.name), tile,
                          services::FileTarget::Argument(request.path, out));
}

// The route tile by tile. Standard output cannot be taken back, so there
// every tile is checked before the first byte is written.
void WriteRoute(const ExportRequest& request, std::ostream& out, std::ostream& err) {
  const std::string datasetName = request.datasetName.value_or(services::kTilesDatasetName);
  if (request.path == services::kStandardOutputName && !EveryTileConverts(request.tiles, err)) {
    throw RefusedTiles{};
  }
  ConvertedTiles converted(request.tiles, err);
  const services::RouteTileSource next = [&](services::RouteTile& tile) {
    return converted.Next(tile);
  };
  services::WriteRouteFile(request.format, datasetName, next,
                           services::FileTarget::Argument(request.path, out));
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << ExportHelp();
    return kExitSuccess;
  }
  const ExportRequest request = ReadRequest(arguments, err);
  try {
    if (request.tiles.size() == 1) {
      WriteOneTile(request, out, err);
    } else {
      WriteRoute(request, out, err);
    }
  } catch (const RefusedTiles&) {
    return kExitRefused;
  } catch (const services::FileCreateError& error) {
    if (error.path() == services::kStandardOutputName)
      throw StandardOutputError(error.systemError());
    CommandError(err, kExport) << i18n::FileCreateMessage(error.path(), error.systemError(),
                                                          error.refusal())
                               << '\n';
    return kExitRefused;
  } catch (const std::bad_alloc&) {
    CommandError(err, kExport) << i18n::OutOfMemoryMessage() << '\n';
    return kExitRefused;
  }
  // Standard output holds the file itself: no report is mixed into it.
  if (request.path == services::kStandardOutputName) return kExitSuccess;
  const size_t count = request.tiles.size();
  out << "Wrote " << count << (count == 1 ? " tile" : " tiles") << " to " << request.path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
