// Go to's search for places by name against a search server on the loopback
// address: what is asked and when, what is remembered, what the window shows
// for one place, several places and a failure, and that a stalled server
// never holds the window.
#include "map/places/place_search.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "loopback_geocoder.h"
#include "map/map_window.h"
#include "map/places/place_finder.h"
#include "map/places/place_list.h"
#include "map/view/tile_source.h"
#include "map/view/world_tile_grid.h"
#include "map_test_environment.h"
#include "support/test_files.h"

using namespace tilor;
using namespace tilor::map;
using i18n::Q;

namespace {

constexpr int kWaitMs = 10000;  // generous for a loaded machine; passing tests return at once
constexpr int kZoom = 9;

const geodesy::LatLon kPraha{50.0874654, 14.4212535};
constexpr char kPrahaJson[] =
    R"([{"lat":"50.0874654","lon":"14.4212535","display_name":"Praha, Česko"}])";
// Three places of one name.
const std::vector<FoundPlace> kLipsko = {
    {"Lipsko, Sasko, Německo", 51.3406321, 12.3747329},
    {"Lipsko, okres Zwoleński, Polska", 51.1603, 21.6494},
    {"Lipsko, gmina Zamość, Polska", 50.7531, 23.1608},
};
constexpr char kLipskoJson[] = R"([
  {"lat":"51.3406321","lon":"12.3747329","display_name":"Lipsko, Sasko, Německo"},
  {"lat":"51.1603","lon":"21.6494","display_name":"Lipsko, okres Zwoleński, Polska"},
  {"lat":"50.7531","lon":"23.1608","display_name":"Lipsko, gmina Zamość, Polska"}])";

bool IsAt(const std::optional<geodesy::LatLon>& marker, const geodesy::LatLon& place) {
  return marker && marker->lat == place.lat && marker->lon == place.lon;
}

class PlaceSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::TranslationService::Instance().Reset();
    geocoder.places["Praha"] = kPrahaJson;
    geocoder.places["Lipsko"] = kLipskoJson;
    Open(geocoder.Url());
  }
  void TearDown() override { i18n::TranslationService::Instance().Reset(); }

  // A map window without tiles that searches at url; its picks are recorded.
  void Open(const QString& url) {
    map = std::make_unique<MapWindow>(kNoTileServer, [] { return geodesy::CornerTextOptions{}; });
    map->UseGeocoder({url, {}});
    map->show();
    map->Map()->CenterOn({0, 0}, kZoom);
    picks.clear();
    QObject::connect(map.get(), &MapWindow::TilePicked,
                     [this](const geodesy::TileNumbers& tile) { picks.push_back(tile); });
  }

  void Enter(const QString& text) {
    map->GoToField()->setText(text);
    QTest::keyClick(map->GoToField(), Qt::Key_Return);
  }
  // The search's notice on the map, or nothing when it is hidden.
  QString Notice() const {
    const QLabel* notice = map->Finder().Notice();
    return notice->isHidden() ? QString() : notice->text();
  }
  bool WaitForNotice(const QString& text) {
    return QTest::qWaitFor([&] { return Notice() == text; }, kWaitMs);
  }
  // The notice for a place gone to: its name and the search's credit.
  QString Found(const std::string& name) const {
    return Q(i18n::rsSearchFound).arg(Q(name), Q(i18n::rsSearchCredit).arg("127.0.0.1"));
  }
  // The map shows the place in its middle, marks it and picked its tile.
  void ExpectGoneTo(const geodesy::LatLon& place) {
    const geodesy::LatLon middle =
        LatLonFromPixel(map->Map()->View().center, map->Map()->View().zoom);
    EXPECT_NEAR(middle.lat, place.lat, 1e-6);
    EXPECT_NEAR(middle.lon, place.lon, 1e-6);
    EXPECT_TRUE(IsAt(map->Map()->Marker(), place));
    ASSERT_FALSE(picks.empty());
    EXPECT_EQ(picks.back(), TileAt(place));
  }
  std::vector<QString> Asked() const {
    std::vector<QString> queries;
    for (const auto& request : geocoder.requests) queries.push_back(request.query);
    return queries;
  }

  MapTestEnvironment environment;
  LoopbackGeocoder geocoder;
  std::unique_ptr<MapWindow> map;
  std::vector<geodesy::TileNumbers> picks;
};

}  // namespace

