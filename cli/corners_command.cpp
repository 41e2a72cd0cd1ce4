// tilor-cli corners X Z: the corners and sides of one tile, as Calculate shows them.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/corners_output.h"
#include "cli/dem_option.h"
#include "cli/ground_heights.h"
#include "cli/help_texts.h"
#include "cli/shared_options.h"
#include "i18n/calculation_messages.h"
#include "services/tile_service.h"

namespace tilor::cli {
namespace {

// ReadRequest passes this name to ShiftOf, which uses it both to look up the value and to name the
// option to ParseInteger.
constexpr std::string_view kNorth = "--north";
constexpr std::string_view kEast = "--east";
constexpr std::string_view kComma = "--comma";
constexpr std::string_view kNoLetters = "--no-letters";
constexpr std::string_view kNoSeparator = "--no-separator";
// The flag after a name tells whether a value follows it, as in "--north 5" against a bare
// "--comma".
constexpr std::array<OptionDef, 9> kOptions = {{{kNorth, true},
                                                {kEast, true},
                                                {kComma, false},
                                                {kNoLetters, false},
                                                {kNoSeparator, false},
                                                {kJsonOption, false},
                                                {kUtmOption, false},
                                                {kMgrsOption, false},
                                                kDemSpec}};
// ReadRequest relies on this order: index 0 goes to tile.x, index 1 to tile.z.
constexpr std::array<std::string_view, 2> kPositional = {"X", "Z"};

constexpr char kDecimalComma = ',';
constexpr char kBlankSeparator[] = " ";

struct CornersRequest {
  geodesy::TileNumbers tile;
  services::TileShift shift;
  geodesy::CornerTextOptions options;  // the window's options after start
  bool json = false;
  GridNotation grid = GridNotation::kNone;
};

// An option that was not given means no shift, so 0 comes back without parsing.
int32_t ShiftOf(const Arguments& arguments, std::string_view option) {
  const std::string* value = arguments.Value(option);
  return value == nullptr ? 0 : ParseInteger(*value, option, -kShiftLimit, kShiftLimit);
}

CornersRequest ReadRequest(const Arguments& arguments) {
  // This check has to come first: the lines below index positional[0] and positional[1] without
  // looking at the size.
  RequirePositional(arguments, kPositional);
  CornersRequest request;
  request.tile.x =
      ParseInteger(arguments.positional[0], kPositional[0], -kTileNumberLimit, kTileNumberLimit);
  request.tile.z =
      ParseInteger(arguments.positional[1], kPositional[1], -kTileNumberLimit, kTileNumberLimit);
  request.shift.north = ShiftOf(arguments, kNorth);
  request.shift.east = ShiftOf(arguments, kEast);
  // The three switches change only the text form of degrees. CornersJson does not receive these
  // options, and CornersText ignores them once a grid notation is chosen.
  if (arguments.Has(kComma)) request.options.decimalSeparator = kDecimalComma;
  if (arguments.Has(kNoLetters)) request.options.signLetters = false;
  if (arguments.Has(kNoSeparator)) request.options.coordSeparator = std::string(kBlankSeparator);
  request.json = arguments.Has(kJsonOption);
  request.grid = GridNotationOf(arguments);
  return request;
}

}  // namespace

// The tile is converted before --dem is opened, so a tile that is refused costs no elevation
// reading and leaves `out` empty.
int RunCorners(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << CornersHelp();
    return kExitSuccess;
  }
  const CornersRequest request = ReadRequest(arguments);
  const services::TileCalculation calculation =
      services::CalculateTile(request.tile, request.shift);
  if (!calculation.Succeeded()) {
    err << i18n::MessageText(*calculation.failure) << '\n';
    return kExitRefused;
  }
  const std::unique_ptr<GroundHeights> elevation = OpenGroundHeights(arguments, err);
  std::optional<CornerHeights> heights;
  if (elevation) {
    // Elevation files were asked for but none opened. Refusing here keeps that apart from readable
    // files that hold no height at a corner, which print "none".
    if (elevation->FileCount() == 0) {
      err << kProgramName << " corners: " << kNoElevationFiles << '\n';
      return kExitRefused;
    }
    // The corners are gathered in A to D order so that one HeightsAt call answers for all four.
    std::array<geodesy::LatLon, 4> points;
    for (size_t i = 0; i < points.size(); ++i) {
      points[i] = calculation.table.points[i];
    }
    const std::vector<std::optional<double>> found = elevation->HeightsAt(points);
    heights.emplace();
    // HeightsAt must return one entry per point, in the same order: the copy writes found.size()
    // entries into an array of four.
    std::copy(found.begin(), found.end(), heights->begin());
  }
  // A null pointer means no height is shown at all, while an array with empty entries shows "none"
  // or null for those corners.
  const CornerHeights* cornerHeights = heights ? &*heights : nullptr;
  out << (request.json
              ? CornersJson(request.tile, request.shift, calculation, cornerHeights, request.grid)
              : CornersText(calculation, request.options, cornerHeights, request.grid));
  // A side that cannot be measured keeps its place in the output, as in the
  // window, and its message goes to err.
  int status = kExitSuccess;
  // The result is already written at this point. With one failed side out of four, the whole
  // output stands, one message follows on `err` and the status is kExitRefused.
  for (const services::SideMeasurement& side : calculation.sides) {
    if (!side.failure) continue;
    err << i18n::MessageText(*side.failure) << '\n';
    status = kExitRefused;
  }
  return status;
}

}  // namespace tilor::cli
