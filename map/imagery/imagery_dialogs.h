#pragma once
// What the map window's imagery asks of the user: "Imagery…", the output of
// "Save imagery…" and the messages around them. The program uses the Qt
// dialogs (QtImageryDialogs); tests answer through a fake.

#include <QString>
#include <QStringList>
#include <cstddef>

#include "map/imagery/imagery_choice.h"
#include "services/imagery_service.h"

class QWidget;

namespace tilor::map {

// Where and how Save imagery… writes its images.
struct ImageryOutput {
  QString folder;
  services::ImageFormat format = services::ImageFormat::kPng;
  int size = services::kDefaultImageSize;  // pixels a side
};

class ImageryDialogs {
 public:
  virtual ~ImageryDialogs() = default;
  // "Imagery…": true with the chosen imagery in `choice`, which holds the
  // current one as the dialog opens.
  virtual bool ChooseImagery(ImageryChoice& choice) = 0;
  // "Save imagery…": true with the output chosen and the index in
  // `tileChoices` of the tiles to save; both hold the ones proposed as the
  // dialog opens.
  virtual bool ChooseImageryOutput(ImageryOutput& output, const QStringList& tileChoices,
                                   size_t& chosen) = 0;
  virtual void ShowMessage(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
  // A question answered with Yes (true) or No.
  virtual bool Ask(const QString& question) = 0;
};

class QtImageryDialogs : public ImageryDialogs {
 public:
  explicit QtImageryDialogs(QWidget* parent) : parent_(parent) {}
  bool ChooseImagery(ImageryChoice& choice) override;
  bool ChooseImageryOutput(ImageryOutput& output, const QStringList& tileChoices,
                           size_t& chosen) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool Ask(const QString& question) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
