#pragma once
// The map's context menu for one place: its position in the window's
// notation and its tile's name to the clipboard, or its tile picked; and the
// notation the map writes positions in.

#include <QString>
#include <functional>
#include <optional>

#include "geodesy/tile_numbers.h"
#include "map/view/position_notation.h"
#include "map/view/web_mercator.h"

class QMenu;
class QWidget;

namespace tilor::map {

struct PlaceMenuActions {
  QString positionText;                                    // the position as the window writes it
  std::optional<geodesy::TileNumbers> tile;                // nothing off the world grid
  std::function<void()> pick;                              // picks the place's tile
  PositionNotation notation = PositionNotation::kDegrees;  // the notation in use
  std::function<void(PositionNotation)> chooseNotation;    // null: no notation submenu
};

// A menu (deleted on close) with "Copy position", "Copy tile name" and
// "Pick this tile"; the last two are disabled without a tile. Then the
// notation of positions, one of degrees, UTM and MGRS checked.
QMenu* PlaceMenu(const PlaceMenuActions& actions, QWidget* parent);

}  // namespace tilor::map
