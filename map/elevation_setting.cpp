#include "map/elevation_setting.h"

#include <QSettings>

namespace tilor::map {

namespace {
constexpr char kPathSeparator = ';';
}  // namespace

QStringList ElevationPaths(const QSettings& settings) {
  // A value with a comma comes back from the settings file as a list of its
  // pieces: joined again, it is the text that was written.
  const QVariant value = settings.value(kElevationKey);
  const QString text =
      value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
  QStringList paths;
  for (const QString& piece : text.split(kPathSeparator)) {
    if (!piece.trimmed().isEmpty()) paths << piece.trimmed();
  }
  return paths;
}

}  // namespace tilor::map