TEST(PlaceNameTest, ANameHasAWordThatIsNoHemisphereLetter) {
  const geodesy::SignLetters english{"N", "S", "E", "W"};
  const geodesy::SignLetters czech{"S", "J", "V", "Z"};
  const struct {
    const char* text;
    const geodesy::SignLetters& letters;
    bool searched;
  } cases[] = {
      {"Praha", english, true},
      {"Praha hlavní nádraží", english, true},
      {"Zürich HB", english, true},
      {"Санкт-Петербург", english, true},
      {"Route 66", english, true},
      {"Rue 14 N", english, true},
      {"Vídeň", czech, true},
      {"50.0872 14.4211", english, false},    // a place, read as such
      {"95 N 10 E", english, false},          // a place out of range: the reader says so
      {"50°05′N 14°25′E 3", english, false},  // one number too many
      {"50 s 14 V 3", czech, false},
      {"n", english, false},
      {"50.0872", english, false},  // a number alone
      {"  ", english, false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const geodesy::PlaceReading reading = geodesy::ReadPlace(text.toStdString(), c.letters);
    EXPECT_EQ(!reading.ok() && IsPlaceName(text, reading.problem, c.letters), c.searched)
        << c.text << ": " << static_cast<int>(reading.problem);
  }
}

TEST_F(PlaceSearchTest, OnlyEnterAsksAndOnePlaceFoundIsGoneTo) {
  QTest::keyClicks(map->GoToField(), "Praha");
  // Places in a notation, good or not, are never searched for.
  Enter("50.0872 14.4211");
  Enter("95 N 10 E");
  EXPECT_EQ(map->GoToMessage()->text().toStdString(),
            i18n::PlaceProblemMessage(geodesy::PlaceProblem::kLatitudeRange));
  QTest::qWait(200);
  EXPECT_TRUE(geocoder.requests.empty());

  Enter("Praha");
  EXPECT_EQ(Notice(), Q(i18n::rsSearching).arg("Praha"));
  EXPECT_TRUE(map->GoToMessage()->text().isEmpty());
  ASSERT_TRUE(WaitForNotice(Found("Praha, Česko")));
  ASSERT_EQ(geocoder.requests.size(), 1u);
  EXPECT_EQ(geocoder.requests[0].query, "Praha");
  EXPECT_EQ(geocoder.requests[0].userAgent, UserAgent());
  EXPECT_EQ(geocoder.requests[0].acceptLanguage, "en");
  ExpectGoneTo(kPraha);
}

TEST_F(PlaceSearchTest, AnAnswerIsRememberedAndNotAskedAgain) {
  Enter("Praha");
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsAt(map->Map()->Marker(), kPraha); }, kWaitMs));
  map->Map()->SetMarker(std::nullopt);
  // The same text, in other letter case and blanks: answered at once.
  Enter("  praha ");
  EXPECT_TRUE(IsAt(map->Map()->Marker(), kPraha));
  // Nothing found is an answer too.
  Enter("Atlantis");
  ASSERT_TRUE(WaitForNotice(Q(i18n::rsSearchNothing).arg("Atlantis")));
  map->Finder().Notice()->hide();
  Enter("Atlantis");
  EXPECT_EQ(Notice(), Q(i18n::rsSearchNothing).arg("Atlantis"));
  QTest::qWait(200);
  EXPECT_EQ(Asked(), (std::vector<QString>{"Praha", "Atlantis"}));
}

TEST_F(PlaceSearchTest, RequestsComeASecondApartAndAWaitingSearchGivesWayToANewerOne) {
  Enter("Brno");
  Enter("Plzeň");   // waits for Brno's answer and the second after it
  Enter("Lipsko");  // takes Plzeň's place: only the latest text is asked
  ASSERT_TRUE(QTest::qWaitFor([&] { return map->Finder().List()->isVisible(); }, kWaitMs));
  ASSERT_EQ(Asked(), (std::vector<QString>{"Brno", "Lipsko"}));
  EXPECT_GE(geocoder.requests[1].atMs - geocoder.requests[0].atMs, kSearchIntervalMs);
}

