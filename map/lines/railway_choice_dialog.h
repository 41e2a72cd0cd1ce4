#pragma once
// The choice among the railways of an OSM file: its routes and lines listed
// as the command line's railways listing shows them (route relation, ref,
// name, length, and a route's gaps and missing members or a line's pieces),
// one to choose, or all of them.

#include <QDialog>
#include <optional>
#include <vector>

#include "osm/railway_selection.h"

class QCheckBox;
class QTreeWidget;

namespace tilor::map {

class RailwayChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  // `fileName` names the file in the dialog's words.
  RailwayChoiceDialog(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                      QWidget* parent = nullptr);

  QTreeWidget* List() const { return list_; }
  QCheckBox* AllBox() const { return all_; }
  // The index in the entries of the one chosen, or nothing for all of them.
  std::optional<size_t> Chosen() const;

 private:
  QTreeWidget* list_;
  QCheckBox* all_;
};

}  // namespace tilor::map
