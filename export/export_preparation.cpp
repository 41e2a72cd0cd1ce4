#include "export/export_preparation.h"

#include "geodesy/lat_lon_limits.h"
#include "geodesy/number_text.h"

namespace tilor::exports {
bool CalcIsExportable(const std::array<std::string, 4>& cornerFields, int32_t tileX, int32_t tileZ,
                      const geodesy::CornerTable& corners) {
  for (const std::string& field : cornerFields) {
    if (field.empty()) return false;
  }
  if (tileX < geodesy::kTileXMin || tileX > geodesy::kTileXMax) return false;
  if (tileZ < kExportTileZMin || tileZ > kExportTileZMax) return false;
  for (size_t i = 0; i < corners.a_lat.size(); ++i) {
    // NaN fails as well as the not-computed marker.
    if (!geodesy::IsValidLatLon(corners.a_lat[i], corners.a_lon[i])) return false;
  }
  return true;
}

std::string CoordinateText(double degrees) {
  return geodesy::PlainNumberText(degrees);
}

}  // namespace tilor::exports
