// The module's table: the commands that read files through
// GDAL or libosmium, and the ground heights of --dem.

#include <array>

#include "cli/cli_module.h"
#include "cli/commands.h"
#include "cli/dem_option.h"

namespace tilor::cli {
namespace {

constexpr std::array<ModuleCommand, 5> kModuleCommands = {{{"cover", RunCover},
                                                           {"terrain", WithoutInput<RunTerrain>},
                                                           {"imagery", WithoutInput<RunImagery>},
                                                           {"railways", WithoutInput<RunRailways>},
                                                           {"profile", WithoutInput<RunProfile>}}};

constexpr CliModule kTable{kModuleCommands, OpenGroundHeightsOfFiles};

}  // namespace

const CliModule& CliModuleTable() {
  return kTable;
}

}  // namespace tilor::cli
