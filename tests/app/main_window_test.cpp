// The main window driven as a user would: first show, Calculate with its
// options, failures and the distance lines.

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <sstream>
#include <string>

#include "app/app_icon.h"
#include "geodesy/vincenty.h"
#include "main_window_fixture.h"
#include "map/map_window_module.h"
#include "support/test_files.h"
#include "tab_order.h"

namespace {

using MainWindow = MainWindowFixture<>;

std::vector<QString> Texts(const std::vector<std::string>& texts) {
  std::vector<QString> result;
  for (const std::string& text : texts) result.push_back(QString::fromStdString(text));
  return result;
}

// The expected texts of tile (-5995, 13000) with the default options, in the order of Edit1 to
// Edit4 and Label1 to Label4.
const std::vector<QString> kExampleCorners = Texts(tilor::testing::ExampleTileTexts().corners);
const std::vector<QString> kExampleSides = Texts(tilor::testing::ExampleTileTexts().sides);

const QString kOutOfWorld = "ERROR!!! Out of world borders (out of quad tree index)!!!";
const QString kTileOutOfMap = "ERROR!!! Tile out of world map!";

TEST_F(MainWindow, FirstShowWidensTheWindowAndMovesTheControls) {
  EXPECT_EQ(window->width(), 620);
  EXPECT_EQ(window->windowTitle(), "Tilor v0.1");
  // One layout golden: every line names a control and its geometry.
  std::istringstream layout(
      tilor::testing::ReadFile(tilor::testing::DataPath("app", "main_window_layout.txt")));
  int controls = 0;
  for (std::string line; std::getline(layout, line);) {
    // Blank lines and lines starting with # in the golden file are skipped.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    // A line has to give a name and four numbers. Stopping here keeps a damaged line from being
    // compared as zeros.
    ASSERT_TRUE(fields >> name >> x >> y >> width >> height) << line;
    // Controls are found by object name, so renaming one means changing the golden file as well.
    const QWidget* control = window->findChild<QWidget*>(QString::fromStdString(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->geometry(), QRect(x, y, width, height)) << name;
    ++controls;
  }
  // A missing or empty golden file would run no check at all in the loop, and the test would pass
  // without this.
  EXPECT_GT(controls, 0);
}

TEST_F(MainWindow, FirstShowLeavesClearedResultsAndDefaultInputs) {
  EXPECT_TRUE(AllResultsCleared());
  EXPECT_EQ(window->SpinEdit1->value(), 0);
  EXPECT_EQ(window->SpinEdit2->value(), 0);
  EXPECT_EQ(window->SpinEdit3->value(), 0);
  EXPECT_EQ(window->SpinEdit4->value(), 0);
  EXPECT_TRUE(window->CheckGroup1->Checked(0));
  EXPECT_TRUE(window->CheckGroup1->Checked(1));
  // -1 means that nothing is chosen, which is a state of its own beside items 0 and 1.
  EXPECT_EQ(window->RadioGroup1->ItemIndex(), -1);
  EXPECT_EQ(window->RadioGroup2->ItemIndex(), -1);
  EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"comma", "point"}));
  EXPECT_EQ(window->CheckGroup1->toolTip(), "In listning use");
}

