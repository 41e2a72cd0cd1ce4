/*
 * Converts a filter of captions and patterns separated by "|" into Qt's form, and derives from it
 * the extension that completes a typed file name.
 */
#include "app/save_dialog.h"

#include <QStringList>

QString TSaveDialog::QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList pairs;
  // Steps over caption and pattern pairs; a last caption without a pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    pairs << QString("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
  }
  return pairs.join(";;");
}

QString TSaveDialog::DefaultExtension() const {
  const QStringList parts = filter_.split('|');
  if (parts.size() < 2) return {};
  const QString firstPattern = parts[1].split(';').front().trimmed();
  if (!firstPattern.startsWith(QLatin1String("*."))) return {};
  const QString extension = firstPattern.mid(2);
  return extension.contains('*') || extension.contains('?') ? QString() : extension;
}

QString TSaveDialog::WithExtension(const QString& path, const QString& extension) {
  if (extension.isEmpty()) return path;
  const QString fileName = path.mid(path.lastIndexOf('/') + 1);
  // Only the part after the last slash counts, so "/a.b/track" gains the extension while
  // "track.v2" stays as it is.
  if (fileName.isEmpty() || fileName.contains('.')) return path;
  return path + '.' + extension;
}
