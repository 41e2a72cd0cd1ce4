#include "export/route_export.h"

#include <array>
#include <memory>
#include <pugixml.hpp>
#include <tuple>

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/xml_document_wrapper.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

constexpr size_t kCornerCount = std::tuple_size_v<decltype(geodesy::CornerTable::a_lat)>;
using CornerCoordinates = std::array<std::string, kCornerCount>;

// Each corner's text is made once and serves its point and the outline: the
// number texts are most of the work of a large file.
CornerCoordinates CoordinatesOf(const geodesy::CornerTable& corners) {
  CornerCoordinates coordinates;
  for (size_t i = 0; i < kCornerCount; ++i) {
    coordinates[i] = KmlCoordinates(corners.a_lat[i], corners.a_lon[i]);
  }
  return coordinates;
}

// "lon,lat,0 lon,lat,0 ..." for A, B, C, D and A again, closing the ring.
std::string OutlineCoordinates(const CornerCoordinates& coordinates) {
  std::string ring;
  for (size_t i = 0; i <= kCornerCount; ++i) {
    if (i > 0) ring += ' ';
    ring += coordinates[i % kCornerCount];
  }
  return ring;
}

void AddOutlinePlacemark(TDOMNodeWrapper* folder, const CornerCoordinates& coordinates) {
  AddKmlRing(AddKmlPolygon(AddKmlPlacemark(folder, kOutlineName)), true,
             OutlineCoordinates(coordinates));
}

// One tile's Folder: its placemarks A to D and its outline.
void AddTileFolder(TDOMNodeWrapper* parent, const RouteTile& tile) {
  TDOMNodeWrapper* folder = AddKmlFolder(parent, tile.name, false);
  const CornerCoordinates coordinates = CoordinatesOf(tile.corners);
  for (size_t i = 0; i < kCornerCount; ++i) {
    AddKmlPointPlacemark(folder, std::string(1, CRNS[i]), coordinates[i]);
  }
  AddOutlinePlacemark(folder, coordinates);
}

void CloseElements(XmlStreamWriter& writer, size_t count) {
  for (size_t i = 0; i < count; ++i) writer.CloseElement();
}

}  // namespace

RouteTileSource EachTileOf(const std::vector<RouteTile>& tiles) {
  return [&tiles, next = size_t{0}](RouteTile& tile) mutable {
    if (next == tiles.size()) return false;
    tile = tiles[next++];
    return true;
  };
}

void WriteRouteGpx(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next) {
  XmlStreamWriter writer(sink);
  pugi::xml_document head;
  const size_t open = OpenElementPath(writer, head, AppendGpxRoot(head, datasetName));
  RouteTile tile;
  while (next(tile)) {
    // The tile's waypoints, collected in a document of their own.
    pugi::xml_document waypoints;
    for (size_t i = 0; i < kCornerCount; ++i) {
      AppendGpxWaypoint(waypoints, tile.corners.a_lat[i], tile.corners.a_lon[i],
                        tile.name + ' ' + CRNS[i]);
    }
    SerializeChildren(writer, waypoints);
  }
  CloseElements(writer, open);
  writer.Finish();
}

void WriteRouteKml(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next,
                   const KmlFolderHead& head) {
  XmlStreamWriter writer(sink);
  const std::unique_ptr<TXMLDocumentWrapper> route = CreateKmlDocument();
  const TDOMNodeWrapper* folder = AddKmlFolder(route->RootNode(), datasetName, true);
  const size_t open = OpenElementPath(writer, *route->XMLDocument(), folder->DOMNode());
  if (head) head(writer);
  RouteTile tile;
  while (next(tile)) {
    // The tile's Folder, built under a root of its own.
    const std::unique_ptr<TXMLDocumentWrapper> tileDocument = CreateKmlDocument();
    AddTileFolder(tileDocument->RootNode(), tile);
    SerializeChildren(writer, tileDocument->RootNode()->DOMNode());
  }
  CloseElements(writer, open);
  writer.Finish();
}

}  // namespace tilor::exports
