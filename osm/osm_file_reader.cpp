#include "osm/osm_file_reader.h"

#include <algorithm>
#include <new>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/osm/way.hpp>
#include <string_view>
#include <unordered_set>

#include "osm/osm_read_error.h"
#include "osm/route_members.h"
#include "osm/xml_token_limit.h"
#include "tracks/cancellable_sink.h"
#include "tracks/xml_stream.h"

namespace tilor::osm {
namespace {

// The start of a PBF file: the length of the first blob header, then the
// header's first field naming the blob type "OSMHeader".
constexpr std::string_view kPbfHeaderType = "OSMHeader";
constexpr std::string_view kBzip2Magic = "BZh";
constexpr std::string_view kGzipMagic = "\x1f\x8b";
constexpr std::string_view kXmlOsmRoot = "<osm";
constexpr std::string_view kOverpassElements = "\"elements\"";
constexpr int kMiBShift = 20;

std::string_view TagOf(const osmium::TagList& tags, const char* key) {
  const char* value = tags[key];
  return value == nullptr ? std::string_view{} : std::string_view{value};
}

const char* LibosmiumFormat(OsmFormat format) {
  switch (format) {
    case OsmFormat::kPbf:
      return "pbf";
    case OsmFormat::kXmlBzip2:
      return "osm.bz2";
    case OsmFormat::kXmlGzip:
      return "osm.gz";
    default:
      return "osm";
  }
}

void StopIfCancelled(const std::atomic<bool>* cancel) {
  if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw tracks::ReadCancelled();
}

// A file whose header says that it holds its nodes, then its ways, then its
// relations (as extracts and the planet do) has no node after the first way.
bool SortedByType(const osmium::io::Header& header) {
  return header.get("sorting") == "Type_then_ID";
}

// Tells `progress` of the bytes `reader` has read in pass `pass` (0 or 1).
void Report(const ReadProgress& progress, const osmium::io::Reader& reader, int pass) {
  if (!progress) return;
  const uint64_t size = reader.file_size();
  progress(pass * size + std::min<uint64_t>(reader.offset(), size), 2 * size);
}

// The first pass: railway ways and train routes. Returns whether the file is
// sorted by type.
bool ReadWaysAndRoutes(const osmium::io::File& file, const RailwayFilter& filter, RailwayData& data,
                       const ReadProgress& progress, const std::atomic<bool>* cancel) {
  osmium::io::Reader reader{file, osmium::osm_entity_bits::way | osmium::osm_entity_bits::relation,
                            osmium::io::read_meta::no};
  const bool sorted = SortedByType(reader.header());
  std::vector<int64_t> routeMemberWays;
  while (osmium::memory::Buffer buffer = reader.read()) {
    StopIfCancelled(cancel);
    Report(progress, reader, 0);
    for (const osmium::Way& way : buffer.select<osmium::Way>()) {
      const osmium::TagList& tags = way.tags();
      if (MayBeRouteMember(TagOf(tags, "railway"), TagOf(tags, "public_transport"))) {
        routeMemberWays.push_back(way.id());
      }
      if (!filter.KeepsWay(
              {TagOf(tags, "railway"), TagOf(tags, "service"), TagOf(tags, "usage")})) {
        continue;
      }
      if (way.nodes().size() < 2) continue;
      RailWay kept;
      kept.id = way.id();
      kept.nodes.reserve(way.nodes().size());
      for (const osmium::NodeRef& node : way.nodes()) kept.nodes.push_back(node.ref());
      kept.kind = TagOf(tags, "railway");
      kept.ref = TagOf(tags, "ref");
      kept.name = TagOf(tags, "name");
      kept.structure = RailwayFilter::StructureOf(TagOf(tags, "bridge"), TagOf(tags, "tunnel"));
      data.ways.push_back(std::move(kept));
    }
    for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
      const osmium::TagList& tags = relation.tags();
      if (!RailwayFilter::KeepsRoute(TagOf(tags, "type"), TagOf(tags, "route"))) continue;
      RailRelation kept;
      kept.id = relation.id();
      kept.ref = TagOf(tags, "ref");
      kept.name = TagOf(tags, "name");
      for (const osmium::RelationMember& member : relation.members()) {
        if (member.type() == osmium::item_type::way) kept.wayMembers.push_back(member.ref());
      }
      data.relations.push_back(std::move(kept));
    }
  }
  reader.close();
  CountMissingMembers(std::move(routeMemberWays), data.relations);
  return sorted;
}

// The node ids the kept ways need, sorted, each once.
std::vector<int64_t> NeededNodes(const std::vector<RailWay>& ways) {
  std::vector<int64_t> ids;
  for (const RailWay& way : ways) ids.insert(ids.end(), way.nodes.begin(), way.nodes.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The second pass: the needed nodes' locations (parallel to `ids`) and the
// stations. Files are sorted by id as a rule, so the search starts where the
// last one ended and only an unsorted file pays for a search from the start.
// In a file sorted by type the pass ends at the first way, so that the ways
// and relations, most of a file's bytes, are not unpacked a second time.
std::vector<osmium::Location> ReadLocations(const osmium::io::File& file, bool sortedByType,
                                            const std::vector<int64_t>& ids, RailwayData& data,
                                            const ReadProgress& progress,
                                            const std::atomic<bool>* cancel) {
  std::vector<osmium::Location> locations(ids.size());
  const osmium::osm_entity_bits::type wanted =
      sortedByType ? osmium::osm_entity_bits::node | osmium::osm_entity_bits::way
                   : osmium::osm_entity_bits::node;
  osmium::io::Reader reader{file, wanted, osmium::io::read_meta::no};
  auto from = ids.begin();
  int64_t previous = std::numeric_limits<int64_t>::min();
  bool nodesDone = false;
  while (!nodesDone) {
    const osmium::memory::Buffer buffer = reader.read();
    if (!buffer) break;
    StopIfCancelled(cancel);
    Report(progress, reader, 1);
    nodesDone = !buffer.select<osmium::Way>().empty();
    for (const osmium::Node& node : buffer.select<osmium::Node>()) {
      const int64_t id = node.id();
      if (id < previous) from = ids.begin();
      previous = id;
      // Most nodes are not wanted: one comparison with the next wanted id
      // tells, and only a wanted id or one past it moves the search on.
      if (from != ids.end() && id >= *from) {
        from = std::lower_bound(from, ids.end(), id);
        if (from != ids.end() && *from == id) locations[from - ids.begin()] = node.location();
      }
      const osmium::TagList& tags = node.tags();
      if (tags.empty() || !node.location().valid()) continue;
      if (RailwayFilter::IsStation(TagOf(tags, "railway"), TagOf(tags, "public_transport"))) {
        data.stations.push_back(
            {id, {node.location().lat(), node.location().lon()}, std::string(TagOf(tags, "name"))});
      }
    }
  }
  if (progress) progress(2 * reader.file_size(), 2 * reader.file_size());
  reader.close();
  return locations;
}

// Gives each way its points; a way with a node the file lacks is dropped.
void PlaceWays(const std::vector<int64_t>& ids, const std::vector<osmium::Location>& locations,
               RailwayData& data) {
  std::vector<RailWay> placed;
  placed.reserve(data.ways.size());
  for (RailWay& way : data.ways) {
    bool complete = true;
    way.points.reserve(way.nodes.size());
    for (const int64_t node : way.nodes) {
      const auto at = std::lower_bound(ids.begin(), ids.end(), node);
      const osmium::Location& location = locations[at - ids.begin()];
      if (!location.valid()) {
        complete = false;
        break;
      }
      way.points.push_back({location.lat(), location.lon()});
    }
    if (complete) {
      placed.push_back(std::move(way));
    } else {
      ++data.waysWithoutLocations;
    }
  }
  data.ways = std::move(placed);
}

}  // namespace

OsmFormat DetectOsmFormat(std::string_view head) {
  if (head.starts_with(kBzip2Magic)) return OsmFormat::kXmlBzip2;
  if (head.starts_with(kGzipMagic)) return OsmFormat::kXmlGzip;
  const size_t start = head.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && head[start] == '{') {
    // GeoJSON starts with '{' too; Overpass names its list of elements early.
    return head.find(kOverpassElements) != std::string_view::npos ? OsmFormat::kOverpassJson
                                                                  : OsmFormat::kUnknown;
  }
  if (head.substr(0, 32).find(kPbfHeaderType) != std::string_view::npos) return OsmFormat::kPbf;
  if (head.find(kXmlOsmRoot) != std::string_view::npos) return OsmFormat::kXml;
  return OsmFormat::kUnknown;
}

RailwayData ReadOsmFile(const std::string& path, OsmFormat format, const RailwayFilter& filter,
                        const ReadProgress& progress, const std::atomic<bool>* cancel) {
  RailwayData data;
  LimitOsmXmlTokens();
  try {
    const osmium::io::File file{path, LibosmiumFormat(format)};
    const bool sortedByType = ReadWaysAndRoutes(file, filter, data, progress, cancel);
    const std::vector<int64_t> ids = NeededNodes(data.ways);
    const std::vector<osmium::Location> locations =
        ReadLocations(file, sortedByType, ids, data, progress, cancel);
    PlaceWays(ids, locations, data);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const tracks::ReadCancelled&) {
    throw;
  } catch (const XmlTokenTooLong&) {
    throw OsmReadError(path, OsmProblem::kXmlMarkupTooLong,
                       {std::to_string(tracks::kMaxMarkupBytes >> kMiBShift)});
  } catch (const std::exception& error) {
    // libosmium's own words: truncated data, a corrupt block, malformed XML.
    throw OsmReadError(path, OsmProblem::kUnreadable, {error.what()});
  }
  return data;
}

}  // namespace tilor::osm
