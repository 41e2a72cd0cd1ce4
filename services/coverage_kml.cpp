/*
 * Hands WriteRouteKml a callback that adds the placemark of the shapes to the stream. The
 * placemark's outer elements are opened on the writer and stay open while each shape is built as a
 * small document, written out and freed, so that memory follows the largest shape, not their sum.
 */
#include "services/coverage_kml.h"

#include <memory>

#include "export/kml_export.h"
#include "export/xml_document_wrapper.h"
#include "export/xml_serializer.h"

namespace tilor::services {
namespace {

using exports::TDOMNodeWrapper;
using exports::TXMLDocumentWrapper;

// "lon,lat,0 lon,lat,0 ..."
std::string CoordinatesOf(const std::vector<geodesy::LatLon>& points) {
  std::string text;
  for (const geodesy::LatLon& point : points) {
    // The separator goes between points only; no points give an empty text.
    if (!text.empty()) text += ' ';
    text += exports::KmlCoordinates(point);
  }
  return text;
}

// One line as a LineString, one area as a Polygon.
void AddShape(TDOMNodeWrapper* parent, const tracks::Shape& shape) {
  // A line takes its first part alone; one without parts still gets a LineString, with empty
  // coordinates.
  if (!shape.isArea) {
    exports::AddKmlLineString(
        parent, shape.parts.empty() ? std::string() : CoordinatesOf(shape.parts.front()));
    return;
  }
  TDOMNodeWrapper* polygon = exports::AddKmlPolygon(parent);
  // The first part is the outer boundary, each later one an inner boundary, so the order of the
  // parts matters.
  for (size_t i = 0; i < shape.parts.size(); ++i) {
    exports::AddKmlRing(polygon, i == 0, CoordinatesOf(shape.parts[i]));
  }
}

// The placemark of the shapes, opened with its name (and MultiGeometry); then
// each shape's geometry, built under a root of its own and written into it.
void WriteShapesPlacemark(exports::XmlStreamWriter& writer, const std::string& shapesName,
                          const std::vector<tracks::Shape>& shapes) {
  const std::unique_ptr<TXMLDocumentWrapper> head = exports::CreateKmlDocument();
  TDOMNodeWrapper* placemark = exports::AddKmlPlacemark(head->RootNode(), shapesName);
  const TDOMNodeWrapper* geometries =
      shapes.size() > 1 ? exports::AddKmlMultiGeometry(placemark) : placemark;
  // The number of elements opened here; the loop at the end closes just as many, innermost first.
  const size_t open =
      exports::OpenElementPath(writer, head->RootNode()->DOMNode(), geometries->DOMNode());
  for (const tracks::Shape& shape : shapes) {
    const std::unique_ptr<TXMLDocumentWrapper> geometry = exports::CreateKmlDocument();
    AddShape(geometry->RootNode(), shape);
    exports::SerializeChildren(writer, geometry->RootNode()->DOMNode());
  }
  for (size_t i = 0; i < open; ++i) writer.CloseElement();
}

}  // namespace

void WriteCoverageKml(exports::ByteSink& sink, const std::string& datasetName,
                      const std::string& shapesName, const std::vector<tracks::Shape>& shapes,
                      const exports::RouteTileSource& next) {
  exports::WriteRouteKml(sink, datasetName, next, [&](exports::XmlStreamWriter& writer) {
    WriteShapesPlacemark(writer, shapesName, shapes);
  });
}

}  // namespace tilor::services
