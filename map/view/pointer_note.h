#pragma once
// A note beside the mouse on the map: the figures of the railway under it,
// whole, beside the pointer rather than at the end of a status line that
// other texts share. Kept inside the map, clear of the pointer, and gone
// when the mouse leaves the map.

#include <QLabel>

namespace tilor::map {

class PointerNote : public QLabel {
  Q_OBJECT

 public:
  // On `map`, whose leaving it follows.
  explicit PointerNote(QWidget* map);

  // Shows `text` beside `pointer` (the map's pixels); an empty text hides it.
  void ShowAt(const QString& text, const QPoint& pointer);

 signals:
  // The mouse has left the map: what marked its place there goes too.
  void MapLeft();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tilor::map
