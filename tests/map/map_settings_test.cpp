// The choice of the tile server and of the credit for its tiles: command
// line, setting, default; unusable values refused and reported.
#include "map/view/map_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "map/places/geocoder_setting.h"
#include "map/places/place_search.h"
#include "map/view/tile_source.h"
#include "map_test_environment.h"

using namespace tilor::map;

namespace {

using Kind = TileAttribution::Kind;
// The text stays empty: this kind alone stands for the credit, while kText carries its own words.
const TileAttribution kOsmCredit{Kind::kOpenStreetMap, {}};
const TileAttribution kNoCredit{};

// One row of a choice table. The fields of `chosen` are, in order, the server used, the value
// refused (empty if none was) and the credit.
struct Case {
  QStringList arguments;
  QString server;       // the tile_server setting; empty: none
  QString attribution;  // the tile_attribution setting; empty: none
  MapSource chosen;
};

// Clears and rewrites the settings that OpenTilorSettings() opens, so the calling test creates its
// MapTestEnvironment first.
void ExpectChoices(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto settings = OpenTilorSettings();
    // Without this, a row would inherit the server or credit stored by the row before it.
    settings->clear();
    // An empty field leaves the key absent, so no row covers a key that is present with an empty
    // value.
    if (!c.server.isEmpty()) settings->setValue(kTileServerKey, c.server);
    if (!c.attribution.isEmpty()) settings->setValue(kTileAttributionKey, c.attribution);
    EXPECT_EQ(ChooseMapSource(c.arguments, *settings), c.chosen)
        << c.arguments.join(' ').toStdString() << " / " << c.server.toStdString() << " / "
        << c.attribution.toStdString();
  }
}

}  // namespace

// Both spellings of the option are covered, with a separate value and with "=". A trailing
// --tile-server without a value counts as not given: the default server is expected and nothing is
// reported as refused.
TEST(TileServerChoice, CommandLineThenSettingThenDefault) {
  MapTestEnvironment environment;
  const QString local = "http://127.0.0.1:8080/{z}/{x}/{y}.png";
  const QString other = "https://tiles.example.org/osm/{z}/{x}/{y}.png";
  const QString none = kNoTileServer;
  ExpectChoices({
      {{"Tilor"}, "", "", {kDefaultTileServer, {}, kOsmCredit}},
      {{"Tilor"}, other, "", {other, {}, kNoCredit}},
      {{"Tilor"}, "none", "", {none, {}, kNoCredit}},
      {{"Tilor", "--tile-server", local}, other, "", {local, {}, kNoCredit}},
      {{"Tilor", "--lang", "de", "--tile-server=" + local}, "", "", {local, {}, kNoCredit}},
      {{"Tilor", "--tile-server", "none"}, other, "", {none, {}, kNoCredit}},
      {{"Tilor", "--tile-server"}, "", "", {kDefaultTileServer, {}, kOsmCredit}},
  });
  // The settings file is Tilor.conf in the configuration folder.
  OpenTilorSettings()->setValue(kTileServerKey, local);
  // QSettings writes pending values at the latest when it is destroyed, and no settings object is
  // still held here, so the file must exist by now.
  EXPECT_TRUE(QFile::exists(environment.SettingsFile()));
}

// A refused server does not fall back to the next source or to the default: the result is no
// tiles, with the refused text kept for the report.
TEST(TileServerChoice, UnusableServersAreRefusedAndNamed) {
  MapTestEnvironment environment;
  const QString none = kNoTileServer;
  for (const QString& bad : {
           QString("http://127.0.0.1/tile.png"),          // no placeholders
           QString("https://a.example.org/{z}/{x}.png"),  // no {y}
           QString("file:///etc/{z}/{x}/{y}"),            // not the web
           QString("javascript:alert({z}+{x}+{y})"),
           QString("http:///{z}/{x}/{y}.png"),  // no host
       }) {
    // Each value is tried as an argument and as a setting. The second row also sets a credit,
    // which must be dropped because no tiles are shown.
    ExpectChoices({
        {{"Tilor", "--tile-server", bad}, "", "", {none, bad, kNoCredit}},
        {{"Tilor"}, bad, "© Somebody", {none, bad, kNoCredit}},
    });
  }
}

// The credit depends on where the server came from. With `other` in the settings, "© Example Maps"
// beside it applies; with `other` given as an argument, "© Settings Maps" is ignored and no credit
// results. An OpenStreetMap host still gets its own credit in that case.
TEST(TileServerChoice, TheCreditBelongsToTheServerItWasSetFor) {
  MapTestEnvironment environment;
  const QString osmMirror = "https://b.tile.openstreetmap.org/{z}/{x}/{y}.png";
  const QString other = "https://tiles.example.org/{z}/{x}/{y}.png";
  // The host only begins with openstreetmap.org, so a plain substring search would wrongly credit
  // it.
  const QString lookalike = "https://openstreetmap.org.example.com/{z}/{x}/{y}.png";
  const TileAttribution own{Kind::kText, "© Example Maps"};
  ExpectChoices({
      // OpenStreetMap's servers are credited to its contributors, others not.
      {{"Tilor"}, osmMirror, "", {osmMirror, {}, kOsmCredit}},
      {{"Tilor"}, lookalike, "", {lookalike, {}, kNoCredit}},
      // The setting beside tile_server, its command-line twin, and none.
      {{"Tilor"}, other, "© Example Maps", {other, {}, own}},
      {{"Tilor"}, "", "none", {kDefaultTileServer, {}, kNoCredit}},
      {{"Tilor", "--tile-attribution", "© Example Maps"}, other, "© Other", {other, {}, own}},
      {{"Tilor", "--tile-attribution=none"}, "", "", {kDefaultTileServer, {}, kNoCredit}},
      // A server given once on the command line does not take the credit set
      // for the server of the settings.
      {{"Tilor", "--tile-server", other}, "", "© Settings Maps", {other, {}, kNoCredit}},
      {{"Tilor", "--tile-server", osmMirror},
       other,
       "© Settings Maps",
       {osmMirror, {}, kOsmCredit}},
      // No tiles, no credit.
      {{"Tilor", "--tile-attribution", "© Example Maps"}, "none", "", {"none", {}, kNoCredit}},
  });
}

