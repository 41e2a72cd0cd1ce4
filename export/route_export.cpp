#include "export/route_export.h"

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"

namespace tilor::exports {
namespace {

// "lon,lat,0 lon,lat,0 ..." for A, B, C, D and A again, closing the ring.
std::string OutlineCoordinates(const geodesy::CornerTable& corners) {
  std::string ring;
  const size_t count = corners.a_lat.size();
  for (size_t i = 0; i <= count; ++i) {
    if (i > 0) ring += ' ';
    ring += KmlCoordinates(corners.a_lat[i % count], corners.a_lon[i % count]);
  }
  return ring;
}

void AddOutlinePlacemark(TDOMNodeWrapper* folder, const geodesy::CornerTable& corners) {
  AddKmlPlacemark(folder, kOutlineName)
      ->AddChild("Polygon")
      ->AddChild("outerBoundaryIs")
      ->AddChild("LinearRing")
      ->SetChildValues(kKmlCoordinatesElement, OutlineCoordinates(corners));
}

}  // namespace

void BuildRouteGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                           const std::vector<RouteTile>& tiles) {
  pugi::xml_node gpx = AppendGpxRoot(document, datasetName);
  for (const RouteTile& tile : tiles) {
    for (size_t i = 0; i < tile.corners.a_lat.size(); ++i) {
      AppendGpxWaypoint(gpx, tile.corners.a_lat[i], tile.corners.a_lon[i],
                        tile.name + ' ' + CRNS[i]);
    }
  }
}

std::unique_ptr<TXMLDocumentWrapper> BuildRouteKmlDocument(const std::string& datasetName,
                                                           const std::vector<RouteTile>& tiles) {
  std::unique_ptr<TXMLDocumentWrapper> document = CreateKmlDocument();
  TDOMNodeWrapper* route = AddKmlFolder(document->RootNode(), datasetName, true);
  for (const RouteTile& tile : tiles) {
    TDOMNodeWrapper* folder = AddKmlFolder(route, tile.name, false);
    for (size_t i = 0; i < tile.corners.a_lat.size(); ++i) {
      AddKmlPointPlacemark(folder, std::string(1, CRNS[i]), tile.corners.a_lat[i],
                           tile.corners.a_lon[i]);
    }
    AddOutlinePlacemark(folder, tile.corners);
  }
  return document;
}

}  // namespace tilor::exports
