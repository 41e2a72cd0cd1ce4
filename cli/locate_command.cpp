// tilor-cli locate LAT LON: the world tile that holds a point.

#include <array>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "geodesy/goode_projection.h"
#include "geodesy/number_text.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "i18n/calculation_messages.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kJson = "--json";
constexpr std::array<OptionSpec, 1> kOptions = {{{kJson, false}}};
constexpr std::array<std::string_view, 2> kPositional = {"LAT", "LON"};

// "tile -5995 13000 w-005995+013000 north 1024.000 east 7.000"
std::string LocationText(const geodesy::TileLocation& tile) {
  return "tile " + std::to_string(tile.tileX) + " " + std::to_string(tile.tileZ) + " " +
         geodesy::TileName({tile.tileX, tile.tileZ}) + " north " +
         geodesy::DistanceText(tile.north) + " east " + geodesy::DistanceText(tile.east) + "\n";
}

std::string LocationJson(double lat, double lon, const geodesy::TileLocation& tile) {
  const std::string tileObject =
      JsonObject({{"x", JsonInteger(tile.tileX)},
                  {"z", JsonInteger(tile.tileZ)},
                  {"name", JsonString(geodesy::TileName({tile.tileX, tile.tileZ}))}});
  return JsonObject({{"lat", JsonNumber(lat)},
                     {"lon", JsonNumber(lon)},
                     {"tile", tileObject},
                     {"north", JsonNumber(tile.north)},
                     {"east", JsonNumber(tile.east)}}) +
         "\n";
}

}  // namespace

int RunLocate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << LocateHelp();
    return kExitSuccess;
  }
  RequirePositional(arguments, kPositional);
  const double lat = ParseDegrees(arguments.positional[0], kPositional[0], kLatitudeLimit);
  const double lon = ParseDegrees(arguments.positional[1], kPositional[1], kLongitudeLimit);

  const geodesy::PointLocation location = geodesy::LocatePoint(lat, lon);
  if (location.status != geodesy::kConverted) {
    err << i18n::ConversionFailureMessage(location.status) << '\n';
    return kExitRefused;
  }
  const geodesy::TileLocation& tile = location.tile;
  if (!geodesy::IsInsideWorld(tile.tileX, tile.tileZ)) {
    err << i18n::OutOfWorldMessage() << '\n';
    return kExitRefused;
  }
  out << (arguments.Has(kJson) ? LocationJson(lat, lon, tile) : LocationText(tile));
  return kExitSuccess;
}

}  // namespace tilor::cli
