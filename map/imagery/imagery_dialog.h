#pragma once
// The dialog of "Imagery…": the map's base layer (the map's own tiles,
// another tile server, a WMS or WMTS server's layer chosen from the layers it
// names (a WMTS layer becomes the tile server it is),
// or a local image file) with its credit, and a tile layer over it.

#include <QDialog>
#include <QStringList>
#include <memory>

#include "map/imagery/imagery_choice.h"
#include "map/view/latest_job.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tilor::map {

class ImageryDialog : public QDialog {
  Q_OBJECT

 public:
  ImageryDialog(const ImageryChoice& choice, QWidget* parent = nullptr);

  ImageryChoice Choice() const;

  void accept() override;

 private:
  // The layers a server named; `templates`: of WMTS layers, the address of
  // their tiles ("" for WMS).
  struct Listing {
    QStringList names;
    QStringList titles;
    QStringList templates;
    QString error;
  };

  // Asks the WMS server for its layers on a thread of its own.
  void ListLayers();
  void LayersListed(const Listing& listing);

  int overlayOpacity_;
  QButtonGroup* base_;
  QLineEdit* tileAddress_;
  QLineEdit* wmsAddress_;
  QComboBox* layer_;
  QPushButton* listLayers_;
  QLineEdit* file_;
  QLineEdit* credit_;
  QLineEdit* overlay_;
  QLineEdit* overlayCredit_;
  QLabel* problem_;
  // Last: going, it tells the asking to stop and drops its answer.
  LatestJob<Listing> lister_;
};

}  // namespace tilor::map
