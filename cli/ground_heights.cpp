#include "cli/ground_heights.h"

#include "cli/cli_module.h"
#include "cli/dem_option.h"

namespace tilor::cli {

std::unique_ptr<GroundHeights> OpenGroundHeights(const Arguments& arguments, std::ostream& err) {
  // Without --dem the module is not loaded at all.
  if (arguments.Values(kDemOption).empty()) return nullptr;
  return LoadedCliModule().openGroundHeights(arguments, err);
}

}  // namespace tilor::cli
