#include "geodesy/tile_frame.h"

#include <cmath>

#include "geodesy/math_constants.h"

namespace tilor::geodesy {
namespace {

constexpr double kFullCircle = 360;
// Neighbours farther apart on the grid than this straddle an interruption
// of the projection: they give no direction.
constexpr double kMaxNeighbourSpan = 100'000;  // m

}  // namespace

std::optional<TileFramePoint> TileFrameOf(const LatLon* previous, const LatLon& point,
                                          const LatLon* next) {
  const PointLocation here = LocatePoint(point);
  if (here.status != kConverted) return std::nullopt;
  TileFramePoint frame{here.tile, std::nullopt};
  // The direction through the point: from its previous to its next neighbour,
  // or from or to the point itself at the line's ends.
  PointLocation from = here;
  PointLocation to = here;
  if (previous != nullptr) from = LocatePoint(*previous);
  if (next != nullptr) to = LocatePoint(*next);
  if (from.status != kConverted || to.status != kConverted) return frame;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  if ((dx == 0 && dy == 0) || std::hypot(dx, dy) > kMaxNeighbourSpan) return frame;
  double heading = std::atan2(dx, dy) * static_cast<double>(kRadToDeg);
  if (heading < 0) heading += kFullCircle;
  frame.heading = heading;
  return frame;
}

}  // namespace tilor::geodesy
