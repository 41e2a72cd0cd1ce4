#pragma once
// The elevation files the map window takes its heights from: the setting
// dem= of Tilor.conf, files and folders separated by ';'.

#include <QStringList>

class QSettings;

namespace tilor::map {

inline constexpr const char* kElevationKey = "dem";
inline constexpr char kElevationSeparator = ';';

// The paths of the setting, in its order, without empty ones. Qt's settings
// file reads an unquoted ';' as the start of a comment: a value written by
// hand needs its quotes ("a.hgt;b.hgt"), as the setter writes it.
QStringList ElevationPaths(const QSettings& settings);

// Stores `paths` (none removes the setting).
void SetElevationPaths(QSettings& settings, const QStringList& paths);

}  // namespace tilor::map
