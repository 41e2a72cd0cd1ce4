#pragma once
// Which member ways of a train route the file does not hold. A country's
// extract holds only its own part of an international route: the route is
// then shown as that part, with what is missing said.
//
// Only the ways a route can hold are remembered while reading, those tagged
// railway=* (its track, and its platforms) or public_transport=* (platforms),
// so that memory grows with the railways, not with the file's every way.

#include <cstdint>
#include <string_view>
#include <vector>

#include "osm/railway_data.h"

namespace tilor::osm {

// Whether a way tagged so may be a member of a train route.
bool MayBeRouteMember(std::string_view railway, std::string_view publicTransport);

// Sets each route's membersMissing: its member ways not in `waysInFile`, the
// ids of the file's ways that MayBeRouteMember, in any order.
void CountMissingMembers(std::vector<int64_t> waysInFile, std::vector<RailRelation>& routes);

}  // namespace tilor::osm
