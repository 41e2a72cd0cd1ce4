/*
 * Keeps the map window's state as separate values in QSettings; a missing one reads as no view,
 * the caller's fallback or an empty result. The view's three keys count only together. The list of
 * recent lines governs the railway choices: a path has to be in it before its choice is
 * remembered, or the choice is dropped at once.
 */
#include "map/view/map_window_state.h"

#include <QSettings>
#include <algorithm>

#include "geodesy/lat_lon_limits.h"

namespace tilor::map {

namespace {

constexpr const char* kViewLatKey = "map_window/view_lat";
constexpr const char* kViewLonKey = "map_window/view_lon";
constexpr const char* kViewZoomKey = "map_window/view_zoom";
constexpr const char* kMarginKey = "map_window/margin";
constexpr const char* kRecentLinesKey = "map_window/recent_lines";
constexpr const char* kRecentRailwaysKey = "map_window/recent_railways";

}  // namespace

std::optional<SavedView> LoadView(const QSettings& settings) {
  bool latOk = false;
  bool lonOk = false;
  bool zoomOk = false;
  const double lat = settings.value(kViewLatKey).toDouble(&latOk);
  const double lon = settings.value(kViewLonKey).toDouble(&lonOk);
  const int zoom = settings.value(kViewZoomKey).toInt(&zoomOk);
  // A hand-edited file may hold anything: only a place on the map is taken.
  if (!latOk || !lonOk || !zoomOk || !geodesy::IsValidLatLon(lat, lon) || zoom < kMinZoom ||
      zoom > kMaxZoom) {
    return std::nullopt;
  }
  return SavedView{{lat, lon}, zoom};
}

void SaveView(QSettings& settings, const MapView& view) {
  // The centre is a pixel position that has a meaning only at this zoom, so degrees are stored.
  const geodesy::LatLon center = LatLonFromPixel(view.center, view.zoom);
  settings.setValue(kViewLatKey, center.lat);
  settings.setValue(kViewLonKey, center.lon);
  settings.setValue(kViewZoomKey, view.zoom);
}

int LoadMargin(const QSettings& settings, int maximum, int fallback) {
  bool ok = false;
  const int margin = settings.value(kMarginKey).toInt(&ok);
  // With a maximum of 500, a stored 900 gives 500 and -3 gives 0. The maximum must not be
  // negative, or the clamp's bounds cross.
  return ok ? std::clamp(margin, 0, maximum) : fallback;
}

void SaveMargin(QSettings& settings, int margin) {
  settings.setValue(kMarginKey, margin);
}

QStringList RecentLines(const QSettings& settings) {
  QStringList lines = settings.value(kRecentLinesKey).toStringList();
  lines.removeAll(QString());
  return lines.mid(0, kRecentLines);
}

void AddRecentLine(QSettings& settings, const QString& path) {
  QStringList lines = RecentLines(settings);
  // Removing the path first moves a known one to the front instead of listing it twice.
  lines.removeAll(path);
  lines.prepend(path);
  settings.setValue(kRecentLinesKey, lines.mid(0, kRecentLines));
}

void RememberRailwayChoice(QSettings& settings, const QString& path, const QString& choice) {
  QVariantMap choices = settings.value(kRecentRailwaysKey).toMap();
  choices.insert(path, choice);
  // Only the files the menu still offers.
  const QStringList recent = RecentLines(settings);
  // erase returns the iterator after the removed entry, so the loop advances by itself only past
  // entries it keeps.
  for (auto it = choices.begin(); it != choices.end();) {
    it = recent.contains(it.key()) ? std::next(it) : choices.erase(it);
  }
  settings.setValue(kRecentRailwaysKey, choices);
}

QString RememberedRailwayChoice(const QSettings& settings, const QString& path) {
  return settings.value(kRecentRailwaysKey).toMap().value(path).toString();
}

}  // namespace tilor::map
