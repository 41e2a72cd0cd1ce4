#pragma once
// The pictures on the main window's command buttons, drawn flat in one
// palette at whatever size the button shows them (dialogs/drawn_icon.h).

#include <QIcon>

QIcon CalculateIcon();  // a pocket calculator
QIcon ExitIcon();       // a door with an arrow leading out
QIcon SaveIcon();       // a floppy disk, on both save buttons
QIcon MapIcon();        // a folded map with a red pin
