#pragma once
#include <pugixml.hpp>
#include <string>

#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kGpxNamespace[] = "http://www.topografix.com/GPX/1/1";

// Fills an empty document with the GPX 1.1 waypoints A..D of `corners`.
void BuildGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                      const geodesy::CornerTable& corners);

}  // namespace tilor::exports
