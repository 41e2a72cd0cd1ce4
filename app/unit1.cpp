/*
 * Drives the main window. A press of Calculate or a pick on the map gives tile numbers and a
 * shift, which CalculateTile turns into corner texts, side lines and a corner table; export,
 * copying and the map then work from these stored results, not from the input fields. cornersTile_
 * tells whether results exist: it is set after a successful calculation, and InitData empties it
 * together with the fields and the table. The constructor wires the controls, while the widening,
 * the language list and the start language wait for the first show.
 */
#include "app/unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <map>

#include "app/app_icon.h"
#include "app/button_icons.h"
#include "app/handler_guard.h"
#include "app/map_module.h"
#include "app/option_group.h"
#include "app/save_dialog.h"
#include "app/stale_results.h"
#include "app/user_dialogs.h"
#include "geodesy/tile_name.h"
#include "i18n/calculation_messages.h"
#include "i18n/locale_codes.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "ui_unit1.h"
#include "version/version.h"

using namespace tilor;
using i18n::Current;
using i18n::Q;

namespace {

constexpr int kShownWidth = 620;  // px, the window's width once shown
constexpr int kCornerLetterPixels = 19;
// A window that is never painted (started minimised) takes its icon after this.
constexpr int kUnpaintedIconDelayMs = 500;

// The left edge stays in place, so dw moves the right edge; a negative dw narrows the widget.
void Widen(QWidget* widget, int dw) {
  widget->resize(widget->width() + dw, widget->height());
}
void ShiftRight(QWidget* widget, int dx) {
  widget->move(widget->x() + dx, widget->y());
}
void SetHeight(QWidget* widget, int h) {
  widget->resize(widget->width(), h);
}

// The families are tried in order, and the style hint guides the choice when none of them is
// installed. A size in pixels keeps the letters independent of the screen's font resolution.
QFont CornerLetterFont() {
  QFont font;
  font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kCornerLetterPixels);
  return font;
}

}  // namespace

