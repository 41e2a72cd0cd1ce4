#include "geodesy/tile_location.h"

#include <cmath>

#include "geodesy/goode_constants.h"
#include "geodesy/goode_forward.h"
#include "geodesy/math_constants.h"

namespace tilor::geodesy {

namespace {

struct TileAndOffset {
  int32_t tile;
  double offset;
};

// Floor division of the distance from the grid origin by the tile size; a
// point west or south of the origin gets a negative tile and still an offset
// from 0 up to the tile size. The tile size is a power of two, so only the
// subtraction can round: it keeps every bit of a double beyond 16384 m from
// the projection's axes, and is off by less than 1e-11 m nearer to them.
TileAndOffset Split(double metres, int64_t origin) {
  const long double fromOrigin = static_cast<long double>(metres) - origin;
  const long double tile = floorl(fromOrigin / GoodeProjection::TileSize);
  return {static_cast<int32_t>(tile),
          static_cast<double>(fromOrigin - tile * GoodeProjection::TileSize)};
}

}  // namespace

TileLocation TileOfProjected(double x, double y) {
  const TileAndOffset column = Split(x, kTileOriginX);
  const TileAndOffset row = Split(y, kTileOriginY);
  return {{column.tile, row.tile}, row.offset, column.offset};
}

PointLocation LocatePoint(LatLon point) {
  PointLocation location;
  const double latitude = static_cast<double>(RadiansFromDegrees(point.lat));
  const double longitude = static_cast<double>(RadiansFromDegrees(point.lon));
  location.status = Goode_Forward(latitude, longitude, location.x, location.y);
  if (location.status == kConverted) location.tile = TileOfProjected(location.x, location.y);
  return location;
}

long double RadiansFromDegrees(long double degrees) {
  return degrees * kDegToRad;
}

}  // namespace tilor::geodesy
