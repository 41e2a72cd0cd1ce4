#pragma once
// --dem PATH (repeatable; a file, or a folder searched recursively): the
// elevation files of terrain, locate and corners, opened once per command.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/ground_heights.h"
#include "services/terrain_service.h"

namespace tilor::cli {

inline constexpr std::string_view kDemOption = "--dem";
inline constexpr OptionDef kDemSpec{kDemOption, true, true};

// The service of the --dem paths, or null when none was given (in the module:
// cli/cli_module.h). Each file
// left out is named in a warning on `err`. `warnings`, when given, receives
// the same sentences instead (for JSON output).
std::unique_ptr<services::TerrainService> OpenElevation(
    const Arguments& arguments, std::ostream& err, std::vector<std::string>* warnings = nullptr);

// The same as the GroundHeights of corners and locate (OpenGroundHeights,
// through the module's table).
std::unique_ptr<GroundHeights> OpenGroundHeightsOfFiles(const Arguments& arguments,
                                                        std::ostream& err);

// "None of the elevation files given with --dem can be read." for a service
// without files.
extern const char* const kNoElevationFiles;

// The text of a place where no elevation file holds a height.
inline constexpr std::string_view kNoHeightText = "none";

// "312.40": a height in metres to the centimetre, whatever the locale.
std::string HeightText(double height);

}  // namespace tilor::cli
