#pragma once
// A railway's profile as CSV, one row a point: chainage, position, tile,
// radius, height, gradient, structure, the station at the point, and the
// point in its tile's own frame (metres east and north of the tile's corner A
// and the track's heading on the tile grid). The command line writes the
// rows as they come, the map window the profile it shows: both through
// ProfileCsvRows, so that their files are the same bytes.

#include <string>
#include <vector>

#include "osm/rail_profile.h"

namespace tilor::services {

// A point's neighbours along the line; null at its ends.
struct ProfileNeighbours {
  const geodesy::LatLon* previous = nullptr;
  const geodesy::LatLon* next = nullptr;
};

// ",1024.000,7.000,93.21" for `point` between its neighbours: the tile frame's
// columns; empty fields where the point lies outside the world.
std::string TileFrameCsv(const geodesy::LatLon& point, const ProfileNeighbours& around);

class ProfileCsvRows {
 public:
  // `stations` by chainage, as osm::StationsBeside gives them; a station
  // names the first point within half a `step` of it. Both must outlive the rows.
  ProfileCsvRows(const std::vector<osm::ProfileStation>& stations, double step)
      : stations_(stations), step_(step) {}

  // The header line, with its line end.
  static std::string Header();
  // The row of `point`, with its line end.
  std::string Row(const osm::ProfilePoint& point, const ProfileNeighbours& around) const;

 private:
  const std::vector<osm::ProfileStation>& stations_;
  double step_;
};

// The whole file of `profile`, computed with points every `step` metres.
std::string ProfileCsv(const osm::RailProfile& profile, double step);

// "bridge", "tunnel" or empty on the ground.
const char* StructureText(osm::Structure structure);

// Fixed point with `decimals` and '.', whatever the locale.
std::string FixedText(double value, int decimals);

}  // namespace tilor::services
