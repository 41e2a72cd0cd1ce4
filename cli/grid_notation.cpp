/*
 * Turns the --utm and --mgrs switches into one notation value, then names that notation and writes
 * places in it; callers must sort out kNone first, since both printing functions treat it as MGRS.
 */
#include "cli/grid_notation.h"

#include "cli/shared_options.h"
#include "geodesy/grid_reference.h"

namespace tilor::cli {

GridNotation GridNotationOf(const Arguments& arguments) {
  const bool utm = arguments.Has(kUtmOption);
  const bool mgrs = arguments.Has(kMgrsOption);
  if (utm && mgrs) {
    throw UsageError(std::string(kUtmOption) + " and " + std::string(kMgrsOption) +
                     " cannot go together");
  }
  return utm ? GridNotation::kUtm : mgrs ? GridNotation::kMgrs : GridNotation::kNone;
}

std::string_view GridNotationName(GridNotation notation) {
  // Cuts off the two leading dashes: "--utm" becomes "utm".
  return notation == GridNotation::kUtm ? kUtmOption.substr(2) : kMgrsOption.substr(2);
}

std::string GridText(GridNotation notation, geodesy::LatLon place) {
  const std::string text =
      notation == GridNotation::kUtm ? geodesy::UtmText(place) : geodesy::MgrsText(place);
  return text.empty() ? "none" : text;
}

}  // namespace tilor::cli
