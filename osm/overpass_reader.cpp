/*
 * Turns a parsed Overpass JSON document into stations, ways and relations. ReadOverpassJson parses
 * the text and passes each entry of "elements" to an OverpassReader, which picks a method by the
 * entry's type and appends what the filter keeps to the shared RailwayData. Finish must come last,
 * because the ids of possible route members are complete only then. Casts of missing or mistyped
 * JSON values throw simdjson_error, which ReadOverpassJson turns into an OsmReadError with the
 * file's name.
 */
#include "osm/overpass_reader.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "geodesy/lat_lon_limits.h"
#include "osm/osm_read_error.h"
#include "osm/route_members.h"

namespace tilor::osm {
namespace {

namespace dom = simdjson::dom;

// OSM stores degrees as integers of 1e-7 degrees.
constexpr double kCoordinateScale = 1e7;
// Counts of distinct values, both ends included: 180 * 1e7 + 1 for latitude.
constexpr int64_t kLatSpan = 1'800'000'001;  // -90..90 at that scale
constexpr int64_t kLonSpan = 3'600'000'001;  // -180..180

// Empty when the tag is missing or not a string. The view points into the parser's memory, so text
// that must outlive the parser has to be copied.
std::string_view TextOf(dom::object tags, std::string_view key) {
  std::string_view value;
  if (tags[key].get(value) != simdjson::SUCCESS) return {};
  return value;
}

// Holds references only, so the file name, filter and data must outlive it.
class OverpassReader {
 public:
  OverpassReader(const std::string& fileName, const RailwayFilter& filter, RailwayData& data)
      : fileName_(fileName), filter_(filter), data_(data) {}

  void ReadElement(dom::object element);
  // Once every element is read.
  void Finish() { CountMissingMembers(std::move(routeMemberWays_), data_.relations); }

 private:
  [[noreturn]] void Fail(OsmProblem problem, std::vector<std::string> values = {}) const {
    throw OsmReadError(fileName_, problem, std::move(values));
  }
  geodesy::LatLon ReadPoint(dom::object object) const;
  void ReadNode(dom::object element, dom::object tags);
  void ReadWay(dom::object element, dom::object tags);
  void ReadRelation(dom::object element, dom::object tags);

