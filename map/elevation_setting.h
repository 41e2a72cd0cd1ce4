#pragma once
// The elevation files the windows take heights from: the setting dem= of
// Tilor's settings, paths (files, or folders searched recursively) separated
// by ';'.

#include <QStringList>

class QSettings;

namespace tilor::map {

inline constexpr const char* kElevationKey = "dem";

// The paths of the setting in their order, blanks around each dropped;
// empty without the setting.
QStringList ElevationPaths(const QSettings& settings);

}  // namespace tilor::map
