#include "map/lines/ruler.h"

#include "services/line_tiles.h"
#include "services/tile_service.h"

namespace tilor::map {

double LineLength(const std::vector<geodesy::LatLon>& line) {
  return LineLength(line, [](const geodesy::LatLon& position) { return position; });
}

PathMeasure MeasurePath(const std::vector<geodesy::LatLon>& path) {
  PathMeasure measure;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const geodesy::LatLon& a = path[i - 1];
    const geodesy::LatLon& b = path[i];
    if (a == b) continue;  // the inverse refuses equal points
    const services::SideMeasurement leg = services::MeasureSide(a, b);
    if (!leg.failure) measure.metres += leg.distance;
  }
  // The tiles as Open line… finds them for a line of the same points.
  measure.tiles = services::TilesOfNamedLines({{{}, path}}).size();
  return measure;
}

}  // namespace tilor::map
