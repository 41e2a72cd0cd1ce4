#include "map/imagery/imagery_save_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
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
    tiles_->addButton(button, static_cast<int>(k));
    tileRows->addWidget(button);
  }
  for (const auto& [value, text] : kFormats) {
    format_->addItem(Q(*text));
    if (value == output.format) format_->setCurrentIndex(format_->count() - 1);
  }
  size_->setRange(services::kMinImageSize, services::kMaxImageSize);
  size_->setSingleStep(services::kMinImageSize);
  size_->setValue(output.size);
  auto* browse = new QPushButton(Q(i18n::rsBrowse), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Nowhere to write without a folder.
  const auto folderChanged = [this] { ok_->setEnabled(!folder_->text().trimmed().isEmpty()); };
  connect(folder_, &QLineEdit::textChanged, this, folderChanged);
  folderChanged();

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(Q(i18n::rsTerrainTiles), tileRows);
  form->addRow(Q(i18n::rsTerrainFolder), folderRow);
  form->addRow(Q(i18n::rsTerrainFormat), format_);
  form->addRow(Q(i18n::rsImagerySize), size_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(kDialogWidth, sizeHint().height());
}

size_t ImagerySaveDialog::Chosen() const {
  return static_cast<size_t>(std::max(0, tiles_->checkedId()));
}

ImageryOutput ImagerySaveDialog::Output() const {
  ImageryOutput output;
  output.folder = folder_->text().trimmed();
  output.format = kFormats[static_cast<size_t>(std::max(0, format_->currentIndex()))].first;
  output.size = size_->value();
  return output;
}

}  // namespace tilor::map
