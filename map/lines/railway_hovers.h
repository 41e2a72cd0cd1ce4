#pragma once
// The railways of the lines open in the map window as the mouse finds them:
// the figures at the place of the nearest railway within reach, as the
// status line shows them.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "map/lines/rail_hover.h"

namespace tilor::map {

struct LoadedLine;

// How near the mouse must come to a railway for its figures (px).
inline constexpr double kRailReach = 8;

class RailwayHovers {
 public:
  // The railways of the line `id`, replacing those it had.
  void Add(int id, const std::shared_ptr<const LoadedLine>& line);
  void Remove(int id);
  // The figures with heights for the railways of the line `id`, in order.
  void SetHeights(int id, const std::vector<std::shared_ptr<const osm::RailProfile>>& profiles);
  // The railway whose profile the strip shows (the `index`th of the line
  // `id`): where it passes within reach it is the one found, so that the
  // status line counts the same chainage as the strip even where another
  // railway runs on the same track (the other direction of a route).
  void SetProfiled(int id, size_t index);
  // The place on the railway nearest to `position` at `zoom`, or nothing
  // when none is near; `profiled` tells whether it is on the profiled one.
  struct Found {
    RailPointed pointed;
    bool profiled = false;
  };
  std::optional<Found> At(const geodesy::LatLon& position, int zoom) const;
  // "km 1.392 · radius 500 m · gradient 3.5 ‰" in the current language for
  // the railway found at `position` at `zoom`, or empty when none is near.
  QString Text(const geodesy::LatLon& position, int zoom) const;

 private:
  struct Entry {
    int id;
    size_t index;  // of the railway within its line
    RailHover hover;
  };
  std::vector<Entry> hovers_;  // by line id, each line's in order
  int profiledId_ = 0;
  size_t profiledIndex_ = 0;
};

}  // namespace tilor::map
