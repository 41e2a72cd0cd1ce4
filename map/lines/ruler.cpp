#include "map/lines/ruler.h"

#include "services/tile_service.h"
#include "tracks/tile_coverage.h"

namespace tilor::map {

double LineLength(const std::vector<geodesy::LatLon>& line) {
  return LineLength(line, [](const geodesy::LatLon& position) { return position; });
}

PathMeasure MeasurePath(const std::vector<geodesy::LatLon>& path) {
  PathMeasure measure;
  // The tiles as Open line… finds them for a line of the same points.
  tracks::TileCoverage coverage;
  coverage.BeginLine();
  for (std::size_t i = 0; i < path.size(); ++i) {
    coverage.AddPoint({path[i].lat, path[i].lon});
    if (i == 0) continue;
    const geodesy::LatLon& a = path[i - 1];
    const geodesy::LatLon& b = path[i];
    if (a.lat == b.lat && a.lon == b.lon) continue;  // the inverse refuses equal points
    const services::SideMeasurement leg = services::MeasureSide(a.lat, a.lon, b.lat, b.lon);
    if (!leg.failure) measure.metres += leg.distance;
  }
  coverage.EndShape();
  measure.tiles = coverage.Result(0).tiles.size();
  return measure;
}

}  // namespace tilor::map
