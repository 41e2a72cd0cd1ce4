/*
 * Applies the tag rules by plain, case-sensitive string comparison. Only KeepsWay depends on the
 * user's choice held in the object; the route, station and structure rules are static and the same
 * for every choice.
 */
#include "osm/railway_filter.h"

#include <algorithm>
#include <array>

namespace tilor::osm {
namespace {

// usage=* values of lines that are not part of the network a route is built on.
constexpr std::array<std::string_view, 3> kSidingUsages = {"industrial", "military", "test"};

}  // namespace

RailwayFilter::RailwayFilter(RailwayChoice choice) : choice_(std::move(choice)) {}

bool RailwayFilter::KeepsWay(const RailwayTags& tags) const {
  if (tags.railway.empty()) return false;
  if (std::find(choice_.kinds.begin(), choice_.kinds.end(), tags.railway) == choice_.kinds.end()) {
    return false;
  }
  // The kind has been checked already, so withSidings lifts only the service and usage rules: a
  // tram siding still needs "tram" among the kinds.
  if (choice_.withSidings) return true;
  if (!tags.service.empty()) return false;
  return std::find(kSidingUsages.begin(), kSidingUsages.end(), tags.usage) == kSidingUsages.end();
}

bool RailwayFilter::KeepsRoute(std::string_view type, std::string_view route) {
  return type == "route" && (route == "train" || route == "railway");
}

bool RailwayFilter::IsStation(std::string_view railway, std::string_view publicTransport) {
  return railway == "station" || railway == "halt" || publicTransport == "station";
}

Structure RailwayFilter::StructureOf(std::string_view bridge, std::string_view tunnel) {
  // Tested first, so a way tagged as both bridge and tunnel counts as a bridge.
  if (!bridge.empty() && bridge != "no") return Structure::kBridge;
  if (!tunnel.empty() && tunnel != "no") return Structure::kTunnel;
  return Structure::kGround;
}

// "rail,,tram," gives "rail" and "tram". Spaces are kept: "rail, tram" gives " tram", which equals
// no "tram" tag.
std::vector<std::string> SplitKinds(std::string_view text) {
  std::vector<std::string> kinds;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    if (!piece.empty()) kinds.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return kinds;
}

}  // namespace tilor::osm
