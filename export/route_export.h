#pragma once
// Files that hold several tiles at once, such as every tile of a route, built
// from the same pieces as the files of one tile.
//   GPX: the dataset name, then four waypoints per tile named "TILENAME A" to
//        "TILENAME D".
//   KML: the dataset name on the outer Folder, then one Folder per tile (named
//        by the tile) holding its placemarks A to D and a placemark "outline"
//        whose polygon traces A, B, C, D and back to A.

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "export/xml_document_wrapper.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kOutlineName[] = "outline";

struct RouteTile {
  std::string name;  // the tile name, "w-005995+013000"
  geodesy::CornerTable corners;
};

void BuildRouteGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                           const std::vector<RouteTile>& tiles);

std::unique_ptr<TXMLDocumentWrapper> BuildRouteKmlDocument(const std::string& datasetName,
                                                           const std::vector<RouteTile>& tiles);

}  // namespace tilor::exports
