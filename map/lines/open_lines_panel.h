#pragma once
// The list of the lines open in the map window, beside the map: each in its
// colour with its name, length and points, and a button that removes it.
// Hidden while no line is open.

#include <QWidget>

namespace tilor::map {

class OpenLines;

class OpenLinesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit OpenLinesPanel(QWidget* parent = nullptr);

  // Shows `lines` as they are now (again after a language switch).
  void Show(const OpenLines& lines);
  // The rows' texts, top to bottom.
  QStringList Texts() const;
  // Presses the remove button of the row `row`, as a click would.
  void ClickRemove(int row);

 signals:
  void RemoveClicked(int id);

 private:
  QWidget* rows_;
};

// "name: 12.3 km, 49 points" in the current language.
QString LineSummary(const QString& name, double lengthMetres, std::size_t points);

}  // namespace tilor::map
