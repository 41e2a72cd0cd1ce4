// tilor-cli corners X Z: the corners and sides of one tile, as Calculate shows them.

#include <array>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/command_limits.h"
#include "cli/commands.h"
#include "cli/corners_output.h"
#include "cli/help_texts.h"
#include "cli/tile_calculation.h"
#include "i18n/calculation_messages.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kNorth = "--north";
constexpr std::string_view kEast = "--east";
constexpr std::string_view kComma = "--comma";
constexpr std::string_view kNoLetters = "--no-letters";
constexpr std::string_view kNoSeparator = "--no-separator";
constexpr std::string_view kJson = "--json";
constexpr std::array<OptionSpec, 6> kOptions = {{{kNorth, true},
                                                 {kEast, true},
                                                 {kComma, false},
                                                 {kNoLetters, false},
                                                 {kNoSeparator, false},
                                                 {kJson, false}}};
constexpr std::array<std::string_view, 2> kPositional = {"X", "Z"};

constexpr char kDecimalComma = ',';
constexpr char kBlankSeparator[] = " ";

struct CornersRequest {
  int32_t tileX = 0;
  int32_t tileZ = 0;
  int32_t shiftNorth = 0;
  int32_t shiftEast = 0;
  geodesy::CornerTextOptions options;  // the window's options after start
  bool json = false;
};

int32_t ShiftOf(const Arguments& arguments, std::string_view option) {
  const std::string* value = arguments.Value(option);
  return value == nullptr ? 0 : ParseInteger(*value, option, -kShiftLimit, kShiftLimit);
}

CornersRequest ReadRequest(const Arguments& arguments) {
  RequirePositional(arguments, kPositional);
  CornersRequest request;
  request.tileX =
      ParseInteger(arguments.positional[0], kPositional[0], -kTileNumberLimit, kTileNumberLimit);
  request.tileZ =
      ParseInteger(arguments.positional[1], kPositional[1], -kTileNumberLimit, kTileNumberLimit);
  request.shiftNorth = ShiftOf(arguments, kNorth);
  request.shiftEast = ShiftOf(arguments, kEast);
  if (arguments.Has(kComma)) request.options.decimalSeparator = kDecimalComma;
  if (arguments.Has(kNoLetters)) request.options.signLetters = false;
  if (arguments.Has(kNoSeparator)) request.options.coordSeparator = std::string(kBlankSeparator);
  request.json = arguments.Has(kJson);
  return request;
}

}  // namespace

int RunCorners(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Arguments arguments = ReadArguments(args, kOptions);
  if (arguments.help) {
    out << CornersHelp();
    return kExitSuccess;
  }
  const CornersRequest request = ReadRequest(arguments);
  const CornerCalculation calculation =
      CalculateCorners(request.tileX, request.tileZ, request.shiftNorth, request.shiftEast);
  if (!calculation.Succeeded()) {
    err << RefusalMessage(calculation) << '\n';
    return kExitRefused;
  }
  const std::array<SideMeasurement, 4> sides = MeasureSides(calculation.table);
  if (request.json) {
    out << CornersJson(request.tileX, request.tileZ, request.shiftNorth, request.shiftEast,
                       calculation.table, sides);
  } else {
    out << CornersText(calculation, sides, request.options);
  }
  // A side that cannot be measured keeps its place in the output, as in the
  // window, and its message goes to err.
  int status = kExitSuccess;
  for (const SideMeasurement& side : sides) {
    if (!side.failure) continue;
    err << i18n::VincentyFailureMessage(*side.failure) << '\n';
    status = kExitRefused;
  }
  return status;
}

}  // namespace tilor::cli
