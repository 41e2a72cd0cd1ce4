#include "tracks/tile_coverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "geodesy/goode_forward.h"
#include "geodesy/goode_projection.h"
#include "geodesy/tile_corners.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_numbers.h"

namespace tilor::tracks {
namespace {

using geodesy::GoodeProjection;

constexpr double kR = GoodeProjection::EarthRadius;
constexpr double kTileSize = GoodeProjection::TileSize;
constexpr double kOriginX = static_cast<double>(geodesy::kTileOriginX);
constexpr double kOriginY = static_cast<double>(geodesy::kTileOriginY);

// A piece across two lobes is halved down to this length (m): then it either
// joins two lobes where they touch (its ends lie within kJoinDistance on the
// map) or it jumps an interruption.
constexpr double kMinPieceLength = 1;
// A metre on the sphere spans at most a few metres of the map (the shear at
// the lobes' outer edges); an interruption beyond the equator's first few
// hundred metres is wider than this.
constexpr double kJoinDistance = 10;
// Two points at least this close to opposite each other have no one shortest path.
constexpr double kMinSinTheta = 1e-12;

// The anchor's shortcut (TileCoverage::Anchor). A stretch is measured at
// most kStretchReuse from where it serves, and the reach is at most
// kMaxAnchorReach beyond that: below kMaxAnchorLatitude the map's stretch
// changes by under 2 % over those 3 km, so a factor of 1.25 covers it with
// room to spare; nearer the poles the stretch grows without bound and every
// point is projected. An anchor with less room than kMinAnchorRoom to its
// tile's edges would save nothing.
constexpr double kMaxAnchorReach = 1000;   // m
constexpr double kStretchReuse = 2000;     // m
constexpr double kMaxAnchorLatitude = 80;  // degrees
constexpr double kStretchSafety = 1.25;
constexpr double kMinAnchorRoom = 20;  // m
constexpr double kProbeLength = 50;    // m, for the stretch

// The lobe (a piece of the map drawn without interruption) of each of the
// projection's twelve regions: a northern and a southern band share one.
constexpr std::array<int, 12> kLobeOfRegion = {0, 0, 1, 1, 2, 3, 2, 3, 4, 5, 4, 5};

// Whether a point lies farther than kEdgeTolerance from its tile's edges.
bool ClearOfEdges(const geodesy::TileLocation& tile) {
  return std::min({tile.north, kTileSize - tile.north, tile.east, kTileSize - tile.east}) >
         kEdgeTolerance;
}

// Whether segment (ax, ay)-(bx, by) meets the box [x0, x1] x [y0, y1]
// (Liang-Barsky clipping of the segment's parameter t in 0..1).
bool SegmentMeetsBox(double ax, double ay, double bx, double by, double x0, double y0, double x1,
                     double y1) {
  const double dx = bx - ax;
  const double dy = by - ay;
  double t0 = 0;
  double t1 = 1;
  const std::array<std::pair<double, double>, 4> sides = {
      {{-dx, ax - x0}, {dx, x1 - ax}, {-dy, ay - y0}, {dy, y1 - ay}}};
  for (const auto& [p, q] : sides) {
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    const double r = q / p;
    if (p < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The map's west and east edges (x of longitudes -180 and 180) at projected
// y: the latitude of y is read at the centre of a lobe that reaches it.
std::optional<std::pair<double, double>> MapEdgesAt(double y) {
  thread_local GoodeProjection projection;
  for (int region = 0; region < static_cast<int>(kLobeOfRegion.size()); ++region) {
    const double x = projection.FalseEast()[static_cast<size_t>(region)];
    if (GoodeProjection::SelectRegion(x, y) != region) continue;
    double lat = 0;
    double lon = 0;
    if (projection.Goode_Inverse(x, y, lat, lon) != geodesy::kConverted) continue;
    const double halfTurn = static_cast<double>(geodesy::RadiansFromDegrees(180));
    double west = 0, east = 0, edgeY = 0;
    if (geodesy::Goode_Forward(lat, -halfTurn, west, edgeY) != geodesy::kConverted ||
        geodesy::Goode_Forward(lat, halfTurn, east, edgeY) != geodesy::kConverted) {
      return std::nullopt;
    }
    return std::pair{west, east};
  }
  return std::nullopt;
}

}  // namespace

TooManyTilesError::TooManyTilesError()
    : std::runtime_error("the lines and areas cover more than " + std::to_string(kMaxTiles) +
                         " tiles") {}

TileCoverage::Vertex TileCoverage::MakeVertex(geodesy::LatLon point) const {
  Vertex vertex;
  vertex.u = geodesy::UnitVectorOf(point);
  const double lat = static_cast<double>(geodesy::RadiansFromDegrees(point.lat));
  const double lon = static_cast<double>(geodesy::RadiansFromDegrees(point.lon));
  int region = 0;
  if (geodesy::Goode_Forward(lat, lon, vertex.x, vertex.y, &region) == geodesy::kConverted) {
    vertex.lobe = kLobeOfRegion[static_cast<size_t>(region)];
    vertex.tile = geodesy::TileOfProjected(vertex.x, vertex.y);
  }
  return vertex;
}

TileCoverage::Vertex TileCoverage::MakeVertex(const geodesy::UnitVector& u) const {
  Vertex vertex = MakeVertex(geodesy::PointOf(u));
  vertex.u = u;
  return vertex;
}

void TileCoverage::BeginLine() {
  EndShape();
  mode_ = Mode::kLine;
}

void TileCoverage::BeginArea() {
  EndShape();
  mode_ = Mode::kArea;
}

void TileCoverage::BeginRing() {
  if (mode_ != Mode::kArea) return;
  CloseRing();
  rings_.emplace_back();
  havePrevious_ = false;
}

void TileCoverage::AddPoint(geodesy::LatLon point) {
  if (mode_ == Mode::kNone) return;
  if (mode_ == Mode::kArea && rings_.empty()) rings_.emplace_back();
  if (mode_ == Mode::kLine && havePrevious_ && anchor_.valid &&
      geodesy::ChordLength(anchor_.u, geodesy::UnitVectorOf(point)) < anchor_.reachChord) {
    ++pointsRead_;
    if (!anchor_.computable) ++pointsOutside_;
    previousPoint_ = point;
    previousPending_ = true;
    return;
  }
  if (previousPending_) {
    previous_ = MakeVertex(previousPoint_);
    previousPending_ = false;
  }
  const Vertex vertex = MakeVertex(point);
  CountPointRead(vertex);
  if (vertex.lobe < 0) {  // not a position on the map: the line breaks here
    havePrevious_ = false;
    return;
  }
  if (havePrevious_) {
    AddSegment(previous_, vertex);
  } else {
    AddVertexTile(vertex);
    if (mode_ == Mode::kArea) {
      rings_.back().push_back(vertex);
      ringStart_ = vertex;
    }
  }
  previous_ = vertex;
  havePrevious_ = true;
  if (mode_ == Mode::kLine) SetAnchor(vertex, point);
}

double TileCoverage::StretchAt(const Vertex& vertex, geodesy::LatLon point) {
  if (haveStretch_ && stretchLobe_ == vertex.lobe &&
      geodesy::ChordLength(stretchAt_, vertex.u) < kStretchReuse / kR) {
    return stretch_;
  }
  // Two probes kProbeLength north (or south) and east (or west) of the vertex.
  const double probeLat = static_cast<double>(geodesy::DegreesFromRadians(kProbeLength / kR));
  const double probeLon =
      probeLat / std::cos(static_cast<double>(geodesy::RadiansFromDegrees(point.lat)));
  const Vertex north =
      MakeVertex(geodesy::LatLon{point.lat + (point.lat > 0 ? -probeLat : probeLat), point.lon});
  const Vertex east =
      MakeVertex(geodesy::LatLon{point.lat, point.lon + (point.lon > 0 ? -probeLon : probeLon)});
  if (north.lobe != vertex.lobe || east.lobe != vertex.lobe) return 0;
  // The largest singular value of the map's derivative [a b; c d] (map metres
  // per metre east and north): sqrt((S + sqrt(S^2 - 4 det^2)) / 2) with
  // S = a^2 + b^2 + c^2 + d^2. A probe taken west or south flips a column's
  // sign, which changes neither S nor det^2.
  const double a = (east.x - vertex.x) / kProbeLength, b = (north.x - vertex.x) / kProbeLength;
  const double c = (east.y - vertex.y) / kProbeLength, d = (north.y - vertex.y) / kProbeLength;
  const double sum = a * a + b * b + c * c + d * d;
  const double det = a * d - b * c;
  haveStretch_ = true;
  stretchAt_ = vertex.u;
  stretchLobe_ = vertex.lobe;
  stretch_ = std::sqrt((sum + std::sqrt(std::fmax(0.0, sum * sum - 4 * det * det))) / 2);
  return stretch_;
}

void TileCoverage::SetAnchor(const Vertex& vertex, geodesy::LatLon point) {
  anchor_.valid = false;
  if (std::fabs(point.lat) > kMaxAnchorLatitude) return;
  const geodesy::TileLocation& location = vertex.tile;
  const double room = std::min({location.north, kTileSize - location.north, location.east,
                                kTileSize - location.east}) -
                      kEdgeTolerance;
  if (room < kMinAnchorRoom) return;
  const double stretch = StretchAt(vertex, point);
  if (stretch <= 0) return;
  const double reach = std::min(kMaxAnchorReach, room / (kStretchSafety * stretch));
  anchor_ = {true, vertex.u, reach / kR, IsComputable(location.numbers)};
}

void TileCoverage::EndShape() {
  anchor_.valid = false;
  previousPending_ = false;
  if (mode_ == Mode::kArea) {
    CloseRing();
    FillArea();
    rings_.clear();
  }
  mode_ = Mode::kNone;
  havePrevious_ = false;
}

void TileCoverage::CloseRing() {
  if (havePrevious_ && !rings_.empty() && rings_.back().size() > 1) {
    AddSegment(previous_, ringStart_);
  }
  havePrevious_ = false;
}

void TileCoverage::AddSegment(const Vertex& from, const Vertex& to) {
  const double theta = geodesy::AngleOfChord(geodesy::ChordLength(from.u, to.u));
  const double length = kR * theta;
  if (length <= kMaxPieceLength && from.lobe == to.lobe) {
    AddPiece(from, to);
    return;
  }
  if (std::sin(theta) < kMinSinTheta) {  // opposite points: no path to follow
    AddVertexTile(to);
    if (mode_ == Mode::kArea) rings_.back().push_back(to);
    return;
  }
  const double pieces = std::ceil(length / kMaxPieceLength);
  Vertex start = from;
  for (double i = 1; i <= pieces; ++i) {
    const Vertex end =
        i == pieces ? to : MakeVertex(geodesy::Slerp(from.u, to.u, theta, i / pieces));
    if (end.lobe == start.lobe) {
      AddPiece(start, end);
    } else {
      AddAcrossLobes(start, end, theta / pieces);
    }
    start = end;
  }
}

void TileCoverage::AddAcrossLobes(const Vertex& from, const Vertex& to, double theta) {
  if (kR * theta <= kMinPieceLength) {
    if (std::hypot(to.x - from.x, to.y - from.y) <= kJoinDistance) {
      AddPiece(from, to);
    } else {  // an interruption: each side keeps its own tile
      AddVertexTile(to);
      if (mode_ == Mode::kArea) rings_.back().push_back(to);
    }
    return;
  }
  const Vertex middle = MakeVertex(geodesy::Slerp(from.u, to.u, theta, 0.5));
  for (const auto& [start, end] : {std::pair{&from, &middle}, std::pair{&middle, &to}}) {
    if (start->lobe == end->lobe) {
      AddPiece(*start, *end);
    } else {
      AddAcrossLobes(*start, *end, theta / 2);
    }
  }
}

// Whether the ring edge from `a` to `b` crosses the 180th meridian: both lie
// on the far side of the sphere from longitude 0 (x < 0), on either side of
// it (the signs of y differ). Ring points lie at most a piece apart, so such
// an edge never goes round by longitude 0.
bool TileCoverage::CrossesAntimeridian(const Vertex& a, const Vertex& b) {
  return a.u.x < 0 && b.u.x < 0 && (a.u.y > 0) != (b.u.y > 0);
}

// Every tile within kEdgeTolerance of the straight piece from `from` to `to`.
void TileCoverage::AddPiece(const Vertex& from, const Vertex& to) {
  if (mode_ == Mode::kArea) rings_.back().push_back(to);
  // Mostly both ends lie in one tile, clear of its edges.
  if (from.tile.numbers == to.tile.numbers && ClearOfEdges(from.tile) && ClearOfEdges(to.tile)) {
    AddTile(to.tile.numbers);
    return;
  }
  const geodesy::TileLocation low = geodesy::TileOfProjected(
      std::min(from.x, to.x) - kEdgeTolerance, std::min(from.y, to.y) - kEdgeTolerance);
  const geodesy::TileLocation high = geodesy::TileOfProjected(
      std::max(from.x, to.x) + kEdgeTolerance, std::max(from.y, to.y) + kEdgeTolerance);
  if (low.numbers == high.numbers) {
    AddTile(low.numbers);
    return;
  }
  for (int32_t x = low.numbers.x; x <= high.numbers.x; ++x) {
    const double x0 = kOriginX + x * kTileSize;
    for (int32_t z = low.numbers.z; z <= high.numbers.z; ++z) {
      const double y0 = kOriginY + z * kTileSize;
      if (SegmentMeetsBox(from.x, from.y, to.x, to.y, x0 - kEdgeTolerance, y0 - kEdgeTolerance,
                          x0 + kTileSize + kEdgeTolerance, y0 + kTileSize + kEdgeTolerance)) {
        AddTile({x, z});
      }
    }
  }
}

void TileCoverage::AddVertexTile(const Vertex& vertex) {
  AddTile(vertex.tile.numbers);
}

void TileCoverage::AddTile(geodesy::TileNumbers tile) {
  if (haveLastTile_ && tile == lastTile_) return;  // a dense line stays in one tile a while
  haveLastTile_ = true;
  lastTile_ = tile;
  tiles_.insert(geodesy::TileKey(tile));
  if (tiles_.size() > kMaxTiles) throw TooManyTilesError();
}

void TileCoverage::CountPointRead(const Vertex& vertex) {
  ++pointsRead_;
  if (vertex.lobe < 0) {
    ++pointsOutside_;
    return;
  }
  const geodesy::TileNumbers tile = vertex.tile.numbers;
  if (!haveLastPointTile_ || tile != lastPointTile_) {
    haveLastPointTile_ = true;
    lastPointTile_ = tile;
    lastPointComputable_ = IsComputable(tile);
  }
  if (!lastPointComputable_) ++pointsOutside_;
}

bool TileCoverage::IsComputable(geodesy::TileNumbers tile) const {
  const auto [entry, inserted] = computable_.try_emplace(geodesy::TileKey(tile), false);
  if (!inserted) return entry->second;
  entry->second = geodesy::PresenceOfTile(tile) == geodesy::TilePresence::kPresent;
  return entry->second;
}

// Scan lines through the centres of the tile rows: a row's tiles between an
// odd crossing of the rings and the next one have their centre inside.
//
// An edge of a ring that crosses the 180th meridian joins the map's east and
// west edges; drawn straight, it would run across the whole map and the area
// would be filled the long way round. Such an edge is left out, and each ring
// is closed along the map's edges instead (as if cut at the meridian): a row
// crosses the east edge once for each crossing of the meridian south of it,
// counted at the edge's east end, and the west edge likewise. So an area
// takes the short way round, as a line does. A ring that crosses the meridian
// an odd number of times goes round a pole: the one on the side where most of
// the ring lies.
void TileCoverage::FillArea() {
  std::map<int32_t, std::vector<double>> crossings;  // row -> x of each crossing
  const auto rowOf = [](double y) { return std::ceil((y - kOriginY) / kTileSize - 0.5); };
  std::vector<double> westEnds;  // y where the rings leave or reach the map's west edge
  std::vector<double> eastEnds;
  bool southPoleInside = false;
  for (const std::vector<Vertex>& ring : rings_) {
    size_t meridianCrossings = 0;
    double ySum = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
      const Vertex& a = ring[k];
      const Vertex& b = ring[(k + 1) % ring.size()];
      ySum += a.y;
      if (CrossesAntimeridian(a, b)) {
        ++meridianCrossings;
        const bool aEast = a.u.y > 0;
        westEnds.push_back(aEast ? b.y : a.y);
        eastEnds.push_back(aEast ? a.y : b.y);
        continue;
      }
      if (a.y == b.y) continue;
      const double yLow = std::min(a.y, b.y);
      const double yHigh = std::max(a.y, b.y);
      // Rows whose centre lies in [yLow, yHigh): a vertex on a centre line counts once.
      const double endRow = rowOf(yHigh);
      for (double row = rowOf(yLow); row < endRow; ++row) {
        const double yCentre = kOriginY + (row + 0.5) * kTileSize;
        crossings[static_cast<int32_t>(row)].push_back(a.x +
                                                       (yCentre - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    if (meridianCrossings % 2 == 1 && ySum < 0) southPoleInside = !southPoleInside;
  }
  if (!westEnds.empty()) AddMapEdgeCrossings(westEnds, eastEnds, southPoleInside, crossings);

  // The columns of each run of centres inside; counted first, so that an
  // area too large is refused before it fills the memory.
  const auto columns = [](double xIn, double xOut) {
    return std::pair{std::ceil((xIn - kOriginX) / kTileSize - 0.5),
                     std::floor((xOut - kOriginX) / kTileSize - 0.5)};
  };
  double count = static_cast<double>(tiles_.size());
  for (auto& [row, xs] : crossings) {
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const auto [first, last] = columns(xs[k], xs[k + 1]);
      count += std::max(0.0, last - first + 1);
    }
  }
  if (count > kMaxTiles) throw TooManyTilesError();
  for (const auto& [row, xs] : crossings) {
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const auto [first, last] = columns(xs[k], xs[k + 1]);
      for (double column = first; column <= last; ++column) {
        AddTile({static_cast<int32_t>(column), row});
      }
    }
  }
}

// The closing of rings cut at the 180th meridian along the map's edges, as
// crossings of the rows: the west edge where an odd number of the rings'
// west ends lie south of the row (even, when the south pole is inside), the
// east edge likewise. Rows beyond every ring that lie inside (round a pole)
// get both edges.
void TileCoverage::AddMapEdgeCrossings(std::vector<double>& westEnds, std::vector<double>& eastEnds,
                                       bool southPoleInside,
                                       std::map<int32_t, std::vector<double>>& crossings) const {
  std::sort(westEnds.begin(), westEnds.end());
  std::sort(eastEnds.begin(), eastEnds.end());
  const auto insideAt = [southPoleInside](const std::vector<double>& ends, double y) {
    const auto south = std::lower_bound(ends.begin(), ends.end(), y) - ends.begin();
    return (south % 2 == 1) != southPoleInside;
  };
  int32_t firstRow = crossings.empty() ? geodesy::kTileZMax : crossings.begin()->first;
  int32_t lastRow = crossings.empty() ? geodesy::kTileZMin : crossings.rbegin()->first;
  for (const std::vector<double>* ends : {&westEnds, &eastEnds}) {
    for (const double y : {ends->front(), ends->back()}) {
      const auto row = static_cast<int32_t>(std::floor((y - kOriginY) / kTileSize));
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
    }
  }
  if (southPoleInside) firstRow = geodesy::kTileZMin;
  if (insideAt(westEnds, std::numeric_limits<double>::infinity())) lastRow = geodesy::kTileZMax;
  firstRow = std::max(firstRow, geodesy::kTileZMin);
  lastRow = std::min(lastRow, geodesy::kTileZMax);
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    const double yCentre = kOriginY + (row + 0.5) * kTileSize;
    const bool west = insideAt(westEnds, yCentre);
    const bool east = insideAt(eastEnds, yCentre);
    if (!west && !east) continue;
    const std::optional<std::pair<double, double>> edges = MapEdgesAt(yCentre);
    if (!edges) continue;
    std::vector<double>& xs = crossings[row];
    // Never inside the row's other crossings, whatever the rounding near the edges.
    double westX = edges->first;
    double eastX = edges->second;
    for (const double x : xs) {
      westX = std::min(westX, x);
      eastX = std::max(eastX, x);
    }
    if (west) xs.push_back(westX);
    if (east) xs.push_back(eastX);
  }
}

CoverageResult TileCoverage::Result(int32_t margin) const {
  margin = std::clamp(margin, int32_t{0}, kMaxMargin);
  CoverageResult result;
  result.pointsRead = pointsRead_;
  result.pointsOutside = pointsOutside_;

  // Each covered tile widens into a square of side 2 margin + 1: one interval
  // of columns on each of its rows, merged row by row.
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> rows;
  for (const uint64_t key : tiles_) {
    const geodesy::TileNumbers tile = geodesy::TileOfKey(key);
    if (!IsComputable(tile)) ++result.tilesOutside;
    for (int32_t dz = -margin; dz <= margin; ++dz) {
      rows[tile.z + dz].emplace_back(tile.x - margin, tile.x + margin);
    }
  }
  for (auto& [z, intervals] : rows) {
    std::sort(intervals.begin(), intervals.end());
    int32_t next = std::numeric_limits<int32_t>::min();  // first column not yet emitted
    for (const auto& [first, last] : intervals) {
      for (int32_t x = std::max(first, next); x <= last; ++x) {
        if (const geodesy::TileNumbers tile{x, z}; IsComputable(tile)) result.tiles.push_back(tile);
      }
      if (result.tiles.size() > kMaxTiles) throw TooManyTilesError();
      next = std::max(next, last + 1);
    }
  }
  std::sort(result.tiles.begin(), result.tiles.end());
  return result;
}

}  // namespace tilor::tracks
