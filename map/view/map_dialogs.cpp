/*
 * Answers each request with a modal Qt dialog, returning once the user has closed it. The message
 * boxes read their title from parent_, which therefore must not be null.
 */
#include "map/view/map_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tilor::map {

void QtMapDialogs::ShowMessage(const QString& text) {
  QMessageBox::information(parent_, parent_->windowTitle(), text);
}

void QtMapDialogs::ShowError(const QString& text) {
  QMessageBox::critical(parent_, parent_->windowTitle(), text);
}

bool QtMapDialogs::ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) {
  // Cancelling yields an empty string, so path is overwritten even when the result is false.
  path = QFileDialog::getOpenFileName(parent_, QString(), folder, filter);
  return !path.isEmpty();
}

bool QtMapDialogs::ChooseFileToSave(const QStringList& filters, const QString& suggested,
                                    QString& path, int& filterIndex) {
  QString chosenFilter = filters.value(0);
  path = QFileDialog::getSaveFileName(parent_, QString(), suggested, filters.join(";;"),
                                      &chosenFilter);
  // A filter not found in the list gives -1, which becomes 0, the first filter.
  filterIndex = std::max<qsizetype>(0, filters.indexOf(chosenFilter));
  return !path.isEmpty();
}

bool QtMapDialogs::Ask(const QString& question) {
  // Closing the box without an answer counts as No.
  return QMessageBox::question(parent_, parent_->windowTitle(), question) == QMessageBox::Yes;
}

}  // namespace tilor::map
