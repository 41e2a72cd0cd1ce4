// The entry point of tilor-map.so, which the main window looks up by name.

#include <QtGlobal>

#include "map/map_window_module.h"

namespace {
// The module's entry must keep the type the main window casts it to.
constexpr tilor::map::OpenMapWindowFunction kEntry = tilor::map::OpenMapWindow;
}  // namespace

extern "C" Q_DECL_EXPORT tilor::map::MapWindowControl* tilor_open_map_window(
    const tilor::map::MapWindowSetup& setup, QWidget* parent) {
  return kEntry(setup, parent);
}
