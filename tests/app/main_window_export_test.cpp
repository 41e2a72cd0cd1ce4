// Save GPX and Save KML through the window's click handlers, with the dialogs
// answered by the fake.

#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "export/xml_serializer.h"
#include "main_window_fixture.h"
#include "support/test_files.h"

namespace {

using tilor::testing::ReadFile;

// Each test gets its own temporary folder, and out.file inside it is the fake's answer to the save
// dialog. QTemporaryDir deletes the folder with the fixture, so no file reaches the next test.
class MainWindowExport : public MainWindowFixture<> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    dialogs.savePath = folder.filePath("out.file");
  }
  std::string SavedPath() const { return dialogs.savePath.toStdString(); }
  // Looks at the current dialogs.savePath, so a test that changes the path asks about the new one.
  bool Saved() const { return QFile::exists(dialogs.savePath); }

  QTemporaryDir folder;
};

TEST_F(MainWindowExport, SaveGpxWritesTheExampleFile) {
  Calculate(-5995, 13000);
  window->BitBtn3->click();
  // The whole file is compared with the stored example, so a change in the written format needs a
  // new example file too.
  EXPECT_EQ(ReadFile(SavedPath()),
            ReadFile(tilor::testing::DataPath("export", "tile_-5995_13000.gpx")));
  EXPECT_EQ(dialogs.textCaption, "Dataset name");
  EXPECT_EQ(dialogs.textPrompt, "Enter dataset name:");
  // The tile name is "w" and then each number with its sign and six digits: -5995 becomes -005995
  // and 13000 becomes +013000.
  EXPECT_EQ(dialogs.textDefault, "w-005995+013000");
  EXPECT_EQ(dialogs.saveTitle, "SaveFileAs");
  EXPECT_EQ(dialogs.saveFileName, "w-005995+013000");
  EXPECT_EQ(dialogs.saveFilter, "files GPX|*.gpx");
}

TEST_F(MainWindowExport, SaveKmlWritesTheExampleFile) {
  Calculate(-5995, 13000);
  window->BitBtn4->click();
  EXPECT_EQ(ReadFile(SavedPath()),
            ReadFile(tilor::testing::DataPath("export", "tile_-5995_13000.kml")));
  EXPECT_EQ(dialogs.saveFileName, "w-005995+013000");
  EXPECT_EQ(dialogs.saveFilter, "files KML|*.kml");
}

TEST_F(MainWindowExport, CommaOnScreenStillWritesPointsAndTheTypedDatasetName) {
  // Item 0 is the decimal comma. It shapes the texts on screen, while the file must keep the point
  // that its number format needs.
  window->RadioGroup1->SetItemIndex(0);
  Calculate(-5995, 13000);
  // The typed name holds the characters that XML reserves, so it must arrive escaped: & as &amp;
  // and the angle brackets as &lt; and &gt;.
  dialogs.typeText = [](const QString&) { return QString("R&D <test>"); };
  window->BitBtn3->click();
  const std::string file = ReadFile(SavedPath());
  EXPECT_NE(file.find("<name>R&amp;D &lt;test&gt;</name>"), std::string::npos);
  EXPECT_NE(file.find("lat=\"15.6712979011845\""), std::string::npos);
  EXPECT_EQ(dialogs.saveFileName, "w-005995+013000");  // the tile name, not the dataset name
}

TEST_F(MainWindowExport, NothingToExportIsRefusedWithoutAnyDialog) {
  // No Calculate has run yet, so both buttons must refuse.
  for (QPushButton* save : {window->BitBtn3, window->BitBtn4}) {
    dialogs.messages.clear();
    save->click();
    EXPECT_EQ(dialogs.messages, std::vector<QString>{"ERROR!!! Unable to export values!"});
  }
  Calculate(-4982, 16383, 540, 0);  // a failed Calculate leaves nothing to export either
  // The failed Calculate has shown a message of its own; without this the comparison below would
  // see two.
  dialogs.messages.clear();
  window->BitBtn3->click();
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"ERROR!!! Unable to export values!"});
  // These counters run through the whole test, so zero covers all three clicks.
  EXPECT_EQ(dialogs.textDialogs, 0);
  EXPECT_EQ(dialogs.saveDialogs, 0);
  EXPECT_FALSE(Saved());
}

