/*
 * Reads the options that choose a railway, loads the railways from a file and words the problems
 * met on the way. ReadRailwayRequest turns the arguments into two parts: the choice, which
 * LoadRailways applies while reading, and the selection, which ChooseLines applies to the loaded
 * data. Bad option values throw UsageError, while problems with the file or an empty selection are
 * written to the error stream and returned as nullopt.
 */
#include "cli/railway_options.h"

#include <array>
#include <charconv>
#include <ostream>
#include <string_view>

#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli/terminal_text.h"
#include "geodesy/lat_lon_limits.h"
#include "i18n/track_messages.h"
#include "osm/railway_file.h"
#include "tracks/tile_coverage.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kKind = "--kind";
constexpr std::string_view kWithSidings = "--with-sidings";
constexpr std::string_view kRelation = "--relation";
constexpr std::string_view kRef = "--ref";
constexpr std::string_view kName = "--name";
constexpr std::string_view kBbox = "--bbox";
constexpr std::string_view kOneTrack = "--one-track";
// True marks an option read through Value, false a flag read through Has. RailwayOptions returns a
// view of this array, which is valid for the whole run.
constexpr std::array<OptionDef, 7> kOptions = {{{kKind, true},
                                                {kWithSidings, false},
                                                {kRelation, true},
                                                {kRef, true},
                                                {kName, true},
                                                {kBbox, true},
                                                {kOneTrack, false}}};

geodesy::LatLonBox ReadBox(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last part comma is npos, and the length npos - start reaches past the end, so substr
    // takes all the rest. Empty parts are kept: "46,,47,10" still counts as four and the empty one
    // goes to ParseDegrees.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 4) throw UsageError(std::string(kBbox) + " needs S,W,N,E in degrees");
  const geodesy::LatLonBox box{ParseDegrees(parts[0], kBbox, geodesy::kMaxLatitude),
                               ParseDegrees(parts[1], kBbox, geodesy::kMaxLongitude),
                               ParseDegrees(parts[2], kBbox, geodesy::kMaxLatitude),
                               ParseDegrees(parts[3], kBbox, geodesy::kMaxLongitude)};
  // Equal edges are allowed. A box across the 180th meridian, such as west 179 and east -179, is
  // refused.
  if (box.south > box.north || box.west > box.east) {
    throw UsageError(std::string(kBbox) + " needs south <= north and west <= east");
  }
  return box;
}

int64_t ReadRelationId(const std::string& text) {
  int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // All three tests are needed: an overflowing number sets the error, "12x" parses as 12 but stops
  // before the x, and zero or less parses cleanly. Zero must not pass as an id, since LineTitle
  // takes it to mean a line without a relation.
  if (error != std::errc() || end != text.data() + text.size() || id <= 0) {
    throw UsageError(std::string(kRelation) +
                     " needs a relation's id, a positive number: " + Quoted(text));
  }
  return id;
}

constexpr double kMetresPerKilometre = 1000;
constexpr size_t kDigitGroup = 3;

