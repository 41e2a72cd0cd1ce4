#pragma once
// The words of a route folder's entries that the world file listing
// (services/world_files.h) skipped, for the commands that read the folder.

#include <string>

#include "services/world_files.h"

namespace tilor::cli {

// "skipped "NAME": not a world file name (w-005995+013000.w)", without the
// prefix of warnings.
std::string SkippedWorldFileText(const services::SkippedWorldFile& skipped);

}  // namespace tilor::cli
