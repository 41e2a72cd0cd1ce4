/*
 * Builds the form for saving imagery from the proposed output and reads the answers back out of
 * its widgets. No copy of the choices is kept: Output() and Chosen() look at the widgets when
 * called. Both rely on positions set in the constructor, where a radio button's id is its index in
 * the tile choices and a format's row is its index in kFormats.
 */
#include "map/imagery/imagery_save_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "map/view/folder_choice.h"

namespace tilor::map {
namespace {

using i18n::Q;
using services::ImageFormat;

// The formats in the order the list shows them.
const std::array<std::pair<ImageFormat, const i18n::ResourceString*>, 3> kFormats = {{
    {ImageFormat::kPng, &i18n::rsImageryPng},
    {ImageFormat::kJpeg, &i18n::rsImageryJpeg},
    {ImageFormat::kTiff, &i18n::rsImageryTiff},
}};

constexpr int kDialogWidth = 520;

}  // namespace

ImagerySaveDialog::ImagerySaveDialog(const ImageryOutput& output, const QStringList& tileChoices,
                                     size_t chosen, QWidget* parent)
    : QDialog(parent),
      tiles_(new QButtonGroup(this)),
      folder_(new QLineEdit(output.folder, this)),
      format_(new QComboBox(this)),
      size_(new QSpinBox(this)) {
  setObjectName("ImagerySaveDialog");
  setWindowTitle(Q(i18n::rsSaveImageryTitle));
  auto* tileRows = new QVBoxLayout;
  for (qsizetype k = 0; k < tileChoices.size(); ++k) {
    auto* button = new QRadioButton(tileChoices[k], this);
    button->setChecked(static_cast<size_t>(k) == chosen);
    // The explicit id is what Chosen() returns; without it the group would give out negative ids.
    tiles_->addButton(button, static_cast<int>(k));
    tileRows->addWidget(button);
  }
  for (const auto& [value, text] : kFormats) {
    format_->addItem(Q(*text));
    // The item just added is the last one: for the third format the count is 3 and the row 2.
    if (value == output.format) format_->setCurrentIndex(format_->count() - 1);
  }
  size_->setRange(services::kMinImageSize, services::kMaxImageSize);
  size_->setSingleStep(services::kMinImageSize);
  // Set after the range, since a spin box clamps its value to the range it has at that moment.
  size_->setValue(output.size);
  const FolderChoice choice = MakeFolderChoice(*this, *folder_);
  ok_ = choice.ok;
  auto* form = new QFormLayout;
  form->addRow(Q(i18n::rsTerrainTiles), tileRows);
  form->addRow(Q(i18n::rsTerrainFolder), choice.row);
  form->addRow(Q(i18n::rsTerrainFormat), format_);
  form->addRow(Q(i18n::rsImagerySize), size_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(choice.buttons);
  resize(kDialogWidth, sizeHint().height());
}

// checkedId() is -1 with no button checked, as when the proposed index lies beyond the list; that
// becomes 0, even for an empty list.
size_t ImagerySaveDialog::Chosen() const {
  return static_cast<size_t>(std::max(0, tiles_->checkedId()));
}

ImageryOutput ImagerySaveDialog::Output() const {
  ImageryOutput output;
  output.folder = folder_->text().trimmed();
  // A missing selection (-1) falls back to the first format, PNG.
  output.format = kFormats[static_cast<size_t>(std::max(0, format_->currentIndex()))].first;
  output.size = size_->value();
  return output;
}

}  // namespace tilor::map
