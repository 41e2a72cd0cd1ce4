#pragma once
// The world files of a route, one per tile, named after the tile with ".w":
// "w-005995+013000.w" is tile X -5995, Z 13000.

#include <string>
#include <vector>

#include "geodesy/tile_name.h"

namespace tilor::cli {

using geodesy::ParseWorldFileName;

// The tiles of the world files in `folder`, in the order of their names. Throws
// std::filesystem::filesystem_error when the folder cannot be read. Entries
// that cannot be examined (a symbolic link loop, a denied entry) are skipped,
// and so are names that look like world files but are not (another case, a
// blank around the name); each adds a line naming it to `warnings`.
std::vector<geodesy::TileNumbers> ListWorldFileTiles(const std::string& folder,
                                                     std::vector<std::string>* warnings = nullptr);

}  // namespace tilor::cli
