#pragma once
// The checks and names that both exports share.

#include <array>
#include <cstdint>
#include <string>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_numbers.h"
#include "version/version.h"

namespace tilor::exports {

// The program title: window caption and GPX creator.
inline constexpr const char* sMyProgName = kProgramTitle;

// Corner letters; corner index i is named by CRNS[i].
inline constexpr const char* CRNS = geodesy::kCornerLetters;

// Tile numbers an export accepts (inclusive): Calculate's world
// (geodesy::kTileXMin to kTileXMax across), one tile wider north and
// south, as the export check has always been.
inline constexpr int32_t kExportTileZMin = geodesy::kTileZMin - 1;
inline constexpr int32_t kExportTileZMax = geodesy::kTileZMax + 1;

// True when every corner field holds text, the tile numbers lie in the export
// range and every corner is a valid latitude/longitude.
bool CalcIsExportable(const std::array<std::string, 4>& cornerFields, geodesy::TileNumbers tile,
                      const geodesy::CornerTable& corners);

// A latitude or longitude as written into a file: 15 significant digits, '.',
// never an exponent (GPX types lat/lon as xsd:decimal).
std::string CoordinateText(double degrees);

}  // namespace tilor::exports
