#pragma once
// The name of a world tile and of its world file: "w-005995+013000" is tile
// X -5995, Z 13000, and its world file is "w-005995+013000.w".
//
// A name is "w", then X and then Z, each as a sign ('+' or '-') and its
// magnitude in decimal, padded on the left with '0' to six digits; a magnitude
// of more than six digits is written in full (every int32 has a name). Reading
// a name back accepts exactly the names this writes, so name -> read gives the
// tile numbers back for every pair of int32.

#include <optional>
#include <string>
#include <string_view>

#include "geodesy/tile_numbers.h"

namespace tilor::geodesy {

// "w-000123+014000"
std::string TileName(TileNumbers tile);

// "w-000123+014000.w"
std::string WorldFileName(TileNumbers tile);

// The tile of a tile name "w-000123+014000"; nothing when `name` is not one.
std::optional<TileNumbers> ParseTileName(std::string_view name);

// The tile of a world file name "w-000123+014000.w", with or without a folder
// in front; nothing when the name is not one.
std::optional<TileNumbers> ParseWorldFileName(std::string_view path);

}  // namespace tilor::geodesy
