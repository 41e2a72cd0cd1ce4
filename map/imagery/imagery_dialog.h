#pragma once
// The dialog of "Imagery…": the map's base layer (the map's own tiles,
// another tile server, a WMS or WMTS server's layer chosen from the layers it
// names (a WMTS layer becomes the tile server it is),
// or a local image file) with its credit, and a tile layer over it.

#include <QDialog>
#include <QStringList>
#include <memory>
#include <thread>

#include "map/imagery/imagery_choice.h"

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
  // Waits for a list of layers being asked for.
  ~ImageryDialog() override;

  ImageryChoice Choice() const;

  void accept() override;

 private:
  // Asks the WMS server for its layers on a thread of its own.
  void ListLayers();
  // `templates`: of WMTS layers, the address of their tiles ("" for WMS).
  void LayersListed(const QStringList& names, const QStringList& titles,
                    const QStringList& templates, const QString& error);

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
  std::thread lister_;
};

}  // namespace tilor::map
