#pragma once
// What the mouse points at on a railway shown on the map: the place along
// the line nearest to it, when the line passes within reach, with the
// figures of the profile point there. The profile's points are turned into
// map positions once, so that a mouse move costs only the comparisons.

#include <memory>
#include <optional>
#include <vector>

#include "map/view/line_drawing.h"
#include "map/view/web_mercator.h"
#include "osm/rail_profile.h"

namespace tilor::map {

struct RailPointed {
  double chainage = 0;                       // m, between the profile's points where the mouse is
  const osm::ProfilePoint* point = nullptr;  // the profile point nearer to it
  double pixels = 0;                         // from the mouse to the line
};

class RailHover {
 public:
  explicit RailHover(std::shared_ptr<const osm::RailProfile> profile);

  // The place along the line nearest to `position`, if the line passes
  // within `reachPixels` of it at `zoom`.
  std::optional<RailPointed> At(const geodesy::LatLon& position, int zoom,
                                double reachPixels) const;
  const osm::RailProfile& Profile() const { return *profile_; }

 private:
  std::shared_ptr<const osm::RailProfile> profile_;
  std::vector<FixedPoint> points_;  // of the profile's points
};

}  // namespace tilor::map
