#include "map/ruler.h"

#include <cmath>
#include <numbers>

#include "services/tile_service.h"
#include "tracks/tile_coverage.h"

namespace tilor::map {

namespace {

// WGS84
constexpr double kSemiMajorAxis = 6'378'137;  // m
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);
constexpr double kRadians = std::numbers::pi / 180;

}  // namespace

double LegLength(const geodesy::LatLon& a, const geodesy::LatLon& b) {
  if (a.lat == b.lat && a.lon == b.lon) return 0;
  // The radii of curvature in the meridian (M) and across it (N) at the
  // middle latitude turn the differences into metres.
  const double phi = (a.lat + b.lat) / 2 * kRadians;
  const double w2 = 1 - kEccentricity2 * std::sin(phi) * std::sin(phi);
  const double n = kSemiMajorAxis / std::sqrt(w2);
  const double m = n * (1 - kEccentricity2) / w2;
  double dLon = b.lon - a.lon;
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  const double north = m * (b.lat - a.lat) * kRadians;
  const double east = n * std::cos(phi) * dLon * kRadians;
  const double flat = std::hypot(north, east);
  if (flat <= kShortLeg) return flat;
  const services::SideMeasurement leg = services::MeasureSide(a.lat, a.lon, b.lat, b.lon);
  return leg.failure ? flat : leg.distance;
}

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
