#pragma once
// What the map window asks of the user: message boxes and the file dialogs of
// "Open line…" and "Save tiles…". The program uses the Qt dialogs
// (QtMapDialogs); tests answer through a fake.

#include <QString>
#include <QStringList>

class QWidget;

namespace tilor::map {

class MapDialogs {
 public:
  virtual ~MapDialogs() = default;
  virtual void ShowMessage(const QString& text) = 0;
  // true with the chosen file in `path`.
  virtual bool ChooseFileToOpen(const QString& filter, QString& path) = 0;
  // true with the chosen path and the index in `filters` of the chosen filter.
  virtual bool ChooseFileToSave(const QStringList& filters, QString& path, int& filterIndex) = 0;
};

class QtMapDialogs : public MapDialogs {
 public:
  explicit QtMapDialogs(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const QString& text) override;
  bool ChooseFileToOpen(const QString& filter, QString& path) override;
  bool ChooseFileToSave(const QStringList& filters, QString& path, int& filterIndex) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
