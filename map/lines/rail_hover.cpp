/*
 * Finds the place on a railway nearest to the mouse by projecting the mouse onto each stretch
 * between neighbouring profile points. The constructor converts the points in the profile's order,
 * so one index serves both points_ and the profile's own points, which At needs to turn the
 * nearest stretch into a chainage.
 */
#include "map/lines/rail_hover.h"

#include <algorithm>
#include <cmath>

namespace tilor::map {

RailHover::RailHover(std::shared_ptr<const osm::RailProfile> profile)
    : profile_(std::move(profile)) {
  points_.reserve(profile_->points.size());
  for (const osm::ProfilePoint& point : profile_->points) {
    points_.push_back(FixedFromLatLon({point.point.lat, point.point.lon}));
  }
}

std::optional<RailPointed> RailHover::At(const geodesy::LatLon& position, int zoom,
                                         double reachPixels) const {
  if (points_.empty()) return std::nullopt;
  const FixedPoint at = FixedFromLatLon(position);
  // Each zoom level further out doubles the reach in fixed units; its square is the first distance
  // to beat, so a line out of reach yields nothing.
  const double reach = std::ldexp(reachPixels, kFixedZoom - zoom);  // fixed units
  double best = reach * reach;
  std::optional<RailPointed> found;
  // Each stretch between two profile points, or the one point of a line
  // shorter than a step.
  const size_t stretches = std::max<size_t>(points_.size() - 1, 1);
  for (size_t i = 0; i < stretches; ++i) {
    const FixedPoint& a = points_[i];
    const FixedPoint& b = points_[std::min(i + 1, points_.size() - 1)];
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((double(at.x) - a.x) * dx + (double(at.y) - a.y) * dy) / length2,
                                 0.0, 1.0)
                    : 0.0;
    const double ex = a.x + t * dx - at.x;
    const double ey = a.y + t * dy - at.y;
    const double distance2 = ex * ex + ey * ey;
    if (distance2 > best) continue;
    best = distance2;
    const osm::ProfilePoint& from = profile_->points[i];
    const osm::ProfilePoint& to = profile_->points[std::min(i + 1, points_.size() - 1)];
    // With t = 0.25 between chainages 100 and 120 this gives 105 and the point `from`. The pointer
    // leads into the shared profile and is valid only while that lives.
    found = RailPointed{from.chainage + t * (to.chainage - from.chainage), t < 0.5 ? &from : &to,
                        std::sqrt(distance2) * reachPixels / reach};
  }
  return found;
}

}  // namespace tilor::map
