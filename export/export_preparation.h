#pragma once
// The checks and names that both exports share.

#include <array>
#include <cstdint>
#include <string>

#include "geodesy/tile_corners.h"

namespace tilor::exports {

// The program title: window caption and GPX creator.
inline constexpr char sMyProgName[] = "Tilor v0.1";

// Corner letters; corner index i is named by CRNS[i].
inline constexpr char CRNS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Tile numbers an export accepts (inclusive; wider in Z than Calculate).
inline constexpr int32_t kExportTileXMin = -16384;
inline constexpr int32_t kExportTileXMax = 3161;
inline constexpr int32_t kExportTileZMin = 7914;
inline constexpr int32_t kExportTileZMax = 16384;

// True when every corner field holds text, the tile numbers lie in the export
// range and every corner is a valid latitude/longitude.
bool CalcIsExportable(const std::array<std::string, 4>& cornerFields, int32_t tileX, int32_t tileZ,
                      const geodesy::CornerTable& corners);

// A latitude or longitude as written into a file: 15 significant digits, '.',
// never an exponent (GPX types lat/lon as xsd:decimal).
std::string CoordinateText(double degrees);

}  // namespace tilor::exports
