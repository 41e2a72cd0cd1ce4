#include "tracks/kml_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tracks/kmz_archive.h"
#include "tracks/track_read_error.h"
#include "tracks/xml_source.h"

namespace tilor::tracks {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr char kTupleSeparator = ',';
constexpr size_t kMinTupleValues = 2;  // lon, lat
constexpr size_t kMaxTupleValues = 3;  // lon, lat, altitude

// The text node of an element such as <coordinates>, or null when it is empty.
pugi::xml_node TextNode(pugi::xml_node element) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child;
  }
  return {};
}

// "lon,lat[,alt]" (separator ',') or "lon lat alt" (separator ' ', gx:coord).
bool ParseTuple(std::string_view tuple, char separator, GeoPoint& point) {
  std::array<double, kMaxTupleValues> values{};
  size_t count = 0;
  while (true) {
    const size_t end = tuple.find(separator);
    if (count == kMaxTupleValues) return false;
    if (!ParseCoordinate(tuple.substr(0, end), values[count++])) return false;
    if (end == std::string_view::npos) break;
    tuple.remove_prefix(end + 1);
  }
  if (count < kMinTupleValues) return false;
  point = {values[1], values[0]};
  return IsValidPosition(point);
}

// The points of a <coordinates> element: tuples separated by blanks.
void ReadCoordinates(const XmlSource& source, pugi::xml_node coordinates, ShapeSink& sink) {
  const pugi::xml_node text = TextNode(coordinates);
  if (!text) return;
  const std::string_view all = text.value();
  size_t start = all.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    const size_t end = std::min(all.find_first_of(kBlanks, start), all.size());
    const std::string_view tuple = all.substr(start, end - start);
    GeoPoint point;
    if (!ParseTuple(tuple, kTupleSeparator, point)) {
      source.FailAtLine(source.LineInText(text, start),
                        "coordinates \"" + std::string(tuple) +
                            "\" are not lon,lat[,alt] within -180..180 and -90..90");
    }
    sink.AddPoint(point);
    start = all.find_first_not_of(kBlanks, end);
  }
}

pugi::xml_node ChildElement(pugi::xml_node parent, std::string_view localName) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (IsElement(child, localName)) return child;
  }
  return {};
}

void ReadLine(const XmlSource& source, pugi::xml_node geometry, ShapeSink& sink) {
  sink.BeginLine();
  if (const pugi::xml_node coordinates = ChildElement(geometry, "coordinates")) {
    ReadCoordinates(source, coordinates, sink);
  }
  sink.EndShape();
}

void ReadTrack(const XmlSource& source, pugi::xml_node track, ShapeSink& sink) {
  sink.BeginLine();
  for (pugi::xml_node coord = track.first_child(); coord; coord = coord.next_sibling()) {
    if (!IsElement(coord, "coord")) continue;
    const pugi::xml_node text = TextNode(coord);
    GeoPoint point;
    std::string_view tuple = text ? text.value() : "";
    const size_t first = tuple.find_first_not_of(kBlanks);
    tuple = first == std::string_view::npos ? std::string_view() : tuple.substr(first);
    tuple = tuple.substr(0, tuple.find_last_not_of(kBlanks) + 1);
    if (!ParseTuple(tuple, ' ', point)) {
      source.Fail(coord, "gx:coord \"" + std::string(tuple) +
                             "\" is not \"lon lat alt\" within -180..180 and -90..90");
    }
    sink.AddPoint(point);
  }
  sink.EndShape();
}

// Each LinearRing of a boundary element (outerBoundaryIs, innerBoundaryIs).
void ReadBoundary(const XmlSource& source, pugi::xml_node boundary, ShapeSink& sink) {
  for (pugi::xml_node ring = boundary.first_child(); ring; ring = ring.next_sibling()) {
    if (!IsElement(ring, "LinearRing")) continue;
    sink.BeginRing();
    if (const pugi::xml_node coordinates = ChildElement(ring, "coordinates")) {
      ReadCoordinates(source, coordinates, sink);
    }
  }
}

void ReadPolygon(const XmlSource& source, pugi::xml_node polygon, ShapeSink& sink) {
  const pugi::xml_node outer = ChildElement(polygon, "outerBoundaryIs");
  if (!outer) source.Fail(polygon, "Polygon without outerBoundaryIs");
  sink.BeginArea();
  ReadBoundary(source, outer, sink);
  for (pugi::xml_node inner = polygon.first_child(); inner; inner = inner.next_sibling()) {
    if (IsElement(inner, "innerBoundaryIs")) ReadBoundary(source, inner, sink);
  }
  sink.EndShape();
}

// Reads `node` when it is a geometry; false for every other element.
bool ReadGeometry(const XmlSource& source, pugi::xml_node node, ShapeSink& sink) {
  const std::string_view name = LocalName(node);
  if (name == "LineString" || name == "LinearRing") {
    ReadLine(source, node, sink);
  } else if (name == "Track") {
    ReadTrack(source, node, sink);
  } else if (name == "Polygon") {
    ReadPolygon(source, node, sink);
  } else {
    return false;
  }
  return true;
}

// Depth-first over every element without recursion, so that no nesting
// depth can exhaust the stack.
void ReadTree(const XmlSource& source, ShapeSink& sink) {
  const pugi::xml_node root = source.Root();
  pugi::xml_node node = root.first_child();
  while (node) {
    const bool descend = node.type() == pugi::node_element && !ReadGeometry(source, node, sink);
    if (descend && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) break;
    node = node.next_sibling();
  }
}

}  // namespace

void ReadKml(std::string bytes, const std::string& fileName, ShapeSink& sink) {
  const XmlSource source(std::move(bytes), fileName);
  if (!IsElement(source.Root(), "kml")) {
    source.Fail(source.Root(),
                "not a KML file: the root element is " + std::string(source.Root().name()));
  }
  ReadTree(source, sink);
}

void ReadKmz(const std::string& bytes, const std::string& fileName, ShapeSink& sink) {
  KmzEntry entry = ExtractKml(bytes, fileName);
  ReadKml(std::move(entry.bytes), fileName + " (" + entry.name + ")", sink);
}

}  // namespace tilor::tracks
