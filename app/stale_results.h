#pragma once
// How the main window's results look once its inputs no longer match them:
// greyed, with a tool tip naming the tile they belong to. Calculate stays the
// one way to compute; this only keeps old results from passing for new ones.

#include <QPalette>
#include <QString>
#include <vector>

class QWidget;

class StaleResultsLook {
 public:
  // `widgets`: the fields and lines that show results, with the palettes they
  // have when fresh.
  explicit StaleResultsLook(std::vector<QWidget*> widgets);

  // Greys the results and gives each the tool tip `hint` (above the tool tip
  // it had), or shows them fresh again with the tool tips they had.
  void Show(bool stale, const QString& hint);
  bool Stale() const { return stale_; }

 private:
  std::vector<QWidget*> widgets_;
  std::vector<QPalette> fresh_;
  std::vector<QString> freshTips_;
  bool stale_ = false;
};
