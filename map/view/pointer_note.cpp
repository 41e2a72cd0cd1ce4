#include "map/view/pointer_note.h"

#include <QEvent>
#include <algorithm>

namespace tilor::map {

namespace {

constexpr int kPointerGap = 14;  // px from the pointer to the note, clear of the cursor
constexpr int kNoteMargin = 3;   // px inside the note around its text
const QColor kNoteBackground(255, 255, 240, 235);

}  // namespace

PointerNote::PointerNote(QWidget* map) : QLabel(map) {
  setObjectName("PointerNote");
  // The mouse moves on over the map beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAutoFillBackground(true);
  setMargin(kNoteMargin);
  setFrameShape(QFrame::Box);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kNoteBackground);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  hide();
  map->installEventFilter(this);
}

void PointerNote::ShowAt(const QString& text, const QPoint& pointer) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  setText(text);
  adjustSize();
  const QWidget* map = parentWidget();
  // Below right of the pointer; on the other side where the map ends.
  int x = pointer.x() + kPointerGap;
  if (x + width() > map->width()) x = pointer.x() - kPointerGap - width();
  int y = pointer.y() + kPointerGap;
  if (y + height() > map->height()) y = pointer.y() - kPointerGap - height();
  move(std::clamp(x, 0, std::max(0, map->width() - width())),
       std::clamp(y, 0, std::max(0, map->height() - height())));
  show();
  raise();
}

bool PointerNote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Leave) {
    hide();
    emit MapLeft();
  }
  return QLabel::eventFilter(watched, event);
}

}  // namespace tilor::map
