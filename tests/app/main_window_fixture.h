/*
 * Builds a new main window for each test and joins it to a fake that answers and records its
 * dialogs. The translation service is shared by the whole process, so SetUp resets and configures
 * it before the window is constructed, and TearDown resets it again. Calculate works through the
 * real fields and button, and the reading helpers collect what the window then shows.
 */
#pragma once
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "app/option_group.h"
#include "app/unit1.h"
#include "fake_dialogs.h"
#include "i18n/translation_service.h"
#include "support/test_files.h"

// A main window after its first show, in English, with the dialogs answered
// by a fake.
template <typename Window = TFApp>
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& service = tilor::i18n::TranslationService::Instance();
    service.Reset();
    service.SetLanguageFolder(tilor::testing::DataPath("app", "no-languages/"));
    service.SetCatalogueName("Tilor");
    window = std::make_unique<Window>(dialogs);
    window->show();
  }

  void TearDown() override {
    // The window goes before the service is reset, so no window is left from the old state.
    window.reset();
    tilor::i18n::TranslationService::Instance().Reset();
  }

  void Calculate(int tileX, int tileZ, int north = 0, int east = 0) {
    window->SpinEdit1->setValue(tileX);
    window->SpinEdit2->setValue(tileZ);
    window->SpinEdit3->setValue(north);
    window->SpinEdit4->setValue(east);
    window->BitBtn1->click();
  }

  std::vector<QString> CornerTexts() const {
    return {window->Edit1->text(), window->Edit2->text(), window->Edit3->text(),
            window->Edit4->text()};
  }
  std::vector<QString> SideLines() const {
    return {window->Label1->text(), window->Label2->text(), window->Label3->text(),
            window->Label4->text()};
  }
  bool AllResultsCleared() const {
    for (const QString& text : CornerTexts())
      if (!text.isEmpty()) return false;
    for (const QString& text : SideLines())
      if (!text.isEmpty()) return false;
    // A cleared corner holds -1000 twice, which no latitude or longitude can reach.
    const auto& table = window->Corners();
    for (int i = 0; i < 4; ++i)
      if (table.points[i].lat != -1000 || table.points[i].lon != -1000) return false;
    return true;
  }

  // Declared before the window, so it is destroyed after the window that was constructed with it.
  FakeDialogs dialogs;
  std::unique_ptr<Window> window;
};
