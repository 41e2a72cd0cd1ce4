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

#include "map/map_window_dialogs.h"

class FakeMapDialogs : public tilor::map::MapWindowDialogs {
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
  bool ChooseTerrainOutput(QString& folder, tilor::terrain::TerrainFormat& format,
                           const std::vector<tilor::map::TerrainSaveChoice>& choices,
                           size_t& chosen) override {
    offeredFolders.push_back(folder);
    terrainChoices = choices;
    proposedTerrainChoice = chosen;
    if (!terrainFolder) return false;
    folder = *terrainFolder;
    format = terrainFormat;
    if (terrainChoice) chosen = *terrainChoice;
    return true;
  }
  bool Ask(const QString& question) override {
    questions.push_back(question);
    return answer;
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
  std::optional<size_t> terrainChoice;  // none: the one proposed
  // What the last Save terrain… dialog offered, and the folders it proposed.
  std::vector<tilor::map::TerrainSaveChoice> terrainChoices;
  size_t proposedTerrainChoice = 0;
  QStringList offeredFolders;
  QStringList questions;
  bool answer = true;  // to every question
  // The railway to choose in each list shown (nothing: all); none left: Cancel.
  std::deque<std::optional<size_t>> railwayChoices;
  QStringList railwayFiles;
  std::vector<std::vector<tilor::osm::RailwayEntry>> railwayLists;
};
