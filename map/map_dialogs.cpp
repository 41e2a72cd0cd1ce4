#include "map/map_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tilor::map {

void QtMapDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, parent_->windowTitle(), text);
}

bool QtMapDialogs::ChooseFileToOpen(const QString& filter, QString& path) {
  path = QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
  return !path.isEmpty();
}

bool QtMapDialogs::ChooseFileToSave(const QStringList& filters, QString& path, int& filterIndex) {
  QString chosenFilter = filters.value(0);
  path = QFileDialog::getSaveFileName(parent_, QString(), QString(), filters.join(";;"),
                                      &chosenFilter);
  filterIndex = std::max<qsizetype>(0, filters.indexOf(chosenFilter));
  return !path.isEmpty();
}

}  // namespace tilor::map
