#pragma once
// Loads the map window's module (map/map_window_module.h) beside the program.

#include <QString>

#include "map/map_window_module.h"

// tilor-map.so in the program's own folder (the real one, behind any link).
QString MapModulePath();

// The module's entry point, loading the module at `path` the first time. On
// failure returns nullptr and puts the loader's words in `error`. A loaded
// module stays loaded until the program ends.
tilor::map::OpenMapWindowFunction LoadMapModule(const QString& path, QString& error);
