#pragma once
// The world files of a route, one per tile, named after the tile with ".w":
// "w-005995+013000.w" is tile X -5995, Z 13000.

#include <string>
#include <vector>

#include "geodesy/tile_name.h"

namespace tilor::cli {

using geodesy::ParseWorldFileName;
using geodesy::TileNumbers;

// The names of the world files in `folder`, sorted by name. Throws
// std::filesystem::filesystem_error when the folder cannot be read.
std::vector<std::string> ListWorldFiles(const std::string& folder);

}  // namespace tilor::cli
