#pragma once
// A tile server's tiles drawn as a layer of the map: the base in place of the
// map's own tiles, or a transparent layer over it.

#include "map/view/web_mercator.h"

class QPainter;

namespace tilor::map {

class TileSource;

// Draws the tiles of the view that `source` has, a coarser tile scaled up
// where one has not come yet, at `opacity` (0 to 1).
void PaintSourceTiles(QPainter& painter, const MapView& view, const TileSource& source,
                      double opacity);

}  // namespace tilor::map
