#pragma once
// The world files of a route folder, one per tile, named after the tile with
// ".w": "w-005995+013000.w" is tile X -5995, Z 13000. The same listing for
// the command line and the window.

#include <string>
#include <vector>

#include "geodesy/tile_name.h"

namespace tilor::services {

// An entry of the folder left out that the user most likely meant as a
// world file.
struct SkippedWorldFile {
  enum class Reason {
    kNotWorldFileName,  // looks like one (another case, a blank around the name) but is not
    kCannotExamine,     // a symbolic link loop, a denied entry: `systemMessage` says why
  };
  std::string name;
  Reason reason = Reason::kNotWorldFileName;
  std::string systemMessage;
};

struct WorldFileTiles {
  std::vector<geodesy::TileNumbers> tiles;  // in the order of their world files' names
  std::vector<SkippedWorldFile> skipped;    // in the order the folder lists them
};

// The tiles of the world files in `folder`. Throws
// std::filesystem::filesystem_error when the folder cannot be read; an entry
// that cannot be examined is skipped.
WorldFileTiles ListWorldFileTiles(const std::string& folder);

}  // namespace tilor::services
