#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vector>

// The controls of `controls` in the order Tab visits them, starting with the
// first: Tab is pressed until focus comes back, each focused widget counted as
// the listed control it belongs to (an item of a group, the editor inside a
// spin box), repeats folded.
inline std::vector<QWidget*> TabSequence(QWidget* window, const std::vector<QWidget*>& controls) {
  QApplication::setActiveWindow(window);
  controls.front()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> sequence;
  for (std::size_t presses = 0; presses < 4 * controls.size(); ++presses) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* control = nullptr;
    for (QWidget* candidate : controls) {
      if (candidate == focused || candidate->isAncestorOf(focused)) control = candidate;
    }
    if (control == controls.front() && !sequence.empty() && sequence.back() != control) break;
    if (sequence.empty() || sequence.back() != control) sequence.push_back(control);
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  return sequence;
}
