#pragma once
// The map window: a "Go to" field, the map and a status line with the tile,
// its name and the position under the mouse. Separate, resizable and
// non-modal; remembers its size and position in Tilor's settings.

#include <QString>
#include <QWidget>
#include <functional>

#include "geodesy/tile_corners.h"
#include "map/map_widget.h"

class QLabel;
class QLineEdit;

namespace tilor::map {

class TileSource;

class TFMap : public QWidget {
  Q_OBJECT

 public:
  // tileServer: see TileSource. notation: the main window's current notation
  // options for latitude and longitude.
  TFMap(const QString& tileServer, std::function<geodesy::CornerTextOptions()> notation,
        QWidget* parent = nullptr);
  ~TFMap() override;

  MapWidget* Map() const { return map_; }
  TileSource& Source() const { return *source_; }
  QLineEdit* GoToField() const { return goTo_; }
  QLabel* GoToMessage() const { return goToMessage_; }
  QLabel* StatusLine() const { return status_; }

  // Centres on `position`, then picks its tile as a click there would.
  void GoTo(const LatLon& position);

 signals:
  void TilePicked(tilor::map::WorldTile tile);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowStatus(const LatLon& position);
  void GoToEntered();
  void SaveGeometry() const;

  TileSource* source_;
  MapWidget* map_;
  QLineEdit* goTo_;
  QLabel* goToMessage_;
  QLabel* status_;
  std::function<geodesy::CornerTextOptions()> notation_;
};

}  // namespace tilor::map
