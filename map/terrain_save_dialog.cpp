/*
 * Asks for a folder and a height file format. The folder can be typed or picked in the system's
 * directory dialog; both ways change the same line edit, whose signal decides whether OK can be
 * pressed. The caller reads Folder() and Format() after the dialog is accepted.
 */
#include "map/terrain_save_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"

namespace tilor::map {
namespace {

using i18n::Q;
using terrain::TerrainFormat;

// The formats in the order the list shows them.
const std::array<std::pair<TerrainFormat, const i18n::ResourceString*>, 3> kFormats = {{
    {TerrainFormat::kTiff, &i18n::rsTerrainTiff},
    {TerrainFormat::kPng, &i18n::rsTerrainPng},
    {TerrainFormat::kRaw, &i18n::rsTerrainRaw},
}};

}  // namespace

TerrainSaveDialog::TerrainSaveDialog(const QString& folder, TerrainFormat format, QWidget* parent)
    : QDialog(parent), folder_(new QLineEdit(folder, this)), format_(new QComboBox(this)) {
  setObjectName("TerrainSaveDialog");
  setWindowTitle(Q(i18n::rsSaveTerrainTitle));
  for (const auto& [value, text] : kFormats) {
    format_->addItem(Q(*text));
    // The item just added is the last one. A format missing from kFormats leaves the first entry
    // selected.
    if (value == format) format_->setCurrentIndex(format_->count() - 1);
  }
  auto* browse = new QPushButton(Q(i18n::rsBrowse), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    // Opens at the folder typed so far. A cancelled choice returns an empty string, and the old
    // text then stays.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Needed before folderChanged first runs, as that uses ok_.
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Nowhere to write without a folder.
  const auto folderChanged = [this] { ok_->setEnabled(!folder_->text().trimmed().isEmpty()); };
  connect(folder_, &QLineEdit::textChanged, this, folderChanged);
  // The text given to the line edit's constructor sends no signal to this connection, so the first
  // state of OK is set by hand.
  folderChanged();

  auto* folderRow = new QHBoxLayout;
  // The stretch of 1 gives the spare width to the path, not to the button.
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(Q(i18n::rsTerrainFolder), folderRow);
  form->addRow(Q(i18n::rsTerrainFormat), format_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(520, sizeHint().height());
}

QString TerrainSaveDialog::Folder() const {
  // Trimmed just as in the check for OK, so an accepted folder is not blank.
  return folder_->text().trimmed();
}

TerrainFormat TerrainSaveDialog::Format() const {
  // The list was filled from kFormats in order, so a row number is an index there. No selection is
  // -1 and reads as the first format.
  return kFormats[static_cast<size_t>(std::max(0, format_->currentIndex()))].first;
}

}  // namespace tilor::map
