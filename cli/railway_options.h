#pragma once
// The options that choose a railway in an OSM file, shared by the commands
// that read one (railways, profile, cover), and the reading itself with its
// messages.

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "osm/rail_line.h"
#include "osm/railway_data.h"
#include "osm/railway_filter.h"
#include "osm/railway_selection.h"
#include "services/line_tiles.h"
#include "services/profile_csv.h"

namespace tilor::cli {

// What the commands say when the options leave no railway.
inline constexpr char kNoRailwayFound[] =
    "No railway found: the file holds no railway way of the chosen kinds that the options "
    "select.";

// --kind, --with-sidings, --relation, --ref, --name, --bbox, --one-track.
std::span<const OptionDef> RailwayOptions();

// `own` followed by RailwayOptions(), for ReadArguments.
std::vector<OptionDef> WithRailwayOptions(std::span<const OptionDef> own);

using services::RailwayRequest;

// Throws UsageError for a value the options cannot take.
RailwayRequest ReadRailwayRequest(const Arguments& arguments);

// Whether any of the options above was given.
bool HasRailwayOptions(const Arguments& arguments);

// The railways of `path`, or nothing after writing why not to `err` in the
// user's language; warns of ways the file lacks nodes for.
std::optional<osm::RailwayData> LoadRailways(const std::string& path,
                                             const osm::RailwayChoice& choice, std::ostream& err);

// The chosen lines, or nothing after writing to `err` that none was found.
std::optional<std::vector<osm::RailLine>> ChooseLines(const osm::RailwayData& data,
                                                      const osm::RailwaySelection& selection,
                                                      std::ostream& err);

// Why reading line files stopped, as the commands write it (one line, without
// the command's name): "Unable to read file ..." in the user's language for
// a file that cannot be read, else in English.
std::string LineProblemText(const services::LineFileProblem& problem);

// "12 railway ways are left out: ...", the warning of an OSM file that lacks
// some of its railway ways' nodes (without the prefix of warnings).
std::string RailwayWarningText(size_t waysWithoutLocations);

// "12.345" for metres as kilometres with three decimals, "-0.5" for numbers:
// the point and no exponent whatever the locale (the profile files' own).
using services::FixedText;

// "2,150 of 2,260 members missing": the member ways of a route that the file
// does not hold, of all its member ways.
std::string MissingMembersText(size_t missing, size_t members);

// The help lines of the options above (in help_texts.cpp: the help of every
// command is in the program, the options' code in the module).
std::string RailwayOptionsHelp();

}  // namespace tilor::cli