TEST_F(MainWindowExport, CancelEndsSilently) {
  Calculate(-5995, 13000);
  dialogs.acceptText = false;
  // The edited text goes with a cancelled dialog, so it must lead nowhere.
  dialogs.typeText = [](const QString&) { return QString("edited"); };
  window->BitBtn3->click();
  EXPECT_EQ(dialogs.saveDialogs, 0);
  dialogs.acceptText = true;
  dialogs.acceptSave = false;
  window->BitBtn4->click();
  // Exactly one: the first click stopped at the dataset name, and only the second got as far as
  // the save dialog.
  EXPECT_EQ(dialogs.saveDialogs, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(Saved());
}

TEST_F(MainWindowExport, FileIsNamedAfterTheCalculatedTileNotTheEditedInput) {
  Calculate(-5995, 13000);
  // The fields change but Calculate is not pressed, so the stored corners still belong to (-5995,
  // 13000).
  window->SpinEdit1->setValue(-5);
  window->SpinEdit2->setValue(14000);
  window->BitBtn3->click();
  EXPECT_EQ(dialogs.textDefault, "w-005995+013000");
  EXPECT_EQ(ReadFile(SavedPath()),
            ReadFile(tilor::testing::DataPath("export", "tile_-5995_13000.gpx")));
  // Out-of-range input no longer matters either: the corners belong to their tile.
  window->SpinEdit1->setValue(3162);
  dialogs.messages.clear();
  window->BitBtn4->click();
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowExport, FailedSaveShowsItsMessageAndTheWindowCarriesOn) {
  Calculate(-5995, 13000);
  const QString goodPath = dialogs.savePath;
  // The parent folder is not there, so the file cannot be created.
  dialogs.savePath = folder.filePath("missing-folder/tile.gpx");
  for (QPushButton* save : {window->BitBtn3, window->BitBtn4}) {
    dialogs.messages.clear();
    // A real click: the error must not leave the slot into Qt.
    QTest::mouseClick(save, Qt::LeftButton);
    // An assertion, since the next check reads messages[0].
    ASSERT_EQ(dialogs.messages.size(), 1u) << save->objectName().toStdString();
    EXPECT_TRUE(
        dialogs.messages[0].startsWith("Unable to create file \"" + dialogs.savePath + "\""))
        << dialogs.messages[0].toStdString();
  }
  // The failed saves must leave the results in place, otherwise the retry below would have nothing
  // to export.
  EXPECT_EQ(window->Edit1->text(), "15.6712979011845N, 10.6263199497632E");
  EXPECT_TRUE(window->CalcIsExportable());

  dialogs.savePath = goodPath;
  dialogs.messages.clear();
  QTest::mouseClick(window->BitBtn3, Qt::LeftButton);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ReadFile(SavedPath()),
            ReadFile(tilor::testing::DataPath("export", "tile_-5995_13000.gpx")));
}

TEST_F(MainWindowExport, AFailedSaveNamesItsCause) {
  Calculate(-5995, 13000);
  dialogs.savePath = folder.filePath("missing-folder/tile.gpx");
  window->BitBtn3->click();
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"Unable to create file \"" + dialogs.savePath +
                                                   "\": The folder does not exist."});

  dialogs.messages.clear();
  dialogs.savePath = folder.filePath("protected.kml");
  tilor::testing::WriteFile(SavedPath(), "old");
  ASSERT_TRUE(QFile::setPermissions(dialogs.savePath, QFile::ReadOwner | QFile::ReadGroup));
  window->BitBtn4->click();
  EXPECT_EQ(dialogs.messages, std::vector<QString>{"Unable to create file \"" + dialogs.savePath +
                                                   "\": The file is write-protected."});
  // The old content is still there, so the refusal comes before the file is emptied.
  EXPECT_EQ(ReadFile(SavedPath()), "old");
}

}  // namespace
