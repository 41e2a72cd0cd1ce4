// The map as the program opens it: from tilor-map.so beside the program, not
// from a library linked in. The module must share the program's language and
// report back the tiles picked on it; without it, the Map button says why.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "i18n/translation_service.h"
#include "loopback_tile_server.h"
#include "main_window_fixture.h"
#include "map/view/map_settings.h"
#include "map_test_environment.h"

using namespace tilor;

namespace {

class MapModuleTest : public MainWindowFixture<> {
 protected:
  void SetUp() override {
    map::OpenTilorSettings()->setValue(map::kTileServerKey, server.UrlTemplate());
    MainWindowFixture::SetUp();
  }

  QWidget* OpenMap() {
    window->BitBtn5->click();
    return window->MapWindow();
  }

  MapTestEnvironment environment;  // first: the settings are in place before the window
  LoopbackTileServer server;
};

TEST_F(MapModuleTest, TheMapButtonOpensTheMapFromItsModule) {
  QWidget* map = OpenMap();
  ASSERT_NE(map, nullptr) << (dialogs.messages.empty() ? "" : dialogs.messages[0].toStdString());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(map->objectName(), "TFMap");
  EXPECT_TRUE(map->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 10000));

  // A place entered on the map comes back to the main window as its tile.
  auto* goTo = map->findChild<QLineEdit*>("GoToEdit");
  ASSERT_NE(goTo, nullptr);
  goTo->setText(QString::fromUtf8("15°40'17.50\"N 10°37'36.00\"E"));
  QTest::keyClick(goTo, Qt::Key_Return);
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  EXPECT_EQ(window->SpinEdit2->value(), 13000);
  EXPECT_TRUE(window->CalcIsExportable());

  // One translation service for the program and the module: a language
  // switch reaches the map window.
  auto& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  ASSERT_TRUE(service.SetDefaultLang("de"));
  EXPECT_EQ(map->windowTitle(), "Tilor-Karte");
  EXPECT_EQ(window->BitBtn5->text(), "Karte");
}

TEST_F(MapModuleTest, WithoutTheModuleTheMapButtonSaysWhy) {
  const QString missing = QDir::temp().filePath("no-such-folder/tilor-map.so");
  window->UseMapModuleAt(missing);
  for (int press = 0; press < 2; ++press) {  // a second press tries again
    EXPECT_EQ(OpenMap(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), static_cast<size_t>(press + 1));
    EXPECT_TRUE(dialogs.messages.back().startsWith("The map could not be opened:\n"))
        << dialogs.messages.back().toStdString();
    EXPECT_TRUE(dialogs.messages.back().contains(missing)) << dialogs.messages.back().toStdString();
  }
  EXPECT_TRUE(server.requests.empty());
}

}  // namespace
