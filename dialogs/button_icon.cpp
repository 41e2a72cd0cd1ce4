#include "dialogs/button_icon.h"

#include <QWidget>

QIcon ButtonIcon(const QWidget& widget, const QString& themeName, QStyle::StandardPixmap fallback) {
  // The test QIcon::fromTheme(name, fallback) applies to its theme icon.
  QIcon themed = QIcon::fromTheme(themeName);
  if (!themed.isNull() && !themed.availableSizes().isEmpty()) return themed;
  return widget.style()->standardIcon(fallback);
}
