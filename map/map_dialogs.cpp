/*
 * Answers the map window's questions with modal Qt dialogs placed over `parent_`. The message
 * boxes take their title from that window, so the parent must not be null. The file choosers treat
 * an empty path as a cancelled dialog, while the program's own dialogs copy their results to the
 * caller's variables only once accepted.
 */
#include "map/map_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "map/elevation_dialog.h"
#include "map/railway_choice_dialog.h"
#include "map/terrain_save_dialog.h"

namespace tilor::map {

void QtMapDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, parent_->windowTitle(), text);
}

void QtMapDialogs::ShowError(const QString& text) {
  QMessageBox::critical(parent_, parent_->windowTitle(), text);
}

bool QtMapDialogs::ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) {
  // A cancelled dialog returns an empty string, so `path` is overwritten in that case too.
  path = QFileDialog::getOpenFileName(parent_, QString(), folder, filter);
  return !path.isEmpty();
}

bool QtMapDialogs::ChooseFileToSave(const QStringList& filters, const QString& suggested,
                                    QString& path, int& filterIndex) {
  // Qt reads this as the filter to start with and writes back the one selected at the end.
  QString chosenFilter = filters.value(0);
  path = QFileDialog::getSaveFileName(parent_, QString(), suggested, filters.join(";;"),
                                      &chosenFilter);
  // A filter text that is not in the list gives -1, which is raised to 0, the first filter.
  filterIndex = std::max<qsizetype>(0, filters.indexOf(chosenFilter));
  return !path.isEmpty();
}

bool QtMapDialogs::ChooseElevationPaths(QStringList& paths) {
  // The dialog starts from the caller's paths, and a cancel leaves them as they were.
  ElevationDialog dialog(paths, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  paths = dialog.Paths();
  return true;
}

bool QtMapDialogs::ChooseTerrainOutput(QString& folder, terrain::TerrainFormat& format,
                                       const std::vector<TerrainSaveChoice>& choices,
                                       size_t& chosen) {
  TerrainSaveDialog dialog(folder, format, choices, chosen, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  folder = dialog.Folder();
  format = dialog.Format();
  chosen = dialog.Chosen();
  return true;
}

bool QtMapDialogs::Ask(const QString& question) {
  // Any answer but Yes, such as closing the box, counts as No.
  return QMessageBox::question(parent_, parent_->windowTitle(), question) == QMessageBox::Yes;
}

bool QtMapDialogs::ChooseRailway(const QString& fileName,
                                 const std::vector<osm::RailwayEntry>& entries,
                                 std::optional<size_t>& chosen) {
  RailwayChoiceDialog dialog(fileName, entries, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  // An empty optional here means all railways; a cancel is told apart by the return value false.
  chosen = dialog.Chosen();
  return true;
}

}  // namespace tilor::map
