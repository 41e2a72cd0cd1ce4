/*
 * Builds the names, titles and drawable contents of a railway's files from its line and profile.
 * RailwayName feeds the picture title, the dataset name and the line's name, so a change there
 * shows in all three.
 */
#include "services/railway_files.h"

#include "services/profile_csv.h"

namespace tilor::services {
namespace {

constexpr double kMetresPerKilometre = 1000;
constexpr int kKilometreDecimals = 3;

}  // namespace

std::string RailwayName(const osm::RailLine& line) {
  std::string name = line.ref;
  // The space is added only after a ref, so a name alone has no leading blank.
  if (!line.name.empty()) name += (name.empty() ? "" : " ") + line.name;
  return name.empty() ? "railway" : name;
}

std::string ProfilePictureTitle(const osm::RailLine& line) {
  return RailwayName(line) + ", " +
         FixedText(line.length / kMetresPerKilometre, kKilometreDecimals) + " km";
}

LineFile RailwayLineFile(const osm::RailLine& line, const osm::RailProfile& profile,
                         bool chainageInNames) {
  LineFile file;
  file.datasetName = RailwayName(line);
  file.lines.push_back({RailwayName(line), line.points});
  for (const osm::ProfileStation& station : profile.stations) {
    std::string name = station.station.name;
    if (chainageInNames) {
      // Chainage is in metres: 12345 gives " (km 12.345)".
      name += " (km " + FixedText(station.chainage / kMetresPerKilometre, kKilometreDecimals) + ')';
    }
    file.points.push_back({name, station.station.point});
  }
  return file;
}

}  // namespace tilor::services
