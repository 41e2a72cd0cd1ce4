#pragma once
// The icon of a command button: the desktop theme's icon of that name, else
// the style's standard icon. Same result as QIcon::fromTheme(name, fallback),
// but the style's icon (which decodes image files of several sizes) is only
// made when the theme has none.

#include <QIcon>
#include <QStyle>

class QWidget;

QIcon ButtonIcon(const QWidget& widget, const QString& themeName, QStyle::StandardPixmap fallback);
