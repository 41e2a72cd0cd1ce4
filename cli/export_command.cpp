// tilor-cli export: the corners of one or many tiles to a GPX or KML file.

#include <array>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <pugixml.hpp>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/tile_calculation.h"
#include "cli/world_files.h"
#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/route_export.h"
#include "export/xml_serializer.h"
#include "i18n/file_messages.h"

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
// The destination that means standard output.
constexpr std::string_view kStandardOutput = "-";
constexpr std::string_view kWarning = "warning: ";

enum class Format { Gpx, Kml };

struct ExportRequest {
  Format format = Format::Gpx;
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

std::vector<TileNumbers> WorldDirTiles(const std::string& folder, std::ostream& err) {
  std::vector<TileNumbers> tiles;
  std::vector<std::string> warnings;
  try {
    tiles = ListWorldFileTiles(folder, &warnings);
  } catch (const std::filesystem::filesystem_error&) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) + " is not a readable folder");
  }
  for (const std::string& warning : warnings) {
    err << kProgramName << " export: " << kWarning << warning << '\n';
  }
  if (tiles.empty()) {
    throw UsageError(std::string(kWorldDir) + " " + Quoted(folder) +
                     " holds no world files (w-005995+013000.w and the like)");
  }
  return tiles;
}

ExportRequest ReadRequest(const Arguments& arguments, std::ostream& err) {
  ExportRequest request;
  const std::string* gpx = arguments.Value(kGpx);
  const std::string* kml = arguments.Value(kKml);
  if (gpx != nullptr && kml != nullptr) {
    throw UsageError(std::string(kGpx) + " and " + std::string(kKml) + " cannot go together");
  }
  if (gpx == nullptr && kml == nullptr) {
    throw UsageError("missing " + std::string(kGpx) + " FILE or " + std::string(kKml) + " FILE");
  }
  request.format = gpx != nullptr ? Format::Gpx : Format::Kml;
  request.path = gpx != nullptr ? *gpx : *kml;
  if (request.path.empty()) throw UsageError(std::string(gpx ? kGpx : kKml) + " needs a file name");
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

// The route's tiles converted one at a time, as the file writer asks for
// them, so that no list of corner tables grows with the route.
class RouteTiles {
 public:
  explicit RouteTiles(const std::vector<TileNumbers>& tiles) : tiles_(tiles) {}

  // The next tile that converts; a tile that does not is named on `err`.
  bool Next(exports::RouteTile& tile, std::ostream& err) {
    while (next_ < tiles_.size()) {
      const TileNumbers numbers = tiles_[next_++];
      tile.name = exports::TileName(numbers.x, numbers.z);
      const CornerCalculation calculation = CalculateCorners(numbers.x, numbers.z, 0, 0);
      if (calculation.Succeeded()) {
        tile.corners = calculation.table;
        return true;
      }
      err << tile.name << ": " << RefusalMessage(calculation) << '\n';
      ++refused_;
    }
    return false;
  }

  size_t refused() const { return refused_; }

 private:
  const std::vector<TileNumbers>& tiles_;
  size_t next_ = 0;
  size_t refused_ = 0;
};

// Thrown from inside a file's writing to abandon it: the target stays as it was.
struct RefusedTiles {};

// Every tile as Calculate converts it with no shift; true when each converts.
// Refusals are named on `err`.
bool EveryTileConverts(const std::vector<TileNumbers>& tiles, std::ostream& err) {
  RouteTiles route(tiles);
  exports::RouteTile tile;
  while (route.Next(tile, err)) {
  }
  return route.refused() == 0;
}

void WriteDestination(const std::string& path, std::ostream& out,
                      const exports::ByteProducer& produce) {
  if (path == kStandardOutput) {
    exports::WriteToStream(out, path, produce);
  } else {
    exports::WriteFileSafely(path, produce);
  }
}

// Writes one tile exactly as the window's Save buttons do.
void WriteOneTile(const ExportRequest& request, const exports::RouteTile& tile, std::ostream& out) {
  const std::string datasetName = request.datasetName.value_or(tile.name);
  pugi::xml_document gpx;
  std::unique_ptr<exports::TXMLDocumentWrapper> kml;
  if (request.format == Format::Gpx) {
    exports::BuildGpxDocument(gpx, datasetName, tile.corners);
  } else {
    kml = exports::BuildKmlDocument(datasetName, tile.corners);
  }
  const pugi::xml_document& document = kml ? *kml->XMLDocument() : gpx;
  WriteDestination(request.path, out,
                   [&](exports::ByteSink& sink) { exports::SerializeXml(document, sink); });
}

// Writes the route tile by tile. Standard output cannot be taken back, so
// there every tile is checked first; a file is abandoned at the end instead
// when a tile failed, which leaves any existing file as it was.
bool WriteRoute(const ExportRequest& request, std::ostream& out, std::ostream& err) {
  const bool toStandardOutput = request.path == kStandardOutput;
  if (toStandardOutput && !EveryTileConverts(request.tiles, err)) return false;
  const std::string datasetName = request.datasetName.value_or(kRouteDatasetName);
  try {
    WriteDestination(request.path, out, [&](exports::ByteSink& sink) {
      RouteTiles route(request.tiles);
      const exports::RouteTileSource next = [&](exports::RouteTile& tile) {
        return route.Next(tile, err);
      };
      if (request.format == Format::Gpx) {
        exports::WriteRouteGpx(sink, datasetName, next);
      } else {
        exports::WriteRouteKml(sink, datasetName, next);
      }
      if (route.refused() > 0) throw RefusedTiles{};
    });
  } catch (const RefusedTiles&) {
    return false;
  }
  return true;
}

bool WriteTiles(const ExportRequest& request, std::ostream& out, std::ostream& err) {
  if (request.tiles.size() > 1) return WriteRoute(request, out, err);
  RouteTiles single(request.tiles);
  exports::RouteTile tile;
  if (!single.Next(tile, err)) return false;
  WriteOneTile(request, tile, out);
  return true;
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
    if (!WriteTiles(request, out, err)) return kExitRefused;
  } catch (const exports::FileCreateError& error) {
    err << i18n::FileCreateMessage(error.path(), error.systemError(), error.writeProtected())
        << '\n';
    return kExitRefused;
  } catch (const std::bad_alloc&) {
    err << i18n::OutOfMemoryMessage() << '\n';
    return kExitRefused;
  }
  // Standard output holds the file itself: no report is mixed into it.
  if (request.path == kStandardOutput) return kExitSuccess;
  const size_t count = request.tiles.size();
  out << "Wrote " << count << (count == 1 ? " tile" : " tiles") << " to " << request.path << '\n';
  return kExitSuccess;
}

}  // namespace tilor::cli
