#pragma once
#include <memory>
#include <string>

#include "export/xml_document_wrapper.h"
#include "geodesy/lat_lon.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kKmlNamespace[] = "http://www.opengis.net/kml/2.2";
inline constexpr char kGxNamespace[] = "http://www.google.com/kml/ext/2.2";
inline constexpr char kAtomNamespace[] = "http://www.w3.org/2005/Atom";

// Builds the KML 2.2 document (one Folder, placemarks A..D) through the wrapper.
std::unique_ptr<TXMLDocumentWrapper> BuildKmlDocument(const std::string& datasetName,
                                                      const geodesy::CornerTable& corners);

// The pieces of that layout, shared with the files of several tiles:
// the document with its root element kml and the four namespace attributes;
std::unique_ptr<TXMLDocumentWrapper> CreateKmlDocument();
// a Folder with its name and, when `open`, the open flag 1;
TDOMNodeWrapper* AddKmlFolder(TDOMNodeWrapper* parent, const std::string& name, bool open);
// a named Placemark, for the caller to add its geometry;
TDOMNodeWrapper* AddKmlPlacemark(TDOMNodeWrapper* folder, const std::string& name);
// a Placemark holding one Point at `coordinates` (KmlCoordinates);
void AddKmlPointPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                          const std::string& coordinates);
// a Placemark holding one LineString through `coordinates` (KmlCoordinates
// joined by blanks);
void AddKmlLineStringPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                               const std::string& coordinates);
// a Polygon, for the caller to add its rings;
TDOMNodeWrapper* AddKmlPolygon(TDOMNodeWrapper* parent);
// one ring of a polygon, its outer boundary or else a hole, through
// `coordinates` (KmlCoordinates joined by blanks, the first repeated last);
void AddKmlRing(TDOMNodeWrapper* polygon, bool outer, const std::string& coordinates);
// a LineString through `coordinates` (KmlCoordinates joined by blanks);
void AddKmlLineString(TDOMNodeWrapper* parent, const std::string& coordinates);
// a MultiGeometry, for one placemark of several geometries;
TDOMNodeWrapper* AddKmlMultiGeometry(TDOMNodeWrapper* placemark);
// the coordinates of one position, "lon,lat,0": KML puts the longitude first.
std::string KmlCoordinates(geodesy::LatLon point);

}  // namespace tilor::exports
