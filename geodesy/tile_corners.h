#pragma once
// The four corners A, B, C, D of a (shifted) world tile, their texts and the
// texts of the four sides. Shared by the main window and the command line.

#include <array>
#include <cstdint>
#include <string>

#include "geodesy/goode_projection.h"
#include "geodesy/lat_lon.h"
#include "geodesy/tile_numbers.h"

namespace tilor::geodesy {

// Tile numbers that Calculate accepts (all bounds inclusive).
inline constexpr int32_t kTileXMin = -16384;
inline constexpr int32_t kTileXMax = 3161;
inline constexpr int32_t kTileZMin = 7915;
inline constexpr int32_t kTileZMax = 16383;
bool IsInsideWorld(TileNumbers tile);

// Whether a world tile lies at tile numbers that a place or a line fell on:
// the one rule for the edges of the world, so that no front end answers a
// tile that Calculate refuses. A tile is present when it is inside the bounds
// above and all four corners of the unshifted tile lie on the map; beyond the
// first and last rows (near the poles) there is none, and a tile cut by an
// edge of the map (the 180th meridian or an interruption) has corners off the
// map and is no tile either.
enum class TilePresence {
  kPresent,
  kBeyondRows,  // the row lies beyond kTileZMin..kTileZMax
  kCutByEdge,   // a corner lies off the map, or the column beyond the bounds
};
TilePresence PresenceOfTile(TileNumbers tile);

// Corner letters; corner index i is named by kCornerLetters[i].
inline constexpr char kCornerLetters[] = "ABCD";

struct CornerDef {
  char letter;
  int32_t north;  // m added to the northward shift
  int32_t east;   // m added to the eastward shift
};
// A south-west, B north-west, C north-east, D south-east.
inline constexpr std::array<CornerDef, 4> kCorners = {
    {{kCornerLetters[0], 0, 0},
     {kCornerLetters[1], GoodeProjection::TileSize, 0},
     {kCornerLetters[2], GoodeProjection::TileSize, GoodeProjection::TileSize},
     {kCornerLetters[3], 0, GoodeProjection::TileSize}}};

struct SideDef {
  int from;
  int to;
  const char* name;
};
inline constexpr std::array<SideDef, 4> kSides = {
    {{0, 1, "AB"}, {1, 2, "BC"}, {2, 3, "CD"}, {3, 0, "DA"}}};

// Corner table: decimal degrees, index 0..3 = A..D; kNotComputed marks a
// corner that is not computed. Either all four hold degrees or all are marked.
struct CornerTable {
  static constexpr double kNotComputed = -1000;
  static constexpr LatLon kNotComputedPoint{kNotComputed, kNotComputed};
  std::array<LatLon, 4> points{kNotComputedPoint, kNotComputedPoint, kNotComputedPoint,
                               kNotComputedPoint};
  void Reset() { *this = CornerTable{}; }
};

// One converted corner: status of ConvertWTC and, when it is kConverted, the
// position in degrees at extended precision (the table stores them as doubles).
struct CornerResult {
  int32_t status = 0;
  long double lat_deg = 0;
  long double lon_deg = 0;
};

// Converts corner `corner` (0..3) of `tile` shifted by (shiftNorth,
// shiftEast) metres. No bounds check.
CornerResult ConvertCorner(TileNumbers tile, int32_t shiftNorth, int32_t shiftEast, int corner);

// radians * (180 / pi) in extended precision.
long double DegreesFromRadians(double radians);

struct CornerTextOptions {
  char decimalSeparator = '.';
  std::string north = "N", south = "S", east = "E", west = "W";
  std::string coordSeparator = ", ";
  bool signLetters = true;
};

// "15.6712979011845N, 10.6263199497632E" and its variants.
std::string CornerText(long double lat_deg, long double lon_deg, const CornerTextOptions& options);

// "2046.665 m (-5°15´14.81\" | -5°15´16.51\")"
std::string SideText(double distance, double bea1, double bea2, const std::string& meterSign);

}  // namespace tilor::geodesy
