#include "tracks/gpx_reader.h"

#include <array>
#include <string_view>

#include "tracks/track_read_error.h"
#include "tracks/xml_source.h"

namespace tilor::tracks {
namespace {

constexpr std::array<std::string_view, 2> kVersions = {"1.0", "1.1"};

double CoordinateAttribute(const XmlSource& source, pugi::xml_node point, const char* name) {
  const pugi::xml_attribute attribute = point.attribute(name);
  double value = 0;
  if (!attribute) source.Fail(point, std::string(LocalName(point)) + " without " + name);
  if (!ParseCoordinate(attribute.value(), value)) {
    source.Fail(point, std::string(name) + " \"" + attribute.value() + "\" is not a number");
  }
  return value;
}

// One line from the points named `pointName` among the children of `parent`.
void ReadPoints(const XmlSource& source, pugi::xml_node parent, std::string_view pointName,
                ShapeSink& sink) {
  sink.BeginLine();
  for (pugi::xml_node point = parent.first_child(); point; point = point.next_sibling()) {
    if (!IsElement(point, pointName)) continue;
    const GeoPoint position{CoordinateAttribute(source, point, "lat"),
                            CoordinateAttribute(source, point, "lon")};
    if (!IsValidPosition(position)) source.Fail(point, "lat or lon out of range");
    sink.AddPoint(position);
  }
  sink.EndShape();
}

void RequireGpxRoot(const XmlSource& source) {
  const pugi::xml_node root = source.Root();
  if (!IsElement(root, "gpx")) {
    source.Fail(root, "not a GPX file: the root element is " + std::string(root.name()));
  }
  const pugi::xml_attribute version = root.attribute("version");
  if (!version) return;
  for (const std::string_view known : kVersions) {
    if (known == version.value()) return;
  }
  source.Fail(root, "GPX version \"" + std::string(version.value()) +
                        "\" is not supported (1.0 and 1.1 are)");
}

}  // namespace

void ReadGpx(std::string bytes, const std::string& fileName, ShapeSink& sink) {
  const XmlSource source(std::move(bytes), fileName);
  RequireGpxRoot(source);
  for (pugi::xml_node child = source.Root().first_child(); child; child = child.next_sibling()) {
    if (IsElement(child, "trk")) {
      for (pugi::xml_node segment = child.first_child(); segment;
           segment = segment.next_sibling()) {
        if (IsElement(segment, "trkseg")) ReadPoints(source, segment, "trkpt", sink);
      }
    } else if (IsElement(child, "rte")) {
      ReadPoints(source, child, "rtept", sink);
    }
  }
}

}  // namespace tilor::tracks
