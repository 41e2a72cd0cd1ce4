#pragma once
// The main window: tile numbers and shift in, four corner texts and four side
// lines out, and the two exports. Handlers read the controls, call the
// geodesy and export libraries, and write the controls.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "geodesy/tile_corners.h"
#include "i18n/calculation_messages.h"
#include "map/map_window_module.h"
#include "services/tile_files.h"
#include "services/tile_service.h"

namespace Ui {
class TFApp;
}
namespace tilor::i18n {
struct ResourceString;
}
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StaleResultsLook;
class OptionGroup;
class TSaveDialog;
class UserDialogs;

class TFApp : public QWidget {
  Q_OBJECT

 public:
  explicit TFApp(UserDialogs& dialogs, QWidget* parent = nullptr);
  ~TFApp() override;

  // The address opened by the web-page label and F1: the help page beside the
  // program in the current language (help/index.<code>.html), or the English
  // one (help/index.html) when there is no page in that language.
  static QUrl st_web_url();

  // Controls, named as in the window description.
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText3;
  QLabel* StaticText4;
  QLabel* StaticText5;
  QLabel* StaticText6;
  QLabel* StaticText7;
  QLabel* StaticText8;
  QLabel* StaticText9;
  QLabel* StaticText10;
  QLabel* StaticText11;
  QLabel* StaticText12;
  QComboBox* ComboBox1;
  QSpinBox* SpinEdit1;  // tile X
  QSpinBox* SpinEdit2;  // tile Z
  QSpinBox* SpinEdit3;  // shift north, m
  QSpinBox* SpinEdit4;  // shift east, m
  QLineEdit* Edit1;     // corner A
  QLineEdit* Edit2;     // corner B
  QLineEdit* Edit3;     // corner C
  QLineEdit* Edit4;     // corner D
  QFrame* Panel1;
  OptionGroup* RadioGroup1;  // decimal separator
  OptionGroup* RadioGroup2;  // sign letters
  OptionGroup* CheckGroup1;  // coordinate separator, sign notation
  QGroupBox* GroupBox1;
  QLabel* Label1;        // side A-B
  QLabel* Label2;        // side B-C
  QLabel* Label3;        // side C-D
  QLabel* Label4;        // side D-A
  QPushButton* BitBtn1;  // Calculate
  QPushButton* BitBtn2;  // Exit
  QPushButton* BitBtn3;  // Save GPX
  QPushButton* BitBtn4;  // Save KML
  QPushButton* BitBtn5;  // Map
  TSaveDialog* SaveDialog1;
  QAction* CopyResultsAction;  // Ctrl+Shift+C, in the context menus

  // The corner table (degrees; -1000 = not computed).
  const tilor::geodesy::CornerTable& Corners() const { return corners_; }
  // Name of the catalogue file examined last by the language scan.
  const std::string& sFName() const { return sFName_; }

 public slots:
  void FormShow();
  void InitData();
  void BitBtn1Click();  // Calculate
  void BitBtn2Click();  // Exit
  void BitBtn3Click();  // Save GPX
  void BitBtn4Click();  // Save KML
  void BitBtn5Click();  // Map: opens the map window on the last calculated tile
  // A tile picked on the map: calculated with shift 0, and shown in the tile
  // and shift fields; the map, which drew the pick itself, is not told again.
  void MapTilePicked(const tilor::geodesy::TileNumbers& tile);
  void ComboBox1Change();
  void StaticText12Click();
  void InitLanguageList();
  void InitStringLists();
  // Copies the corner texts and the side lines as plain text, in the order
  // the window shows them; does nothing while there are no results.
  void CopyResults();

 public:
  bool CalcIsExportable() const;
  // The map window, once opened.
  QWidget* MapWindow() const;
  // The map window is opened by `open` instead of the map module's entry
  // point: for programs that link the map library themselves (tests).
  void UseMapWindowFrom(tilor::map::OpenMapWindowFunction open);
  // The map module is looked for at `path` instead of beside the program.
  void UseMapModuleAt(const QString& path);
  // The results as CopyResults puts them on the clipboard: the name of the
  // tile they belong to, one line per corner (B, C above A, D) with its
  // letter, then the four side lines with their labels.
  QString ResultsText() const;

 signals:
  // Once, when the window has taken its icon: after its first paint.
  void WindowIconShown();

 protected:
  // The geodesic inverse for one side (services::MeasureSide); Calculate
  // measures its sides through it.
  virtual tilor::services::SideMeasurement VincInv(double lat1, double lon1, double lat2,
                                                   double lon2);

  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(const tilor::i18n::ResourceString& text);
  void ShowMessage(const tilor::i18n::CalculationMessage& message);
  tilor::geodesy::CornerTextOptions ReadDisplayOptions() const;
  // Calculate for `tile` shifted by `shift`: the results, or the message and
  // no results. True when the corners were calculated.
  bool CalculateTile(const tilor::geodesy::TileNumbers& tile,
                     const tilor::services::TileShift& shift);
  void ShowCorners(const tilor::services::TileCalculation& calculation);
  void ShowDistances(const std::array<tilor::services::SideMeasurement, 4>& sides);
  // Runs the common steps before an export; false when the command ends there.
  bool PrepareExport(tilor::services::FileFormat format, std::string& datasetName,
                     std::string& path);
  void SaveTile(tilor::services::FileFormat format);
  std::array<QLineEdit*, 4> CornerFields() const;
  std::array<QLabel*, 4> DistanceLines() const;
  void ShowCornerText(QLineEdit* field, const QString& text);
  // Adds the format's extension to a name typed without one; when that names
  // an existing file, the user is asked first. False when the user declines.
  bool CompleteFileName(const TSaveDialog& dialog, QString& path);
  // Keyboard access: shortcuts, focus on every control and its visible mark.
  void SetupKeyboard();
  void SetupCopyResults();
  void ShowCornerFieldMenu(QLineEdit* field, const QPoint& position);
  void KeepCornerTextStartInView(QLineEdit* field, const QEvent* event);
  // Tool tips whose texts hold the ranges of the input fields.
  void InitInputHints();
  // Gives the window its icon, once.
  void ShowWindowIcon();
  // Greys the results while the input fields hold another tile or shift.
  void ShowWhetherResultsMatchInputs();

  std::unique_ptr<Ui::TFApp> ui;
  UserDialogs& dialogs_;
  tilor::geodesy::CornerTable corners_;
  // Tile numbers of the corners in the table, so an export names the file
  // after the tile it holds, whatever the input fields show now.
  std::optional<tilor::geodesy::TileNumbers> cornersTile_;
  tilor::services::TileShift cornersShift_{};
  std::unique_ptr<StaleResultsLook> staleLook_;
  std::string sFName_;
  int pickedLanguage_ = -1;  // the list item picked last; -1 before the first pick
  bool shown_ = false;
  bool iconShown_ = false;
  QString mapModulePath_;
  tilor::map::OpenMapWindowFunction openMap_ = nullptr;  // loaded on the first Map press
  tilor::map::MapWindowControl* mapControl_ = nullptr;   // valid while mapWindow_ is
  QPointer<QWidget> mapWindow_;
};
