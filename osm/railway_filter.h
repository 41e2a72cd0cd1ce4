#pragma once
// Which railway ways, routes and stations a reader keeps: a small filter
// object built once from the user's choice and asked for every tagged object,
// so that the tag rules live here and nowhere else.

#include <string>
#include <string_view>
#include <vector>

#include "osm/railway_data.h"

namespace tilor::osm {

// The railway=* values kept when the user names none.
inline constexpr std::string_view kDefaultKind = "rail";

struct RailwayChoice {
  std::vector<std::string> kinds{std::string(kDefaultKind)};  // railway=* values to keep
  // Sidings, yards, spurs and crossovers (service=*) and lines for industry,
  // the military or tests (usage=*) are left out unless this is set.
  bool withSidings = false;
};

// The tags the filter looks at; an absent tag is an empty view.
struct RailwayTags {
  std::string_view railway;
  std::string_view service;
  std::string_view usage;
};

class RailwayFilter {
 public:
  explicit RailwayFilter(RailwayChoice choice);

  bool KeepsWay(const RailwayTags& tags) const;
  // route=train and route=railway relations.
  static bool KeepsRoute(std::string_view type, std::string_view route);
  // railway=station|halt, public_transport=station.
  static bool IsStation(std::string_view railway, std::string_view publicTransport);
  // bridge=* and tunnel=* with any value but "no".
  static Structure StructureOf(std::string_view bridge, std::string_view tunnel);

 private:
  RailwayChoice choice_;
};

// "rail,tram" as a list of kinds; empty pieces are dropped.
std::vector<std::string> SplitKinds(std::string_view text);

}  // namespace tilor::osm
