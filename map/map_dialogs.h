#pragma once
// What the map window asks of the user: message boxes and the file dialogs of
// "Open line…" and "Save tiles…". The program uses the Qt dialogs
// (QtMapDialogs); tests answer through a fake.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "osm/railway_selection.h"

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
  // true with the index in `entries` of the railway chosen, or nothing in
  // `chosen` for all of them; `fileName` names the OSM file they are from.
  virtual bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                             std::optional<size_t>& chosen) = 0;
};

class QtMapDialogs : public MapDialogs {
 public:
  explicit QtMapDialogs(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool ChooseFileToOpen(const QString& filter, const QString& folder, QString& path) override;
  bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                        int& filterIndex) override;
  bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                     std::optional<size_t>& chosen) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
