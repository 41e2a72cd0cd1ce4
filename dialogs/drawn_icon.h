#pragma once
// Icons drawn with QPainter at whatever size is asked for, the first time it
// is asked for. Nothing is decoded or looked up: a window that shows drawn
// icons pays for them in its first paint only at the sizes it shows, and no
// desktop theme is read at start-up (reading a theme's index costs several
// milliseconds before the first icon).

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

class QPainter;

// Draws a picture filling the square of the given side, in pixels, on a
// transparent background.
using IconPainter = void (*)(QPainter& painter, qreal side);

// `name` keys the drawn sizes in the pixmap cache and must be unique to
// `paint`; `offeredSizes` are the sizes availableSizes() lists (any other
// size is drawn too when asked for).
QIcon DrawnIcon(const QString& name, IconPainter paint, const QList<QSize>& offeredSizes);

// The sizes of a button icon at normal and at double pixel density.
QList<QSize> ButtonIconSizes();
