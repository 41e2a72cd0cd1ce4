/*
 * Builds KML elements through the document wrapper, from the root with its namespaces down to
 * folders, placemarks and their geometries. Each function adds to the node it is given, and those
 * that make a container return it for the next call. BuildKmlDocument uses them for the file of
 * one tile; the line and route writers use them for small documents that are streamed one by one.
 * Nodes are handed out as plain pointers, so the document must be kept while they are in use.
 */
#include "export/kml_export.h"

#include "export/export_preparation.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

constexpr char kRootElement[] = "kml";
constexpr char kNameElement[] = "name";
constexpr char kFolderOpen[] = "1";
// Every position is written at height 0, as the third number of its coordinates.
constexpr char kAltitude[] = "0";
constexpr char kFolderElement[] = "Folder";
constexpr char kOpenElement[] = "open";
constexpr char kPlacemarkElement[] = "Placemark";
constexpr char kPointElement[] = "Point";
constexpr char kCoordinatesElement[] = "coordinates";
constexpr char kPolygonElement[] = "Polygon";
constexpr char kOuterBoundaryElement[] = "outerBoundaryIs";
constexpr char kInnerBoundaryElement[] = "innerBoundaryIs";
constexpr char kLinearRingElement[] = "LinearRing";
constexpr char kLineStringElement[] = "LineString";
constexpr char kMultiGeometryElement[] = "MultiGeometry";
// The KML namespace is declared twice, as the default and under the prefix kml, so both plain and
// prefixed names resolve to it.
constexpr XmlAttribute kRootAttributes[] = {{"xmlns", kKmlNamespace},
                                            {"xmlns:gx", kGxNamespace},
                                            {"xmlns:kml", kKmlNamespace},
                                            {"xmlns:atom", kAtomNamespace}};

}  // namespace

// A point at latitude 50.5 and longitude 8.25 gives the longitude first, then the latitude, then
// 0. No blanks may be added inside, since KML separates positions by blanks.
std::string KmlCoordinates(geodesy::LatLon point) {
  return CoordinateText(point.lon) + "," + CoordinateText(point.lat) + "," + kAltitude;
}

std::unique_ptr<TXMLDocumentWrapper> CreateKmlDocument() {
  auto document = std::make_unique<TXMLDocumentWrapper>();
  document->CreateXMLDocument(kRootElement);
  TDOMNodeWrapper* kml = document->RootNode();
  for (const XmlAttribute& attribute : kRootAttributes) {
    kml->SetAttribute(std::string(attribute.name), std::string(attribute.value));
  }
  return document;
}

TDOMNodeWrapper* AddKmlFolder(TDOMNodeWrapper* parent, const std::string& name, bool open) {
  TDOMNodeWrapper* folder = parent->AddChild(kFolderElement);
  folder->SetChildValues(kNameElement, name);
  // A closed folder gets no element at all, because KML takes a missing open as 0.
  if (open) folder->SetChildValues(kOpenElement, kFolderOpen);
  return folder;
}

TDOMNodeWrapper* AddKmlPlacemark(TDOMNodeWrapper* folder, const std::string& name) {
  TDOMNodeWrapper* placemark = folder->AddChild(kPlacemarkElement);
  placemark->SetChildValues(kNameElement, name);
  return placemark;
}

void AddKmlPointPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                          const std::string& coordinates) {
  TDOMNodeWrapper* point = AddKmlPlacemark(folder, name)->AddChild(kPointElement);
  point->SetChildValues(kCoordinatesElement, coordinates);
}

void AddKmlLineStringPlacemark(TDOMNodeWrapper* folder, const std::string& name,
                               const std::string& coordinates) {
  AddKmlLineString(AddKmlPlacemark(folder, name), coordinates);
}

TDOMNodeWrapper* AddKmlPolygon(TDOMNodeWrapper* parent) {
  return parent->AddChild(kPolygonElement);
}

// Each call makes a boundary element of its own, so a polygon with two holes takes one call with
// outer true and two with false.
void AddKmlRing(TDOMNodeWrapper* polygon, bool outer, const std::string& coordinates) {
  polygon->AddChild(outer ? kOuterBoundaryElement : kInnerBoundaryElement)
      ->AddChild(kLinearRingElement)
      ->SetChildValues(kCoordinatesElement, coordinates);
}

void AddKmlLineString(TDOMNodeWrapper* parent, const std::string& coordinates) {
  parent->AddChild(kLineStringElement)->SetChildValues(kCoordinatesElement, coordinates);
}

TDOMNodeWrapper* AddKmlMultiGeometry(TDOMNodeWrapper* placemark) {
  return placemark->AddChild(kMultiGeometryElement);
}

std::unique_ptr<TXMLDocumentWrapper> BuildKmlDocument(const std::string& datasetName,
                                                      const geodesy::CornerTable& corners) {
  std::unique_ptr<TXMLDocumentWrapper> document = CreateKmlDocument();
  // The folder belongs to the document, which is returned with it, so no pointer outlives its
  // owner here.
  TDOMNodeWrapper* folder = AddKmlFolder(document->RootNode(), datasetName, true);
  for (size_t i = 0; i < corners.points.size(); ++i) {
    AddKmlPointPlacemark(folder, std::string(1, CRNS[i]), KmlCoordinates(corners.points[i]));
  }
  return document;
}

}  // namespace tilor::exports
