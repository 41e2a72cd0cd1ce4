#include "tracks/geojson_reader.h"

#include <simdjson.h>

#include <string_view>

#include "geodesy/lat_lon_limits.h"
#include "tracks/name_text.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

namespace od = simdjson::ondemand;

// GeometryCollections nest; a bound keeps hostile input off the stack's end.
constexpr int kMaxNesting = 64;

// The document's bytes and how far the reading got, for messages.
class GeoJsonReader {
 public:
  GeoJsonReader(std::string_view text, const std::string& fileName, ShapeSink& sink)
      : text_(text), fileName_(fileName), sink_(sink) {}

  void ReadObject(od::object object, int depth);

  [[noreturn]] void Fail(TrackProblem problem, std::vector<std::string> values = {}) const {
    throw TrackReadError(fileName_, LineOfOffset(text_, offset_), problem, std::move(values));
  }
  void Mark(od::value& value) {
    const char* at = nullptr;
    if (value.current_location().get(at) == simdjson::SUCCESS) offset_ = at - text_.data();
  }
  void MarkEnd() { offset_ = text_.size(); }
  void Mark(od::document& document) {
    const char* at = nullptr;
    if (document.current_location().get(at) == simdjson::SUCCESS) offset_ = at - text_.data();
  }

 private:
  geodesy::LatLon ReadPosition(od::value position);
  void ReadPositions(od::value positions);
  void ReadLines(od::value lines);
  void ReadArea(od::value rings);
  void ReadMember(od::object& object, std::string_view member, od::value& value);
  void ReadName(od::object& object, NameOf of);

  std::string_view text_;
  const std::string& fileName_;
  ShapeSink& sink_;
  size_t offset_ = 0;
  size_t shapesBegun_ = 0;  // lines and areas handed on so far
};

geodesy::LatLon GeoJsonReader::ReadPosition(od::value position) {
  Mark(position);
  double values[2] = {0, 0};
  size_t count = 0;
  for (od::value number : position.get_array()) {
    if (count < 2) values[count] = number.get_double();
    ++count;
  }
  const geodesy::LatLon point{values[1], values[0]};
  if (count < 2 || !geodesy::IsValidLatLon(point)) {
    Fail(TrackProblem::kJsonPosition);
  }
  return point;
}

void GeoJsonReader::ReadPositions(od::value positions) {
  for (od::value position : positions.get_array()) sink_.AddPoint(ReadPosition(position));
}

void GeoJsonReader::ReadLines(od::value lines) {
  for (od::value line : lines.get_array()) {
    sink_.BeginLine();
    ++shapesBegun_;
    ReadPositions(line);
    sink_.EndShape();
  }
}

void GeoJsonReader::ReadArea(od::value rings) {
  sink_.BeginArea();
  ++shapesBegun_;
  for (od::value ring : rings.get_array()) {
    sink_.BeginRing();
    ReadPositions(ring);
  }
  sink_.EndShape();
}

void GeoJsonReader::ReadMember(od::object& object, std::string_view member, od::value& value) {
  if (object.find_field_unordered(member).get(value) != simdjson::SUCCESS) {
    Fail(TrackProblem::kJsonMemberMissing, {std::string(member)});
  }
  Mark(value);
}

// A "name" string among the feature's properties (kShape) or beside the
// collection's features (kFile, as some programs write it); anything else
// under that name is no name and is passed over.
void GeoJsonReader::ReadName(od::object& object, NameOf of) {
  od::value holder;
  if (of == NameOf::kShape) {
    od::object properties;
    if (object.find_field_unordered("properties").get(holder) != simdjson::SUCCESS ||
        holder.get_object().get(properties) != simdjson::SUCCESS ||
        properties.find_field_unordered("name").get(holder) != simdjson::SUCCESS) {
      return;
    }
  } else if (object.find_field_unordered("name").get(holder) != simdjson::SUCCESS) {
    return;
  }
  std::string_view text;
  if (holder.get_string().get(text) != simdjson::SUCCESS) return;
  NameText name;
  name.Add(text);
  if (!name.Text().empty()) sink_.Name(name.Text(), of);
}

