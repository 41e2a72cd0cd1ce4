#include "export/route_export.h"

#include <array>
#include <memory>
#include <pugixml.hpp>
#include <tuple>

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"
#include "export/refillable_piece.h"
#include "export/xml_document_wrapper.h"
#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

constexpr size_t kCornerCount = std::tuple_size_v<decltype(geodesy::CornerTable::points)>;
using CornerCoordinates = std::array<std::string, kCornerCount>;

// The texts of a tile's Folder that change from tile to tile: its name, then
// the coordinates of its corners A to D.
constexpr size_t kTileNameSlot = 0;
constexpr size_t kFirstCornerSlot = 1;
using TileFolderValues = std::array<std::string, kFirstCornerSlot + kCornerCount>;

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
void AddTileFolder(TDOMNodeWrapper* parent, const std::string& name,
                   const CornerCoordinates& coordinates) {
  TDOMNodeWrapper* folder = AddKmlFolder(parent, name, false);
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
      AppendGpxWaypoint(waypoints, tile.corners.points[i], tile.name + ' ' + CRNS[i]);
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
  // One tile's Folder, built once under a root of its own with slot marks
  // for the texts that change, and refilled for every tile.
  const std::unique_ptr<TXMLDocumentWrapper> tileDocument = CreateKmlDocument();
  CornerCoordinates marks;
  for (size_t i = 0; i < kCornerCount; ++i) {
    marks[i] = RefillablePiece::SlotMark(kFirstCornerSlot + i);
  }
  AddTileFolder(tileDocument->RootNode(), RefillablePiece::SlotMark(kTileNameSlot), marks);
  const RefillablePiece tileFolder(tileDocument->RootNode()->DOMNode(), writer.Depth());
  TileFolderValues values;
  RouteTile tile;
  while (next(tile)) {
    values[kTileNameSlot] = tile.name;
    // Each corner's text is made once and serves its point and the outline:
    // the number texts are most of the work of a large file.
    for (size_t i = 0; i < kCornerCount; ++i) {
      values[kFirstCornerSlot + i] = KmlCoordinates(tile.corners.points[i]);
    }
    tileFolder.Write(writer, values);
  }
  CloseElements(writer, open);
  writer.Finish();
}

}  // namespace tilor::exports
