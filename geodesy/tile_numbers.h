#pragma once
// The numbers of one world tile: X counts tiles east-west, Z north-south
// (ConvertWTC's WT_EW and WT_NS). Tiles order by X and then Z.

#include <compare>
#include <cstdint>

namespace tilor::geodesy {

struct TileNumbers {
  int32_t x = 0;  // east-west tile number
  int32_t z = 0;  // north-south tile number
  friend bool operator==(const TileNumbers&, const TileNumbers&) = default;
  friend auto operator<=>(const TileNumbers&, const TileNumbers&) = default;
};

// One 64-bit number per tile, for hash sets and maps of tiles: X in the high
// half, Z in the low half, each as its 32 bits. TileOfKey gives the tile back.
constexpr uint64_t TileKey(TileNumbers tile) {
  return (uint64_t{static_cast<uint32_t>(tile.x)} << 32) | static_cast<uint32_t>(tile.z);
}

constexpr TileNumbers TileOfKey(uint64_t key) {
  return {static_cast<int32_t>(static_cast<uint32_t>(key >> 32)),
          static_cast<int32_t>(static_cast<uint32_t>(key))};
}

}  // namespace tilor::geodesy
