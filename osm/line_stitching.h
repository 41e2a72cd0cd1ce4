#pragma once
// Joining railway ways into continuous lines.
//
// Ways join where they share an end node, whichever way round they were drawn
// and in whatever order the file holds them. Where more than two ways end at
// one node (a junction), the two that continue most nearly straight are
// joined, if they turn by less than kMaxJoinTurn, and the others end there.
// The two tracks of a double line share no nodes, so they stay two lines.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "osm/rail_line.h"

namespace tilor::osm {

// Largest turn (degrees) between two ways joined at a junction.
inline constexpr double kMaxJoinTurn = 45;

// The lines that `ways` form, each way in exactly one line.
std::vector<RailLine> StitchWays(const std::vector<const RailWay*>& ways);

// The route of `relation` as one line: its member ways in the relation's
// order, each turned to continue the one before. A member that does not touch
// the line's end is first looked for among the later members (relations are
// often a little out of order); where none touches, the next member in order
// follows across a gap. Members missing from `ways` are skipped.
RailLine OrderRelation(const RailRelation& relation, const std::vector<const RailWay*>& ways);

// Ways by their id, built once for all the relations of a file: a national
// extract holds thousands of routes and tens of thousands of railway ways.
using WaysById = std::unordered_map<int64_t, const RailWay*>;
WaysById IndexWays(const std::vector<const RailWay*>& ways);
RailLine OrderRelation(const RailRelation& relation, const WaysById& ways);

}  // namespace tilor::osm
