#include "export/export_preparation.h"

#include <cstdlib>

#include "geodesy/number_text.h"

namespace tilor::exports {
namespace {

constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;
constexpr size_t kTileNameDigits = 6;

bool IsValidPosition(double lat, double lon) {
  // Written so that NaN fails as well as the not-computed marker.
  return lat >= -kMaxLatitude && lat <= kMaxLatitude && lon >= -kMaxLongitude &&
         lon <= kMaxLongitude;
}

// The decimal digits of `magnitude`, padded on the left with '0'.
std::string PaddedDigits(int64_t magnitude) {
  std::string digits = std::to_string(magnitude);
  if (digits.size() < kTileNameDigits) digits.insert(0, kTileNameDigits - digits.size(), '0');
  return digits;
}

}  // namespace

bool CalcIsExportable(const std::array<std::string, 4>& cornerFields, int32_t tileX, int32_t tileZ,
                      const geodesy::CornerTable& corners) {
  for (const std::string& field : cornerFields) {
    if (field.empty()) return false;
  }
  if (tileX < kExportTileXMin || tileX > kExportTileXMax) return false;
  if (tileZ < kExportTileZMin || tileZ > kExportTileZMax) return false;
  for (size_t i = 0; i < corners.a_lat.size(); ++i) {
    if (!IsValidPosition(corners.a_lat[i], corners.a_lon[i])) return false;
  }
  return true;
}

std::string TileName(int32_t tileX, int32_t tileZ) {
  // 64-bit so that the magnitude of INT32_MIN does not overflow.
  const int64_t x = tileX;
  const int64_t z = tileZ;
  std::string name = "w";
  name += x < 0 ? '-' : '+';
  name += PaddedDigits(std::llabs(x));
  name += '+';
  // Z is positive for every exportable tile; a negative Z keeps its own sign.
  if (z < 0) name += '-';
  name += PaddedDigits(std::llabs(z));
  return name;
}

std::string CoordinateText(double degrees) {
  return geodesy::PlainNumberText(degrees);
}

}  // namespace tilor::exports