TEST_F(MainWindow, DesignedSettings) {
  EXPECT_EQ(window->SpinEdit1->minimum(), -999999);
  EXPECT_EQ(window->SpinEdit1->maximum(), 999999);
  EXPECT_EQ(window->SpinEdit3->minimum(), -2048);
  EXPECT_EQ(window->SpinEdit4->maximum(), 2048);
  EXPECT_TRUE(window->Edit1->isReadOnly());
  EXPECT_FALSE(window->Edit1->hasFrame());
  EXPECT_FALSE(window->ComboBox1->isEditable());
  // alignment() is a combination of flags, so only the horizontal bit is tested.
  EXPECT_TRUE(window->StaticText1->alignment() & Qt::AlignRight);
  EXPECT_EQ(window->StaticText2->font().pixelSize(), 19);
  EXPECT_EQ(window->StaticText12->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(window->StaticText12->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed size
  EXPECT_TRUE(window->BitBtn1->isDefault());
  for (QPushButton* button :
       {window->BitBtn1, window->BitBtn2, window->BitBtn3, window->BitBtn4, window->BitBtn5}) {
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
}

TEST_F(MainWindow, TakesTheProgramIconOnceShown) {
  // The icon follows the first paint; the window has it once the events of
  // its first show have run.
  QSignalSpy iconShown(window.get(), &TFApp::WindowIconShown);
  // SetUp shows the window without running the event loop. wait() runs it until the signal arrives
  // or the time is up, so the spy has to exist before.
  ASSERT_TRUE(iconShown.wait());
  EXPECT_EQ(iconShown.count(), 1);
  EXPECT_EQ(window->windowIcon().availableSizes(), AppIcon().availableSizes());
  // QIcon has no comparison of its own, so the sizes and then the pixels at 32 by 32 are compared.
  EXPECT_EQ(window->windowIcon().pixmap(QSize(32, 32)).toImage(),
            AppIcon().pixmap(QSize(32, 32)).toImage());
}

TEST_F(MainWindow, TabOrderIsTheDesignedOne) {
  const std::vector<QWidget*> order = {
      window->SpinEdit1,   window->SpinEdit2,   window->BitBtn1,   window->BitBtn2,
      window->Edit1,       window->SpinEdit3,   window->SpinEdit4, window->Edit2,
      window->Edit3,       window->Edit4,       window->BitBtn3,   window->RadioGroup1,
      window->RadioGroup2, window->CheckGroup1, window->BitBtn4,   window->BitBtn5,
      window->ComboBox1,   window->StaticText12};
  EXPECT_EQ(TabSequence(window.get(), order), order);
}

TEST_F(MainWindow, CalculateShowsTheCornersAndSidesOfTheTile) {
  Calculate(-5995, 13000);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(CornerTexts(), kExampleCorners);
  EXPECT_EQ(SideLines(), kExampleSides);
  // The stored numbers are checked as well as the texts, because the export and later steps can
  // use them without the rounding of the display. Point 0 is the corner shown in Edit1 and point 3
  // the one in Edit4.
  EXPECT_NEAR(window->Corners().points[0].lat, 15.6712979011845, 1e-12);
  EXPECT_NEAR(window->Corners().points[3].lon, 10.6454491512531, 1e-12);
}

TEST_F(MainWindow, CalculateTwiceGivesTheSameTextsAndOptionsAloneChangeNothing) {
  Calculate(-5995, 13000);
  window->BitBtn1->click();
  EXPECT_EQ(CornerTexts(), kExampleCorners);
  EXPECT_EQ(SideLines(), kExampleSides);
  // Options count only at the next Calculate, so the corner texts must stay as they are.
  window->RadioGroup1->SetItemIndex(0);
  window->CheckGroup1->SetChecked(1, false);
  EXPECT_EQ(CornerTexts(), kExampleCorners);
}

TEST_F(MainWindow, DisplayOptionsShapeTheCornerTextsOnly) {
  struct Case {
    int separator;  // RadioGroup1 item, -1 none
    int letters;    // RadioGroup2 item, -1 none
    bool coordSeparation;
    bool signLetters;
    QString cornerA;
  };
  // With no separator chosen the point is used, as in the third row. Its letter choice, item 0,
  // still gives E because no catalogue is loaded in this fixture. The last row shows both commas
  // at once: one inside each number and one between the two.
  const Case cases[] = {
      {0, -1, false, false, "15,6712979011845 10,6263199497632"},
      {1, -1, true, false, "15.6712979011845, 10.6263199497632"},
      {-1, 0, false, true, "15.6712979011845N 10.6263199497632E"},
      {0, 1, true, true, "15,6712979011845N, 10,6263199497632E"},
  };
  for (const Case& c : cases) {
    window->RadioGroup1->SetItemIndex(c.separator);
    window->RadioGroup2->SetItemIndex(c.letters);
    // Box 0 puts the comma between latitude and longitude, and box 1 adds the sign letters.
    window->CheckGroup1->SetChecked(0, c.coordSeparation);
    window->CheckGroup1->SetChecked(1, c.signLetters);
    Calculate(-5995, 13000);
    EXPECT_EQ(window->Edit1->text(), c.cornerA) << c.cornerA.toStdString();
    EXPECT_EQ(SideLines(), kExampleSides);  // distances always use a point
  }
}

// This tile lies south of the equator and west of Greenwich. With letters the direction is carried
// by S and W and the numbers have no sign; without them the minus signs must come back.
TEST_F(MainWindow, SouthernAndWesternCornersShowLettersOrMinusSigns) {
  Calculate(-9500, 9000);
  EXPECT_TRUE(window->Edit1->text().startsWith("59.132039"));
  EXPECT_TRUE(window->Edit1->text().contains("S, 48.53398"));
  EXPECT_TRUE(window->Edit1->text().endsWith("W"));
  window->CheckGroup1->SetChecked(1, false);
  window->BitBtn1->click();
  EXPECT_TRUE(window->Edit1->text().startsWith("-59.132039"));
  EXPECT_TRUE(window->Edit1->text().contains(", -48.53398"));
}

TEST_F(MainWindow, WorldBoundsAreCheckedBeforeAnyConversion) {
  struct Case {
    int tileX, tileZ;
    bool inside;
  };
  // The borders belong to the world: X runs from -16384 to 3161 and Z from 7915 to 16383. Three of
  // them are tried together with the first value outside, such as 3161 and 3162.
  const Case cases[] = {{-16384, 12149, true}, {3161, 12149, true},   {-16385, 12149, false},
                        {3162, 12149, false},  {-5995, 7915, true},   {-5995, 16383, true},
                        {-5995, 7914, false},  {-5995, 16384, false}, {0, 0, false}};
  for (const Case& c : cases) {
    dialogs.messages.clear();
    Calculate(c.tileX, c.tileZ);
    // Being inside the index does not promise a result, since a corner may still lie off the map
    // and give another message. Only the out-of-world message is therefore tested.
    const bool outOfWorld = !dialogs.messages.empty() && dialogs.messages.front() == kOutOfWorld;
    EXPECT_EQ(outOfWorld, !c.inside) << c.tileX << "," << c.tileZ;
    if (outOfWorld) {
      // One message and cleared results: no corner was tried after the refusal.
      EXPECT_EQ(dialogs.messages.size(), 1u);
      EXPECT_TRUE(AllResultsCleared());
    }
  }
}

TEST_F(MainWindow, EquatorCornerIsWrittenAsZeroWithTheNorthLetter) {
  // A shift of 280 m north puts corner A of this row on the equator. Zero counts as north and is
  // written without decimals.
  Calculate(-5995, 12149, 280, 0);
  EXPECT_TRUE(window->Edit1->text().startsWith("0N, ")) << window->Edit1->text().toStdString();
  // One metre further north is about 0.000009 degrees, small enough to be written with an
  // exponent.
  Calculate(-5995, 12149, 281, 0);
  EXPECT_TRUE(window->Edit1->text().startsWith("8.99322029394808E-6N, "));
}

TEST_F(MainWindow, FirstFailingCornerIsReportedOnceWhileEarlierCornersAreVisible) {
  // Tile (-4982, 16383) shifted 540 m north: A converts, B lies beyond the
  // end of the Mollweide lobe.
  std::vector<QString> visibleDuringMessage;
  // Runs while the message is open, the only moment when the corners calculated before the failure
  // can be seen, as the window clears them afterwards.
  dialogs.whileMessageOpen = [&](const QString&) { visibleDuringMessage = CornerTexts(); };
  Calculate(-4982, 16383, 540, 0);
  // An assertion, because without a message the vector would still be empty and the indexing below
  // would be out of range.
  ASSERT_EQ(dialogs.messages, std::vector<QString>{kTileOutOfMap});
  EXPECT_FALSE(visibleDuringMessage[0].isEmpty());
  EXPECT_TRUE(visibleDuringMessage[1].isEmpty());
  EXPECT_TRUE(AllResultsCleared());
}

TEST_F(MainWindow, FailureAtCornerCKeepsAAndBUntilTheMessageCloses) {
  // Tile (-9021, 8349): the eastern corners fall into the interruption east
  // of a southern lobe.
  std::vector<QString> visibleDuringMessage;
  dialogs.whileMessageOpen = [&](const QString&) { visibleDuringMessage = CornerTexts(); };
  Calculate(-9021, 8349);
  ASSERT_EQ(dialogs.messages, std::vector<QString>{kTileOutOfMap});
  EXPECT_FALSE(visibleDuringMessage[0].isEmpty());
  EXPECT_FALSE(visibleDuringMessage[1].isEmpty());
  // C is the first corner to fail, so nothing may be written for it; one message in all means that
  // D is not reported too.
  EXPECT_TRUE(visibleDuringMessage[2].isEmpty());
  EXPECT_TRUE(AllResultsCleared());
}

// A window whose second side joins a corner to itself, as coincident corners would.
class WindowWithCoincidentSide : public TFApp {
 public:
  using TFApp::TFApp;

 protected:
  tilor::services::SideMeasurement VincInv(double lat1, double lon1, double lat2,
                                           double lon2) override {
    // Passing the first point twice gives a true zero distance, so the base class runs its real
    // failure path. The count belongs to the window, so only the second side of its first
    // Calculate is changed.
    if (++calls_ == 2) return TFApp::VincInv(lat1, lon1, lat1, lon1);
    return TFApp::VincInv(lat1, lon1, lat2, lon2);
  }

 private:
  int calls_ = 0;
};

using MainWindowWithCoincidentSide = MainWindowFixture<WindowWithCoincidentSide>;

TEST_F(MainWindowWithCoincidentSide, FailingSideShowsTheFailureValueAndTheOthersStillCompute) {
  Calculate(-5995, 13000);
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"Points are the same! Zero distance!"});
  EXPECT_EQ(window->Label1->text(), kExampleSides[0]);
  // The failure value goes through the normal formatting, with three decimals and two zero angles.
  // The other sides and all corners must still be there.
  EXPECT_EQ(window->Label2->text(), "-1000000000000.000 m (0° | 0°)");
  EXPECT_EQ(window->Label3->text(), kExampleSides[2]);
  EXPECT_EQ(window->Label4->text(), kExampleSides[3]);
  EXPECT_EQ(CornerTexts(), kExampleCorners);
}

// A map window that records each tile the main window tells it to show, and
// picks tiles as its user would.
class RecordingMap : public QWidget, public tilor::map::MapWindowControl {
 public:
  // Qt::Window makes it a window of its own even with a parent, and the parent still deletes it.
  // The callback is kept in pick, so a test can choose a tile without any mouse events.
  RecordingMap(const tilor::map::MapWindowSetup& setup, QWidget* parent)
      : QWidget(parent, Qt::Window), pick(setup.tilePicked) {}
  QWidget* Window() override { return this; }
  void ShowTile(const tilor::geodesy::TileNumbers& tile) override { shown.push_back(tile); }

  std::function<void(const tilor::geodesy::TileNumbers&)> pick;
  std::vector<tilor::geodesy::TileNumbers> shown;
};

// The way for a test to reach the map that the main window opened. It owns nothing: the map
// belongs to its parent and is gone once the main window is destroyed.
RecordingMap* openedMap = nullptr;

// A plain function, since UseMapWindowFrom is given its address; that leaves the global pointer as
// the way to hand the map out.
tilor::map::MapWindowControl* OpenRecordingMap(const tilor::map::MapWindowSetup& setup,
                                               QWidget* parent) {
  openedMap = new RecordingMap(setup, parent);
  return openedMap;
}

// A window that counts the sides it measures: one Calculate measures four.
class WindowCountingSides : public TFApp {
 public:
  using TFApp::TFApp;
  int sidesMeasured = 0;

 protected:
  tilor::services::SideMeasurement VincInv(double lat1, double lon1, double lat2,
                                           double lon2) override {
    ++sidesMeasured;
    return TFApp::VincInv(lat1, lon1, lat2, lon2);
  }
};

using MainWindowWithMap = MainWindowFixture<WindowCountingSides>;

TEST_F(MainWindowWithMap, APickIsCalculatedOnceFromItsTileAndTheMapIsNotToldAgain) {
  using tilor::geodesy::TileNumbers;
  // A greyed field uses the text colour of the disabled state although it is enabled, so equal
  // colours mean that its result is marked as out of date.
  const auto greyed = [](const QWidget* widget) {
    const QPalette& palette = widget->palette();
    return palette.color(QPalette::Active, QPalette::Text) ==
           palette.color(QPalette::Disabled, QPalette::Text);
  };
  Calculate(-5994, 13001, 700, 300);  // another tile, with a shift that the pick resets
  window->UseMapWindowFrom(&OpenRecordingMap);
  window->BitBtn5->click();
  ASSERT_EQ(window->MapWindow(), openedMap);
  // Opening the map sends it the tile calculated last, without a new click on Calculate.
  EXPECT_EQ(openedMap->shown, (std::vector<TileNumbers>{{-5994, 13001}}));

  // Leaves out the four sides measured by the first Calculate.
  window->sidesMeasured = 0;
  openedMap->pick({-5995, 13000});
  // Four sides are one calculation. A pick changes four fields, and none of those changes may
  // start another.
  EXPECT_EQ(window->sidesMeasured, 4);
  EXPECT_EQ(CornerTexts(), kExampleCorners);
  EXPECT_EQ(SideLines(), kExampleSides);
  EXPECT_TRUE(window->CalcIsExportable());
  // The fields show the picked tile, and the results are theirs.
  EXPECT_EQ(window->SpinEdit1->value(), -5995);
  EXPECT_EQ(window->SpinEdit2->value(), 13000);
  EXPECT_EQ(window->SpinEdit3->value(), 0);
  EXPECT_EQ(window->SpinEdit4->value(), 0);
  EXPECT_FALSE(greyed(window->Edit1));
  // The map drew the pick itself: it is not sent the tile back.
  EXPECT_EQ(openedMap->shown.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());

  // Calculate of the fields' tile is what the map follows.
  window->SpinEdit1->setValue(-5996);
  window->BitBtn1->click();
  // The full history: the tile at opening and then the one from Calculate, with the pick missing
  // between them. Only X was edited, so Z is still the picked 13000.
  EXPECT_EQ(openedMap->shown, (std::vector<TileNumbers>{{-5994, 13001}, {-5996, 13000}}));
}

TEST_F(MainWindow, EnterAnywherePressesCalculateAndEscapeDoesNotClose) {
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  // Key_Return is the key of the main block and Key_Enter that of the number pad. They are sent to
  // different fields, the second of them read-only, to show that the focus does not matter.
  QTest::keyClick(window->SpinEdit2, Qt::Key_Return);
  EXPECT_EQ(CornerTexts(), kExampleCorners);
  // Without this step the next comparison could pass on the texts of the first key press.
  window->InitData();
  QTest::keyClick(window->Edit1, Qt::Key_Enter);
  EXPECT_EQ(CornerTexts(), kExampleCorners);
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, WebLabelOpensTheHelpPageBesideTheProgram) {
  QTest::mouseClick(window->StaticText12, Qt::LeftButton);
  // The fake records the address and opens nothing, and the assertion protects the indexing below.
  ASSERT_EQ(dialogs.openedUrls.size(), 1u);
  // The help is a file on the disk, so the label works without a network.
  EXPECT_TRUE(dialogs.openedUrls[0].isLocalFile());
  EXPECT_TRUE(dialogs.openedUrls[0].path().endsWith("/help/index.html"));
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
