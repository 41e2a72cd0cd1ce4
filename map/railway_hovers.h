#pragma once
// The railways of the lines open in the map window as the mouse finds them:
// the figures at the place of the nearest railway within reach, as the
// status line shows them.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "map/rail_hover.h"

namespace tilor::map {

struct LoadedLine;

// How near the mouse must come to a railway for its figures (px).
inline constexpr double kRailReach = 8;

class RailwayHovers {
 public:
  // The railways of the line `id`, replacing those it had.
  void Add(int id, const std::shared_ptr<const LoadedLine>& line);
  void Remove(int id);
  // The figures with heights for the first railway of the line `id`.
  void SetHeights(int id, std::shared_ptr<const osm::RailProfile> profile);
  // "km 1.392 · radius 500 m · gradient 3.5 ‰" in the current language for
  // the railway nearest to `position` at `zoom`, or empty when none is near.
  QString Text(const geodesy::LatLon& position, int zoom) const;

 private:
  std::vector<std::pair<int, RailHover>> hovers_;  // by line id, each line's in order
};

}  // namespace tilor::map
