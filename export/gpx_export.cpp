/*
 * Builds GPX 1.1 elements as pugixml nodes under whatever node the caller passes in.
 * BuildGpxDocument joins the root and four waypoints into the file of one tile; the writers of
 * lines and routes call the same pieces one at a time and serialize each before building the next.
 * Every function appends at the end, so the order of calls is the order in the file.
 */
#include "export/gpx_export.h"

#include "export/export_preparation.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

constexpr char kGpxVersion[] = "1.1";
constexpr char kRootElement[] = "gpx";
constexpr char kMetadataElement[] = "metadata";
constexpr char kWaypointElement[] = "wpt";
constexpr char kNameElement[] = "name";
constexpr char kTrackElement[] = "trk";
constexpr char kSegmentElement[] = "trkseg";
constexpr char kTrackPointElement[] = "trkpt";
constexpr XmlAttribute kRootAttributes[] = {
    {"xmlns", kGpxNamespace}, {"version", kGpxVersion}, {"creator", sMyProgName}};

void AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
}

// GPX keeps a position in two attributes, latitude and longitude, where KML has one text with the
// longitude first.
void AppendPosition(pugi::xml_node node, geodesy::LatLon point) {
  node.append_attribute("lat").set_value(CoordinateText(point.lat).c_str());
  node.append_attribute("lon").set_value(CoordinateText(point.lon).c_str());
}

}  // namespace

pugi::xml_node AppendGpxRoot(pugi::xml_document& document, const std::string& datasetName) {
  pugi::xml_node gpx = document.append_child(kRootElement);
  for (const XmlAttribute& attribute : kRootAttributes) {
    gpx.append_attribute(std::string(attribute.name).c_str())
        .set_value(std::string(attribute.value).c_str());
  }
  AppendTextElement(gpx.append_child(kMetadataElement), kNameElement, datasetName);
  return gpx;
}

void AppendGpxWaypoint(pugi::xml_node gpx, geodesy::LatLon point, const std::string& name) {
  pugi::xml_node waypoint = gpx.append_child(kWaypointElement);
  AppendPosition(waypoint, point);
  AppendTextElement(waypoint, kNameElement, name);
}

// The name is appended before the segment because the GPX schema wants trkseg after the other
// children of trk. The returned handle points into the caller's document and is usable only while
// that lives.
pugi::xml_node AppendGpxTrack(pugi::xml_node gpx, const std::string& name) {
  pugi::xml_node track = gpx.append_child(kTrackElement);
  AppendTextElement(track, kNameElement, name);
  return track.append_child(kSegmentElement);
}

void AppendGpxTrackPoint(pugi::xml_node segment, geodesy::LatLon point) {
  AppendPosition(segment.append_child(kTrackPointElement), point);
}

void BuildGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                      const geodesy::CornerTable& corners) {
  pugi::xml_node gpx = AppendGpxRoot(document, datasetName);
  for (size_t i = 0; i < corners.points.size(); ++i) {
    // The index pairs a corner with its letter: points[0] is named "A", points[3] "D".
    AppendGpxWaypoint(gpx, corners.points[i], std::string(1, CRNS[i]));
  }
}

}  // namespace tilor::exports
