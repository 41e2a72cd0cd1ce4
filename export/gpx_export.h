#pragma once
#include <pugixml.hpp>
#include <string>

#include "geodesy/lat_lon.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kGpxNamespace[] = "http://www.topografix.com/GPX/1/1";

// Fills an empty document with the GPX 1.1 waypoints A..D of `corners`.
void BuildGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                      const geodesy::CornerTable& corners);

// The pieces of that layout, shared with the files of several tiles:
// the root element gpx (namespace, version, creator) with the metadata name,
// appended to an empty document and returned;
pugi::xml_node AppendGpxRoot(pugi::xml_document& document, const std::string& datasetName);
// one named waypoint, appended to the root (or to any node that
// collects waypoints to be written into an open root).
void AppendGpxWaypoint(pugi::xml_node gpx, geodesy::LatLon point, const std::string& name);
// one named track of a single segment, appended like a waypoint; the segment
// is returned for its points;
pugi::xml_node AppendGpxTrack(pugi::xml_node gpx, const std::string& name);
// one point of a track's segment.
void AppendGpxTrackPoint(pugi::xml_node segment, geodesy::LatLon point);

}  // namespace tilor::exports