TFApp::TFApp(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFApp>()), dialogs_(dialogs) {
  // This creates the child widgets, so it has to come before the assignments below, which only
  // copy pointers. The window owns the widgets as their Qt parent.
  ui->setupUi(this);
  StaticText1 = ui->StaticText1;
  StaticText2 = ui->StaticText2;
  StaticText3 = ui->StaticText3;
  StaticText4 = ui->StaticText4;
  StaticText5 = ui->StaticText5;
  StaticText6 = ui->StaticText6;
  StaticText7 = ui->StaticText7;
  StaticText8 = ui->StaticText8;
  StaticText9 = ui->StaticText9;
  StaticText10 = ui->StaticText10;
  StaticText11 = ui->StaticText11;
  StaticText12 = ui->StaticText12;
  ComboBox1 = ui->ComboBox1;
  SpinEdit1 = ui->SpinEdit1;
  SpinEdit2 = ui->SpinEdit2;
  SpinEdit3 = ui->SpinEdit3;
  SpinEdit4 = ui->SpinEdit4;
  Edit1 = ui->Edit1;
  Edit2 = ui->Edit2;
  Edit3 = ui->Edit3;
  Edit4 = ui->Edit4;
  Panel1 = ui->Panel1;
  RadioGroup1 = ui->RadioGroup1;
  RadioGroup2 = ui->RadioGroup2;
  CheckGroup1 = ui->CheckGroup1;
  GroupBox1 = ui->GroupBox1;
  Label1 = ui->Label1;
  Label2 = ui->Label2;
  Label3 = ui->Label3;
  Label4 = ui->Label4;
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  BitBtn3 = ui->BitBtn3;
  BitBtn4 = ui->BitBtn4;
  BitBtn5 = ui->BitBtn5;

  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->setObjectName("SaveDialog1");
  SaveDialog1->SetTitle("SaveFileAs");

  // Pins the size the form gives, so the user cannot resize the window. FormShow measures its
  // widening against this width.
  setFixedSize(size());
  for (QLabel* letter : {StaticText2, StaticText3, StaticText4, StaticText5}) {
    letter->setFont(CornerLetterFont());
  }
  BitBtn1->setIcon(CalculateIcon());
  BitBtn2->setIcon(ExitIcon());
  const QIcon saveIcon = SaveIcon();
  for (QPushButton* save : {BitBtn3, BitBtn4}) save->setIcon(saveIcon);
  BitBtn5->setIcon(MapIcon());

  // Every handler runs guarded: an error it raises is shown, not thrown into Qt.
  connect(BitBtn1, &QPushButton::clicked, this, Guarded(dialogs_, [this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, Guarded(dialogs_, [this] { BitBtn2Click(); }));
  connect(BitBtn3, &QPushButton::clicked, this, Guarded(dialogs_, [this] { BitBtn3Click(); }));
  connect(BitBtn4, &QPushButton::clicked, this, Guarded(dialogs_, [this] { BitBtn4Click(); }));
  connect(BitBtn5, &QPushButton::clicked, this, Guarded(dialogs_, [this] { BitBtn5Click(); }));
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this), &QShortcut::activated, this,
          Guarded(dialogs_, [this] { BitBtn5Click(); }));
  // activated fires on a user's choice, not on changes made by code, so filling the list in
  // InitLanguageList does not switch the language. It also fires when the same item is picked
  // again, which ComboBox1Change sorts out.
  connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
          Guarded(dialogs_, [this] { ComboBox1Change(); }));
  // A label has no clicked signal; eventFilter turns mouse releases and keys on it into
  // StaticText12Click.
  StaticText12->installEventFilter(this);
  // Has to exist before the first InitData, which calls Show on it.
  staleLook_ = std::make_unique<StaleResultsLook>(
      std::vector<QWidget*>{Edit1, Edit2, Edit3, Edit4, Label1, Label2, Label3, Label4});
  // valueChanged also fires when code sets a value, which is why MapTilePicked blocks it for a
  // while.
  for (QSpinBox* input : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4}) {
    connect(input, &QSpinBox::valueChanged, this, [this] { ShowWhetherResultsMatchInputs(); });
  }
  SetupKeyboard();
  // Creates CopyResultsAction, which InitData and InitStringLists use, so it has to run before the
  // window is first shown.
  SetupCopyResults();

  // The caption is the window's English title, which catalogues may translate.
  setWindowTitle(kProgramTitle);
  i18n::TranslationService::Instance().TranslateNewWindow(this, "TFApp");
}

// Defined here because the header only declares Ui::TFApp and StaleResultsLook, and the unique_ptr
// members need the complete types to delete them.
TFApp::~TFApp() = default;

QUrl TFApp::st_web_url() {
  const QString folder = QCoreApplication::applicationDirPath() + "/help/";
  const QString language =
      QString::fromStdString(i18n::TranslationService::Instance().CurrentLanguage());
  // "de_AT" tries index.de_AT.html, then index.de.html.
  for (const QString& code : {language, language.left(2)}) {
    const QString page = folder + "index." + code + ".html";
    // An empty code is passed over, since it would look for "index..html". For a plain "de" both
    // rounds name the same page.
    if (!code.isEmpty() && QFileInfo::exists(page)) return QUrl::fromLocalFile(page);
  }
  // Returned without a look at the disk; StaticText12Click tells the user when the page cannot be
  // opened.
  return QUrl::fromLocalFile(folder + "index.html");
}

void TFApp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again after hiding or minimising. A second FormShow would list the languages
  // twice and clear the results, so the set-up runs for the first one only.
  if (shown_) return;
  shown_ = true;
  QTimer::singleShot(kUnpaintedIconDelayMs, this, [this] { ShowWindowIcon(); });
  FormShow();
  // The keyboard starts where the work starts: tile X, not the language list.
  SpinEdit1->setFocus(Qt::OtherFocusReason);
  // Centred after FormShow, because that changes the width rect() gives. The available geometry
  // leaves out task bars and the like.
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

