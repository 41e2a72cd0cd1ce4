/*
 * Holds the test a tile must pass before export and the number format for coordinates.
 */
#include "export/export_preparation.h"

#include "geodesy/lat_lon_limits.h"
#include "geodesy/number_text.h"

namespace tilor::exports {
bool CalcIsExportable(const std::array<std::string, 4>& cornerFields, geodesy::TileNumbers tile,
                      const geodesy::CornerTable& corners) {
  // Only emptiness is tested: the text is not compared with the computed corners, which are
  // checked separately below.
  for (const std::string& field : cornerFields) {
    if (field.empty()) return false;
  }
  // Both ends of each range are accepted.
  if (tile.x < geodesy::kTileXMin || tile.x > geodesy::kTileXMax) return false;
  if (tile.z < kExportTileZMin || tile.z > kExportTileZMax) return false;
  for (size_t i = 0; i < corners.points.size(); ++i) {
    // NaN fails as well as the not-computed marker.
    if (!geodesy::IsValidLatLon(corners.points[i])) return false;
  }
  return true;
}

std::string CoordinateText(double degrees) {
  return geodesy::PlainNumberText(degrees);
}

}  // namespace tilor::exports
