#pragma once
// The map window on its own, without tile server or main window: its dialogs
// answered by a fake, its settings in a temporary folder, its texts in
// English; lines opened through Open line…, elevation files chosen through
// Elevation….

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "fake_map_dialogs.h"
#include "geodesy/tile_corners.h"
#include "i18n/translation_service.h"
#include "map/map_window.h"
#include "map/terrain/elevation_source.h"
#include "map/terrain/terrain_controls.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"
#include "support/test_files.h"

class LoneMapWindowFixture : public ::testing::Test {
 protected:
  // How long a reading or an index may take before the test gives up (ms).
  static constexpr int kReadingMs = 20000;

  void SetUp() override { tilor::i18n::TranslationService::Instance().Reset(); }
  void TearDown() override {
    window.reset();
    tilor::i18n::TranslationService::Instance().Reset();
  }

  // Makes the window, its dialogs the fake's, and shows it at `size` (else
  // at its own).
  void OpenWindow(std::optional<QSize> size = std::nullopt) {
    window = std::make_unique<tilor::map::MapWindow>(
        tilor::map::kNoTileServer, [] { return tilor::geodesy::CornerTextOptions{}; });
    window->SetDialogs(dialogs);
    if (size) window->resize(*size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // Waits for the reading (and the reading of a chosen railway) to end.
  void WaitForReading() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LineReading(); }, kReadingMs));
    QApplication::processEvents();
  }
  // Opens the file through the button and waits until it is read.
  void Open(const std::string& path) {
    dialogs.openPaths.push_back(QString::fromStdString(path));
    window->OpenLineButton()->click();
    WaitForReading();
  }
  const tilor::map::MapOverlay* Overlay(const tilor::map::OpenLine& line) const {
    return window->Map()->Overlay(tilor::map::LineOverlayName(line.id));
  }
  // Chooses the elevation files through Elevation… and waits for their index.
  void ChooseElevation(const QStringList& paths) {
    dialogs.elevationPaths = paths;
    window->Terrain().ElevationButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Terrain().Source().Loading(); }, kReadingMs));
    QApplication::processEvents();
  }
  QString Path(const std::string& name) const { return QString::fromStdString(folder.File(name)); }

  MapTestEnvironment environment;  // first: the settings are in place before the window
  tilor::testing::TemporaryFolder folder;
  FakeMapDialogs dialogs;
  std::unique_ptr<tilor::map::MapWindow> window;
};
