#pragma once
// The KML file of a line's tile footprint: the route layout of
// export/route_export.h (the dataset folder, one folder per tile with its
// corners and outline) with the lines and areas themselves as the folder's
// first placemark, so that a map program lists them first and shows the tiles
// over them.

#include <string>
#include <vector>

#include "export/route_export.h"
#include "tracks/shape.h"

namespace tilor::services {

// Writes the file while the tiles arrive from `next`. `shapesName` names the
// placemark of the lines and areas: a LineString per line and a Polygon per
// area (outer boundary, then inner boundaries), inside a MultiGeometry when
// there are several; they are written one shape at a time.
void WriteCoverageKml(exports::ByteSink& sink, const std::string& datasetName,
                      const std::string& shapesName, const std::vector<tracks::Shape>& shapes,
                      const exports::RouteTileSource& next);

}  // namespace tilor::services
