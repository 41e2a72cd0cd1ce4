#pragma once
// Settings and cache of a map test in a fresh temporary folder, never the
// user's own.

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

class MapTestEnvironment {
 public:
  MapTestEnvironment() {
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder_.path() + "/cache"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path() + "/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path() + "/config");
  }
  QString CacheFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  }
  QString SettingsFile() const { return folder_.path() + "/config/Tilor/Tilor.conf"; }

 private:
  QTemporaryDir folder_;
};
