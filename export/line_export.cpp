#include "export/line_export.h"

#include <memory>
#include <pugixml.hpp>

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/json_text.h"
#include "export/kml_export.h"
#include "export/xml_document_wrapper.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

void CloseElements(XmlStreamWriter& writer, size_t count) {
  for (size_t i = 0; i < count; ++i) writer.CloseElement();
}

// The root and its metadata are opened from a document of their own; then
// each waypoint and each track is built in a small document and written into
// the open root, so that memory does not grow with the file.
void WriteGpx(const LineFile& file, ByteSink& sink) {
  XmlStreamWriter writer(sink);
  pugi::xml_document head;
  const size_t open = OpenElementPath(writer, head, AppendGpxRoot(head, file.datasetName));
  for (const NamedPoint& point : file.points) {
    pugi::xml_document waypoint;
    AppendGpxWaypoint(waypoint, point.point, point.name);
    SerializeChildren(writer, waypoint);
  }
  for (const NamedLine& line : file.lines) {
    pugi::xml_document track;
    const pugi::xml_node segment = AppendGpxTrack(track, line.name);
    for (const geodesy::LatLon& p : line.points) AppendGpxTrackPoint(segment, p);
    SerializeChildren(writer, track);
  }
  CloseElements(writer, open);
  writer.Finish();
}

// "lon,lat,0 lon,lat,0 ..."
std::string KmlLineCoordinates(const std::vector<geodesy::LatLon>& points) {
  std::string text;
  for (const geodesy::LatLon& p : points) {
    if (!text.empty()) text += ' ';
    text += KmlCoordinates(p);
  }
  return text;
}

// The root and the Folder are opened from a document of their own; then each
// placemark is built under a root of its own and written into the Folder.
void WriteKml(const LineFile& file, ByteSink& sink) {
  XmlStreamWriter writer(sink);
  const std::unique_ptr<TXMLDocumentWrapper> head = CreateKmlDocument();
  const TDOMNodeWrapper* folder = AddKmlFolder(head->RootNode(), file.datasetName, true);
  const size_t open = OpenElementPath(writer, *head->XMLDocument(), folder->DOMNode());
  for (const NamedLine& line : file.lines) {
    const std::unique_ptr<TXMLDocumentWrapper> placemark = CreateKmlDocument();
    AddKmlLineStringPlacemark(placemark->RootNode(), line.name, KmlLineCoordinates(line.points));
    SerializeChildren(writer, placemark->RootNode()->DOMNode());
  }
  for (const NamedPoint& point : file.points) {
    const std::unique_ptr<TXMLDocumentWrapper> placemark = CreateKmlDocument();
    AddKmlPointPlacemark(placemark->RootNode(), point.name, KmlCoordinates(point.point));
    SerializeChildren(writer, placemark->RootNode()->DOMNode());
  }
  CloseElements(writer, open);
  writer.Finish();
}

std::string JsonPosition(geodesy::LatLon p) {
  // Built by appends: g++ 12 at -O2 warns of an overlapping copy in a chain of +.
  std::string text = "[";
  text += CoordinateText(p.lon);
  text += ", ";
  text += CoordinateText(p.lat);
  text += ']';
  return text;
}

void WriteGeoJson(const LineFile& file, ByteSink& sink) {
  std::string text = "{\"type\": \"FeatureCollection\", \"name\": " + JsonString(file.datasetName) +
                     ", \"features\": [\n";
  bool first = true;
  auto feature = [&](const std::string& name, const std::string& geometry) {
    text += first ? "" : ",\n";
    first = false;
    text += "{\"type\": \"Feature\", \"properties\": {\"name\": " + JsonString(name) +
            "}, \"geometry\": " + geometry + "}";
  };
  for (const NamedLine& line : file.lines) {
    std::string positions;
    for (const geodesy::LatLon& p : line.points) {
      positions += (positions.empty() ? "" : ", ") + JsonPosition(p);
    }
    feature(line.name, "{\"type\": \"LineString\", \"coordinates\": [" + positions + "]}");
  }
  for (const NamedPoint& point : file.points) {
    feature(point.name,
            "{\"type\": \"Point\", \"coordinates\": " + JsonPosition(point.point) + "}");
  }
  text += "\n]}\n";
  sink.Write(text);
}

}  // namespace

void WriteLineFile(const LineFile& file, LineFileFormat format, ByteSink& sink) {
  switch (format) {
    case LineFileFormat::kGpx:
      WriteGpx(file, sink);
      return;
    case LineFileFormat::kKml:
      WriteKml(file, sink);
      return;
    case LineFileFormat::kGeoJson:
      WriteGeoJson(file, sink);
      return;
  }
}

}  // namespace tilor::exports
