/*
 * Builds a form with one radio button for each set of tiles, notes on what the elevation files
 * lack, a folder row and a format list. Choosing another set makes the button group call
 * ShowNotes(), which looks up the choice by its index and refills the notes. The caller reads the
 * answers through the getters once the dialog is accepted.
 */
#include "map/terrain/terrain_save_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/view/folder_choice.h"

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

TerrainSaveDialog::TerrainSaveDialog(const QString& folder, TerrainFormat format,
                                     std::vector<TerrainSaveChoice> choices, size_t chosen,
                                     QWidget* parent)
    : QDialog(parent),
      choices_(std::move(choices)),
      tiles_(new QButtonGroup(this)),
      uncovered_(new QLabel(this)),
      cells_(new QPlainTextEdit(this)),
      folder_(new QLineEdit(folder, this)),
      format_(new QComboBox(this)) {
  setObjectName("TerrainSaveDialog");
  setWindowTitle(Q(i18n::rsSaveTerrainTitle));
  auto* tileRows = new QVBoxLayout;
  for (size_t k = 0; k < choices_.size(); ++k) {
    auto* button = new QRadioButton(choices_[k].label, this);
    button->setChecked(k == chosen);
    // The button's id is its index in choices_, which lets Chosen() return checkedId() directly.
    tiles_->addButton(button, static_cast<int>(k));
    tileRows->addWidget(button);
  }
  // The signal comes for the button switched off as well as the one switched on, so ShowNotes()
  // asks the group instead of using the arguments. Connected after the loop, it misses the initial
  // check; the call further down covers that.
  connect(tiles_, &QButtonGroup::idToggled, this, [this] { ShowNotes(); });
  uncovered_->setWordWrap(true);
  // The names can be copied into a download list.
  cells_->setReadOnly(true);
  // About six lines of text; a longer list scrolls.
  cells_->setMaximumHeight(fontMetrics().height() * 6);
  for (const auto& [value, text] : kFormats) {
    format_->addItem(Q(*text));
    // The item just added is the last one, so PNG, second in kFormats, selects index 1.
    if (value == format) format_->setCurrentIndex(format_->count() - 1);
  }
  const FolderChoice choice = MakeFolderChoice(*this, *folder_);
  ok_ = choice.ok;
  auto* form = new QFormLayout;
  form->addRow(Q(i18n::rsTerrainTiles), tileRows);
  form->addRow(uncovered_);
  form->addRow(cells_);
  form->addRow(Q(i18n::rsTerrainFolder), choice.row);
  form->addRow(Q(i18n::rsTerrainFormat), format_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(choice.buttons);
  // Must precede the resize: hidden notes take no room in the size hint.
  ShowNotes();
  resize(520, sizeHint().height());
}

void TerrainSaveDialog::ShowNotes() {
  const size_t chosen = Chosen();
  const TerrainSaveChoice none;
  // An index outside the list falls back to empty texts, which hides both notes.
  const TerrainSaveChoice& choice = chosen < choices_.size() ? choices_[chosen] : none;
  uncovered_->setText(choice.uncovered);
  uncovered_->setVisible(!choice.uncovered.isEmpty());
  cells_->setPlainText(choice.cells);
  cells_->setVisible(!choice.cells.isEmpty());
}

size_t TerrainSaveDialog::Chosen() const {
  // With no button checked the id is -1, read as 0. For an empty list 0 is no valid index either,
  // hence the bounds check in ShowNotes().
  return static_cast<size_t>(std::max(0, tiles_->checkedId()));
}

QString TerrainSaveDialog::Folder() const {
  return folder_->text().trimmed();
}

TerrainFormat TerrainSaveDialog::Format() const {
  return kFormats[static_cast<size_t>(std::max(0, format_->currentIndex()))].first;
}

}  // namespace tilor::map
