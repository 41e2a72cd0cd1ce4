#include "app/save_dialog.h"

#include <QStringList>

QString TSaveDialog::QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList pairs;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    pairs << QString("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  }
  return pairs.join(";;");
}
