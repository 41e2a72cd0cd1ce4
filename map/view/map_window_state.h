#pragma once
// What the map window remembers between runs in Tilor's settings: the view,
// the margin and the line files opened last. The main window keeps nothing.

#include <QString>
#include <QStringList>
#include <optional>

#include "map/view/web_mercator.h"

class QSettings;

namespace tilor::map {

// How many line files the "Recent lines" menu offers.
inline constexpr int kRecentLines = 5;

struct SavedView {
  geodesy::LatLon center;
  int zoom = kMinZoom;
};

std::optional<SavedView> LoadView(const QSettings& settings);
void SaveView(QSettings& settings, const MapView& view);

// The margin saved last, within 0..maximum; `fallback` when there is none.
int LoadMargin(const QSettings& settings, int maximum, int fallback);
void SaveMargin(QSettings& settings, int margin);

// The line files opened last, the latest first.
QStringList RecentLines(const QSettings& settings);
// Puts `path` first, once, and keeps kRecentLines.
void AddRecentLine(QSettings& settings, const QString& path);
// The railway chosen last in the OSM file at `path` (LoadedLine::railwayChoice),
// kept for the recent lines only.
void RememberRailwayChoice(QSettings& settings, const QString& path, const QString& choice);
QString RememberedRailwayChoice(const QSettings& settings, const QString& path);

}  // namespace tilor::map
