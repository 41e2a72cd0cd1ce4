/*
 * Builds the Browse…, OK and Cancel widgets around a folder field the caller supplies. The lambdas
 * hold references to the dialog and the field, so both must outlive any signal that runs them.
 */
#include "map/view/folder_choice.h"

#include <QDialog>
#include <QFileDialog>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {

FolderChoice MakeFolderChoice(QDialog& dialog, QLineEdit& folder) {
  auto* browse = new QPushButton(i18n::Q(i18n::rsBrowse), &dialog);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, &folder] {
    const QString chosen = QFileDialog::getExistingDirectory(&dialog, QString(), folder.text());
    // Cancelling the chooser returns an empty string, and the field then keeps its text.
    if (!chosen.isEmpty()) folder.setText(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  const auto folderChanged = [ok, &folder] { ok->setEnabled(!folder.text().trimmed().isEmpty()); };
  QObject::connect(&folder, &QLineEdit::textChanged, &dialog, folderChanged);
  // Called once directly because textChanged reports only later edits; a field of blanks counts as
  // empty.
  folderChanged();
  auto* row = new QHBoxLayout;
  row->addWidget(&folder, 1);
  row->addWidget(browse);
  return {row, buttons, ok};
}

}  // namespace tilor::map
