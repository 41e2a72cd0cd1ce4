/*
 * Extends the route KML document with one placemark that holds the given lines and areas. The
 * route document with its tile folders is built first, the placemark is added to its dataset
 * folder and filled, and at the end it is moved up within that folder.
 */
#include "export/coverage_export.h"

#include "export/kml_export.h"

namespace tilor::exports {
namespace {

// "lon,lat,0 lon,lat,0 ..."
std::string CoordinatesOf(const std::vector<tracks::GeoPoint>& points) {
  std::string text;
  for (const tracks::GeoPoint& point : points) {
    if (!text.empty()) text += ' ';
    text += KmlCoordinates(point.lat, point.lon);
  }
  return text;
}

void AddRing(TDOMNodeWrapper* polygon, const char* boundary,
             const std::vector<tracks::GeoPoint>& ring) {
  polygon->AddChild(boundary)
      ->AddChild("LinearRing")
      ->SetChildValues(kKmlCoordinatesElement, CoordinatesOf(ring));
}

void AddShape(TDOMNodeWrapper* parent, const tracks::Shape& shape) {
  if (!shape.isArea) {
    // A line uses only its first part, and one without parts still gets an element, with empty
    // coordinates.
    parent->AddChild("LineString")
        ->SetChildValues(kKmlCoordinatesElement,
                         shape.parts.empty() ? std::string() : CoordinatesOf(shape.parts.front()));
    return;
  }
  TDOMNodeWrapper* polygon = parent->AddChild("Polygon");
  for (size_t i = 0; i < shape.parts.size(); ++i) {
    // The first part is the outer boundary and the others are holes, so an area of three parts
    // gets one outer and two inner boundaries.
    AddRing(polygon, i == 0 ? "outerBoundaryIs" : "innerBoundaryIs", shape.parts[i]);
  }
}

}  // namespace

std::unique_ptr<TXMLDocumentWrapper> BuildCoverageKmlDocument(
    const std::string& datasetName, const std::string& shapesName,
    const std::vector<tracks::Shape>& shapes, const std::vector<RouteTile>& tiles) {
  std::unique_ptr<TXMLDocumentWrapper> document = BuildRouteKmlDocument(datasetName, tiles);
  TDOMNodeWrapper* route = document->RootNode()->NodeByID(0);
  TDOMNodeWrapper* placemark = AddKmlPlacemark(route, shapesName);
  // A single shape sits directly in the placemark; with no shapes the placemark stays without
  // geometry.
  TDOMNodeWrapper* geometries =
      shapes.size() > 1 ? placemark->AddChild("MultiGeometry") : placemark;
  for (const tracks::Shape& shape : shapes) AddShape(geometries, shape);

  // The placemark goes before the tile folders, right after the folder's own
  // name and open flag, so that it is the first thing a map program lists.
  pugi::xml_node folder = route->DOMNode();
  // The open flag follows the name when present, so the order becomes name, open, placemark, tile
  // folders. With neither element the move below does nothing and the placemark stays where it was
  // added.
  pugi::xml_node lastHeader = folder.child("open") ? folder.child("open") : folder.child("name");
  folder.insert_move_after(placemark->DOMNode(), lastHeader);
  return document;
}

}  // namespace tilor::exports
