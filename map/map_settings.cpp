/*
 * Opens the settings store and picks the map's tile server from it and the command line.
 * ChooseTileServer checks only the value that wins, through IsTileServerValue, so a bad setting
 * does no harm when an option replaces it.
 */
#include "map/map_settings.h"

#include <QSettings>
#include <QUrl>

#include "map/tile_source.h"

namespace tilor::map {

std::unique_ptr<QSettings> OpenTilorSettings() {
  // The native format on Linux is the INI-style text file Tilor.conf.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Tilor",
                                     "Tilor");
}

bool IsTileServerValue(const QString& value) {
  if (value == kNoTileServer) return true;
  if (!value.contains("{z}") || !value.contains("{x}") || !value.contains("{y}")) return false;
  QString sample = value;
  // Braces are not legal in a URL, so the strict parser gets a sample address with digits in place
  // of the placeholders.
  sample.replace("{z}", "0").replace("{x}", "0").replace("{y}", "0");
  const QUrl url(sample, QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
         !url.host().isEmpty();
}

std::optional<QString> ChooseTileServer(const QStringList& arguments, const QSettings& settings) {
  QString value = settings.value(kTileServerKey, QString(kDefaultTileServer)).toString();
  const QString joined = QString(kTileServerOption) + "=";
  // The search starts after the program's name and goes on to the end, so the last of several
  // options wins.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == kTileServerOption && i + 1 < arguments.size()) {
      value = arguments[++i];
    } else if (arguments[i].startsWith(joined)) {
      value = arguments[i].mid(joined.size());
    }
  }
  if (!IsTileServerValue(value)) return std::nullopt;
  return value;
}

}  // namespace tilor::map
