#include "export/route_export.h"

#include <array>
#include <tuple>

#include "export/export_preparation.h"
#include "export/gpx_export.h"
#include "export/kml_export.h"

namespace tilor::exports {
namespace {

constexpr size_t kCornerCount = std::tuple_size_v<decltype(geodesy::CornerTable::a_lat)>;
using CornerCoordinates = std::array<std::string, kCornerCount>;
constexpr char kPolygonElement[] = "Polygon";
constexpr char kOuterBoundaryElement[] = "outerBoundaryIs";
constexpr char kLinearRingElement[] = "LinearRing";
// Placemark, Polygon, outerBoundaryIs, LinearRing.
constexpr int kOutlineDepth = 4;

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
  AddKmlPlacemark(folder, kOutlineName)
      ->AddChild(kPolygonElement)
      ->AddChild(kOuterBoundaryElement)
      ->AddChild(kLinearRingElement)
      ->SetChildValues(kKmlCoordinatesElement, OutlineCoordinates(coordinates));
}

void WriteOutlinePlacemark(XmlStreamWriter& writer, const CornerCoordinates& coordinates) {
  OpenKmlPlacemark(writer, kOutlineName);
  writer.OpenElement(kPolygonElement);
  writer.OpenElement(kOuterBoundaryElement);
  writer.OpenElement(kLinearRingElement);
  writer.TextElement(kKmlCoordinatesElement, OutlineCoordinates(coordinates));
  for (int level = 0; level < kOutlineDepth; ++level) writer.CloseElement();
}

std::string CornerName(size_t corner) {
  return std::string(1, CRNS[corner]);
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
  OpenGpxRoot(writer, datasetName);
  RouteTile tile;
  while (next(tile)) {
    for (size_t i = 0; i < kCornerCount; ++i) {
      WriteGpxWaypoint(writer, tile.corners.a_lat[i], tile.corners.a_lon[i],
                       tile.name + ' ' + CRNS[i]);
    }
  }
  writer.CloseElement();
  writer.Finish();
}

void WriteRouteKml(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next) {
  XmlStreamWriter writer(sink);
  OpenKmlRoot(writer);
  OpenKmlFolder(writer, datasetName, true);
  RouteTile tile;
  while (next(tile)) {
    OpenKmlFolder(writer, tile.name, false);
    const CornerCoordinates coordinates = CoordinatesOf(tile.corners);
    for (size_t i = 0; i < kCornerCount; ++i) {
      WriteKmlPointPlacemark(writer, CornerName(i), coordinates[i]);
    }
    WriteOutlinePlacemark(writer, coordinates);
    writer.CloseElement();
  }
  writer.CloseElement();
  writer.CloseElement();
  writer.Finish();
}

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
    const CornerCoordinates coordinates = CoordinatesOf(tile.corners);
    for (size_t i = 0; i < kCornerCount; ++i) {
      AddKmlPointPlacemark(folder, CornerName(i), coordinates[i]);
    }
    AddOutlinePlacemark(folder, coordinates);
  }
  return document;
}

}  // namespace tilor::exports
