#include "osm/line_stitching.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "geodesy/local_plane.h"

namespace tilor::osm {
namespace {

// One end of a way: its first node (atEnd false) or its last.
struct WayEnd {
  size_t way = 0;
  bool atEnd = false;
  size_t Index() const { return 2 * way + (atEnd ? 1 : 0); }
};

int64_t NodeAt(const RailWay& way, bool atEnd) {
  return atEnd ? way.nodes.back() : way.nodes.front();
}

// Degrees clockwise from north in which `way` leaves its end, in the plane.
double OutwardBearing(const RailWay& way, bool atEnd) {
  const size_t n = way.points.size();
  const geodesy::LatLon from = atEnd ? way.points[n - 1] : way.points[0];
  const geodesy::LatLon to = atEnd ? way.points[n - 2] : way.points[1];
  const geodesy::PlanePoint d = geodesy::LocalPlane(from).ToPlane(to);
  return std::atan2(d.x, d.y) * 180 / std::numbers::pi;
}

// How far (degrees) a train turns going from one way into the other, given
// the bearings in which they leave their shared node: two ends that leave it
// in opposite directions continue straight (0).
double TurnBetween(double bearingA, double bearingB) {
  double between = std::fabs(bearingA - bearingB);
  if (between > 180) between = 360 - between;
  return 180 - between;
}

// Appends `way` to `line`, reversed or not; `joined` when it continues the
// line at a shared node, otherwise the line jumps to it across a gap.
void AppendWay(RailLine& line, const RailWay& way, bool reversed, bool joined) {
  std::vector<geodesy::LatLon> points = way.points;
  if (reversed) std::reverse(points.begin(), points.end());
  size_t first = 0;
  if (!line.points.empty()) {
    if (joined) {
      first = 1;
    } else {
      line.gaps.push_back({line.points.size() - 1, 0, 0});
      line.structures.push_back(Structure::kGround);
    }
  }
  for (size_t i = first; i < points.size(); ++i) {
    if (!line.points.empty()) line.structures.push_back(way.structure);
    line.points.push_back(points[i]);
  }
  line.ways.push_back(way.id);
  if (line.ref.empty()) line.ref = way.ref;
  if (line.name.empty()) line.name = way.name;
}

// The line's length and its gaps' positions, once its points are final.
void Measure(RailLine& line) {
  const std::vector<double> chainages = Chainages(line);
  line.length = chainages.empty() ? 0 : chainages.back();
  for (LineGap& gap : line.gaps) {
    gap.chainage = chainages[gap.afterPoint];
    gap.length = chainages[gap.afterPoint + 1] - gap.chainage;
  }
}

// The two ends at one node that continue most nearly straight, if they turn
// by less than kMaxJoinTurn. The ends are sorted by the bearing they leave
// in, so that each finds its straightest partner next to the opposite
// bearing: a node where thousands of ways end costs a sort, not every pair.
std::optional<std::pair<WayEnd, WayEnd>> StraightestPair(const std::vector<WayEnd>& ends,
                                                         const std::vector<const RailWay*>& ways) {
  if (ends.size() < 2) return std::nullopt;
  if (ends.size() == 2) {
    if (ends[0].way == ends[1].way) return std::nullopt;  // a closed way does not join itself
    return std::pair{ends[0], ends[1]};
  }
  struct Leaving {
    double bearing;
    size_t end;  // index in `ends`
  };
  std::vector<Leaving> around;
  around.reserve(ends.size());
  for (size_t i = 0; i < ends.size(); ++i) {
    around.push_back({OutwardBearing(*ways[ends[i].way], ends[i].atEnd), i});
  }
  const auto byBearing = [](const Leaving& a, const Leaving& b) {
    return a.bearing < b.bearing || (a.bearing == b.bearing && a.end < b.end);
  };
  std::sort(around.begin(), around.end(), byBearing);
  // Beside the opposite bearing lie at most two ends to pass over: the end
  // itself and the other end of its own way.
  constexpr long kBefore = 3;
  constexpr long kAfter = 3;
  const auto n = static_cast<long>(around.size());
  std::optional<std::pair<size_t, size_t>> best;  // indices in `ends`, the smaller first
  double bestTurn = kMaxJoinTurn;
  for (const Leaving& from : around) {
    double opposite = from.bearing + 180;
    if (opposite > 180) opposite -= 360;
    const long at =
        std::lower_bound(around.begin(), around.end(), Leaving{opposite, 0}, byBearing) -
        around.begin();
    for (long offset = -kBefore; offset < kAfter; ++offset) {
      const Leaving& to = around[static_cast<size_t>(((at + offset) % n + n) % n)];
      if (ends[to.end].way == ends[from.end].way) continue;
      const double turn = TurnBetween(from.bearing, to.bearing);
      const std::pair<size_t, size_t> pair = std::minmax(from.end, to.end);
      // Of equally straight pairs, the first in the file's order.
      if (turn < bestTurn || (best && turn == bestTurn && pair < *best)) {
        bestTurn = turn;
        best = pair;
      }
    }
  }
  if (!best) return std::nullopt;
  return std::pair{ends[best->first], ends[best->second]};
}

// Which end joins which at every node where ways end.
std::vector<std::optional<WayEnd>> PairEnds(const std::vector<const RailWay*>& ways) {
  std::unordered_map<int64_t, std::vector<WayEnd>> endsAt;
  for (size_t i = 0; i < ways.size(); ++i) {
    for (const bool atEnd : {false, true}) endsAt[NodeAt(*ways[i], atEnd)].push_back({i, atEnd});
  }
  std::vector<std::optional<WayEnd>> partner(2 * ways.size());
  for (const auto& [node, ends] : endsAt) {
    const std::optional<std::pair<WayEnd, WayEnd>> best = StraightestPair(ends, ways);
    if (!best) continue;
    partner[best->first.Index()] = best->second;
    partner[best->second.Index()] = best->first;
  }
  return partner;
}

// The members of a route that end at each node, in the route's order, each
// list walked once from its front as its members are used.
class MembersByEndNode {
 public:
  explicit MembersByEndNode(const std::vector<const RailWay*>& members) {
    for (size_t k = 0; k < members.size(); ++k) {
      lists_[members[k]->nodes.front()].members.push_back(k);
      if (members[k]->nodes.back() != members[k]->nodes.front()) {
        lists_[members[k]->nodes.back()].members.push_back(k);
      }
    }
  }

