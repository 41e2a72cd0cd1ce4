#include "osm/rail_profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesy/local_plane.h"
#include "geodesy/tile_location.h"
#include "osm/one_track.h"

namespace tilor::osm {
namespace {

// Share of a step under which the last step is merged into the one before.
constexpr double kShortestLastStep = 0.01;
// Curvature is averaged over this many evaluations across kRadiusSmoothing.
constexpr int kSmoothingSamples = 5;

// A line walked by chainage.
class LineWalk {
 public:
  explicit LineWalk(const RailLine& line) : line_(line), chainages_(osm::Chainages(line)) {}

  double Length() const { return chainages_.empty() ? 0 : chainages_.back(); }
  const std::vector<double>& Chainages() const { return chainages_; }

  // The segment that holds `chainage` (clamped to the line).
  size_t SegmentAt(double chainage) const {
    const auto after = std::upper_bound(chainages_.begin(), chainages_.end(), chainage);
    const size_t index = after == chainages_.begin() ? 0 : size_t(after - chainages_.begin()) - 1;
    return std::min(index, chainages_.size() - 2);
  }

  geodesy::LatLon PointAt(double chainage) const {
    chainage = std::clamp(chainage, 0.0, Length());
    const size_t i = SegmentAt(chainage);
    const double length = chainages_[i + 1] - chainages_[i];
    const double t = length > 0 ? (chainage - chainages_[i]) / length : 0;
    return geodesy::Interpolate(line_.points[i], line_.points[i + 1], t);
  }

  Structure StructureAt(double chainage) const { return line_.structures[SegmentAt(chainage)]; }

 private:
  const RailLine& line_;
  std::vector<double> chainages_;
};

// Signed curvature (1/m, left turns positive) over a base of kRadiusBase
// around `chainage`: the turn from the stretch half a base behind to the
// stretch half a base ahead, over the distance between their middles. On the
// nodes of a circle this is the circle's curvature exactly, however far apart
// the nodes lie; where both ends of the base fall on one stretch, the
// stretches on either side of it are taken, so that a curve drawn with sparse
// nodes does not read as straight between them and sharp at them.
double CurvatureAt(const LineWalk& walk, const std::vector<double>& headings, double chainage) {
  const std::vector<double>& c = walk.Chainages();
  size_t first = walk.SegmentAt(chainage - kRadiusBase / 2);
  size_t last = walk.SegmentAt(chainage + kRadiusBase / 2);
  if (first == last) {
    if (first > 0) --first;
    if (last + 2 < c.size()) ++last;
  }
  if (first == last) return 0;
  double turn = 0;
  for (size_t i = first; i < last; ++i) {
    double step = headings[i + 1] - headings[i];
    if (step > std::numbers::pi) step -= 2 * std::numbers::pi;
    if (step < -std::numbers::pi) step += 2 * std::numbers::pi;
    turn += step;
  }
  const double distance = (c[last] + c[last + 1] - c[first] - c[first + 1]) / 2;
  return distance > 0 ? turn / distance : 0;
}

// The direction (radians, counter-clockwise from east) of each segment.
std::vector<double> Headings(const RailLine& line) {
  std::vector<double> headings;
  headings.reserve(line.points.size());
  for (size_t i = 0; i + 1 < line.points.size(); ++i) {
    const geodesy::PlanePoint d = geodesy::LocalPlane(line.points[i]).ToPlane(line.points[i + 1]);
    // A node drawn twice has no direction: it turns nothing.
    const bool empty = d.x == 0 && d.y == 0;
    headings.push_back(empty && !headings.empty() ? headings.back() : std::atan2(d.y, d.x));
  }
  return headings;
}

std::optional<double> RadiusAt(const LineWalk& walk, const std::vector<double>& headings,
                               double chainage) {
  double sum = 0;
  for (int j = 0; j < kSmoothingSamples; ++j) {
    const double offset = kRadiusSmoothing * (double(j) / (kSmoothingSamples - 1) - 0.5);
    sum += CurvatureAt(walk, headings, chainage + offset);
  }
  const double curvature = std::fabs(sum / kSmoothingSamples);
  if (curvature * kStraightRadius <= 1) return std::nullopt;
  return 1 / curvature;
}

// Heights along the line: the ground's, or on a structure the straight line
// between the ground at its two ends.
class TrackHeights {
 public:
  TrackHeights(const LineWalk& walk, const RailLine& line, const HeightSource& ground)
      : walk_(walk), ground_(ground) {
    const std::vector<double>& chainages = walk.Chainages();
    for (size_t i = 0; i < line.structures.size(); ++i) {
      if (line.structures[i] == Structure::kGround) continue;
      if (!runs_.empty() && runs_.back().second == chainages[i]) {
        runs_.back().second = chainages[i + 1];
      } else {
        runs_.push_back({chainages[i], chainages[i + 1]});
      }
    }
  }

  std::optional<double> At(double chainage) const {
    chainage = std::clamp(chainage, 0.0, walk_.Length());
    const auto after = std::upper_bound(
        runs_.begin(), runs_.end(), chainage,
        [](double c, const std::pair<double, double>& run) { return c < run.first; });
    if (after != runs_.begin()) {
      const auto& [start, end] = *(after - 1);
      if (chainage < end && end > start) {
        const std::optional<double> h0 = ground_.HeightAt(walk_.PointAt(start));
        const std::optional<double> h1 = ground_.HeightAt(walk_.PointAt(end));
        if (!h0 || !h1) return std::nullopt;
        return *h0 + (*h1 - *h0) * (chainage - start) / (end - start);
      }
    }
    return ground_.HeightAt(walk_.PointAt(chainage));
  }

