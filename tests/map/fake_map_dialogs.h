#pragma once
// Answers the map window's dialogs from queues and records what it shows.

#include <QApplication>
#include <QProgressDialog>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "map/map_dialogs.h"

class FakeMapDialogs : public tilor::map::MapDialogs {
 public:
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void ShowError(const QString& text) override {
    // A real message box runs its own event loop while it is open.
    if (whileErrorShows) whileErrorShows();
    errors.push_back(text);
  }
  bool ChooseFileToOpen(const QString&, const QString& folder, QString& path) override {
    openFolders.push_back(folder);
    if (openPaths.empty()) return false;
    path = openPaths.front();
    openPaths.pop_front();
    return true;
  }
  bool ChooseFileToSave(const QStringList& filters, const QString& suggested, QString& path,
                        int& filterIndex) override {
    shownFilters = filters;
    suggestedSaves.push_back(suggested);
    path = savePath;
    filterIndex = saveFilter;
    return true;
  }
  bool ChooseElevationPaths(QStringList& paths) override {
    shownElevationPaths = paths;
    if (!elevationPaths) return false;
    paths = *elevationPaths;
    return true;
  }
  bool ChooseTerrainOutput(QString& folder, tilor::terrain::TerrainFormat& format) override {
    if (!terrainFolder) return false;
    folder = *terrainFolder;
    format = terrainFormat;
    return true;
  }
  bool ChooseRailway(const QString& fileName, const std::vector<tilor::osm::RailwayEntry>& entries,
                     std::optional<size_t>& chosen) override {
    railwayFiles.push_back(fileName);
    railwayLists.push_back(entries);
    if (railwayChoices.empty()) return false;
    chosen = railwayChoices.front();
    railwayChoices.pop_front();
    return true;
  }
  std::vector<QString> messages;
  std::vector<QString> errors;
  std::function<void()> whileErrorShows;
  std::deque<QString> openPaths;
  QStringList openFolders;
  QStringList suggestedSaves;
  QStringList shownFilters;
  QString savePath;
  int saveFilter = 0;
  QStringList shownElevationPaths;
  std::optional<QStringList> elevationPaths;  // none: the dialog is cancelled
  std::optional<QString> terrainFolder;       // none: the dialog is cancelled
  tilor::terrain::TerrainFormat terrainFormat = tilor::terrain::TerrainFormat::kTiff;
  // The railway to choose in each list shown (nothing: all); none left: Cancel.
  std::deque<std::optional<size_t>> railwayChoices;
  QStringList railwayFiles;
  std::vector<std::vector<tilor::osm::RailwayEntry>> railwayLists;
};
