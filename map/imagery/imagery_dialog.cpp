/*
 * Lets the user edit an imagery choice: one radio button per base kind with its fields beside it,
 * and the overlay below. The buttons' ids are the ImageryBase values, which is how the code
 * selects a kind and how Choice() reads it back. The layer list is filled on request: ListLayers()
 * hands the query to lister_, and LayersListed() puts the answer into the combo box. Each entry
 * there carries the layer's name and tile address template besides its shown text, and Choice()
 * uses these to decide what the layer becomes. The dialog closes with OK only when accept() finds
 * no problem in that result.
 */
#include "map/imagery/imagery_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "services/imagery_service.h"

namespace tilor::map {
namespace {

using i18n::Q;

// The width of the dialog, px: addresses are long.
constexpr int kDialogWidth = 620;
// Where a listed WMTS layer keeps the address template of its tiles.
constexpr int kTileTemplateRole = Qt::UserRole + 1;
// The files the image file's dialog lists: tile sets and georeferenced images.
constexpr char kImagePatterns[] = "*.mbtiles *.gpkg *.tif *.tiff *.jp2 *.vrt *.png *.jpg *.jpeg";

}  // namespace

ImageryDialog::ImageryDialog(const ImageryChoice& choice, QWidget* parent)
    : QDialog(parent),
      overlayOpacity_(choice.overlayOpacity),
      base_(new QButtonGroup(this)),
      tileAddress_(new QLineEdit(choice.address, this)),
      wmsAddress_(new QLineEdit(choice.address, this)),
      layer_(new QComboBox(this)),
      listLayers_(new QPushButton(Q(i18n::rsImageryListLayers), this)),
      file_(new QLineEdit(choice.file, this)),
      credit_(new QLineEdit(choice.credit, this)),
      overlay_(new QLineEdit(choice.overlay, this)),
      overlayCredit_(new QLineEdit(choice.overlayCredit, this)),
      problem_(new QLabel(this)) {
  setObjectName("ImageryDialog");
  setWindowTitle(Q(i18n::rsImageryTitle));
  // Both address fields start with the one stored address; it is cleared wherever it does not
  // belong to the chosen kind.
  if (choice.base != ImageryBase::kTileServer) tileAddress_->clear();
  if (choice.base != ImageryBase::kWms) wmsAddress_->clear();
  tileAddress_->setPlaceholderText("https://…/{z}/{x}/{y}.png");
  overlay_->setPlaceholderText("https://…/{z}/{x}/{y}.png");
  wmsAddress_->setPlaceholderText("https://…/wms");
  // Editable, so that a layer's name can be typed without asking the server for its list.
  layer_->setEditable(true);
  layer_->setMinimumContentsLength(16);
  // The stored layer is its own name and has no tile template, so Choice() reads it back as a
  // plain WMS layer.
  if (!choice.layer.isEmpty()) layer_->addItem(choice.layer, choice.layer);
  connect(listLayers_, &QPushButton::clicked, this, &ImageryDialog::ListLayers);
  auto* browse = new QPushButton(Q(i18n::rsBrowse), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), QFileInfo(file_->text()).absolutePath(),
                                     Q(i18n::rsImageryFileFilter).arg(kImagePatterns));
    // Empty when the file dialog was cancelled; field and chosen kind then stay as they are.
    if (!chosen.isEmpty()) {
      file_->setText(chosen);
      // Needed here because setText() does not emit textEdited, which selects the kind when the
      // user types.
      base_->button(static_cast<int>(ImageryBase::kFile))->setChecked(true);
    }
  });
  QPalette warning = problem_->palette();
  warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
  problem_->setPalette(warning);
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  problem_->hide();

  auto* grid = new QGridLayout;
  // Gives each button its enum value as id. The value must not be negative, as Choice() takes a
  // negative id for "none checked".
  const auto addBase = [&](ImageryBase base, const i18n::ResourceString& text, int row) {
    auto* button = new QRadioButton(Q(text), this);
    button->setChecked(base == choice.base);
    base_->addButton(button, static_cast<int>(base));
    grid->addWidget(button, row, 0);
  };
  addBase(ImageryBase::kMapTiles, i18n::rsImageryMapTiles, 0);
  addBase(ImageryBase::kTileServer, i18n::rsImageryTileServer, 1);
  grid->addWidget(tileAddress_, 1, 1, 1, 3);
  addBase(ImageryBase::kWms, i18n::rsImageryWms, 2);
  grid->addWidget(wmsAddress_, 2, 1);
  grid->addWidget(layer_, 2, 2);
  grid->addWidget(listLayers_, 2, 3);
  addBase(ImageryBase::kFile, i18n::rsImageryFile, 3);
  grid->addWidget(file_, 3, 1, 1, 2);
  grid->addWidget(browse, 3, 3);
  grid->addWidget(new QLabel(Q(i18n::rsImageryCredit), this), 4, 0);
  grid->addWidget(credit_, 4, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  // Typing an address chooses its kind.
  const auto chooses = [this](QLineEdit* edit, ImageryBase base) {
    // textEdited comes only from the user's typing. With textChanged, filling or clearing a field
    // from code would switch the kind too.
    connect(edit, &QLineEdit::textEdited, this,
            [this, base] { base_->button(static_cast<int>(base))->setChecked(true); });
  };
  chooses(tileAddress_, ImageryBase::kTileServer);
  chooses(wmsAddress_, ImageryBase::kWms);
  chooses(file_, ImageryBase::kFile);

  auto* overlayBox = new QGroupBox(Q(i18n::rsImageryOverlay), this);
  auto* overlayGrid = new QGridLayout(overlayBox);
  overlayGrid->addWidget(new QLabel(Q(i18n::rsImageryTileServer), this), 0, 0);
  overlayGrid->addWidget(overlay_, 0, 1);
  overlayGrid->addWidget(new QLabel(Q(i18n::rsImageryCredit), this), 1, 0);
  overlayGrid->addWidget(overlayCredit_, 1, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &ImageryDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(overlayBox);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(kDialogWidth, sizeHint().height());
}

// Fills in only the fields of the checked kind, so an address typed beside another button is not
// returned. Text is trimmed, which drops blanks picked up when pasting.
ImageryChoice ImageryDialog::Choice() const {
  ImageryChoice choice;
  // checkedId() is -1 when no button is checked; the maximum turns that into 0, the map's own
  // tiles.
  choice.base = static_cast<ImageryBase>(std::max(0, base_->checkedId()));
  if (choice.base == ImageryBase::kTileServer) choice.address = tileAddress_->text().trimmed();
  if (choice.base == ImageryBase::kWms) {
    choice.address = wmsAddress_->text().trimmed();
    // A listed layer shows its title; its name is kept beside it.
    const int index = layer_->findText(layer_->currentText());
    // findText() looks for the exact text by default. The entry "Aerial (ortho)" gives the name
    // "ortho"; a typed "ortho" matches no such entry and is taken as the name itself, without a
    // tile template.
    choice.layer = index >= 0 && layer_->itemData(index).isValid()
                       ? layer_->itemData(index).toString()
                       : layer_->currentText().trimmed();
    // A WMTS layer is a tile server, whose address its server named.
    const QString tiles = index >= 0 ? layer_->itemData(index, kTileTemplateRole).toString() : "";
    // ImageryChoiceProblem() would refuse a WMS address that contains "wmts", so such a layer is
    // returned as a tile server. The change comes before the checks below, and the credit is still
    // kept.
    if (!tiles.isEmpty()) {
      choice.base = ImageryBase::kTileServer;
      choice.address = tiles;
      choice.layer.clear();
    }
  }
  if (choice.base == ImageryBase::kFile) choice.file = file_->text().trimmed();
  if (choice.base != ImageryBase::kMapTiles) choice.credit = credit_->text().trimmed();
  choice.overlay = overlay_->text().trimmed();
  // Has no field in this dialog; it is passed through from the choice the dialog was opened with,
  // so that OK does not reset it.
  choice.overlayOpacity = overlayOpacity_;
  choice.overlayCredit = overlayCredit_->text().trimmed();
  return choice;
}

// Also replaces whatever the label last showed, such as a failed layer listing, and hides it when
// the choice is usable.
void ImageryDialog::accept() {
  const QString problem = ImageryChoiceProblem(Choice());
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
  if (problem.isEmpty()) QDialog::accept();
}

void ImageryDialog::ListLayers() {
  // One query at a time; a further request is dropped, not queued.
  if (lister_.Busy()) return;
  const std::string address = wmsAddress_->text().trimmed().toStdString();
  listLayers_->setEnabled(false);
  // The label for problems doubles as the progress message until LayersListed() hides or replaces
  // it.
  problem_->setText(Q(i18n::rsImageryAsking));
  problem_->show();
  // The first function works on its own copy of the address and touches no widget; `stop` is
  // handed on so that the query can be ended early. Only the second function, given the finished
  // listing, changes the dialog.
  lister_.Run(
      [address](const std::atomic<bool>& stop) {
        std::string error;
        const std::vector<services::ServiceLayer> layers = services::ListServiceLayers(
            address, services::DefaultImageryCacheFolder(), error, &stop);
        // Three parallel lists with one entry per layer in each, empty titles and templates
        // included, so one index fits them all.
        Listing listing;
        for (const services::ServiceLayer& layer : layers) {
          listing.names << QString::fromStdString(layer.name);
          listing.titles << QString::fromStdString(layer.title);
          listing.templates << QString::fromStdString(layer.tileTemplate);
        }
        listing.error = QString::fromStdString(error);
        return listing;
      },
      [this](const Listing& listing) { LayersListed(listing); });
}

void ImageryDialog::LayersListed(const Listing& listing) {
  listLayers_->setEnabled(true);
  // An empty list counts as a failure. The combo box is left alone, so a layer already entered is
  // kept.
  if (listing.names.isEmpty()) {
    problem_->setText(Q(i18n::rsImageryLayersFailed).arg(listing.error));
    problem_->show();
    return;
  }
  problem_->hide();
  // Drops the stored or typed layer as well; the first entry added to the emptied box becomes the
  // current one.
  layer_->clear();
  const QStringList& names = listing.names;
  const QStringList& titles = listing.titles;
  for (qsizetype k = 0; k < names.size(); ++k) {
    // Name "ortho" with title "Aerial" shows as "Aerial (ortho)"; without a title, or with one
    // equal to the name, just "ortho" is shown.
    const QString shown =
        titles[k].isEmpty() || titles[k] == names[k] ? names[k] : titles[k] + " (" + names[k] + ")";
    layer_->addItem(shown, names[k]);
    // addItem() stores only the name, under Qt::UserRole, so the template goes into a role of its
    // own on the entry just added.
    layer_->setItemData(layer_->count() - 1, listing.templates[k], kTileTemplateRole);
  }
  base_->button(static_cast<int>(ImageryBase::kWms))->setChecked(true);
}

}  // namespace tilor::map
