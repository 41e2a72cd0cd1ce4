/*
 * Finds the railway under the mouse among those of the open lines and words its figures. Add and
 * Remove keep one entry per railway, marked with its line's id and its place within that line;
 * SetHeights swaps in profiles for entries already there, so it has to follow Add. At searches the
 * entries, favouring the railway named by SetProfiled, and Text turns what At found into the
 * status line's words.
 */
#include "map/lines/railway_hovers.h"

#include <algorithm>

#include "i18n/qt_text.h"
#include "map/lines/line_loading.h"

namespace tilor::map {

namespace {

using i18n::Q;

constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 3;  // the chainage to the metre
constexpr int kGradientDecimals = 1;

}  // namespace

// Removing the id first keeps a line that is added again from having its railways twice.
void RailwayHovers::Add(int id, const std::shared_ptr<const LoadedLine>& line) {
  Remove(id);
  size_t index = 0;
  for (const RailwayFigures& railway : line->railway) {
    // The profile keeps the whole line alive.
    hovers_.push_back(
        {id, index++, RailHover(std::shared_ptr<const osm::RailProfile>(line, &railway.profile))});
  }
}

void RailwayHovers::Remove(int id) {
  std::erase_if(hovers_, [id](const Entry& entry) { return entry.id == id; });
}

void RailwayHovers::SetHeights(
    int id, const std::vector<std::shared_ptr<const osm::RailProfile>>& profiles) {
  for (Entry& entry : hovers_) {
    // A railway with no profile at its index, or a null one, keeps the hover it had.
    if (entry.id == id && entry.index < profiles.size() && profiles[entry.index]) {
      entry.hover = RailHover(profiles[entry.index]);
    }
  }
}

void RailwayHovers::SetProfiled(int id, size_t index) {
  profiledId_ = id;
  profiledIndex_ = index;
}

std::optional<RailwayHovers::Found> RailwayHovers::At(const geodesy::LatLon& position,
                                                      int zoom) const {
  std::optional<Found> nearest;
  for (const Entry& entry : hovers_) {
    const std::optional<RailPointed> pointed = entry.hover.At(position, zoom, kRailReach);
    if (!pointed) continue;
    const bool profiled = entry.id == profiledId_ && entry.index == profiledIndex_;
    // The profiled railway ends the search at once, even if another is nearer: at 6 px it wins
    // over one at 2 px.
    if (profiled) return Found{*pointed, true};
    // The strict comparison lets the earlier entry win when two are equally near.
    if (!nearest || pointed->pixels < nearest->pointed.pixels) nearest = Found{*pointed, false};
  }
  return nearest;
}

QString RailwayHovers::Text(const geodesy::LatLon& position, int zoom) const {
  const std::optional<Found> found = At(position, zoom);
  if (!found) return {};
  const RailPointed& nearest = found->pointed;
  const osm::ProfilePoint& point = *nearest.point;
  const QString radius = point.radius
                             ? Q(i18n::rsScaleMetres).arg(QString::number(*point.radius, 'f', 0))
                             : Q(i18n::rsRailStraight);
  const QString gradient =
      point.gradient
          ? Q(i18n::rsRailGradient).arg(i18n::DecimalText(*point.gradient, kGradientDecimals))
          : Q(i18n::rsRailNoHeight);
  return Q(i18n::rsRailHover)
      .arg(i18n::DecimalText(nearest.chainage / kMetresPerKm, kKmDecimals), radius, gradient);
}

}  // namespace tilor::map