bool TFApp::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window icon is not part of the first paint, but on X11 drawing it at
  // every size and handing it to the server costs as much as a good part of
  // that paint: it follows the paint instead of delaying it.
  if (event->type() == QEvent::Paint && !iconShown_) {
    // A queued call runs once control is back in the event loop, after this paint. Several paints
    // may queue several calls before the first one runs; ShowWindowIcon ignores the later ones.
    QMetaObject::invokeMethod(
        this, [this] { ShowWindowIcon(); }, Qt::QueuedConnection);
  }
  return handled;
}

// Reached from the timer in showEvent and from the calls queued by event(), whichever comes first.
// The flag is set before the icon, so a paint that follows queues nothing more and the signal goes
// out once.
void TFApp::ShowWindowIcon() {
  if (iconShown_) return;
  iconShown_ = true;
  setWindowIcon(AppIcon());
  emit WindowIconShown();
}

void TFApp::FormShow() {
  QPalette webLabel = StaticText12->palette();
  webLabel.setColor(QPalette::WindowText, QColor(0, 0, 255));
  StaticText12->setPalette(webLabel);

  sFName_.clear();
  setBackgroundRole(QPalette::Window);

  const int OldFAppWidth = width();
  setFixedWidth(kShownWidth);
  const int W = width() - OldFAppWidth;
  // The two columns share the added width. If the form were 600 wide, W would be 20 and HalfPlus
  // 10: left fields grow by 10, right fields move by 10 and grow by 10, so their right edge moves
  // by 20. An odd W loses one pixel to the integer division.
  const int HalfPlus = W / 2;

  Widen(SpinEdit3, W);
  Widen(SpinEdit4, W);
  Widen(Edit2, HalfPlus);
  ShiftRight(Edit3, HalfPlus);
  Widen(Edit3, HalfPlus);
  ShiftRight(Panel1, HalfPlus);
  for (QLabel* letter : {StaticText2, StaticText3, StaticText4, StaticText5}) {
    ShiftRight(letter, HalfPlus);
  }
  Widen(RadioGroup1, HalfPlus);
  Widen(RadioGroup2, HalfPlus);
  ShiftRight(CheckGroup1, HalfPlus);
  Widen(CheckGroup1, HalfPlus);
  Widen(Edit1, HalfPlus);
  ShiftRight(Edit4, HalfPlus);
  Widen(Edit4, HalfPlus);
  // These two move by the whole W without growing, which keeps their distance from the window's
  // right edge.
  ShiftRight(StaticText12, W);
  ShiftRight(BitBtn2, W);

  for (QLabel* letter : {StaticText2, StaticText3, StaticText4, StaticText5}) SetHeight(letter, 22);
  SetHeight(StaticText11, 19);
  SetHeight(StaticText1, 19);

  for (OptionGroup* group : {RadioGroup1, RadioGroup2, CheckGroup1}) {
    group->setToolTip(group->title());
  }

  InitLanguageList();

  InitData();
  // Setting the values runs ShowWhetherResultsMatchInputs, which returns at once because InitData
  // has just emptied cornersTile_.
  SpinEdit1->setValue(0);
  SpinEdit2->setValue(0);
  // With both boxes ticked, ReadDisplayOptions puts ", " between the coordinates and turns
  // signLetters on.
  CheckGroup1->SetChecked(0, true);
  CheckGroup1->SetChecked(1, true);
}

// Brings the window to its state without results and leaves the input fields alone. CalculateTile
// runs it before each calculation and again after a failure, and a change of language runs it too.
void TFApp::InitData() {
  // Comes first because it gives back the tool tips from before the greying. ShowCornerText then
  // replaces them with empty ones; in the other order an old corner text could return as a tool
  // tip.
  staleLook_->Show(false, QString());
  for (QLineEdit* field : CornerFields()) ShowCornerText(field, QString());
  for (QLabel* line : DistanceLines()) line->clear();
  corners_.Reset();
  cornersTile_.reset();
  CopyResultsAction->setEnabled(false);
}

void TFApp::ShowCornerText(QLineEdit* field, const QString& text) {
  // A long text would show its end; its start tells the hemisphere and degrees.
  field->setText(text);
  field->setCursorPosition(0);
  // The tool tip gives the whole text where the field is too narrow for it.
  field->setToolTip(text);
}

