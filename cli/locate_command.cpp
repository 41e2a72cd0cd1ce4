// tilor-cli locate: the world tile that holds a place, for one place given as
// one argument (any form the place reader reads) or as LAT LON, or for many
// places read from standard input, one per line.

#include <array>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/cli_language.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/dem_option.h"
#include "cli/grid_notation.h"
#include "cli/ground_heights.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "cli/shared_options.h"
#include "geodesy/goode_projection.h"
#include "geodesy/lat_lon_limits.h"
#include "geodesy/number_text.h"
#include "geodesy/place_reader.h"
#include "geodesy/tile_at_point.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_name.h"
#include "i18n/calculation_messages.h"
#include "i18n/locale_codes.h"
#include "i18n/place_messages.h"

namespace tilor::cli {
namespace {

constexpr std::array<OptionDef, 5> kOptions = {{{kJsonOption, false},
                                                {kUtmOption, false},
                                                {kMgrsOption, false},
                                                {i18n::kLangOption, true},
                                                kDemSpec}};
constexpr std::array<std::string_view, 2> kLatLon = {"LAT", "LON"};
constexpr std::size_t kMaxPlaceArguments = kLatLon.size();
// The start of a failed line's answer in a batch's text output.
constexpr char kErrorLineStart[] = "ERROR: ";

// Answers of a batch are gathered and written in blocks of this size, so
// that a long batch makes few writes and no flush per line.
constexpr std::size_t kOutputBlock = 1 << 16;

// The ground height at a place, asked only with --dem.
struct GroundHeight {
  bool asked = false;
  std::optional<double> height;
};

// The place as a grid reference, asked with --utm or --mgrs.
struct GridPlace {
  GridNotation notation = GridNotation::kNone;
  std::string text;
};

// "tile -5995 13000 w-005995+013000 north 1024.000 east 7.000", then
// " utm 33U 458587 5548487" with --utm (" mgrs ..." with --mgrs) and
// " height 312.40" with --dem.
void AppendLocationText(const geodesy::TileLocation& tile, const GridPlace& grid,
                        const GroundHeight& ground, std::string& out) {
  out += "tile ";
  out += std::to_string(tile.numbers.x);
  out += ' ';
  out += std::to_string(tile.numbers.z);
  out += ' ';
  out += geodesy::TileName(tile.numbers);
  out += " north ";
  out += geodesy::DistanceText(tile.north);
  out += " east ";
  out += geodesy::DistanceText(tile.east);
  if (grid.notation != GridNotation::kNone) {
    out += ' ';
    out += GridNotationName(grid.notation);
    out += ' ';
    out += grid.text;
  }
  if (ground.asked) {
    out += " height ";
    out += ground.height ? HeightText(*ground.height) : std::string(kNoHeightText);
  }
  out += '\n';
}

void AppendLocationJson(geodesy::LatLon place, const geodesy::TileLocation& tile,
                        const GridPlace& grid, const GroundHeight& ground, std::string& out) {
  const std::string tileObject =
      JsonObject({{"x", JsonInteger(tile.numbers.x)},
                  {"z", JsonInteger(tile.numbers.z)},
                  {"name", JsonString(geodesy::TileName(tile.numbers))}});
  std::vector<JsonMember> members = {{"lat", JsonNumber(place.lat)},
                                     {"lon", JsonNumber(place.lon)},
                                     {"tile", tileObject},
                                     {"north", JsonNumber(tile.north)},
                                     {"east", JsonNumber(tile.east)}};
  if (grid.notation != GridNotation::kNone) {
    members.push_back({GridNotationName(grid.notation), JsonString(grid.text)});
  }
  if (ground.asked) {
    members.push_back({"height", ground.height ? JsonNumber(*ground.height) : kJsonNull});
  }
  out += JsonObject(members);
  out += '\n';
}

// How a place is answered: as JSON or text, with the ground height from
// `elevation` when --dem was given, as a grid reference with --utm or --mgrs.
struct Answering {
  bool json = false;
  const GroundHeights* elevation = nullptr;
  GridNotation grid = GridNotation::kNone;
};

// The answer for a point appended to `out`, or the refusal message.
std::string Locate(geodesy::LatLon place, const Answering& answering, std::string& out) {
  const geodesy::TileAtPoint found = geodesy::LocateTile(place);
  if (found.status != geodesy::kConverted) return i18n::ConversionFailureMessage(found.status);
  // The tile must be one that corners computes and cover counts.
  if (!found.Present()) return i18n::TileAbsenceMessage(found.presence);
  const geodesy::TileLocation& tile = found.location;
  GroundHeight ground;
  if (answering.elevation != nullptr) {
    ground.asked = true;
    ground.height = answering.elevation->HeightAt(place);
  }
  GridPlace grid{answering.grid, {}};
  if (grid.notation != GridNotation::kNone) grid.text = GridText(grid.notation, place);
  if (answering.json) {
    AppendLocationJson(place, tile, grid, ground, out);
  } else {
    AppendLocationText(tile, grid, ground, out);
  }
  return {};
}

// A place read from text, answered into `out`; the message when it fails.
std::string LocatePlace(std::string_view text, const geodesy::SignLetters& letters,
                        const Answering& answering, std::string& out) {
  const geodesy::PlaceReading reading = geodesy::ReadPlace(text, letters);
  if (!reading.ok()) return i18n::PlaceProblemMessage(reading.problem);
  return Locate({reading.lat, reading.lon}, answering, out);
}

// "ERROR: message": a failed line of a batch in the text output, one line in
// the place of its answer, so that answers stay in step with the places.
void AppendLineErrorText(const std::string& message, std::string& out) {
  out += kErrorLineStart;
  for (const char c : message) out += c == '\n' || c == '\r' ? ' ' : c;
  out += '\n';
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
// gets "line N: message" on `err`, and its error line or object among the
// answers; the answers before it are written first, so that a terminal shows
// both in the order of the lines.
int LocateLines(std::istream& in, const Answering& answering, std::ostream& out,
                std::ostream& err) {
  const bool json = answering.json;
  const geodesy::SignLetters letters = i18n::CurrentSignLetters();
  std::string answers;
  answers.reserve(kOutputBlock + kOutputBlock / 4);
  std::string line;
  std::size_t number = 0;
  int status = kExitSuccess;
  while (std::getline(in, line)) {
    ++number;
    if (IsBlankLine(line)) continue;
    const std::string message = LocatePlace(line, letters, answering, answers);
    if (!message.empty()) {
      if (json) {
        AppendLineErrorJson(number, message, answers);
      } else {
        AppendLineErrorText(message, answers);
      }
      out << answers;
      answers.clear();
      out.flush();
      err << "line " << number << ": " << message << '\n';
      status = kExitRefused;
    } else if (answers.size() >= kOutputBlock) {
      out << answers;
      answers.clear();
    }
    // Once the answers cannot be written, reading on would only hide that.
    if (!out) return kExitRefused;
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
    throw UsageError(TooManyArguments(places, kMaxPlaceArguments));
  }
  const GridNotation grid = GridNotationOf(arguments);
  if (const std::string* code = arguments.Value(i18n::kLangOption)) UseLanguageOption(*code);
  const std::unique_ptr<GroundHeights> elevation = OpenGroundHeights(arguments, err);
  if (elevation && elevation->FileCount() == 0) {
    err << kProgramName << " locate: " << kNoElevationFiles << '\n';
    return kExitRefused;
  }
  const Answering answering{arguments.Has(kJsonOption), elevation.get(), grid};
  if (places.empty()) return LocateLines(in, answering, out, err);

  std::string answer;
  std::string message;
  if (places.size() == 1) {
    const geodesy::PlaceReading reading = geodesy::ReadPlace(places[0], i18n::CurrentSignLetters());
    if (!reading.ok()) {
      err << Quoted(places[0]) << ": " << i18n::PlaceProblemMessage(reading.problem) << '\n';
      return kExitRefused;
    }
    message = Locate({reading.lat, reading.lon}, answering, answer);
  } else {
    const double lat = ParseDegrees(places[0], kLatLon[0], geodesy::kMaxLatitude);
    const double lon = ParseDegrees(places[1], kLatLon[1], geodesy::kMaxLongitude);
    message = Locate({lat, lon}, answering, answer);
  }
  if (!message.empty()) {
    err << message << '\n';
    return kExitRefused;
  }
  out << answer;
  return kExitSuccess;
}

}  // namespace tilor::cli
