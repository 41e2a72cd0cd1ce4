// tilor-cli locate: the world tile that holds a place, for one place given as
// one argument (any form the place reader reads) or as LAT LON, or for many
// places read from standard input, one per line.

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/cli_language.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "geodesy/goode_projection.h"
#include "geodesy/lat_lon_limits.h"
#include "geodesy/number_text.h"
#include "geodesy/place_reader.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "i18n/calculation_messages.h"
#include "i18n/locale_codes.h"
#include "i18n/place_messages.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kJson = "--json";
constexpr std::array<OptionSpec, 2> kOptions = {{{kJson, false}, {i18n::kLangOption, true}}};
constexpr std::array<std::string_view, 2> kLatLon = {"LAT", "LON"};
constexpr std::size_t kMaxPlaceArguments = kLatLon.size();

// Answers of a batch are gathered and written in blocks of this size, so
// that a long batch makes few writes and no flush per line.
constexpr std::size_t kOutputBlock = 1 << 16;

// "tile -5995 13000 w-005995+013000 north 1024.000 east 7.000"
void AppendLocationText(const geodesy::TileLocation& tile, std::string& out) {
  out += "tile ";
  out += std::to_string(tile.tileX);
  out += ' ';
  out += std::to_string(tile.tileZ);
  out += ' ';
  out += geodesy::TileName({tile.tileX, tile.tileZ});
  out += " north ";
  out += geodesy::DistanceText(tile.north);
  out += " east ";
  out += geodesy::DistanceText(tile.east);
  out += '\n';
}

void AppendLocationJson(double lat, double lon, const geodesy::TileLocation& tile,
                        std::string& out) {
  const std::string tileObject =
      JsonObject({{"x", JsonInteger(tile.tileX)},
                  {"z", JsonInteger(tile.tileZ)},
                  {"name", JsonString(geodesy::TileName({tile.tileX, tile.tileZ}))}});
  out += JsonObject({{"lat", JsonNumber(lat)},
                     {"lon", JsonNumber(lon)},
                     {"tile", tileObject},
                     {"north", JsonNumber(tile.north)},
                     {"east", JsonNumber(tile.east)}});
  out += '\n';
}

// The answer for a point appended to `out`, or the refusal message.
std::string Locate(double lat, double lon, bool json, std::string& out) {
  const geodesy::PointLocation location = geodesy::LocatePoint(lat, lon);
  if (location.status != geodesy::kConverted) {
    return i18n::ConversionFailureMessage(location.status);
  }
  const geodesy::TileLocation& tile = location.tile;
  if (!geodesy::IsInsideWorld(tile.tileX, tile.tileZ)) return i18n::OutOfWorldMessage();
  if (json) {
    AppendLocationJson(lat, lon, tile, out);
  } else {
    AppendLocationText(tile, out);
  }
  return {};
}

// A place read from text, answered into `out`; the message when it fails.
std::string LocatePlace(std::string_view text, const geodesy::SignLetters& letters, bool json,
                        std::string& out) {
  const geodesy::PlaceReading reading = geodesy::ReadPlace(text, letters);
  if (!reading.ok()) return i18n::PlaceProblemMessage(reading.problem);
  return Locate(reading.lat, reading.lon, json, out);
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// {"line": 2, "error": "Minutes must be less than 60."}: a failed line of a
// batch in the JSON output, so that a reader of the answers loses no line.
void AppendLineErrorJson(std::size_t number, const std::string& message, std::string& out) {
  out += JsonObject(
      {{"line", JsonInteger(static_cast<int64_t>(number))}, {"error", JsonString(message)}});
  out += '\n';
}

// One answer per line of `in`; blank lines are skipped. A line that fails
// gets "line N: message" on `err`, and in JSON also its error object among the
// answers; the answers before it are written first, so that a terminal shows
// both in the order of the lines.
int LocateLines(std::istream& in, bool json, std::ostream& out, std::ostream& err) {
  const geodesy::SignLetters letters = i18n::CurrentSignLetters();
  std::string answers;
  answers.reserve(kOutputBlock + kOutputBlock / 4);
  std::string line;
  std::size_t number = 0;
  int status = kExitSuccess;
  while (std::getline(in, line)) {
    ++number;
    if (IsBlankLine(line)) continue;
    const std::string message = LocatePlace(line, letters, json, answers);
    if (!message.empty()) {
      if (json) AppendLineErrorJson(number, message, answers);
      out << answers;
      answers.clear();
      out.flush();
      err << "line " << number << ": " << message << '\n';
      status = kExitRefused;
    } else if (answers.size() >= kOutputBlock) {
      out << answers;
      answers.clear();
    }
  }
  out << answers;
  return status;
}

}  // namespace

int RunLocate(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << LocateHelp();
    return kExitSuccess;
  }
  const std::vector<std::string>& places = arguments.positional;
  if (places.size() > kMaxPlaceArguments) {
    throw UsageError("unexpected argument " + Quoted(places[kMaxPlaceArguments]));
  }
  if (const std::string* code = arguments.Value(i18n::kLangOption)) UseLanguageOption(*code);
  const bool json = arguments.Has(kJson);
  if (places.empty()) return LocateLines(in, json, out, err);

  std::string answer;
  std::string message;
  if (places.size() == 1) {
    const geodesy::PlaceReading reading = geodesy::ReadPlace(places[0], i18n::CurrentSignLetters());
    if (!reading.ok()) {
      err << Quoted(places[0]) << ": " << i18n::PlaceProblemMessage(reading.problem) << '\n';
      return kExitRefused;
    }
    message = Locate(reading.lat, reading.lon, json, answer);
  } else {
    const double lat = ParseDegrees(places[0], kLatLon[0], geodesy::kMaxLatitude);
    const double lon = ParseDegrees(places[1], kLatLon[1], geodesy::kMaxLongitude);
    message = Locate(lat, lon, json, answer);
  }
  if (!message.empty()) {
    err << message << '\n';
    return kExitRefused;
  }
  out << answer;
  return kExitSuccess;
}

}  // namespace tilor::cli