// The order A, B, C, D is the index shared with calculation.corners and corners_.points. Another
// order here would show a text beside the wrong corner letter while the table kept the right one.
std::array<QLineEdit*, 4> TFApp::CornerFields() const {
  return {Edit1, Edit2, Edit3, Edit4};
}

// Same order as the sides array that ShowDistances walks through.
std::array<QLabel*, 4> TFApp::DistanceLines() const {
  return {Label1, Label2, Label3, Label4};
}

void TFApp::ShowMessage(const i18n::ResourceString& text) {
  dialogs_.ShowMessage(Q(text));
}

void TFApp::ShowMessage(const i18n::CalculationMessage& message) {
  dialogs_.ShowMessage(Q(i18n::MessageText(message)));
}

// ---------------------------------------------------------------- Calculate

void TFApp::BitBtn1Click() {
  const geodesy::TileNumbers tile{SpinEdit1->value(), SpinEdit2->value()};
  // The calculation stands first in the condition, so it runs with or without a map. mapWindow_
  // turns null when the map window is destroyed, and mapControl_ must not be used after that.
  if (CalculateTile(tile, {SpinEdit3->value(), SpinEdit4->value()}) && mapWindow_) {
    mapControl_->ShowTile(tile);
  }
}

// Used by the Calculate button and by picks on the map. Old results go first, so a calculation
// that fails cannot leave them standing; a false return means the window holds no results.
bool TFApp::CalculateTile(const geodesy::TileNumbers& tile, const services::TileShift& shift) {
  InitData();
  const services::TileCalculation calculation =
      services::CalculateTile(tile, shift, [this](geodesy::LatLon from, geodesy::LatLon to) {
        // VincInv is virtual, so the sides of a derived class are measured by its own override.
        return VincInv(from.lat, from.lon, to.lat, to.lon);
      });
  ShowCorners(calculation);
  if (!calculation.Succeeded()) {
    ShowMessage(*calculation.failure);
    // Removes the corners that did convert, from the fields and from the table, so that a partial
    // result cannot be copied or exported.
    InitData();
    return false;
  }
  // From here on the results count as present. A failed side does not undo this: its line takes
  // the failure value, and the corners can still be exported.
  cornersTile_ = tile;
  cornersShift_ = shift;
  ShowDistances(calculation.sides);
  CopyResultsAction->setEnabled(true);
  return true;
}

// The corners that converted before any failure, in order, so that a message
// about a later corner shows above the earlier ones.
void TFApp::ShowCorners(const services::TileCalculation& calculation) {
  const geodesy::CornerTextOptions options = ReadDisplayOptions();
  const std::array<QLineEdit*, 4> fields = CornerFields();
  // With convertedCorners at 2, A and B are filled, while C and D stay as InitData left them:
  // empty fields and reset table points.
  for (size_t i = 0; i < calculation.convertedCorners; ++i) {
    const geodesy::CornerResult& corner = calculation.corners[i];
    ShowCornerText(fields[i], Q(geodesy::CornerText(corner.lat_deg, corner.lon_deg, options)));
    // The table keeps plain numbers, untouched by the chosen separators and letters; SaveTile
    // passes these on, not the texts.
    corners_.points[i] = {static_cast<double>(corner.lat_deg), static_cast<double>(corner.lon_deg)};
  }
}

// Read when corners are shown, and by the map through its callback. Texts already shown keep the
// options they were made with until the next calculation.
geodesy::CornerTextOptions TFApp::ReadDisplayOptions() const {
  geodesy::CornerTextOptions options;
  // Item 0 is the comma; any other index gives the point. The numbering has to match the item
  // texts set in InitStringLists.
  options.decimalSeparator = RadioGroup1->ItemIndex() == 0 ? ',' : '.';
  // For the other item, options keeps the letters that CornerTextOptions starts with.
  if (RadioGroup2->ItemIndex() == 0) {
    options.north = Current(i18n::rsNorthSgn);
    options.south = Current(i18n::rsSouthSgn);
    options.east = Current(i18n::rsEastSgn);
    options.west = Current(i18n::rsWestSgn);
  }
  options.coordSeparator = CheckGroup1->Checked(0) ? ", " : " ";
  options.signLetters = CheckGroup1->Checked(1);
  return options;
}