void GeoJsonReader::ReadObject(od::object object, int depth) {
  if (depth > kMaxNesting) Fail(TrackProblem::kJsonTooDeep, {std::to_string(kMaxNesting)});
  od::value value;
  ReadMember(object, "type", value);
  std::string_view type;
  if (value.get_string().get(type) != simdjson::SUCCESS) Fail(TrackProblem::kJsonTypeNotString);
  const std::string typeName(type);  // the view dies with the next read

  if (typeName == "Point" || typeName == "MultiPoint") return;
  if (typeName == "FeatureCollection" || typeName == "GeometryCollection") {
    ReadMember(object, typeName == "FeatureCollection" ? "features" : "geometries", value);
    for (od::value item : value.get_array()) ReadObject(item.get_object(), depth + 1);
    if (typeName == "FeatureCollection") ReadName(object, NameOf::kFile);
    return;
  }
  if (typeName == "Feature") {
    ReadMember(object, "geometry", value);
    const size_t before = shapesBegun_;
    if (!value.is_null()) ReadObject(value.get_object(), depth + 1);
    // A point's name names no line.
    if (shapesBegun_ > before) ReadName(object, NameOf::kShape);
    return;
  }
  if (typeName != "LineString" && typeName != "MultiLineString" && typeName != "Polygon" &&
      typeName != "MultiPolygon") {
    Fail(TrackProblem::kJsonUnknownType, {Quote(typeName)});
  }
  ReadMember(object, "coordinates", value);
  if (typeName == "LineString") {
    sink_.BeginLine();
    ++shapesBegun_;
    ReadPositions(value);
    sink_.EndShape();
  } else if (typeName == "MultiLineString") {
    ReadLines(value);
  } else if (typeName == "Polygon") {
    ReadArea(value);
  } else {
    for (od::value polygon : value.get_array()) ReadArea(polygon);
  }
}

}  // namespace

size_t GeoJsonPadding() {
  return simdjson::SIMDJSON_PADDING;
}

void ReadGeoJson(std::string bytes, const std::string& fileName, ShapeSink& sink) {
  // A byte order mark is no JSON; it is passed over, and lines count as before.
  const size_t start = std::string_view(bytes).starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
  const size_t length = bytes.size() - start;
  bytes.append(simdjson::SIMDJSON_PADDING, '\0');
  const std::string_view text(bytes.data() + start, length);
  GeoJsonReader reader(text, fileName, sink);
  od::parser parser;
  od::document document;
  bool started = false;  // a document that never started has no location to ask for
  try {
    if (const auto error =
            parser.iterate(text.data(), length, bytes.size() - start).get(document)) {
      throw simdjson::simdjson_error(error);
    }
    started = true;
    od::object root;
    if (const auto error = document.get_object().get(root)) {
      if (error != simdjson::INCORRECT_TYPE) throw simdjson::simdjson_error(error);
      reader.Fail(TrackProblem::kJsonTopLevel);
    }
    // Only blanks may follow the object: its raw text ends where they begin.
    // Taking it walks the object once; reset() goes back to its start.
    const std::string_view whole = root.raw_json();
    const size_t end = static_cast<size_t>(whole.data() - text.data()) + whole.size();
    const size_t extra = text.find_first_not_of(" \t\r\n", end);
    if (extra != std::string_view::npos) {
      throw TrackReadError(fileName, LineOfOffset(text, extra), TrackProblem::kJsonTextAfter);
    }
    root.reset();
    reader.ReadObject(root, 0);
  } catch (const simdjson::simdjson_error& error) {
    // A document cut short is found before any value is read: its fault is at the end.
    if (error.error() == simdjson::INCOMPLETE_ARRAY_OR_OBJECT ||
        error.error() == simdjson::UNCLOSED_STRING) {
      reader.MarkEnd();
    } else if (started) {
      reader.Mark(document);
    }
    reader.Fail(TrackProblem::kJsonInvalid, {simdjson::error_message(error.error())});
  }
}

}  // namespace tilor::tracks
