#pragma once
// What every Save… dialog of the map ends with: the folder's field with
// Browse… beside it, and OK and Cancel, OK enabled only while the field names
// a folder (there is nowhere to write without one).

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

class QDialog;

namespace tilor::map {

struct FolderChoice {
  QHBoxLayout* row;  // the field and Browse…, for the dialog's form
  QDialogButtonBox* buttons;
  QPushButton* ok;
};

// Connects OK and Cancel to the dialog's accept and reject.
FolderChoice MakeFolderChoice(QDialog& dialog, QLineEdit& folder);

}  // namespace tilor::map