// Each side's line in turn; a side that failed shows its message before its
// line takes the failure value.
void TFApp::ShowDistances(const std::array<services::SideMeasurement, 4>& sides) {
  const std::array<QLabel*, 4> lines = DistanceLines();
  for (size_t i = 0; i < sides.size(); ++i) {
    const services::SideMeasurement& side = sides[i];
    if (side.failure) ShowMessage(*side.failure);
    lines[i]->setText(
        Q(geodesy::SideText(side.distance, side.bea1, side.bea2, Current(i18n::rsMeterSign))));
  }
}

void TFApp::ShowWhetherResultsMatchInputs() {
  if (!cornersTile_) return;
  // All four inputs count, and the comparison is by value: for results at X 0, changing X to 1
  // greys them and going back to 0 shows them fresh again without a new calculation.
  const bool stale =
      SpinEdit1->value() != cornersTile_->x || SpinEdit2->value() != cornersTile_->z ||
      SpinEdit3->value() != cornersShift_.north || SpinEdit4->value() != cornersShift_.east;
  staleLook_->Show(stale, Q(i18n::rsStaleResults).arg(Q(geodesy::TileName(*cornersTile_))));
}

services::SideMeasurement TFApp::VincInv(double lat1, double lon1, double lat2, double lon2) {
  return services::MeasureSide({lat1, lon1}, {lat2, lon2});
}

// ---------------------------------------------------------------- Exports

bool TFApp::CalcIsExportable() const {
  // Without results there is nothing to check, and the tile below could not be dereferenced.
  if (!cornersTile_) return false;
  std::array<std::string, 4> texts;
  const std::array<QLineEdit*, 4> fields = CornerFields();
  for (std::size_t i = 0; i < fields.size(); ++i) texts[i] = fields[i]->text().toStdString();
  return services::CalcIsExportable(texts, *cornersTile_, corners_);
}

// Each question can end the command. datasetName and path are written after the last one, so a
// false return leaves them unchanged. SaveTile dereferences cornersTile_ without a check of its
// own and relies on the one made here.
bool TFApp::PrepareExport(services::FileFormat format, std::string& datasetName,
                          std::string& path) {
  if (!CalcIsExportable()) {
    ShowMessage(i18n::rsErrExportValues);
    return false;
  }
  // Goes to both dialogs, as the suggested dataset name and as the file name.
  const QString tileName = Q(geodesy::TileName(*cornersTile_));
  QString dataset;
  if (!dialogs_.EnterText(Q(i18n::rsDatasetName), Q(i18n::rsEnterDataName), tileName, dataset)) {
    return false;
  }
  SaveDialog1->SetFileName(tileName);
  SaveDialog1->SetFilter(
      Q(format == services::FileFormat::Gpx ? i18n::rsGPX_files : i18n::rsKML_files));
  QString chosen;
  if (!dialogs_.ExecuteSaveDialog(*SaveDialog1, chosen)) return false;
  if (!CompleteFileName(*SaveDialog1, chosen)) return false;
  datasetName = dataset.toStdString();
  // encodeName gives the 8-bit form that native file functions expect, while toStdString above
  // gives UTF-8; the two can differ for names with accents.
  path = QFile::encodeName(chosen).toStdString();
  return true;
}

bool TFApp::CompleteFileName(const TSaveDialog& dialog, QString& path) {
  const QString completed = TSaveDialog::WithExtension(path, dialog.DefaultExtension());
  if (completed == path) return true;  // the dialog asked about this name itself
  // The dialog saw the name as typed. If "a" is completed to "a.gpx", it could not ask about an
  // existing "a.gpx", so the question is put here. Declining leaves path as it was.
  if (QFileInfo::exists(completed) &&
      !dialogs_.Confirm(Q(i18n::rsReplaceFile).arg(QDir::toNativeSeparators(completed)))) {
    return false;
  }
  path = completed;
  return true;
}

