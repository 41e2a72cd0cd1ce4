#pragma once
// The dialog of "Elevation…": the elevation files and folders the map takes
// its heights from, as a list to add files and folders to and remove them
// from.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace tilor::map {

class ElevationDialog : public QDialog {
  Q_OBJECT

 public:
  ElevationDialog(const QStringList& paths, QWidget* parent = nullptr);
  QStringList Paths() const;

 private:
  void AddFiles();
  void AddFolder();
  void Add(const QStringList& paths);

  QListWidget* list_;
  QPushButton* remove_;
};

}  // namespace tilor::map