// "2,260": a count with its thousands set apart, as English writes them.
std::string GroupedCount(size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever the digits still to come are a multiple of three: for 2260 that is at
    // i = 1, with "260" left. The test for i > 0 keeps 260 from becoming ",260".
    if (i > 0 && (digits.size() - i) % kDigitGroup == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// "route 12345 (R2 Feldkirch - Buchs)" or "R2 Feldkirch - Buchs", its own
// characters shown as the terminal can take them.
std::string LineTitle(const osm::RailLine& line) {
  std::string text = line.ref;
  if (!line.name.empty()) text += (text.empty() ? "" : " ") + line.name;
  text = TerminalText(text);
  // Relation 0 means the line comes from no route, so the title is its ref and name alone, or "-"
  // when both are empty.
  if (line.relation == 0) return text.empty() ? "-" : text;
  const std::string route = "route " + std::to_string(line.relation);
  return text.empty() ? route : route + " (" + text + ")";
}

}  // namespace

std::span<const OptionDef> RailwayOptions() {
  return kOptions;
}

std::vector<OptionDef> WithRailwayOptions(std::span<const OptionDef> own) {
  std::vector<OptionDef> all(own.begin(), own.end());
  all.insert(all.end(), kOptions.begin(), kOptions.end());
  return all;
}

RailwayRequest ReadRailwayRequest(const Arguments& arguments) {
  RailwayRequest request;
  // An option not given leaves its field as RailwayRequest sets it up; the flags are assigned
  // either way.
  if (const std::string* kind = arguments.Value(kKind)) {
    request.choice.kinds = osm::SplitKinds(*kind);
    if (request.choice.kinds.empty()) throw UsageError(std::string(kKind) + " needs a kind");
  }
  request.choice.withSidings = arguments.Has(kWithSidings);
  if (const std::string* relation = arguments.Value(kRelation)) {
    request.selection.relation = ReadRelationId(*relation);
  }
  if (const std::string* ref = arguments.Value(kRef)) request.selection.ref = *ref;
  if (const std::string* name = arguments.Value(kName)) request.selection.name = *name;
  if (const std::string* box = arguments.Value(kBbox)) request.selection.box = ReadBox(*box);
  request.selection.oneTrack = arguments.Has(kOneTrack);
  return request;
}

bool HasRailwayOptions(const Arguments& arguments) {
  for (const OptionDef& option : kOptions) {
    // Flags and options with a value are looked up differently, so both ways are asked for each
    // entry.
    if (arguments.Has(option.name) || arguments.Value(option.name) != nullptr) return true;
  }
  return false;
}

std::optional<osm::RailwayData> LoadRailways(const std::string& path,
                                             const osm::RailwayChoice& choice, std::ostream& err) {
  services::RailwayFileRead read;
  {
    // Cleared before any message is written.
    ProgressLine progress(err, 0, ProgressUnit::kBytes);
    read = services::ReadRailways(
        path, choice, [&](uint64_t done, uint64_t total) { progress.Reached(done, total); });
  }
  // A warning does not end the load: it is written first, and the data is still returned when
  // there is any.
  if (read.warning) {
    err << kWarningPrefix << RailwayWarningText(read.warning->waysWithoutLocations) << '\n';
  }
  if (!read.data) {
    if (read.problem) err << LineProblemText(*read.problem) << '\n';
    return std::nullopt;
  }
  // Moving is spelled out because a member of a local variable is not moved by itself on return;
  // the railway data would be copied.
  return std::move(read.data);
}

std::optional<std::vector<osm::RailLine>> ChooseLines(const osm::RailwayData& data,
                                                      const osm::RailwaySelection& selection,
                                                      std::ostream& err) {
  services::ChosenRailLines chosen = services::ChooseRailLines(data, selection);
  // A problem takes precedence, and the lines are then dropped.
  if (chosen.problem) {
    err << LineProblemText(*chosen.problem) << '\n';
    return std::nullopt;
  }
  return std::move(chosen.lines);
}

std::string LineProblemText(const services::LineFileProblem& problem) {
  using Kind = services::LineFileProblem::Kind;
  switch (problem.kind) {
    case Kind::kUnreadable:
      if (problem.readError) return i18n::UnreadableFileMessage(*problem.readError);
      if (problem.osmReadError) return i18n::UnreadableFileMessage(*problem.osmReadError);
      // With neither read error set, the result is the bare file name returned after the switch.
      break;
    case Kind::kNoRailway:
      return kNoRailwayFound;
    case Kind::kNoSuchRailway:
      return "No railway found: " + problem.detail + ".";
    case Kind::kRailwayTooLong:
      // Lengths are in metres, so 25000000 is shown as "25000" km, without decimals.
      return "Refused: the railway " + LineTitle(problem.railway) + " is " +
             FixedText(problem.railway.length / kMetresPerKilometre, 0) +
             " km long, longer than any railway on Earth (" +
             FixedText(osm::kLongestRailway / kMetresPerKilometre, 0) +
             " km); the file's nodes cannot be right.";
    case Kind::kTooManyTiles:
      // The exception is built only for its wording and not thrown. Its text is copied into the
      // returned string before the temporary object goes away.
      return tracks::TooManyTilesError().what();
  }
  return problem.file;
}

std::string RailwayWarningText(size_t waysWithoutLocations) {
  return std::to_string(waysWithoutLocations) +
         " railway ways are left out: the file lacks the location of one of their nodes";
}

std::string MissingMembersText(size_t missing, size_t members) {
  return GroupedCount(missing) + " of " + GroupedCount(members) + " members missing";
}

}  // namespace tilor::cli
