/*
 * Converts between the list of elevation paths and the single text kept in the settings.
 */
#include "map/terrain/elevation_setting.h"

#include <QSettings>
#include <QVariant>

namespace tilor::map {

QStringList ElevationPaths(const QSettings& settings) {
  const QVariant value = settings.value(kElevationKey);
  // An unquoted value with commas comes back as a list of its pieces.
  const QString joined =
      value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
  QStringList paths;
  for (const QString& path : joined.split(kElevationSeparator, Qt::SkipEmptyParts)) {
    // Skipping empty parts leaves those made of blanks, so "a.hgt; ;b.hgt" needs this test to give
    // two paths.
    if (!path.trimmed().isEmpty()) paths.push_back(path.trimmed());
  }
  return paths;
}

void SetElevationPaths(QSettings& settings, const QStringList& paths) {
  if (paths.isEmpty()) {
    settings.remove(kElevationKey);
    return;
  }
  settings.setValue(kElevationKey, paths.join(kElevationSeparator));
}

}  // namespace tilor::map
