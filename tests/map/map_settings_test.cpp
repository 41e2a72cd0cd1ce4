// The choice of the tile server: command line, setting, default; unusable
// values refused.
#include "map/map_settings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "map/tile_source.h"
#include "map_test_environment.h"

using namespace tilor::map;

TEST(TileServerChoice, CommandLineThenSettingThenDefault) {
  MapTestEnvironment environment;
  const QString local = "http://127.0.0.1:8080/{z}/{x}/{y}.png";
  const QString other = "https://tiles.example.org/osm/{z}/{x}/{y}.png";
  struct Case {
    QStringList arguments;
    QString setting;  // empty: no setting
    std::optional<QString> chosen;
  };
  const Case cases[] = {
      {{"Tilor"}, "", QString(kDefaultTileServer)},
      {{"Tilor"}, other, other},
      {{"Tilor"}, "none", QString("none")},
      {{"Tilor", "--tile-server", local}, other, local},
      {{"Tilor", "--lang", "de", "--tile-server=" + local}, "", local},
      {{"Tilor", "--tile-server", "none"}, other, QString("none")},
      // Refused: no placeholders, another scheme, no host, a dangling option.
      {{"Tilor", "--tile-server", "http://127.0.0.1/tile.png"}, "", std::nullopt},
      {{"Tilor", "--tile-server", "file:///etc/{z}/{x}/{y}"}, "", std::nullopt},
      {{"Tilor"}, "http:///{z}/{x}/{y}.png", std::nullopt},
      {{"Tilor", "--tile-server"}, "", QString(kDefaultTileServer)},
  };
  for (const Case& c : cases) {
    const auto settings = OpenTilorSettings();
    settings->clear();
    if (!c.setting.isEmpty()) settings->setValue(kTileServerKey, c.setting);
    EXPECT_EQ(ChooseTileServer(c.arguments, *settings), c.chosen)
        << c.arguments.join(' ').toStdString() << " / " << c.setting.toStdString();
  }
  // The settings file is Tilor.conf in the configuration folder.
  OpenTilorSettings()->setValue(kTileServerKey, local);
  EXPECT_TRUE(QFile::exists(environment.SettingsFile()));
}
