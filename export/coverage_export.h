#pragma once
// The KML file of a line's tile footprint: the route layout of route_export.h
// (the dataset folder, one folder per tile with its corners and outline) with
// the lines and areas themselves as the folder's first placemark, so that a
// map program shows the tiles over the line.

#include <memory>
#include <string>
#include <vector>

#include "export/route_export.h"
#include "export/xml_document_wrapper.h"
#include "tracks/shape_collection.h"

namespace tilor::exports {

// `shapesName` names the placemark of the lines and areas: a LineString per
// line and a Polygon per area (outer boundary, then inner boundaries), inside
// a MultiGeometry when there are several.
std::unique_ptr<TXMLDocumentWrapper> BuildCoverageKmlDocument(
    const std::string& datasetName, const std::string& shapesName,
    const std::vector<tracks::Shape>& shapes, const std::vector<RouteTile>& tiles);

}  // namespace tilor::exports