void TFApp::SaveTile(services::FileFormat format) {
  std::string datasetName;
  std::string path;
  if (!PrepareExport(format, datasetName, path)) return;
  // An exception from the write reaches the Guarded wrapper around the button's handler, which
  // shows it.
  services::WriteTileFile(format, datasetName, {geodesy::TileName(*cornersTile_), corners_},
                          services::FileTarget::Path(path));
}

void TFApp::BitBtn3Click() {
  SaveTile(services::FileFormat::Gpx);
}

void TFApp::BitBtn4Click() {
  SaveTile(services::FileFormat::Kml);
}

// ---------------------------------------------------------------- Map

QWidget* TFApp::MapWindow() const {
  return mapWindow_;
}

// Takes effect at the next opening: BitBtn5Click looks for the module only while openMap_ is null,
// and a map window already open stays.
void TFApp::UseMapWindowFrom(map::OpenMapWindowFunction open) {
  openMap_ = open;
}

// An empty path stands for MapModulePath(). Once openMap_ is set, the path is not looked at again.
void TFApp::UseMapModuleAt(const QString& path) {
  mapModulePath_ = path;
}

void TFApp::BitBtn5Click() {
  // An open window is just brought to the front. If it was destroyed, openMap_ is still known and
  // opens a new one without loading the module again. After a failed load openMap_ stays null, so
  // the next press tries once more.
  if (!mapWindow_) {
    if (!openMap_) {
      QString error;
      openMap_ = LoadMapModule(mapModulePath_.isEmpty() ? MapModulePath() : mapModulePath_, error);
      if (!openMap_) {
        dialogs_.ShowMessage(Q(i18n::rsErrMapModule).arg(error));
        return;
      }
    }
    // The options are read at each call, so the map sees the current choice. A pick arrives from
    // the map's code and not through a connection wrapped in the constructor, so it is guarded
    // here.
    mapControl_ = openMap_({[this] { return ReadDisplayOptions(); },
                            [this](const geodesy::TileNumbers& tile) {
                              RunGuarded(dialogs_, [this, tile] { MapTilePicked(tile); });
                            }},
                           this);
    mapWindow_ = mapControl_->Window();
  }
  mapWindow_->show();
  mapWindow_->raise();
  mapWindow_->activateWindow();
  if (cornersTile_) mapControl_->ShowTile(*cornersTile_);
}

void TFApp::MapTilePicked(const geodesy::TileNumbers& tile) {
  // The fields only show the picked tile: they are not read back, and their
  // changes, made before the results, do not grey the results for a moment.
  const services::TileShift shift{};
  {
    // The blockers last until the inner scope ends, so later typing greys the results as usual.
    // Without them, each of the four changes would compare half-updated fields with the old
    // results.
    const QSignalBlocker quietX(SpinEdit1), quietZ(SpinEdit2), quietNorth(SpinEdit3),
        quietEast(SpinEdit4);
    SpinEdit1->setValue(tile.x);
    SpinEdit2->setValue(tile.z);
    SpinEdit3->setValue(shift.north);
    SpinEdit4->setValue(shift.east);
  }
  // The map has drawn the pick already and stays where the user clicked.
  CalculateTile(tile, shift);
}

// ---------------------------------------------------------------- Languages

void TFApp::InitLanguageList() {
  i18n::TranslationService& service = i18n::TranslationService::Instance();
  // Adding the first item would select it; the list shows no selection until
  // the user picks a language.
  const int selected = ComboBox1->currentIndex();
  // Each language is listed under the name its catalogue gives it. A code
  // without a readable catalogue takes the name listed before it (at first:
  // the start language's), as if that language had stayed applied.
  std::string name = Current(i18n::rsYourLanguage);
  std::map<std::string, std::optional<std::string>> names;  // by code: each file read once
  for (const std::string& entry : i18n::FindCatalogueEntries(service.LanguageFolder())) {
    // Stays set after the loop, so sFName() gives the last entry even if it was skipped for having
    // no code.
    sFName_ = entry;
    const std::string code = i18n::ExtractLocaleCode(sFName_, '.', '.');
    if (code.empty()) continue;
    // A code seen before keeps its stored answer, including the answer that no name was found, but
    // is still listed again.
    auto [known, added] = names.try_emplace(code);
    if (added) known->second = service.DisplayName(code);
    // If "de" gives "Deutsch" and a following "xx" gives no name, the list shows "Deutsch [de]"
    // and "Deutsch [xx]".
    if (known->second) name = *known->second;
    // ComboBox1Change takes the code back out of the square brackets, so both places have to keep
    // this format.
    ComboBox1->addItem(Q(name + " [" + code + "]"));
  }
  ComboBox1->setCurrentIndex(selected);
  // The language has to be applied before InitStringLists, which fetches its texts in the current
  // one.
  service.ApplyStartLanguage();
  InitStringLists();
}