TEST_F(PlaceSearchTest, FailuresAreSaidOnTheMapAndAskedAgainOnTheNextEnter) {
  using Answer = LoopbackGeocoder::Answer;
  const struct {
    Answer answer;
    QString message;
  } cases[] = {
      {Answer::kError500, Q(i18n::rsSearchServerError).arg(500)},
      {Answer::kGarbage, Q(i18n::rsSearchBadReply)},
      {Answer::kHugeBody, Q(i18n::rsSearchBadReply)},
      {Answer::kHugeChunkedBody, Q(i18n::rsSearchBadReply)},
      {Answer::kStall, Q(i18n::rsSearchTimeout)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    geocoder.answer = c.answer;
    Open(geocoder.Url());  // a search of its own: no wait for the one before
    // Short only where the server never answers: a loaded machine may take
    // longer than that for an answer that does come.
    if (c.answer == Answer::kStall) map->Finder().Search().SetDeadline(300);
    Enter("Praha");
    EXPECT_TRUE(WaitForNotice(c.message));
    EXPECT_TRUE(picks.empty());
    // A chunked answer is cut off near the limit, not taken whole first.
    if (c.answer == Answer::kHugeChunkedBody) {
      EXPECT_LT(geocoder.chunkedBytesSent, LoopbackGeocoder::kChunkedAnswerBytes / 4);
    }
  }
  // No server at all.
  QString closed;
  {
    LoopbackGeocoder gone;
    closed = gone.Url();
  }
  Open(closed);
  Enter("Praha");
  EXPECT_TRUE(WaitForNotice(Q(i18n::rsSearchUnreachable)));
  // The notice answers that search only: a click on the map, or more typing,
  // takes it away.
  QTest::mouseClick(map->Map(), Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_FALSE(map->Finder().Notice()->isVisible());
  Enter("Praha");
  ASSERT_TRUE(WaitForNotice(Q(i18n::rsSearchUnreachable)));
  QTest::keyClicks(map->GoToField(), "x");
  EXPECT_FALSE(map->Finder().Notice()->isVisible());

  // A failure is not remembered: the same text asks again, once it may.
  geocoder.answer = Answer::kPlaces;
  Open(geocoder.Url());
  geocoder.answer = Answer::kError500;
  Enter("Praha");
  ASSERT_TRUE(WaitForNotice(Q(i18n::rsSearchServerError).arg(500)));
  geocoder.answer = Answer::kPlaces;
  const std::size_t asked = geocoder.requests.size();
  Enter("Praha");
  EXPECT_TRUE(QTest::qWaitFor([&] { return IsAt(map->Map()->Marker(), kPraha); }, kWaitMs));
  EXPECT_EQ(geocoder.requests.size(), asked + 1);
}

TEST_F(PlaceSearchTest, AStalledSearchNeverHoldsTheWindow) {
  geocoder.answer = LoopbackGeocoder::Answer::kStall;
  map->Finder().Search().SetDeadline(300);
  Enter("Praha");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !geocoder.requests.empty(); }, kWaitMs));
  // Coordinates go there at once, and the search given up later says nothing.
  Enter("50 14");
  EXPECT_TRUE(IsAt(map->Map()->Marker(), {50, 14}));
  QTest::qWait(600);
  EXPECT_TRUE(IsAt(map->Map()->Marker(), {50, 14}));
  EXPECT_TRUE(Notice().isEmpty());
}

TEST_F(PlaceSearchTest, SeveralPlacesAreListedToChooseFromByKeyOrClick) {
  PlaceList* list = map->Finder().List();
  Enter("Lipsko");
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, kWaitMs));
  QListWidget* names = list->Names();
  ASSERT_EQ(names->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(names->item(i)->text(), Q(kLipsko[i].name));
  EXPECT_EQ(list->Credit()->text(), Q(i18n::rsSearchCredit).arg("127.0.0.1"));
  EXPECT_TRUE(picks.empty());

  // The keyboard: down to the second, Enter.
  QTest::keyClick(names, Qt::Key_Down);
  QTest::keyClick(names, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  ExpectGoneTo({kLipsko[1].lat, kLipsko[1].lon});
  EXPECT_EQ(Notice(), Found(kLipsko[1].name));

  // Escape closes the list and goes nowhere.
  Enter("Lipsko");
  ASSERT_TRUE(list->isVisible());
  const std::size_t picked = picks.size();
  QTest::keyClick(names, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(picks.size(), picked);

  // The mouse: a click on the third.
  Enter("Lipsko");
  ASSERT_TRUE(list->isVisible());
  QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                    names->visualItemRect(names->item(2)).center());
  EXPECT_FALSE(list->isVisible());
  ExpectGoneTo({kLipsko[2].lat, kLipsko[2].lon});
  EXPECT_EQ(geocoder.requests.size(), 1u);
}

TEST_F(PlaceSearchTest, SearchesAndAnswersInTheUsersLanguage) {
  i18n::TranslationService& service = i18n::TranslationService::Instance();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  service.SetCatalogueName("Tilor");
  ASSERT_TRUE(service.SetDefaultLang("de"));
  Enter("Atlantis");
  EXPECT_TRUE(WaitForNotice(QString::fromUtf8("Kein Ort namens \"Atlantis\" gefunden.")));
  ASSERT_EQ(geocoder.requests.size(), 1u);
  EXPECT_EQ(geocoder.requests[0].acceptLanguage, "de");
}

TEST_F(PlaceSearchTest, ARefusedGeocoderIsNamedAndSearchOffLeavesTheReadersMessage) {
  map = std::make_unique<MapWindow>(kNoTileServer, [] { return geodesy::CornerTextOptions{}; });
  map->UseGeocoder({kNoGeocoder, QString("file:///etc/{query}")});
  const QString refused = Q(i18n::rsGeocoderRefused).arg("file:///etc/{query}");
  EXPECT_EQ(Notice(), refused);
  Enter("Praha");
  EXPECT_EQ(Notice(), refused);

  map->UseGeocoder({kNoGeocoder, {}});
  Enter("Praha");
  EXPECT_EQ(map->GoToMessage()->text().toStdString(),
            i18n::PlaceProblemMessage(
                geodesy::ReadPlace("Praha", geodesy::SignLetters{"N", "S", "E", "W"}).problem));
  EXPECT_TRUE(geocoder.requests.empty());
}
