#pragma once
// What every part of the map window asks of the user: message boxes, questions
// and the choice of a file to open or save. The program uses the Qt dialogs
// (QtMapDialogs); tests answer through a fake. The parts' own dialogs are
// theirs (TerrainDialogs, LineDialogs).

#include <QString>
#include <QStringList>

class QWidget;

namespace tilor::map {

class MapDialogs {
 public:
  virtual ~MapDialogs() = default;
  virtual void ShowMessage(const QString& text) = 0;
  // A failure: shown with the error icon.
  virtual void ShowError(const QString& text) = 0;
  // true with the chosen file in `path`; the dialog opens in `folder`.
  virtual bool ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) = 0;
  // true with the chosen path and the index in `filters` of the chosen filter;
  // the dialog opens with `suggested` (a folder and a file name).
  virtual bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                                int& filterIndex) = 0;
  // A question answered with Yes (true) or No.
  virtual bool Ask(const QString& question) = 0;
};

class QtMapDialogs : public MapDialogs {
 public:
  explicit QtMapDialogs(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) override;
  bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                        int& filterIndex) override;
  bool Ask(const QString& question) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