 private:
  const LineWalk& walk_;
  const HeightSource& ground_;
  std::vector<std::pair<double, double>> runs_;  // chainages of bridges and tunnels
};

std::optional<double> GradientAt(const TrackHeights& heights, double length, double chainage,
                                 double base) {
  const double from = std::max(0.0, chainage - base / 2);
  const double to = std::min(length, chainage + base / 2);
  if (to <= from) return std::nullopt;
  const std::optional<double> h0 = heights.At(from);
  const std::optional<double> h1 = heights.At(to);
  if (!h0 || !h1) return std::nullopt;
  return (*h1 - *h0) / (to - from) * 1000;
}

std::vector<ProfileStation> StationsAlong(const RailLine& line, const LineWalk& walk,
                                          const std::vector<Station>& stations) {
  std::vector<ProfileStation> found;
  for (const Station& station : stations) {
    size_t segment = 0;
    double along = 0;
    const double distance = DistanceToPolyline(station.point, line.points, &segment, &along);
    if (distance > kStationReach) continue;
    const std::vector<double>& c = walk.Chainages();
    const double chainage = c[segment] + along * (c[segment + 1] - c[segment]);
    found.push_back({station, chainage, distance, TileOf(walk.PointAt(chainage))});
  }
  std::sort(found.begin(), found.end(), [](const ProfileStation& a, const ProfileStation& b) {
    return a.chainage < b.chainage;
  });
  return found;
}

// Stations far outside the line's box are not measured against each segment.
std::vector<Station> StationsNear(const RailLine& line, const std::vector<Station>& stations) {
  geodesy::LatLon low = line.points.front();
  geodesy::LatLon high = low;
  for (const geodesy::LatLon& p : line.points) {
    low = {std::min(low.lat, p.lat), std::min(low.lon, p.lon)};
    high = {std::max(high.lat, p.lat), std::max(high.lon, p.lon)};
  }
  const geodesy::LocalPlane plane(low);
  std::vector<Station> near;
  for (const Station& station : stations) {
    const geodesy::PlanePoint below = plane.ToPlane(station.point);
    const geodesy::PlanePoint above = geodesy::LocalPlane(high).ToPlane(station.point);
    if (below.x < -kStationReach * 2 || below.y < -kStationReach * 2) continue;
    if (above.x > kStationReach * 2 || above.y > kStationReach * 2) continue;
    near.push_back(station);
  }
  return near;
}

// How many points a profile has: one every step from the start, and the
// end. A last step shorter than kShortestLastStep of a step is merged into
// the one before, so that the rounding of the nodes' coordinates does not add
// a point beside the end.
struct Sampling {
  Sampling(double length, double step) : length(length), step(step) {
    const double steps = std::floor(length / step);
    count = static_cast<size_t>(steps) + 1;
    const double lastStart = steps * step;
    if (lastStart < length && (length - lastStart >= kShortestLastStep * step || count == 1)) {
      ++count;
    }
  }

  // The chainage of point `i` < count; the last is the end.
  double At(size_t i) const { return i + 1 == count ? length : double(i) * step; }

  double length;
  double step;
  size_t count = 1;
};

}  // namespace

struct ProfileRows::State {
  State(const RailLine& line, const HeightSource* heights, const ProfileOptions& options)
      : walk(line),
        headings(Headings(line)),
        sampling(walk.Length(), options.step),
        gradeBase(options.gradeBase) {
    if (heights != nullptr) track.emplace(walk, line, *heights);
  }

  LineWalk walk;
  std::vector<double> headings;
  std::optional<TrackHeights> track;
  Sampling sampling;
  double gradeBase;
  size_t next = 0;
};

ProfileRows::ProfileRows(const RailLine& line, const HeightSource* heights,
                         const ProfileOptions& options) {
  if (line.points.size() >= 2) state_ = std::make_unique<State>(line, heights, options);
}

ProfileRows::~ProfileRows() = default;

size_t ProfileRows::Count() const {
  return state_ ? state_->sampling.count : 0;
}

std::optional<ProfilePoint> ProfileRows::Next() {
  if (!state_ || state_->next >= state_->sampling.count) return std::nullopt;
  const State& s = *state_;
  const double chainage = s.sampling.At(state_->next++);
  ProfilePoint point;
  point.chainage = chainage;
  point.point = s.walk.PointAt(chainage);
  point.tile = TileOf(point.point);
  point.radius = RadiusAt(s.walk, s.headings, chainage);
  point.structure = s.walk.StructureAt(chainage);
  if (s.track) {
    point.height = s.track->At(chainage);
    point.gradient = GradientAt(*s.track, s.walk.Length(), chainage, s.gradeBase);
  }
  return point;
}

namespace {}  // namespace

std::optional<geodesy::TileNumbers> TileOf(geodesy::LatLon point) {
  const geodesy::PointLocation located = geodesy::LocatePoint(point);
  if (located.status != geodesy::kConverted) return std::nullopt;
  return located.tile.numbers;
}

RailProfile ComputeProfile(const RailLine& line, const std::vector<Station>& stations,
                           const HeightSource* heights, const ProfileOptions& options) {
  RailProfile profile;
  ProfileRows rows(line, heights, options);
  profile.points.reserve(rows.Count());
  while (std::optional<ProfilePoint> point = rows.Next()) profile.points.push_back(*point);
  profile.stations = StationsBeside(line, stations);
  return profile;
}

std::vector<ProfileStation> StationsBeside(const RailLine& line,
                                           const std::vector<Station>& stations) {
  if (line.points.size() < 2) return {};
  const LineWalk walk(line);
  return StationsAlong(line, walk, StationsNear(line, stations));
}

}  // namespace tilor::osm
