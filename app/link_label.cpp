#include "app/link_label.h"

#include <QPainter>

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The frame of a focused field, drawn by hand: a style sheet would put the
  // whole window under the style-sheet style, a few milliseconds of start-up.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Highlight));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