// QSettings reads an unquoted comma in an INI value as a list separator, so the pieces have to be
// joined again. The file is written by hand because setValue() would quote the text and never
// produce this case.
TEST(TileServerChoice, ACreditWithCommasIsReadAsWritten) {
  MapTestEnvironment environment;
  QFile file(environment.SettingsFile());
  // Opening a QFile for writing creates the file but not its folder.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "[General]\n"
      "tile_server=https://tiles.example.org/{z}/{x}/{y}.png\n"
      "tile_attribution=\xc2\xa9 OpenStreetMap contributors, \xc2\xa9 Example Maps\n");
  // Closing flushes the buffered text, so the settings opened next read the whole file.
  file.close();
  EXPECT_EQ(ChooseMapSource({"Tilor"}, *OpenTilorSettings()).attribution,
            (TileAttribution{Kind::kText,
                             QString::fromUtf8("© OpenStreetMap contributors, © Example Maps")}));
}

// A short value comes back unchanged. Ten million characters are cut to at most 80, the ellipsis
// included.
TEST(TileServerChoice, AQuotedValueIsShort) {
  EXPECT_EQ(QuotedValue("file:///etc/{z}"), "file:///etc/{z}");
  const QString quoted = QuotedValue(QString(10'000'000, 'x'));
  EXPECT_LE(quoted.size(), 80);
  EXPECT_TRUE(quoted.endsWith(QString::fromUtf8("…")));
}

// Follows the same order as the tile server: argument, setting, default. An address without
// {query}, with a scheme other than the web's or without a host gives no geocoder, and the second
// field of `chosen` names it.
TEST(GeocoderChoice, CommandLineThenSettingThenDefaultAndUnusableOnesRefused) {
  MapTestEnvironment environment;
  const QString local = "http://127.0.0.1:8080/search?q={query}&format=jsonv2";
  const QString other = "https://geocode.example.org/search?q={query}&countrycodes=cz,sk";
  const QString none = kNoGeocoder;
  const struct {
    QStringList arguments;
    QString setting;  // empty: none
    GeocoderChoice chosen;
  } cases[] = {
      {{"Tilor"}, "", {kDefaultGeocoder, {}}},
      {{"Tilor"}, other, {other, {}}},
      {{"Tilor"}, "none", {none, {}}},
      {{"Tilor", "--geocoder", local}, other, {local, {}}},
      {{"Tilor", "--geocoder=none"}, other, {none, {}}},
      {{"Tilor", "--geocoder"}, "", {kDefaultGeocoder, {}}},
      {{"Tilor", "--geocoder", "https://geocode.example.org/search"},
       "",
       {none, QString("https://geocode.example.org/search")}},
      {{"Tilor"}, "file:///etc/{query}", {none, QString("file:///etc/{query}")}},
      {{"Tilor"}, "javascript:alert({query})", {none, QString("javascript:alert({query})")}},
      {{"Tilor"}, "http:///?q={query}", {none, QString("http:///?q={query}")}},
  };
  for (const auto& c : cases) {
    const auto settings = OpenTilorSettings();
    // Each row starts from empty settings, so the geocoder of an earlier row cannot decide a later
    // one.
    settings->clear();
    if (!c.setting.isEmpty()) settings->setValue(kGeocoderKey, c.setting);
    EXPECT_EQ(ChooseGeocoder(c.arguments, *settings), c.chosen)
        << c.arguments.join(' ').toStdString() << " / " << c.setting.toStdString();
  }
}

// The comma in "cz,sk" would split the value into a list, and the address also contains further
// "=" signs; both must survive the reading.
TEST(GeocoderChoice, AnAddressWithCommasIsReadAsWritten) {
  MapTestEnvironment environment;
  QFile file(environment.SettingsFile());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[General]\ngeocoder=https://geocode.example.org/?q={query}&countrycodes=cz,sk\n");
  file.close();
  EXPECT_EQ(ChooseGeocoder({"Tilor"}, *OpenTilorSettings()).url,
            "https://geocode.example.org/?q={query}&countrycodes=cz,sk");
}

// The check goes by the host: a longer name that starts with openstreetmap.org and a local server
// with the same kind of query are both turned down.
TEST(GeocoderChoice, OnlyOpenStreetMapsOwnSearchIsCreditedToItsContributors) {
  EXPECT_TRUE(IsOpenStreetMapServer(kDefaultGeocoder));
  EXPECT_FALSE(IsOpenStreetMapServer("https://openstreetmap.org.example.com/search?q={query}"));
  EXPECT_FALSE(IsOpenStreetMapServer("http://127.0.0.1:8080/search?q={query}"));
}
