// tilor-cli profile FILE: the figures along a railway of an OSM file: every
// --step metres the chainage, position, tile, curve radius, height and
// gradient, and the stations beside the line.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/dem_option.h"
#include "cli/help_texts.h"
#include "cli/json_text.h"
#include "cli/profile_files.h"
#include "cli/profile_tile_frame.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "cli/terminal_text.h"
#include "geodesy/tile_name.h"
#include "osm/rail_profile.h"
#include "services/profile_csv.h"
#include "services/terrain_heights.h"
#include "services/terrain_service.h"

namespace tilor::cli {
namespace {

constexpr std::string_view kStep = "--step";
constexpr std::string_view kGradeBase = "--grade-base";
constexpr std::string_view kCsv = "--csv";
// The options of this command alone; RunProfile adds those for profile files and for choosing a
// railway. The 5 must equal the number of entries.
constexpr std::array<OptionDef, 5> kOptions = {
    {{kStep, true}, {kGradeBase, true}, {kCsv, false}, {kJsonOption, false}, kDemSpec}};
// Steps and bases in whole metres: a metre is finer than any node spacing,
// ten kilometres coarser than any use.
constexpr int32_t kMinMetres = 1;
constexpr int32_t kMaxMetres = 10'000;
constexpr double kMetresPerKilometre = 1000;
constexpr int kKilometreDecimals = 3;
constexpr int kDegreeDecimals = 7;  // OSM's own precision
// Used for heights and gap lengths in metres, and also for the gradient in per mille.
constexpr int kMetreDecimals = 1;
constexpr char kStraight[] = "straight";

// The form of the profile on standard output. It plays no part when the profile goes to a file.
enum class Output { kText, kCsv, kJson };

// Metres as kilometres with three decimals, thus to the metre: 12500 gives "12.500".
std::string Km(double metres) {
  return FixedText(metres / kMetresPerKilometre, kKilometreDecimals);
}

// A radius in whole metres. A point without a radius is written as a word rather than "-", the
// sign for a missing tile, height or gradient.
std::string RadiusText(const std::optional<double>& radius) {
  return radius ? FixedText(*radius, 0) : kStraight;
}

// Ends the writing once the output is lost (a closed pipe, a full disk): the
// rest of a long profile would go nowhere.
void StopIfLost(std::ostream& out) {
  if (!out) throw StandardOutputError(FinishOutput(out));
}

// Writes each point of `rows` as it comes, through `write`, with its
// neighbours' positions (null at the ends): one point is read ahead.
template <typename WritePoint>
void EachPoint(osm::ProfileRows& rows, std::ostream& out, WritePoint write) {
  // For points A, B and C the calls are A with (null, B), B with (A, C) and C with (B, null). A
  // single point gets two nulls, and without points `write` is never called.
  std::optional<osm::ProfilePoint> previous;
  std::optional<osm::ProfilePoint> current = rows.Next();
  while (current) {
    std::optional<osm::ProfilePoint> next = rows.Next();
    // The neighbours are pointers into the local optionals, valid only during this call; `write`
    // must copy what it wants to keep.
    write(*current, TileFrameNeighbours{previous ? &previous->point : nullptr,
                                        next ? &next->point : nullptr});
    // A failed stream swallows further output in silence, so without this check the loop would go
    // on computing points that nobody receives.
    StopIfLost(out);
    // `previous` must take the point before `current` is overwritten. After the last point `next`
    // is empty, which empties `current` and ends the loop.
    previous = std::move(current);
    current = std::move(next);
  }
}

// The header is written even when no points follow. One ProfileCsvRows serves all rows and holds
// what they share, the stations and the step.
void WriteCsv(osm::ProfileRows& rows, const std::vector<osm::ProfileStation>& stations, double step,
              std::ostream& out) {
  const services::ProfileCsvRows csv(stations, step);
  out << services::ProfileCsvRows::Header();
  EachPoint(rows, out, [&](const osm::ProfilePoint& p, const TileFrameNeighbours& around) {
    out << csv.Row(p, around);
  });
}

// Writes a heading, one tab-separated row per point, then the stations and the gaps. Those last
// rows begin with the word "station" or "gap", which tells them from points, whose first field is
// a number.
void WriteText(osm::ProfileRows& rows, const std::vector<osm::ProfileStation>& stations,
               const osm::RailLine& line, std::ostream& out) {
  // The ref and name come from the user's file, so they pass through TerminalText before they are
  // shown. "-" stands for an empty one.
  out << "line " << TerminalText(line.ref.empty() ? "-" : line.ref) << ' '
      << TerminalText(line.name.empty() ? "-" : line.name) << ", " << Km(line.length) << " km\n";
  out << "km\tlat\tlon\ttile\tradius m\theight m\tgradient ‰\n";
  EachPoint(rows, out, [&](const osm::ProfilePoint& p, const TileFrameNeighbours&) {
    out << Km(p.chainage) << '\t' << FixedText(p.point.lat, kDegreeDecimals) << '\t'
        << FixedText(p.point.lon, kDegreeDecimals) << '\t'
        << (p.tile ? geodesy::TileName(*p.tile) : "-") << '\t' << RadiusText(p.radius) << '\t'
        << (p.height ? FixedText(*p.height, kMetreDecimals) : "-") << '\t'
        << (p.gradient ? FixedText(*p.gradient, kMetreDecimals) : "-");
    // An eighth field beyond the seven of the heading, present only off the ground, so ordinary
    // rows stay short.
    if (p.structure != osm::Structure::kGround) out << '\t' << services::StructureText(p.structure);
    out << '\n';
  });
  for (const osm::ProfileStation& s : stations) {
    out << "station\t" << Km(s.chainage) << " km\t"
        << TerminalText(s.station.name.empty() ? "-" : s.station.name) << '\t'
        << (s.tile ? geodesy::TileName(*s.tile) : "-") << '\n';
  }
  for (const osm::LineGap& gap : line.gaps) {
    out << "gap\t" << Km(gap.chainage) << " km\t" << FixedText(gap.length, kMetreDecimals)
        << " m\n";
  }
}

// A missing value becomes null instead of being left out, so a reader finds the member at every
// point.
std::string JsonOptional(const std::optional<double>& value) {
  return value ? JsonNumber(*value) : kJsonNull;
}

std::string JsonTile(const std::optional<geodesy::TileNumbers>& tile) {
  if (!tile) return kJsonNull;
  return JsonObject({{"x", JsonInteger(tile->x)},
                     {"z", JsonInteger(tile->z)},
                     {"name", JsonString(geodesy::TileName(*tile))}});
}

// One JSON object, written as its points come: the members before the points
// as JsonObject writes them, then the points, then the members after them.
void WriteJson(osm::ProfileRows& rows, const std::vector<osm::ProfileStation>& profileStations,
               const osm::RailLine& line, std::ostream& out) {
  // Stations and gaps are turned into text first but written last. Only the points are streamed,
  // as they are the long part.
  std::vector<std::string> stations;
  for (const osm::ProfileStation& s : profileStations) {
    stations.push_back(JsonObject({{"id", JsonInteger(s.station.id)},
                                   {"name", JsonString(s.station.name)},
                                   {"km", JsonNumber(s.chainage / kMetresPerKilometre)},
                                   {"distance", JsonNumber(s.distance)},
                                   {"tile", JsonTile(s.tile)}}));
  }
  std::vector<std::string> gaps;
  for (const osm::LineGap& gap : line.gaps) {
    gaps.push_back(JsonObject({{"km", JsonNumber(gap.chainage / kMetresPerKilometre)},
                               {"length", JsonNumber(gap.length)}}));
  }
  std::vector<JsonMember> head = {{"relation", JsonInteger(line.relation)},
                                  {"ref", JsonString(line.ref)},
                                  {"name", JsonString(line.name)},
                                  {"length_km", JsonNumber(line.length / kMetresPerKilometre)}};
  // These two members appear only for a route that is in the file in part; their absence means
  // that no member is missing.
  if (line.membersMissing > 0) {
    head.push_back({"members", JsonInteger(static_cast<int64_t>(line.members))});
    head.push_back({"members_missing", JsonInteger(static_cast<int64_t>(line.membersMissing))});
  }
  std::string opening = JsonObject(head);
  // Relies on JsonObject ending its text with "}" and nothing after it. The head always has
  // members, so the comma written next is valid JSON.
  opening.pop_back();  // the closing brace: the points follow
  out << opening << ", " << JsonString("points") << ": [";
  bool first = true;
  EachPoint(rows, out, [&](const osm::ProfilePoint& p, const TileFrameNeighbours& around) {
    // The separator goes before each point but the first, because it is not known in advance which
    // is the last. Without points the array is simply "[]".
    if (!first) out << ", ";
    first = false;
    std::vector<JsonMember> members = {
        {"km", JsonNumber(p.chainage / kMetresPerKilometre)},
        {"lat", JsonNumber(p.point.lat)},
        {"lon", JsonNumber(p.point.lon)},
        {"tile", JsonTile(p.tile)},
        {"radius", JsonOptional(p.radius)},
        {"height", JsonOptional(p.height)},
        {"gradient", JsonOptional(p.gradient)},
        {"structure", JsonString(services::StructureText(p.structure))}};
    for (JsonMember& member : TileFrameJson(p.point, around)) members.push_back(std::move(member));
    out << JsonObject(members);
  });
  out << "], " << JsonString("stations") << ": " << JsonArray(stations) << ", "
      << JsonString("gaps") << ": " << JsonArray(gaps) << "}\n";
}

}  // namespace

// Checks the options before any data is read, then opens the elevation files, loads the railways
// and chooses one line. That line goes either to a profile file or, point by point, to `out`.
int RunProfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<OptionDef> own(kOptions.begin(), kOptions.end());
  for (const OptionDef& option : ProfileFileOptions()) own.push_back(option);
  const std::vector<OptionDef> options = WithRailwayOptions(own);
  const Arguments arguments = ReadArguments(args, options);
  if (arguments.help) {
    out << ProfileHelp();
    return kExitSuccess;
  }
  if (arguments.positional.size() != 1) throw UsageError("needs exactly one FILE");
  if (arguments.Has(kCsv) && arguments.Has(kJsonOption)) {
    throw UsageError("only one of " + std::string(kCsv) + " and " + std::string(kJsonOption) +
                     " can be given");
  }
  // Read ahead of the loading, so that a mistake in these options shows at once and not after a
  // large file has been read.
  const std::optional<ProfileFile> file = ProfileFileOf(arguments);
  const Output output = arguments.Has(kCsv)
                            ? Output::kCsv
                            : (arguments.Has(kJsonOption) ? Output::kJson : Output::kText);
  osm::ProfileOptions profileOptions;
  if (const std::string* step = arguments.Value(kStep)) {
    profileOptions.step = ParseInteger(*step, kStep, kMinMetres, kMaxMetres);
  }
  if (const std::string* base = arguments.Value(kGradeBase)) {
    profileOptions.gradeBase = ParseInteger(*base, kGradeBase, kMinMetres, kMaxMetres);
  }
  const RailwayRequest request = ReadRailwayRequest(arguments);
  // Null when no elevation was asked for; the profile is then made without heights. Elevation that
  // was asked for but has no files is refused below, as the heights would otherwise be missing
  // without a word.
  const std::unique_ptr<services::TerrainService> elevation = OpenElevation(arguments, err);
  if (elevation && elevation->FileCount() == 0) {
    err << kProgramName << " profile: " << kNoElevationFiles << '\n';
    return kExitRefused;
  }
  // Built on *elevation and passed on by pointer, so `elevation` must be declared first: locals
  // are destroyed in reverse order, and the heights go before the service they use.
  std::optional<services::TerrainHeights> heights;
  if (elevation) heights.emplace(*elevation);
  const std::optional<osm::RailwayData> data =
      LoadRailways(arguments.positional.front(), request.choice, err);
  if (!data) return kExitRefused;
  const std::optional<std::vector<osm::RailLine>> lines =
      ChooseLines(*data, request.selection, err);
  if (!lines) return kExitRefused;
  // Needs at least one line in the list, with the longest first, as the warning below tells the
  // user. It is a reference into `lines`, which must live until the output is done.
  const osm::RailLine& line = lines->front();
  // Several matches are no error: the run goes on with the first line and the warning goes to
  // `err`, out of the way of CSV or JSON on `out`.
  if (lines->size() > 1) {
    err << kWarningPrefix << lines->size()
        << " lines match; this is the longest (narrow the choice with --relation, --ref, "
           "--name, --bbox or --one-track)\n";
  }
  if (line.membersMissing > 0) {
    err << kWarningPrefix << "the route is only in part in this file: " << Km(line.length)
        << " km in this file; " << MissingMembersText(line.membersMissing, line.members) << '\n';
  }
  if (file) {
    // A file of the railway needs the whole profile; the line's length is
    // bounded, so is its profile.
    const osm::RailProfile profile =
        osm::ComputeProfile(line, data->stations, heights ? &*heights : nullptr, profileOptions);
    return WriteProfileFile(*file, line, profile, out, err);
  }
  const std::vector<osm::ProfileStation> stations = osm::StationsBeside(line, data->stations);
  // Unlike ComputeProfile above, this hands out points one at a time through Next(), so the whole
  // profile need not be held in memory. The points are used up as they are read, and just one of
  // the three writers below runs.
  osm::ProfileRows rows(line, heights ? &*heights : nullptr, profileOptions);
  if (output == Output::kCsv) WriteCsv(rows, stations, profileOptions.step, out);
  if (output == Output::kJson) WriteJson(rows, stations, line, out);
  if (output == Output::kText) WriteText(rows, stations, line, out);
  return kExitSuccess;
}

}  // namespace tilor::cli
