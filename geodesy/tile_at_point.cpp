/*
 * Projects a place, then tests the tile under it; a failed projection returns early with only
 * status set.
 */
#include "geodesy/tile_at_point.h"

namespace tilor::geodesy {

TileAtPoint LocateTile(LatLon place) {
  const PointLocation point = LocatePoint(place);
  TileAtPoint found;
  found.status = point.status;
  if (point.status != kConverted) return found;
  found.location = point.tile;
  found.presence = PresenceOfTile(point.tile.numbers);
  return found;
}

}  // namespace tilor::geodesy