  // The first member not yet used that ends at `node`.
  std::optional<size_t> FirstUnused(int64_t node, const std::vector<bool>& used) {
    const auto found = lists_.find(node);
    if (found == lists_.end()) return std::nullopt;
    List& list = found->second;
    while (list.front < list.members.size() && used[list.members[list.front]]) ++list.front;
    if (list.front == list.members.size()) return std::nullopt;
    return list.members[list.front];
  }

 private:
  struct List {
    std::vector<size_t> members;
    size_t front = 0;  // the members before it are used
  };
  std::unordered_map<int64_t, List> lists_;
};

}  // namespace

std::vector<double> Chainages(const RailLine& line) {
  std::vector<double> chainages;
  chainages.reserve(line.points.size());
  double sum = 0;
  for (size_t i = 0; i < line.points.size(); ++i) {
    if (i > 0) sum += geodesy::SurfaceDistance(line.points[i - 1], line.points[i]);
    chainages.push_back(sum);
  }
  return chainages;
}

std::vector<RailLine> StitchWays(const std::vector<const RailWay*>& ways) {
  const std::vector<std::optional<WayEnd>> partner = PairEnds(ways);
  std::vector<bool> used(ways.size(), false);
  std::vector<RailLine> lines;
  auto walk = [&](size_t start, bool enterAtEnd) {
    RailLine line;
    WayEnd at{start, enterAtEnd};
    bool first = true;
    while (true) {
      used[at.way] = true;
      AppendWay(line, *ways[at.way], at.atEnd, !first);
      first = false;
      const std::optional<WayEnd>& next = partner[WayEnd{at.way, !at.atEnd}.Index()];
      if (!next || used[next->way]) break;
      at = *next;
    }
    Measure(line);
    lines.push_back(std::move(line));
  };
  // Lines with an open end start there; what is left are rings.
  for (const bool atEnd : {false, true}) {
    for (size_t i = 0; i < ways.size(); ++i) {
      if (!used[i] && !partner[WayEnd{i, atEnd}.Index()]) walk(i, atEnd);
    }
  }
  for (size_t i = 0; i < ways.size(); ++i) {
    if (!used[i]) walk(i, false);
  }
  return lines;
}

WaysById IndexWays(const std::vector<const RailWay*>& ways) {
  WaysById byId;
  byId.reserve(ways.size());
  for (const RailWay* way : ways) byId.emplace(way->id, way);
  return byId;
}

RailLine OrderRelation(const RailRelation& relation, const std::vector<const RailWay*>& ways) {
  return OrderRelation(relation, IndexWays(ways));
}

RailLine OrderRelation(const RailRelation& relation, const WaysById& byId) {
  std::vector<const RailWay*> members;
  std::unordered_set<int64_t> seen;
  for (const int64_t id : relation.wayMembers) {
    const auto found = byId.find(id);
    if (found != byId.end() && seen.insert(id).second) members.push_back(found->second);
  }

  RailLine line;
  line.relation = relation.id;
  std::vector<bool> used(members.size(), false);
  size_t firstUnused = 0;
  std::optional<int64_t> endNode;
  auto touches = [&](size_t k, int64_t node) {
    return members[k]->nodes.front() == node || members[k]->nodes.back() == node;
  };
  MembersByEndNode byEndNode(members);
  while (firstUnused < members.size()) {
    std::optional<size_t> next;
    if (endNode) next = byEndNode.FirstUnused(*endNode, used);
    bool reversed = false;
    if (next) {
      reversed = members[*next]->nodes.back() == *endNode;
    } else {
      next = firstUnused;
      const RailWay& way = *members[*next];
      if (line.points.empty()) {
        // The first member runs towards the first later one that it touches.
        for (size_t k = *next + 1; k < members.size(); ++k) {
          const bool startTouches = touches(k, way.nodes.front());
          if (startTouches || touches(k, way.nodes.back())) {
            reversed = startTouches && !touches(k, way.nodes.back());
            break;
          }
        }
      } else {
        const geodesy::LatLon end = line.points.back();
        reversed = geodesy::SurfaceDistance(end, way.points.back()) <
                   geodesy::SurfaceDistance(end, way.points.front());
      }
    }
    const RailWay& way = *members[*next];
    AppendWay(line, way, reversed, endNode.has_value() && touches(*next, *endNode));
    used[*next] = true;
    endNode = reversed ? way.nodes.front() : way.nodes.back();
    while (firstUnused < members.size() && used[firstUnused]) ++firstUnused;
  }
  line.members = relation.wayMembers.size();
  line.membersMissing = relation.membersMissing;
  if (!relation.ref.empty()) line.ref = relation.ref;
  if (!relation.name.empty()) line.name = relation.name;
  Measure(line);
  return line;
}

}  // namespace tilor::osm
