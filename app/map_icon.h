#pragma once
#include <QIcon>

// The icon of the "Map" button where the desktop's theme has no location
// mark: a folded map with a red pin, drawn flat at 16 and 32 px like the
// style's own button icons beside it.
QIcon DrawnMapIcon();
