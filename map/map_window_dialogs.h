#pragma once
// All the dialogs the map window asks, its parts' own among them, in one
// interface: tests put one fake in for all of them.

#include "map/lines/line_dialogs.h"
#include "map/terrain/terrain_dialogs.h"
#include "map/view/map_dialogs.h"

namespace tilor::map {

class MapWindowDialogs : public MapDialogs, public TerrainDialogs, public LineDialogs {};

}  // namespace tilor::map
