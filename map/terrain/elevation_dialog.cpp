/*
 * Edits a list of elevation paths in which the list widget is the only store: the constructor
 * fills it, the buttons change its rows, and Paths() reads them back. Cancel does not undo the
 * changes in the widget, so a caller should take Paths() only after the dialog was accepted.
 */
#include "map/terrain/elevation_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "terrain/elevation_index.h"

namespace tilor::map {
namespace {

using i18n::Q;

// "Elevation models (*.hgt *.tif …)" from the extensions the index reads.
QString ElevationFilter() {
  QStringList patterns;
  for (const std::string_view extension : terrain::kElevationExtensions) {
    const QString suffix = QString::fromUtf8(extension.data(), qsizetype(extension.size()));
    // Name filters can be case-sensitive, so ".hgt" gives both "*.hgt" and "*.HGT"; a mixed
    // "*.Hgt" is not covered.
    patterns << "*" + suffix << "*" + suffix.toUpper();
  }
  return Q(i18n::rsElevationFilter).arg(patterns.join(' '));
}

// The folder to open a file dialog in: that of the path chosen last.
QString StartFolder(const QListWidget& list) {
  // An empty folder leaves the choice of where to start to Qt.
  if (list.count() == 0) return {};
  const QFileInfo last(list.item(list.count() - 1)->text());
  // isDir() asks the disk, so a path that no longer exists is treated as a file and its parent is
  // used. For the file /dem/n50.hgt the dialog opens in /dem.
  return last.isDir() ? last.absoluteFilePath() : last.absolutePath();
}

}  // namespace

ElevationDialog::ElevationDialog(const QStringList& paths, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), remove_(new QPushButton(this)) {
  setObjectName("ElevationDialog");
  setWindowTitle(Q(i18n::rsElevationTitle));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Add(paths);
  auto* addFiles = new QPushButton(Q(i18n::rsAddFiles), this);
  auto* addFolder = new QPushButton(Q(i18n::rsAddFolder), this);
  remove_->setText(Q(i18n::rsRemovePaths));
  // Nothing is selected at first; the selection signal below switches the button from then on.
  remove_->setEnabled(false);
  connect(addFiles, &QPushButton::clicked, this, &ElevationDialog::AddFiles);
  connect(addFolder, &QPushButton::clicked, this, &ElevationDialog::AddFolder);
  // Deleting an item also takes it out of its list widget. selectedItems() returns a separate list
  // of pointers, so the loop is not disturbed by the rows that vanish.
  connect(remove_, &QPushButton::clicked, this, [this] { qDeleteAll(list_->selectedItems()); });
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(addFiles);
  side->addWidget(addFolder);
  side->addWidget(remove_);
  // The stretch takes the spare height and keeps the three buttons at the top.
  side->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 1);
  middle->addLayout(side);
  // What the dialog takes, said once above the list.
  QStringList extensions;
  for (const std::string_view extension : terrain::kElevationExtensions) {
    extensions << QString::fromUtf8(extension.data(), qsizetype(extension.size()));
  }
  auto* intro = new QLabel(Q(i18n::rsElevationIntro).arg(extensions.join(' ')), this);
  intro->setObjectName("ElevationIntro");
  intro->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(middle, 1);
  layout->addWidget(buttons);
  resize(560, 300);
}

QStringList ElevationDialog::Paths() const {
  QStringList paths;
  for (int row = 0; row < list_->count(); ++row) paths << list_->item(row)->text();
  return paths;
}

void ElevationDialog::AddFiles() {
  // A cancelled file dialog returns an empty list, which adds nothing.
  Add(QFileDialog::getOpenFileNames(this, Q(i18n::rsAddFiles), StartFolder(*list_),
                                    ElevationFilter()));
}

void ElevationDialog::AddFolder() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, Q(i18n::rsAddFolder), StartFolder(*list_));
  // Cancelling gives an empty string here, which would otherwise become a blank row.
  if (!folder.isEmpty()) Add({folder});
}

void ElevationDialog::Add(const QStringList& paths) {
  // A path listed once: the index would read a file given twice twice.
  for (const QString& path : paths) {
    // Paths() is read anew for each path, so one repeated within the same call is caught too. The
    // texts are compared as they stand: "/dem" and "/dem/" count as two.
    if (!Paths().contains(path)) list_->addItem(path);
  }
}

}  // namespace tilor::map
