#pragma once
// The label of the help link: a label that takes the keyboard focus and, like
// a button, shows a frame while it has it.

#include <QLabel>

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
