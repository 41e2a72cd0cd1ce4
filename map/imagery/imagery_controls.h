#pragma once
// The map window's imagery: "Imagery…" (the base layer and a tile layer over
// it, kept in the settings), the overlay's opacity, the credits of the layers
// on the map, and "Save imagery…" with its progress. The window places the
// controls; everything else happens here.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "map/imagery/imagery_choice.h"
#include "map/imagery/imagery_dialogs.h"

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace tilor::map {

class DrawnImageryLayer;
class ImagerySaveRun;
class MapWidget;
class TileSource;

class ImageryControls : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // The map's own tile server (kNoTileServer for none).
    QString mapTileServer;
    // The tiles "Save imagery…" offers: those of the open lines, and the
    // picked one.
    std::function<std::vector<geodesy::TileNumbers>()> lineTiles;
    std::function<std::optional<geodesy::TileNumbers>()> pickedTile;
    // Where the message after a save, or a source's problem, goes.
    QLabel* message = nullptr;
  };
  // Shows the imagery of the settings at once.
  ImageryControls(MapWidget& map, Hooks hooks, QWidget* window);
  // Ends the save under way and the drawing threads.
  ~ImageryControls() override;

  QPushButton* ImageryButton() const { return imagery_; }
  QPushButton* SaveImageryButton() const { return saveImagery_; }
  QLabel* OverlayLabel() const { return overlayLabel_; }
  QSlider* OverlayOpacity() const { return opacity_; }
  // The credits of the layers shown, beside the map's own.
  QLabel* Credits() const { return credits_; }
  const ImageryChoice& Choice() const { return choice_; }
  DrawnImageryLayer& Drawn() const { return *drawn_; }
  // The tile servers of the base and of the overlay, or null.
  TileSource* BaseTiles() const { return baseTiles_; }
  TileSource* OverlayTiles() const { return overlayTiles_; }
  ImagerySaveRun* SaveRun() const { return saveRun_; }

  // The dialogs asked; tests put a fake in (not owned).
  void SetDialogs(ImageryDialogs& dialogs) { dialogs_ = &dialogs; }
  // Shows `choice` and keeps it in the settings.
  void Use(const ImageryChoice& choice);
  // The window has shown or hidden the map's own credit as its source asks.
  void MapCreditChanged();

 private:
  void Show(const ImageryChoice& choice);
  void ShowCredits();
  void PlaceCredits();
  void ChooseImagery();
  void SaveImageryClicked();
  bool FolderReady(const QString& folder);
  void ImagerySaved(const std::vector<services::TileImage>& images);

  MapWidget& map_;
  Hooks hooks_;
  QtImageryDialogs qtDialogs_;
  ImageryDialogs* dialogs_;
  QPushButton* imagery_;
  QPushButton* saveImagery_;
  QLabel* overlayLabel_;
  QSlider* opacity_;
  QLabel* credits_;
  DrawnImageryLayer* drawn_;
  TileSource* baseTiles_ = nullptr;
  TileSource* overlayTiles_ = nullptr;
  ImageryChoice choice_;
  // Whether the window shows the map's own credit for its tiles.
  bool mapCreditShown_ = true;
  ImagerySaveRun* saveRun_ = nullptr;
  QString runFolder_;
};

}  // namespace tilor::map
