/*
 * Thins a set of lines by dropping those that run beside an already kept one. KeepOneTrack takes
 * the lines longest first and tests the middle of each segment with Alongside against the lines
 * kept so far. Alongside rules out far lines by their grown boxes before it pays for
 * DistanceToPolyline. That function also serves callers that need the nearest place on a line,
 * through its two optional outputs.
 */
#include "osm/one_track.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geodesy/local_plane.h"
#include "geodesy/math_constants.h"

namespace tilor::osm {
namespace {

// Degrees of latitude per metre, generously: a box grown by this many degrees
// per metre holds everything within that many metres, at any latitude a
// railway reaches.
constexpr double kDegreesPerMetre = 1.0 / 100'000;
constexpr double kHighestRailwayLatitude = 80;

struct KeptLine {
  const RailLine* line;
  geodesy::LatLon low;
  geodesy::LatLon high;
};

// The line must have at least one point. The margin is 30 / 100,000 = 0.0003 degrees of latitude,
// divided by cos 80° to about 0.0017 degrees of longitude, since a degree of longitude shrinks
// towards the poles.
KeptLine BoxOf(const RailLine& line) {
  KeptLine kept{&line, line.points.front(), line.points.front()};
  for (const geodesy::LatLon& p : line.points) {
    kept.low = {std::min(kept.low.lat, p.lat), std::min(kept.low.lon, p.lon)};
    kept.high = {std::max(kept.high.lat, p.lat), std::max(kept.high.lon, p.lon)};
  }
  const double lat = kParallelDistance * kDegreesPerMetre;
  const double lon = lat / std::cos(kHighestRailwayLatitude * geodesy::kRadiansPerDegree);
  kept.low = {kept.low.lat - lat, kept.low.lon - lon};
  kept.high = {kept.high.lat + lat, kept.high.lon + lon};
  return kept;
}

bool Alongside(geodesy::LatLon point, const std::vector<KeptLine>& kept) {
  for (const KeptLine& k : kept) {
    if (point.lat < k.low.lat || point.lat > k.high.lat || point.lon < k.low.lon ||
        point.lon > k.high.lon) {
      continue;
    }
    if (DistanceToPolyline(point, k.line->points, nullptr, nullptr) <= kParallelDistance) {
      return true;
    }
  }
  return false;
}

}  // namespace

double DistanceToPolyline(geodesy::LatLon point, const std::vector<geodesy::LatLon>& points,
                          size_t* segment, double* along) {
  const geodesy::LocalPlane plane(point);
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const geodesy::PlanePoint a = plane.ToPlane(points[i]);
    const geodesy::PlanePoint b = plane.ToPlane(points[i + 1]);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The plane is centred on `point`, so the nearest place is the foot of the perpendicular from
    // the origin, clamped to the segment. From a = (-10, 5) to b = (30, 5), t = 400 / 1600 = 0.25
    // and the distance is 5. A zero-length segment counts as its start.
    const double t = length2 > 0 ? std::clamp(-(a.x * dx + a.y * dy) / length2, 0.0, 1.0) : 0.0;
    const double distance = std::hypot(a.x + t * dx, a.y + t * dy);
    if (distance < best) {
      best = distance;
      if (segment != nullptr) *segment = i;
      if (along != nullptr) *along = t;
    }
  }
  // With fewer than two points this is infinity, and `segment` and `along` stay unset.
  return best;
}

std::vector<RailLine> KeepOneTrack(std::vector<RailLine> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const RailLine& a, const RailLine& b) { return a.length > b.length; });
  std::vector<RailLine> result;
  result.reserve(lines.size());
  std::vector<KeptLine> kept;
  for (RailLine& line : lines) {
    double alongside = 0;
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
      const geodesy::LatLon middle = geodesy::Interpolate(line.points[i], line.points[i + 1], 0.5);
      if (Alongside(middle, kept))
        alongside += geodesy::SurfaceDistance(line.points[i], line.points[i + 1]);
    }
    // A 1000 m line goes once 800 m of it run alongside. Without the length test a zero-length
    // line would be dropped, as 0 >= 0.
    if (line.length > 0 && alongside >= kParallelShare * line.length) continue;
    result.push_back(std::move(line));
    // `result` holds room for every line, so it never moves what kept points to.
    kept.push_back(BoxOf(result.back()));
  }
  return result;
}

}  // namespace tilor::osm
