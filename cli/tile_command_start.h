#pragma once
// The steps the per-tile commands (terrain, imagery) share between reading
// their arguments and starting their tiles: gathering the tiles, showing the
// warnings, and refusing a run with no tiles or no output folder. Each step
// writes its own message to the standard error and says whether to go on.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/tile_selection.h"
#include "geodesy/tile_numbers.h"

namespace tilor::cli {

// Reads the files the selection names; false, with the reason on `err`, when
// one cannot be read. Their warnings go to `warnings`.
bool GatherSelectedTiles(TileSelection& selection, std::vector<std::string>& warnings,
                         std::ostream& err);

// The warnings on `err`, one a line, unless the answer is JSON, which carries
// them itself.
void PrintWarnings(const std::vector<std::string>& warnings, bool json, std::ostream& err);

// False, with the reason on `err`, when there are no tiles or the output
// folder is a file or cannot be made; else the folder exists.
bool PrepareTileOutput(const std::vector<geodesy::TileNumbers>& tiles, const std::string& folder,
                       std::ostream& err);

}  // namespace tilor::cli
