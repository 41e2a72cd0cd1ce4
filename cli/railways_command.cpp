// tilor-cli railways FILE: the train routes and railway lines of an OSM file,
// so that the user can choose one for profile and cover.

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/help_texts.h"
#include "cli/railway_geojson.h"
#include "cli/railway_options.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "cli/terminal_text.h"
#include "i18n/file_messages.h"
#include "osm/rail_profile.h"
#include "osm/railway_selection.h"
#include "services/tile_files.h"

namespace tilor::cli {
namespace {

// Serves both as the command name handed to CommandError and as the dataset name of the exported
// file.
constexpr std::string_view kRailways = "railways";
constexpr std::string_view kGeoJson = kGeoJsonOption;
constexpr std::array<OptionDef, 4> kOptions = {
    {{kGpxOption, true}, {kKmlOption, true}, {kGeoJson, true}, {kGpkgOption, true}}};
// The options that WriteLineFile or WriteRailwayGeoJson serve. --gpkg has no LineFileFormat, so
// RunRailways reads it apart from this table and passes WriteLines an empty format for it.
constexpr std::array<std::pair<std::string_view, services::LineFileFormat>, 3> kFormats = {{
    {kGpxOption, services::LineFileFormat::kGpx},
    {kKmlOption, services::LineFileFormat::kKml},
    {kGeoJson, services::LineFileFormat::kGeoJson},
}};
constexpr double kMetresPerKilometre = 1000;
constexpr int kKilometreDecimals = 3;

// "route 12345  010  Praha - Brno  164.230 km  2 gaps" or
// "line  010  Praha - Brno  12.345 km  3 pieces", fields separated by tabs;
// a route the file holds only in part: "9.877 km in this file; 2,150 of 2,260
// members missing".
std::string EntryText(const osm::RailwayEntry& entry) {
  // A relation id of 0 marks an entry that is a plain line and not a route relation; the same test
  // picks the last column below.
  std::string text = entry.relation != 0 ? "route " + std::to_string(entry.relation) : "line";
  // An empty ref or name becomes "-", so the later columns keep their places. TerminalText escapes
  // a tab inside the file's own text, which leaves the tabs added here as the only separators.
  text += '\t' + (entry.ref.empty() ? std::string("-") : TerminalText(entry.ref));
  text += '\t' + (entry.name.empty() ? std::string("-") : TerminalText(entry.name));
  // The length is held in metres: 9877 is divided by 1000 and shown with three decimals as 9.877
  // km.
  text += '\t' + FixedText(entry.length / kMetresPerKilometre, kKilometreDecimals) + " km";
  if (entry.membersMissing > 0) {
    text += " in this file; " + MissingMembersText(entry.membersMissing, entry.members);
  }
  // Routes report gaps and lines report pieces. The singular is for exactly 1, so an unbroken
  // route reads "0 gaps".
  if (entry.relation != 0) {
    text += '\t' + std::to_string(entry.gaps) + (entry.gaps == 1 ? " gap" : " gaps");
  } else {
    text += '\t' + std::to_string(entry.pieces) + (entry.pieces == 1 ? " piece" : " pieces");
  }
  return text + '\n';
}

std::string LineName(const osm::RailLine& line) {
  // The fallback gives a line with neither ref nor name something to be called by in the exported
  // file.
  const std::string name = osm::RailwayTitle(line.ref, line.name);
  return name.empty() ? "railway" : name;
}

// The chosen lines and the stations beside them, each station once.
services::LineFile LineFileOf(const std::vector<osm::RailLine>& lines,
                              const std::vector<osm::Station>& stations,
                              const std::string& datasetName) {
  services::LineFile file;
  file.datasetName = datasetName;
  // Ids of the stations already added. The test goes by id and not by name, so two stations that
  // share a name both stay, while one that lies beside two chosen lines is added with the first of
  // them and skipped at the second.
  std::vector<int64_t> written;
  for (const osm::RailLine& line : lines) {
    file.lines.push_back({LineName(line), line.points});
    for (const osm::ProfileStation& beside : osm::StationsBeside(line, stations)) {
      if (std::find(written.begin(), written.end(), beside.station.id) != written.end()) continue;
      written.push_back(beside.station.id);
      file.points.push_back({beside.station.name, beside.station.point});
    }
  }
  return file;
}

// `format` empty: the GeoPackage.
int WriteLines(const osm::RailwayData& data, const RailwayRequest& request,
               std::optional<services::LineFileFormat> format, const std::string& path,
               std::ostream& out, std::ostream& err) {
  // ChooseLines is given err for what it has to say. A refusal returns before a FileTarget exists
  // for the path.
  const std::optional<std::vector<osm::RailLine>> lines = ChooseLines(data, request.selection, err);
  if (!lines) return kExitRefused;
  const services::LineFile file = LineFileOf(*lines, data.stations, std::string(kRailways));
  try {
    // The target is made inside the try so that a FileCreateError from it and one from a writer
    // are handled alike.
    const services::FileTarget target = services::FileTarget::Argument(path, out);
    if (!format) {
      WriteRailwayGeoPackage(file, target);
    } else if (*format == services::LineFileFormat::kGeoJson) {
      WriteRailwayGeoJson(file, target);  // with the tiles the lines cross
    } else {
      services::WriteLineFile(file, *format, target);
    }
  } catch (const services::FileCreateError& error) {
    // A failure on a named file is reported here and ends in kExitRefused. One on standard output
    // leaves as an exception that carries the system error, so nothing is printed for it here.
    if (error.path() == services::kStandardOutputName)
      throw StandardOutputError(error.systemError());
    CommandError(err, kRailways) << i18n::FileCreateMessage(error.path(), error.systemError(),
                                                            error.refusal())
                                 << '\n';
    return kExitRefused;
  }
  // The exported data itself went to standard output, and a summary line after it would become
  // part of that data.
  if (path == services::kStandardOutputName) return kExitSuccess;
  out << "Wrote " << file.lines.size() << (file.lines.size() == 1 ? " line" : " lines") << " and "
      << file.points.size() << (file.points.size() == 1 ? " station" : " stations") << " to "
      << path << '\n';
  return kExitSuccess;
}

}  // namespace

// Checks the whole command line before LoadRailways reads the file, so a wrong combination of
// options costs no loading time. Misuse throws UsageError, while a problem with the data returns
// kExitRefused. With an output option the chosen lines are exported through WriteLines; without
// one the entries are listed as text.
int RunRailways(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::vector<OptionDef> options = WithRailwayOptions(kOptions);
  const Arguments arguments = ReadArguments(args, options);
  if (arguments.help) {
    out << RailwaysHelp();
    return kExitSuccess;
  }
  if (arguments.positional.size() != 1) throw UsageError("needs exactly one FILE");
  const RailwayRequest request = ReadRailwayRequest(arguments);
  const std::pair<std::string_view, services::LineFileFormat>* output = nullptr;
  // The loop binds by reference because output keeps the address of the kFormats element after the
  // loop; the address of a copy would dangle. A second format found while output is set ends the
  // command.
  for (const auto& format : kFormats) {
    if (arguments.Value(format.first) == nullptr) continue;
    if (output != nullptr) {
      throw UsageError("only one of " + std::string(kGpxOption) + ", " + std::string(kKmlOption) +
                       " and " + std::string(kGeoJson) + " can be given");
    }
    output = &format;
  }
  // A null Value means the option was not given, an empty string that it was given without a name;
  // only the second is an error.
  if (output != nullptr && arguments.Value(output->first)->empty()) {
    throw UsageError(std::string(output->first) + " needs a file name");
  }
  const std::string* gpkg = arguments.Value(kGpkgOption);
  if (gpkg != nullptr && output != nullptr) {
    throw UsageError(std::string(kGpkgOption) + " and " + std::string(output->first) +
                     " cannot go together");
  }
  if (gpkg != nullptr && gpkg->empty()) {
    throw UsageError(std::string(kGpkgOption) + " needs a file name");
  }
  const std::optional<osm::RailwayData> data =
      LoadRailways(arguments.positional.front(), request.choice, err);
  if (!data) return kExitRefused;
  // From here at most one of output and gpkg is set, so the order of these two branches does not
  // matter.
  if (output != nullptr) {
    return WriteLines(*data, request, output->second, *arguments.Value(output->first), out, err);
  }
  if (gpkg != nullptr) return WriteLines(*data, request, std::nullopt, *gpkg, out, err);
  const std::vector<osm::RailwayEntry> entries = osm::ListRailways(*data, request.selection);
  // Finding nothing counts as a refusal: the message goes to err and out stays empty, so a script
  // can tell it from a list by the exit status.
  if (entries.empty()) {
    err << kNoRailwayFound << '\n';
    return kExitRefused;
  }
  for (const osm::RailwayEntry& entry : entries) out << EntryText(entry);
  return kExitSuccess;
}

}  // namespace tilor::cli