void TFApp::ComboBox1Change() {
  // Picking the language already shown changes nothing and keeps the results.
  if (ComboBox1->currentIndex() == pickedLanguage_) return;
  pickedLanguage_ = ComboBox1->currentIndex();
  const std::string text = ComboBox1->itemText(ComboBox1->currentIndex()).toStdString();
  i18n::TranslationService::Instance().SetDefaultLang(i18n::ExtractLocaleCode(text, '[', ']'));
  InitStringLists();
  // The corner texts and side lines may hold letters and the metre sign of the former language, so
  // they are cleared rather than left mixed with the new one.
  InitData();
}

// Runs after each change of language to fetch again the texts that are set from code. The item
// numbers are the ones ReadDisplayOptions tests, so both have to change together.
void TFApp::InitStringLists() {
  RadioGroup1->SetItemText(0, Q(i18n::rsComma));
  RadioGroup1->SetItemText(1, Q(i18n::rsPoint));
  RadioGroup2->SetItemText(0, Q(i18n::rsYourLang));
  RadioGroup2->SetItemText(1, Q(i18n::rsEnglish));
  CheckGroup1->SetItemText(0, Q(i18n::rsCoordSep));
  CheckGroup1->SetItemText(1, Q(i18n::rsCPSigns));
  for (OptionGroup* group : {RadioGroup1, RadioGroup2, CheckGroup1}) {
    group->setToolTip(group->title());
  }
  InitInputHints();
  CopyResultsAction->setText(Q(i18n::rsCopyResults));
}

void TFApp::InitInputHints() {
  // The first arg fills the lowest-numbered marker, the second the next one: with %1 and %2 in the
  // text, %1 is the minimum and %2 the maximum, wherever a translation puts them.
  const auto hint = [](QSpinBox* field, const i18n::ResourceString& text, int minimum,
                       int maximum) { field->setToolTip(Q(text).arg(minimum).arg(maximum)); };
  hint(SpinEdit1, i18n::rsHintTileX, geodesy::kTileXMin, geodesy::kTileXMax);
  hint(SpinEdit2, i18n::rsHintTileZ, geodesy::kTileZMin, geodesy::kTileZMax);
  hint(SpinEdit3, i18n::rsHintShiftNorth, SpinEdit3->minimum(), SpinEdit3->maximum());
  hint(SpinEdit4, i18n::rsHintShiftEast, SpinEdit4->minimum(), SpinEdit4->maximum());
}

// ---------------------------------------------------------------- Other commands

void TFApp::BitBtn2Click() {
  QCoreApplication::quit();
}

void TFApp::StaticText12Click() {
  const QUrl page = st_web_url();
  if (!dialogs_.OpenUrl(page)) {
    dialogs_.ShowMessage(Q(i18n::rsNoBrowser).arg(QDir::toNativeSeparators(page.toLocalFile())));
  }
}

