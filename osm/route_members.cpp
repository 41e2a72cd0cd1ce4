/*
 * Decides which ways are worth remembering as possible route members, and counts for each route
 * the members that are not among them.
 */
#include "osm/route_members.h"

#include <algorithm>

namespace tilor::osm {

bool MayBeRouteMember(std::string_view railway, std::string_view publicTransport) {
  return !railway.empty() || !publicTransport.empty();
}

void CountMissingMembers(std::vector<int64_t> waysInFile, std::vector<RailRelation>& routes) {
  // Sorted once for the binary searches below, one per member.
  std::sort(waysInFile.begin(), waysInFile.end());
  for (RailRelation& route : routes) {
    route.membersMissing = static_cast<size_t>(std::count_if(
        route.wayMembers.begin(), route.wayMembers.end(),
        [&](int64_t id) { return !std::binary_search(waysInFile.begin(), waysInFile.end(), id); }));
  }
}

}  // namespace tilor::osm
