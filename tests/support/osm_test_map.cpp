/*
 * Turns a small scene held as plain vectors into an OSM file or into Overpass-style JSON. Tests
 * fill the vectors first, placing nodes in metres through At, and then ask for either form; both
 * leave the scene unchanged. The file form builds the objects in a libosmium buffer and hands that
 * to a writer, while the JSON is put together as text and repeats the coordinates of a way's nodes
 * inside the way.
 */
#include "support/osm_test_map.h"

#include <algorithm>
#include <charconv>
#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/memory/buffer.hpp>

namespace tilor::osm::testing {
namespace {

constexpr size_t kBufferSize = 1 << 16;

void AddTags(osmium::builder::Builder& parent, const Tags& tags) {
  // The tag list is completed when this builder is destroyed, so the parent must outlive it and
  // have no other list open.
  osmium::builder::TagListBuilder builder{parent};
  for (const auto& [key, value] : tags) builder.add_tag(key, value);
}

std::string Number(double value) {
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double,
  // whatever the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonTags(const Tags& tags) {
  std::string text = "\"tags\": {";
  for (size_t i = 0; i < tags.size(); ++i) {
    text += (i > 0 ? ", \"" : "\"") + tags[i].first + "\": \"" + tags[i].second + "\"";
  }
  return text + "}";
}

}  // namespace

geodesy::LatLon At(double x, double y) {
  return geodesy::LocalPlane(kOrigin).ToGeo({x, y});
}

void TestMap::AddNode(int64_t id, double x, double y, Tags tags) {
  nodes.push_back({id, At(x, y), std::move(tags)});
}

void TestMap::Write(const std::string& path) const {
  osmium::memory::Buffer buffer{kBufferSize, osmium::memory::Buffer::auto_grow::yes};
  // Sorted as a copy, since Write is const and OverpassJson lists nodes in the order they were
  // added.
  std::vector<TestNode> sortedNodes = nodes;
  std::sort(sortedNodes.begin(), sortedNodes.end(),
            [](const TestNode& a, const TestNode& b) { return a.id < b.id; });
  for (const TestNode& node : sortedNodes) {
    osmium::builder::NodeBuilder builder{buffer};
    builder.set_id(node.id).set_version(1).set_location(
        osmium::Location{node.point.lon, node.point.lat});
    AddTags(builder, node.tags);
  }
  buffer.commit();
  for (const TestWay& way : ways) {
    {
      osmium::builder::WayBuilder builder{buffer};
      builder.set_id(way.id).set_version(1);
      {
        // The inner block ends the node list before the tags begin, as sub-items of one object
        // must follow each other in the buffer.
        osmium::builder::WayNodeListBuilder nodeList{builder};
        for (const int64_t node : way.nodes) nodeList.add_node_ref(node);
      }
      AddTags(builder, way.tags);
    }
    // Committing comes after the block because the builder's destructor completes the way; only
    // committed data is visible to the writer.
    buffer.commit();
  }
  for (const TestRelation& relation : relations) {
    {
      osmium::builder::RelationBuilder builder{buffer};
      builder.set_id(relation.id).set_version(1);
      {
        osmium::builder::RelationMemberListBuilder members{builder};
        for (const int64_t way : relation.ways) members.add_member(osmium::item_type::way, way, "");
      }
      AddTags(builder, relation.tags);
    }
    buffer.commit();
  }
  osmium::io::Header header;
  if (markedSorted) header.set("sorting", "Type_then_ID");
  osmium::io::Writer writer{path, header, osmium::io::overwrite::allow};
  writer(std::move(buffer));
  // Closing here lets a write error reach the test as an exception, which the writer's destructor
  // would swallow.
  writer.close();
}

std::string TestMap::OverpassJson() const {
  std::string text = "{\"version\": 0.6, \"generator\": \"test\", \"elements\": [\n";
  bool first = true;
  // Shared by the three loops, so the comma goes between elements of different types too, and an
  // empty scene gives an empty array.
  auto separate = [&] {
    if (!first) text += ",\n";
    first = false;
  };
  for (const TestNode& node : nodes) {
    separate();
    text += "{\"type\": \"node\", \"id\": " + std::to_string(node.id) +
            ", \"lat\": " + Number(node.point.lat) + ", \"lon\": " + Number(node.point.lon);
    if (!node.tags.empty()) text += ", " + JsonTags(node.tags);
    text += "}";
  }
  for (const TestWay& way : ways) {
    separate();
    std::string ids;
    std::string geometry;
    for (const int64_t id : way.nodes) {
      // A way lists only ids, so its coordinates are looked up here; nodes {1, 2} give "nodes":
      // [1, 2] and a geometry of two points in that order. Every node of a way must therefore be
      // in the scene.
      const auto node =
          std::find_if(nodes.begin(), nodes.end(), [&](const TestNode& n) { return n.id == id; });
      if (!ids.empty()) ids += ", ";
      ids += std::to_string(id);
      if (!geometry.empty()) geometry += ", ";
      geometry +=
          "{\"lat\": " + Number(node->point.lat) + ", \"lon\": " + Number(node->point.lon) + "}";
    }
    text += "{\"type\": \"way\", \"id\": " + std::to_string(way.id) + ", \"nodes\": [" + ids +
            "], \"geometry\": [" + geometry + "], " + JsonTags(way.tags) + "}";
  }
  for (const TestRelation& relation : relations) {
    separate();
    std::string members;
    for (const int64_t way : relation.ways) {
      if (!members.empty()) members += ", ";
      members += "{\"type\": \"way\", \"ref\": " + std::to_string(way) + ", \"role\": \"\"}";
    }
    text += "{\"type\": \"relation\", \"id\": " + std::to_string(relation.id) + ", \"members\": [" +
            members + "], " + JsonTags(relation.tags) + "}";
  }
  return text + "\n]}\n";
}

}  // namespace tilor::osm::testing
