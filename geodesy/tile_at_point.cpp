#include "geodesy/tile_at_point.h"

namespace tilor::geodesy {

TileAtPoint LocateTile(double lat_deg, double lon_deg) {
  const PointLocation point = LocatePoint(lat_deg, lon_deg);
  TileAtPoint found;
  found.status = point.status;
  if (point.status != kConverted) return found;
  found.location = point.tile;
  found.presence = PresenceOfTile(point.tile.numbers);
  return found;
}

}  // namespace tilor::geodesy