bool TFApp::eventFilter(QObject* watched, QEvent* event) {
  for (QLineEdit* field : CornerFields()) {
    // The field is only observed: the event still goes on to it, because nothing returns true
    // here.
    if (watched == field) KeepCornerTextStartInView(field, event);
  }
  if (watched == StaticText12) {
    if (event->type() == QEvent::MouseButtonRelease) {
      RunGuarded(dialogs_, [this] { StaticText12Click(); });
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Returning true uses the key up. Otherwise Enter could travel on to the window, whose
      // keyPressEvent would start a calculation.
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunGuarded(dialogs_, [this] { StaticText12Click(); });
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- Keyboard and clipboard

void TFApp::KeepCornerTextStartInView(QLineEdit* field, const QEvent* event) {
  // Tab into a field selects its text with the cursor at the end, which
  // scrolls a long text to its end; selecting it backwards keeps the start in
  // view, and leaving the field shows the start again.
  const int length = static_cast<int>(field->text().size());
  if (event->type() == QEvent::FocusIn && length > 0) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // A mouse click is left out, so that the cursor goes where the user clicked.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
      // A negative length selects backwards: for 12 characters the selection runs from 12 to 0 and
      // the cursor ends at 0. This filter runs before the field sees the event, and QLineEdit
      // selects all by itself only if nothing is selected yet, so this selection stays.
      field->setSelection(length, -length);
    }
  } else if (event->type() == QEvent::FocusOut) {
    field->setCursorPosition(0);
  }
}

void TFApp::SetupKeyboard() {
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  // Clicking the button sends the shortcut through the same guarded handler as the mouse.
  connect(quit, &QShortcut::activated, BitBtn2, &QPushButton::click);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, Guarded(dialogs_, [this] { StaticText12Click(); }));

  // Long corner texts stay readable from their start: KeepCornerTextStartInView.
  for (QLineEdit* field : CornerFields()) field->installEventFilter(this);

  // The read-only result fields show the style's focus frame; the help link's
  // label draws its own (LinkLabel).
}

void TFApp::SetupCopyResults() {
  CopyResultsAction = new QAction(Q(i18n::rsCopyResults), this);
  CopyResultsAction->setObjectName("CopyResultsAction");
  CopyResultsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  CopyResultsAction->setShortcutContext(Qt::WindowShortcut);
  // A disabled action ignores its shortcut as well as its menu entries; CalculateTile enables it
  // once there are results.
  CopyResultsAction->setEnabled(false);
  connect(CopyResultsAction, &QAction::triggered, this,
          Guarded(dialogs_, [this] { CopyResults(); }));
  // The window's own context menu, for the labels and free space ...
  addAction(CopyResultsAction);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // ... and the corner fields' menus, which keep their own entries.
  for (QLineEdit* field : CornerFields()) {
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QLineEdit::customContextMenuRequested, this,
            [this, field](const QPoint& position) { ShowCornerFieldMenu(field, position); });
  }
}

void TFApp::ShowCornerFieldMenu(QLineEdit* field, const QPoint& position) {
  // The caller owns this menu. popup() returns at once, so the menu deletes itself on closing
  // instead of being deleted here. CopyResultsAction belongs to the window and outlives it.
  QMenu* menu = field->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addAction(CopyResultsAction);
  menu->popup(field->mapToGlobal(position));
}

// With results the text has nine lines: the tile, four corners and four sides. The arrays follow
// the window's layout, B and C above A and D, and not the index order of CornerFields.
QString TFApp::ResultsText() const {
  const std::pair<const QLabel*, const QLineEdit*> corners[] = {
      {StaticText3, Edit2}, {StaticText4, Edit3}, {StaticText2, Edit1}, {StaticText5, Edit4}};
  const std::pair<const QLabel*, const QLabel*> sides[] = {
      {StaticText6, Label1}, {StaticText8, Label2}, {StaticText9, Label3}, {StaticText10, Label4}};
  QStringList lines;
  // The tile the results belong to, whatever the input fields hold now.
  if (cornersTile_) lines << Q(geodesy::TileName(*cornersTile_));
  for (const auto& [letter, field] : corners) lines << letter->text() + ' ' + field->text();
  for (const auto& [label, line] : sides) lines << label->text() + ' ' + line->text();
  return lines.join('\n') + '\n';
}

void TFApp::CopyResults() {
  // The action is disabled without results, but this is a public slot and can be called directly.
  if (!cornersTile_) return;
  QGuiApplication::clipboard()->setText(ResultsText());
}

void TFApp::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere in the window presses the default button; controls that
  // have no use for Enter pass it on to the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Going through the button keeps the guarded handler in use. The event is not passed to the
    // base class, so Enter ends here.
    BitBtn1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}
