#pragma once
// The map window as the main window sees it. The window, its tile source and
// the line-file readers are built into a module of their own, tilor-map.so
// beside the program: the network and file-format libraries they need (Qt
// Network, libzip, expat, simdjson and what those load) are loaded on the
// first Map press instead of at every start.
//
// This header is all the main window knows of the map: it links neither the
// module nor the libraries behind it.

#include <functional>

#include "geodesy/tile_corners.h"
#include "geodesy/tile_numbers.h"

class QWidget;

namespace tilor::map {

struct MapWindowSetup {
  // The main window's current notation options for latitude and longitude.
  std::function<geodesy::CornerTextOptions()> notation;
  // Called with every tile the user picks on the map.
  std::function<void(const geodesy::TileNumbers&)> tilePicked;
};

// An open map window. It is a child window of the parent it was opened with,
// which deletes it.
class MapWindowControl {
 public:
  virtual QWidget* Window() = 0;
  // Centres the map on `tile` and marks it.
  virtual void ShowTile(const geodesy::TileNumbers& tile) = 0;

 protected:
  ~MapWindowControl() = default;
};

// Opens the map window as a child window of `parent` (hidden until shown).
// The tile server is the one of the command line or the settings.
using OpenMapWindowFunction = MapWindowControl* (*)(const MapWindowSetup& setup, QWidget* parent);

// The module's file name, and the name under which it exports its
// OpenMapWindowFunction.
inline constexpr char kMapModuleFileName[] = "tilor-map.so";
inline constexpr char kOpenMapWindowSymbol[] = "tilor_open_map_window";

// The same function, for programs that link the map library itself (tests).
MapWindowControl* OpenMapWindow(const MapWindowSetup& setup, QWidget* parent);

}  // namespace tilor::map
