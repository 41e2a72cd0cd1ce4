/*
 * Holds an entry for each railway of the lines added, tagged with the line's id, and asks them all
 * when the mouse needs a text. The closest hit in pixels supplies the figures. Heights arrive
 * separately and replace an entry made without them.
 */
#include "map/railway_hovers.h"

#include <algorithm>

#include "i18n/qt_text.h"
#include "map/line_loading.h"

namespace tilor::map {

namespace {

using i18n::Q;

constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 3;  // the chainage to the metre
constexpr int kGradientDecimals = 1;

}  // namespace

// Removing first lets a line be added again under its id without doubling its railways. The line
// must not be null.
void RailwayHovers::Add(int id, const std::shared_ptr<const LoadedLine>& line) {
  Remove(id);
  for (const RailwayFigures& railway : line->railway) {
    // The profile keeps the whole line alive.
    hovers_.emplace_back(
        id, RailHover(std::shared_ptr<const osm::RailProfile>(line, &railway.profile)));
  }
}

void RailwayHovers::Remove(int id) {
  std::erase_if(hovers_, [id](const auto& entry) { return entry.first == id; });
}

// Replaces the entry where it stands, so the order is kept. Heights for an id no longer held are
// dropped.
void RailwayHovers::SetHeights(int id, std::shared_ptr<const osm::RailProfile> profile) {
  const auto first = std::find_if(hovers_.begin(), hovers_.end(),
                                  [id](const auto& entry) { return entry.first == id; });
  if (first != hovers_.end()) first->second = RailHover(std::move(profile));
}

QString RailwayHovers::Text(const geodesy::LatLon& position, int zoom) const {
  std::optional<RailPointed> nearest;
  for (const auto& entry : hovers_) {
    const std::optional<RailPointed> pointed = entry.second.At(position, zoom, kRailReach);
    // At equal distance the railway added earlier stays.
    if (pointed && (!nearest || pointed->pixels < nearest->pixels)) nearest = pointed;
  }
  if (!nearest) return {};
  const osm::ProfilePoint& point = *nearest->point;
  const QString radius = point.radius
                             ? Q(i18n::rsScaleMetres).arg(QString::number(*point.radius, 'f', 0))
                             : Q(i18n::rsRailStraight);
  const QString gradient =
      point.gradient
          ? Q(i18n::rsRailGradient).arg(i18n::DecimalText(*point.gradient, kGradientDecimals))
          : Q(i18n::rsRailNoHeight);
  // All three texts go in with one call, so a percent sign in one is not taken for a placeholder.
  // A chainage of 1392 m is shown as 1.392.
  return Q(i18n::rsRailHover)
      .arg(i18n::DecimalText(nearest->chainage / kMetresPerKm, kKmDecimals), radius, gradient);
}

}  // namespace tilor::map
