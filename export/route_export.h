#pragma once
// Files that hold several tiles at once, such as every tile of a route, built
// from the same pieces as the files of one tile.
//   GPX: the dataset name, then four waypoints per tile named "TILENAME A" to
//        "TILENAME D".
//   KML: the dataset name on the outer Folder, then one Folder per tile (named
//        by the tile) holding its placemarks A to D and a placemark "outline"
//        whose polygon traces A, B, C, D and back to A.

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "export/xml_document_wrapper.h"
#include "export/xml_serializer.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

inline constexpr char kOutlineName[] = "outline";

struct RouteTile {
  std::string name;  // the tile name, "w-005995+013000"
  geodesy::CornerTable corners;
};

// Hands over the next tile of a route, in the order of the file; false once
// every tile has been handed over.
using RouteTileSource = std::function<bool(RouteTile&)>;

// The tiles of `tiles` in order; `tiles` must outlive the source.
RouteTileSource EachTileOf(const std::vector<RouteTile>& tiles);

// Write the route's file tile by tile as the tiles arrive: memory does not
// grow with the number of tiles, and the bytes are those of the documents
// below serialised whole.
void WriteRouteGpx(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next);
void WriteRouteKml(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next);

// The same files as documents in memory, for callers that hold every tile.
void BuildRouteGpxDocument(pugi::xml_document& document, const std::string& datasetName,
                           const std::vector<RouteTile>& tiles);

std::unique_ptr<TXMLDocumentWrapper> BuildRouteKmlDocument(const std::string& datasetName,
                                                           const std::vector<RouteTile>& tiles);

}  // namespace tilor::exports
