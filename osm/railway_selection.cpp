/*
 * Narrows the railways of a file to those selected and turns them into lines, or into the entries
 * of a listing. Both paths first drop the ways outside the box, then order the members of matching
 * routes through an index of the ways left, and stitch loose ways together. The ways and routes
 * are handled as pointers into the caller's RailwayData, which must stay unchanged meanwhile.
 * LinesOfEntry leads back from a listed entry to its lines.
 */
#include "osm/railway_selection.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <tuple>

#include "osm/line_stitching.h"
#include "osm/one_track.h"

namespace tilor::osm {
namespace {

// Whether `ref` ("010" or "010;011") names `wanted`.
bool RefMatches(std::string_view ref, std::string_view wanted) {
  // Each piece must match in full. For "010; 011" and wanted "011", the first piece differs, the
  // view moves past the semicolon, and " 011" matches once its space is trimmed.
  while (true) {
    const size_t semicolon = ref.find(';');
    std::string_view piece = ref.substr(0, semicolon);
    while (piece.starts_with(' ')) piece.remove_prefix(1);
    while (piece.ends_with(' ')) piece.remove_suffix(1);
    if (piece == wanted) return true;
    if (semicolon == std::string_view::npos) return false;
    ref.remove_prefix(semicolon + 1);
  }
}

template <typename Object>
bool Matches(const Object& object, const RailwaySelection& selection) {
  // An empty ref or name sets no condition; when both are given, both must hold. The relation id
  // is not looked at here.
  if (!selection.ref.empty() && !RefMatches(object.ref, selection.ref)) return false;
  return selection.name.empty() || object.name.find(selection.name) != std::string::npos;
}

std::vector<const RailWay*> WaysInBox(const RailwayData& data, const RailwaySelection& selection) {
  std::vector<const RailWay*> ways;
  ways.reserve(data.ways.size());
  for (const RailWay& way : data.ways) {
    // One point inside keeps the whole way, uncut. A way that crosses the box with no point in it
    // is dropped.
    if (selection.box && std::none_of(way.points.begin(), way.points.end(), [&](geodesy::LatLon p) {
          return selection.box->Contains(p);
        })) {
      continue;
    }
    ways.push_back(&way);
  }
  return ways;
}

std::vector<const RailRelation*> ChosenRoutes(const RailwayData& data,
                                              const RailwaySelection& selection) {
  std::vector<const RailRelation*> routes;
  for (const RailRelation& relation : data.relations) {
    // A relation id replaces the ref and name conditions rather than adding to them.
    if (selection.relation ? relation.id == *selection.relation : Matches(relation, selection)) {
      routes.push_back(&relation);
    }
  }
  return routes;
}

void LongestFirst(std::vector<RailLine>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const RailLine& a, const RailLine& b) { return a.length > b.length; });
}

}  // namespace

std::vector<RailLine> SelectLines(const RailwayData& data, const RailwaySelection& selection) {
  const std::vector<const RailWay*> ways = WaysInBox(data, selection);
  std::vector<RailLine> lines;
  // A box alone does not count as narrowing: routes are then passed over and all the ways in the
  // box are joined.
  const bool narrowed = selection.relation || !selection.ref.empty() || !selection.name.empty();
  if (narrowed) {
    const WaysById byId = IndexWays(ways);
    for (const RailRelation* route : ChosenRoutes(data, selection)) {
      RailLine line = OrderRelation(*route, byId);
      // Dropping routes without points lets `lines` stay empty, which the two checks below rely
      // on.
      if (!line.points.empty()) lines.push_back(std::move(line));
    }
    // Must come before the fallback: Matches ignores the relation id, so with no ref or name given
    // a failed id would otherwise return every way joined.
    if (selection.relation && lines.empty()) {
      throw SelectionError("the file holds no train route relation " +
                           std::to_string(*selection.relation) + " with railway ways");
    }
  }
  if (lines.empty()) {
    std::vector<const RailWay*> matching;
    for (const RailWay* way : ways) {
      if (Matches(*way, selection)) matching.push_back(way);
    }
    lines = StitchWays(matching);
  }
  if (selection.oneTrack) return KeepOneTrack(std::move(lines));
  LongestFirst(lines);
  return lines;
}

std::string RailwayTitle(const std::string& ref, const std::string& name) {
  // At most one of the two is non-empty here, so joining them needs no space.
  if (ref.empty() || name.empty()) return ref + name;
  // The ref as the name's first word, not as the start of a longer one.
  if (name.starts_with(ref) &&
      (name.size() == ref.size() || !std::isalnum(static_cast<unsigned char>(name[ref.size()])))) {
    // "R2" with "R2: Feldkirch" gives the name alone, while "R2" with "R20 Express" goes on to "R2
    // R20 Express".
    return name;
  }
  return ref + ' ' + name;
}

std::vector<RailwayEntry> ListRailways(const RailwayData& data, const RailwaySelection& selection) {
  const std::vector<const RailWay*> ways = WaysInBox(data, selection);
  std::vector<RailwayEntry> entries;
  const WaysById byId = IndexWays(ways);
  for (const RailRelation* route : ChosenRoutes(data, selection)) {
    const RailLine line = OrderRelation(*route, byId);
    if (line.points.empty()) continue;
    entries.push_back({route->id, route->ref, route->name, line.length, 1, line.gaps.size(),
                       line.members, line.membersMissing});
  }
  const auto byRefAndName = [](const RailwayEntry& a, const RailwayEntry& b) {
    // The relation id settles equal refs and names, so the order does not hang on std::sort, which
    // is not stable.
    return std::tie(a.ref, a.name, a.relation) < std::tie(b.ref, b.name, b.relation);
  };
  std::sort(entries.begin(), entries.end(), byRefAndName);
  // The ways cannot be narrowed by a relation id, so going on would list lines that have nothing
  // to do with the chosen route.
  if (selection.relation) return entries;

  // The map's key order, ref and then name, is the order of the listing. Ways with neither share
  // one group.
  std::map<std::pair<std::string, std::string>, std::vector<const RailWay*>> groups;
  for (const RailWay* way : ways) {
    // The key is the whole ref: a way with "010;011" matches a selection of "010" but is listed
    // apart from the ways with plain "010".
    if (Matches(*way, selection)) groups[{way->ref, way->name}].push_back(way);
  }
  for (const auto& [key, members] : groups) {
    std::vector<RailLine> lines = StitchWays(members);
    if (selection.oneTrack) lines = KeepOneTrack(std::move(lines));
    // Relation 0 marks an entry made of ways, which LinesOfEntry tests for.
    RailwayEntry entry{0, key.first, key.second, 0, lines.size(), 0};
    for (const RailLine& line : lines) entry.length += line.length;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<RailLine> LinesOfEntry(const RailwayData& data, const RailwayEntry& entry) {
  if (entry.relation != 0) {
    RailwaySelection route;
    route.relation = entry.relation;
    return SelectLines(data, route);
  }
  std::vector<const RailWay*> ways;
  for (const RailWay& way : data.ways) {
    // Compared exactly instead of through Matches, where an empty ref or name would let every way
    // in; here it stands for ways that have none.
    if (way.ref == entry.ref && way.name == entry.name) ways.push_back(&way);
  }
  std::vector<RailLine> lines = StitchWays(ways);
  LongestFirst(lines);
  return lines;
}

}  // namespace tilor::osm
