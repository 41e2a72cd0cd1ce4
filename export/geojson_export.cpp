/*
 * Writes lines, stations, degree cells and tiles as one GeoJSON feature collection, in that order,
 * with a layer property telling them apart. Each feature is built as text and passed to
 * FeatureWriter, which buffers it and sends blocks to the sink. Tiles are pulled one at a time
 * from a callback, so their number does not decide how much memory is used. An exception from the
 * sink or the callback ends the writing with the collection unclosed.
 */
#include "export/geojson_export.h"

#include <algorithm>
#include <array>

#include "export/export_preparation.h"
#include "export/json_text.h"

namespace tilor::exports {
namespace {

// A tile's corners in counter-clockwise order: A (south-west), D, C, B.
constexpr std::array<int, 4> kCounterClockwiseCorners = {0, 3, 2, 1};
// Features are handed to the sink in pieces of about this size.
constexpr std::size_t kWriteBlock = 1 << 16;

void AppendPosition(geodesy::LatLon p, std::string& out) {
  out += '[';
  // GeoJSON puts longitude before latitude, the reverse of the order in LatLon's initialisers.
  out += CoordinateText(p.lon);
  out += ", ";
  out += CoordinateText(p.lat);
  out += ']';
}

void AppendPositions(const std::vector<geodesy::LatLon>& points, std::string& out) {
  out += '[';
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    AppendPosition(points[i], out);
  }
  out += ']';
}

std::string Geometry(const tracks::Shape& shape) {
  std::string out;
  if (!shape.isArea) {
    out = "{\"type\": \"LineString\", \"coordinates\": ";
    AppendPositions(shape.parts.empty() ? std::vector<geodesy::LatLon>{} : shape.parts.front(),
                    out);
    return out + '}';
  }
  out = "{\"type\": \"Polygon\", \"coordinates\": [";
  for (std::size_t i = 0; i < shape.parts.size(); ++i) {
    if (i > 0) out += ", ";
    // Outer rings run counter-clockwise and holes clockwise, as GeoJSON asks.
    AppendPositions(OrientedRing(shape.parts[i], i == 0), out);
  }
  return out + "]}";
}

class FeatureWriter {
 public:
  FeatureWriter(ByteSink& sink, const std::string& name) : sink_(sink) {
    text_ =
        "{\"type\": \"FeatureCollection\", \"name\": " + JsonString(name) + ", \"features\": [\n";
  }
  // Property values must already be JSON text: strings go through JsonString first, while true and
  // false are passed bare.
  void Add(std::vector<JsonMember> properties, const std::string& geometry) {
    // The comma goes before every feature but the first, since JSON allows none after the last.
    if (count_++ > 0) text_ += ",\n";
    text_ += "{\"type\": \"Feature\", \"properties\": " + JsonObject(properties) +
             ", \"geometry\": " + geometry + '}';
    // Tested only after a whole feature is added, so a block can exceed 65536 bytes but never
    // splits a feature.
    if (text_.size() >= kWriteBlock) Flush();
  }
  // Must be called last: nothing else closes the collection or sends the remaining text.
  void Finish() {
    text_ += "\n]}\n";
    Flush();
  }

 private:
  void Flush() {
    sink_.Write(text_);
    text_.clear();
  }
  ByteSink& sink_;
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace

std::vector<geodesy::LatLon> OrientedRing(std::vector<geodesy::LatLon> ring,
                                          bool counterClockwise) {
  if (ring.empty()) return ring;
  // Closes an open ring by repeating its first point, which the area sum below relies on.
  if (ring.front().lat != ring.back().lat || ring.front().lon != ring.back().lon) {
    ring.push_back(ring.front());
  }
  double twiceArea = 0;  // positive for a counter-clockwise ring
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    // Shoelace sum with longitude as x and latitude as y. The unit square (0,0), (1,0), (1,1),
    // (0,1), (0,0) gives 0 + 1 + 1 + 0 = 2, twice its area and positive, so it runs
    // counter-clockwise.
    twiceArea += ring[i].lon * ring[i + 1].lat - ring[i + 1].lon * ring[i].lat;
  }
  // A ring with zero area has no direction and keeps its order. Reversing a closed ring leaves it
  // closed.
  if ((twiceArea > 0) != counterClockwise && twiceArea != 0) {
    std::reverse(ring.begin(), ring.end());
  }
  return ring;
}

void WriteTilesGeoJson(ByteSink& sink, const GeoJsonContent& content, const RouteTileSource& next) {
  FeatureWriter features(sink, content.name);
  const std::string lines = JsonString(kLinesLayer);
  for (const NamedShape& shape : content.shapes) {
    features.Add({{"layer", lines}, {"name", JsonString(shape.name)}}, Geometry(*shape.shape));
  }
  const std::string stations = JsonString(kStationsLayer);
  for (std::size_t i = 0; i < content.points.size(); ++i) {
    std::vector<JsonMember> properties = {{"layer", stations},
                                          {"name", JsonString(content.points[i].name)}};
    // Chainages match the points by index; the list may be shorter or have gaps, and such a point
    // simply gets no chainage property.
    if (i < content.chainages.size() && content.chainages[i]) {
      properties.push_back({"chainage", JsonNumber(*content.chainages[i])});
    }
    std::string point = "{\"type\": \"Point\", \"coordinates\": ";
    AppendPosition(content.points[i].point, point);
    features.Add(std::move(properties), point + '}');
  }
  const std::string cells = JsonString(kCellsLayer);
  for (const DegreeCell& cell : content.cells) {
    const double south = cell.south;
    const double west = cell.west;
    // One degree each way, counter-clockwise from the south-west corner: south 46, west 7 spans
    // latitudes 46 to 47 and longitudes 7 to 8.
    const std::vector<geodesy::LatLon> ring = {
        {south, west}, {south, west + 1}, {south + 1, west + 1}, {south + 1, west}, {south, west}};
    std::string polygon = "{\"type\": \"Polygon\", \"coordinates\": [";
    AppendPositions(ring, polygon);
    features.Add({{"layer", cells},
                  {"name", JsonString(cell.name)},
                  {"covered", cell.covered ? "true" : "false"}},
                 polygon + "]}");
  }
  const std::string tiles = JsonString(kTilesLayer);
  RouteTile tile;
  // The same tile object is refilled on each call until the callback returns false.
  while (next(tile)) {
    std::vector<geodesy::LatLon> ring;
    for (const int corner : kCounterClockwiseCorners) {
      ring.push_back(tile.corners.points[corner]);
    }
    // Repeats corner A, giving the five positions A, D, C, B, A of a closed ring.
    ring.push_back(ring.front());
    std::string polygon = "{\"type\": \"Polygon\", \"coordinates\": [";
    AppendPositions(ring, polygon);
    features.Add({{"layer", tiles},
                  {"x", JsonInteger(tile.numbers.x)},
                  {"z", JsonInteger(tile.numbers.z)},
                  {"name", JsonString(tile.name)}},
                 polygon + "]}");
  }
  features.Finish();
}

}  // namespace tilor::exports
