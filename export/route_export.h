#pragma once
// Files that hold several tiles at once, such as every tile of a route, built
// from the same pieces as the files of one tile.
//   GPX: the dataset name, then four waypoints per tile named "TILENAME A" to
//        "TILENAME D".
//   KML: the dataset name on the outer Folder, then one Folder per tile (named
//        by the tile) holding its placemarks A to D and a placemark "outline"
//        whose polygon traces A, B, C, D and back to A.
// Such a file is written while the tiles arrive: only one tile's elements are
// built at a time, each serialised into the open file, so that memory does
// not grow with the number of tiles.

#include <functional>
#include <string>
#include <vector>

#include "export/file_writer.h"
#include "geodesy/tile_corners.h"

namespace tilor::exports {

class XmlStreamWriter;

inline constexpr char kOutlineName[] = "outline";

struct RouteTile {
  std::string name;  // the tile name, "w-005995+013000"
  geodesy::CornerTable corners;
  geodesy::TileNumbers numbers{};  // x and z, for the files that give them apart
};

// Hands over the next tile of a route, in the order of the file; false once
// every tile has been handed over.
using RouteTileSource = std::function<bool(RouteTile&)>;

// The tiles of `tiles` in order; `tiles` must outlive the source.
RouteTileSource EachTileOf(const std::vector<RouteTile>& tiles);

// Writes what goes into the outer KML Folder before the tiles' folders, at
// the writer's depth inside that folder.
using KmlFolderHead = std::function<void(XmlStreamWriter&)>;

void WriteRouteGpx(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next);
void WriteRouteKml(ByteSink& sink, const std::string& datasetName, const RouteTileSource& next,
                   const KmlFolderHead& head = {});

}  // namespace tilor::exports
