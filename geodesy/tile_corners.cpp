/*
 * Decides whether a tile belongs to the world, converts its corners to degrees and formats corner
 * and side texts. PresenceOfTile sends the four unshifted corners through ConvertCorner, whose
 * per-thread projection is the only state kept between calls. The text functions work on values
 * passed in and convert nothing themselves.
 */
#include "geodesy/tile_corners.h"

#include <cmath>

#include "geodesy/angle_text.h"
#include "geodesy/goode_projection.h"
#include "geodesy/int32_arithmetic.h"
#include "geodesy/math_constants.h"
#include "geodesy/number_text.h"

namespace tilor::geodesy {

bool IsInsideWorld(TileNumbers tile) {
  return tile.x >= kTileXMin && tile.x <= kTileXMax && tile.z >= kTileZMin && tile.z <= kTileZMax;
}

TilePresence PresenceOfTile(TileNumbers tile) {
  // Rows are tested first, so a tile outside both ranges, such as (5000, 16384), gives
  // kBeyondRows; the next check can then fail only on the column.
  if (tile.z < kTileZMin || tile.z > kTileZMax) return TilePresence::kBeyondRows;
  if (!IsInsideWorld(tile)) return TilePresence::kCutByEdge;
  for (int corner = 0; corner < static_cast<int>(kCorners.size()); ++corner) {
    if (ConvertCorner(tile, 0, 0, corner).status != kConverted) {
      return TilePresence::kCutByEdge;
    }
  }
  return TilePresence::kPresent;
}

CornerResult ConvertCorner(TileNumbers tile, int32_t shiftNorth, int32_t shiftEast, int corner) {
  CornerResult result;
  if (corner < 0 || corner >= static_cast<int>(kCorners.size())) return result;  // status 0
  const CornerDef& def = kCorners[static_cast<size_t>(corner)];
  // One projection per thread, so that the corners of a tile and the tiles of
  // a row share the values of their parallels.
  thread_local GoodeProjection projection;
  double latitude = 0;
  double longitude = 0;
  // The corner's offset adds to the shift: corner C shifted by (100, -50) is converted at (2148,
  // 1998).
  result.status = projection.ConvertWTC(tile.x, tile.z, Add32(shiftNorth, def.north),
                                        Add32(shiftEast, def.east), latitude, longitude);
  // Otherwise both degrees stay 0, which looks like a real position, so callers must test status
  // first.
  if (result.status == kConverted) {
    result.lat_deg = DegreesFromRadians(latitude);
    result.lon_deg = DegreesFromRadians(longitude);
  }
  return result;
}

long double DegreesFromRadians(double radians) {
  return static_cast<long double>(radians) * kRadToDeg;
}

std::string CornerText(long double lat_deg, long double lon_deg, const CornerTextOptions& options) {
  const char sep = options.decimalSeparator;
  std::string text;
  // The letter replaces the sign, hence fabsl: -33.5 is written as 33.5 with the south letter.
  // Zero takes north or east.
  if (options.signLetters) {
    text += NumberText(fabsl(lat_deg), sep);
    text += (lat_deg >= 0) ? options.north : options.south;
    text += options.coordSeparator;
    text += NumberText(fabsl(lon_deg), sep);
    text += (lon_deg >= 0) ? options.east : options.west;
  } else {
    text += NumberText(lat_deg, sep);
    text += options.coordSeparator;
    text += NumberText(lon_deg, sep);
  }
  return text;
}

// meterSign is only a label placed after the number; it does not affect the distance.
std::string SideText(double distance, double bea1, double bea2, const std::string& meterSign) {
  std::string text = DistanceText(distance);
  text += ' ';
  text += meterSign;
  text += " (";
  text += dms(bea1);
  text += " | ";
  text += dms(bea2);
  text += ')';
  return text;
}

}  // namespace tilor::geodesy