  const std::string& fileName_;
  const RailwayFilter& filter_;
  RailwayData& data_;
  std::vector<int64_t> routeMemberWays_;
};

geodesy::LatLon OverpassReader::ReadPoint(dom::object object) const {
  const geodesy::LatLon point{double(object["lat"]), double(object["lon"])};
  if (!geodesy::IsValidLatLon(point)) Fail(OsmProblem::kOutOfRange);
  return point;
}

void OverpassReader::ReadNode(dom::object element, dom::object tags) {
  if (!RailwayFilter::IsStation(TextOf(tags, "railway"), TextOf(tags, "public_transport"))) return;
  data_.stations.push_back(
      {int64_t(element["id"]), ReadPoint(element), std::string(TextOf(tags, "name"))});
}

void OverpassReader::ReadWay(dom::object element, dom::object tags) {
  // Noted before the filter, so that a way it turns down still counts as present when missing
  // route members are counted.
  if (MayBeRouteMember(TextOf(tags, "railway"), TextOf(tags, "public_transport"))) {
    routeMemberWays_.push_back(int64_t(element["id"]));
  }
  if (!filter_.KeepsWay(
          {TextOf(tags, "railway"), TextOf(tags, "service"), TextOf(tags, "usage")})) {
    return;
  }
  RailWay way;
  way.id = int64_t(element["id"]);
  dom::array geometry;
  if (element["geometry"].get(geometry) != simdjson::SUCCESS) {
    Fail(OsmProblem::kOverpassNoGeometry, {std::to_string(way.id)});
  }
  bool complete = true;
  for (dom::element point : geometry) {
    // A null only marks the way; the remaining points are still read, and one out of range still
    // fails the whole read.
    if (point.is_null()) {
      complete = false;
      continue;
    }
    way.points.push_back(ReadPoint(point));
  }
  dom::array nodes;
  // Node ids are used only when there is one for each geometry entry, so that nodes[i] belongs to
  // points[i]. Otherwise each point gets a key made from its coordinates, and ways that share a
  // point still share an id.
  if (element["nodes"].get(nodes) == simdjson::SUCCESS && nodes.size() == geometry.size()) {
    for (dom::element node : nodes) way.nodes.push_back(int64_t(node));
  } else {
    for (const geodesy::LatLon& point : way.points) way.nodes.push_back(CoordinateKey(point));
  }
  if (!complete) {
    ++data_.waysWithoutLocations;
    return;
  }
  // A way with fewer than two points has no stretch to draw; it is left out without being counted.
  if (way.points.size() < 2) return;
  way.kind = TextOf(tags, "railway");
  way.ref = TextOf(tags, "ref");
  way.name = TextOf(tags, "name");
  way.structure = RailwayFilter::StructureOf(TextOf(tags, "bridge"), TextOf(tags, "tunnel"));
  data_.ways.push_back(std::move(way));
}

void OverpassReader::ReadRelation(dom::object element, dom::object tags) {
  if (!RailwayFilter::KeepsRoute(TextOf(tags, "type"), TextOf(tags, "route"))) return;
  RailRelation relation;
  relation.id = int64_t(element["id"]);
  relation.ref = TextOf(tags, "ref");
  relation.name = TextOf(tags, "name");
  dom::array members;
  // A relation without a member list is kept with no ways. Members keep their order, which
  // OrderRelation follows.
  if (element["members"].get(members) == simdjson::SUCCESS) {
    for (dom::object member : members) {
      if (std::string_view(member["type"]) == "way") {
        relation.wayMembers.push_back(int64_t(member["ref"]));
      }
    }
  }
  data_.relations.push_back(std::move(relation));
}

void OverpassReader::ReadElement(dom::object element) {
  dom::object tags;
  if (element["tags"].get(tags) != simdjson::SUCCESS) return;  // untagged: nothing to keep
  const std::string_view type = element["type"];
  if (type == "node") ReadNode(element, tags);
  if (type == "way") ReadWay(element, tags);
  if (type == "relation") ReadRelation(element, tags);
}

}  // namespace

// Numbers the points row by row: latitude steps times the longitudes in a row, plus the longitude
// step, counted up from the lowest int64_t. Latitude -90, longitude -180 gives that lowest value,
// and one step north adds kLonSpan. The largest offset is about 6.48e18, below the limit of about
// 9.22e18, so every key of an in-range point is negative and none overflows. Rounding absorbs the
// floating-point error of the scaling.
int64_t CoordinateKey(geodesy::LatLon point) {
  const auto lat =
      static_cast<int64_t>(std::llround((point.lat + geodesy::kMaxLatitude) * kCoordinateScale));
  const auto lon =
      static_cast<int64_t>(std::llround((point.lon + geodesy::kMaxLongitude) * kCoordinateScale));
  static_assert(kLatSpan * kLonSpan < std::numeric_limits<int64_t>::max());
  return std::numeric_limits<int64_t>::min() + lat * kLonSpan + lon;
}

RailwayData ReadOverpassJson(std::string bytes, const std::string& fileName,
                             const RailwayFilter& filter) {
  RailwayData data;
  OverpassReader reader(fileName, filter, data);
  try {
    dom::parser parser;
    const simdjson::padded_string padded(bytes);
    // The padded copy is what simdjson parses; releasing the original first avoids holding the
    // text twice while the document is built.
    bytes = std::string();
    const dom::element document = parser.parse(padded);
    dom::array elements;
    if (document["elements"].get(elements) != simdjson::SUCCESS) {
      throw OsmReadError(fileName, OsmProblem::kOverpassNoElements);
    }
    for (dom::object element : elements) reader.ReadElement(element);
    reader.Finish();
  } catch (const simdjson::simdjson_error& error) {
    // An OsmReadError thrown inside the block is no simdjson_error, so it passes through with its
    // own problem id.
    throw OsmReadError(fileName, OsmProblem::kOverpassInvalid, {error.what()});
  }
  return data;
}

}  // namespace tilor::osm
