/*
 * Checks which text the translation service puts where, using small catalogues in a temporary
 * folder and fake windows. Texts used from code are looked up by identifier and then by msgid at
 * each switch. Window properties are looked up by identifier at a switch, and also by msgid when a
 * window is created. The order of calls matters: Reset drops the folder and the catalogue name, so
 * both are set again after it, and a startup choice affects the creation of only those windows
 * that are made after it.
 */
#include "i18n/translation_service.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <filesystem>
#include <optional>
#include <source_location>

#include "fake_windows.h"
#include "i18n/translatable_texts.h"
#include "support/i18n_test_support.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

using testing::FakeEntryDialog;
using testing::FakeMainWindow;
using testing::ScopedEnv;
using tilor::testing::TemporaryFolder;

// The entry with the empty msgid is the PO header. The doubled backslash puts a backslash and an n
// into the file, as PO syntax wants, and the blank line ends the entry.
constexpr char kHeader[] =
    "msgid \"\"\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

// Builds one PO entry with the identifier in its "#:" line: ("unit1.rsnorthsgn", "N", "Nx") gives
// that line, msgid "N", msgstr "Nx" and a blank line. Nothing is escaped, so quotes and
// backslashes have to arrive in PO form.
std::string Entry(const std::string& id, const std::string& msgid, const std::string& msgstr) {
  return "#: " + id + "\nmsgid \"" + msgid + "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

// Translates by identifier what the windows show, plus "comma" and "TileNums"
// only by msgid (under identifiers that name nothing).
const std::string kCatalogueXX =
    std::string(kHeader) + Entry("unit1.rsyourlanguage", "Your language", "Xish") +
    Entry("unit1.rsnorthsgn", "N", "Nx") + Entry("other.place", "comma", "xcomma") +
    Entry("other.label", "TileNums", "Xtiles") + Entry("tfapp.caption", "AppTitle", "X title") +
    Entry("tfapp.bitbtn1.caption", "Calculate", "Xcalc") +
    Entry("TFApp:StaticText6.Caption", "|AB| =", "|AB| :") +
    Entry("tfapp.edit1.text", "Edit1", "Xedit") +
    Entry("tfapp.radiogroup1.caption", "Decimal separator", "Xsep") +
    Entry("tfapp.combobox1.hint", "", "Xpick") +
    Entry("tfapp.savedialog1.title", "SaveFileAs", "Xsave") +
    Entry("tformdlg.bitbtn1.caption", "&OK", "&Xok");

// Has far fewer entries than the xx catalogue on purpose: switching from xx to yy shows what
// happens to texts that only the earlier catalogue translated.
const std::string kCatalogueYY = std::string(kHeader) +
                                 Entry("unit1.rsyourlanguage", "Your language", "Yish") +
                                 Entry("tfapp.bitbtn1.caption", "Calculate", "Ycalc");

// The tile numbers label can be reached here by msgid only. "Kachelnummern" on a window therefore
// proves that the lookup by msgid took place.
const std::string kCatalogueDE = std::string(kHeader) +
                                 Entry("unit1.rsyourlanguage", "Your language", "Deutsch") +
                                 Entry("tfapp.bitbtn1.caption", "Calculate", "Berechnen") +
                                 Entry("misnamed.id", "TileNums", "Kachelnummern");

// "Calculate" and "Dataset name" only under identifiers that name nothing.
const std::string kCatalogueWrongIds = std::string(kHeader) +
                                       Entry("tfapp.bitbtn9.caption", "Calculate", "Wcalc") +
                                       Entry("elsewhere.x", "Dataset name", "Wdata");

// What the fake main window shows; a text left out is not checked.
struct WindowTexts {
  // An empty string is a real expectation and differs from a field left out. Designated
  // initialisers must follow the order of these fields, so a new field should not disturb it.
  std::optional<QString> title = {};
  std::optional<QString> tileNums = {};
  std::optional<QString> calculate = {};
  std::optional<QString> edit1 = {};
  std::optional<QString> abLabel = {};
  std::optional<QString> label1 = {};
  std::optional<QString> separator = {};
  std::optional<QString> languagesTip = {};
  std::optional<QString> saveTitle = {};
};

// The default argument is evaluated at the call, so where holds the caller's line and not this
// one. The trace below adds it to each failure, which tells apart several calls within one test.
void ExpectWindowShows(const FakeMainWindow& main, const WindowTexts& texts,
                       std::source_location where = std::source_location::current()) {
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                     "ExpectWindowShows");
  const auto expect = [](const std::optional<QString>& expected, const QString& shown,
                         const char* what) {
    // EXPECT lets the remaining properties be compared after a mismatch, so one run shows all the
    // differences of the window.
    if (expected) {
      EXPECT_EQ(shown, *expected) << what;
    }
  };
  expect(texts.title, main.window->windowTitle(), "window title");
  expect(texts.tileNums, main.tile_nums->text(), "tile numbers label");
  expect(texts.calculate, main.calculate->text(), "Calculate button");
  expect(texts.edit1, main.edit1->text(), "Edit1");
  expect(texts.abLabel, main.ab_label->text(), "|AB| label in its group box");
  expect(texts.label1, main.label1->text(), "Label1");
  expect(texts.separator, main.radio_group->title(), "separator group title");
  expect(texts.languagesTip, main.languages->toolTip(), "language list hint");
  expect(texts.saveTitle, main.save_dialog->title(), "save dialog title");
}

// The fixture gives each test the same catalogues and an English start. The service outlives the
// tests, so TearDown resets it while the temporary folder still exists; the members are destroyed
// after that.
class TranslationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // Has to come before UseFixtureFolder, as it would otherwise undo the folder and the name set
    // there.
    service_.Reset();
    folder_.Write("Test.xx.po", kCatalogueXX);
    folder_.Write("Test.yy.po", kCatalogueYY);
    folder_.Write("Test.de.po", kCatalogueDE);
    folder_.Write("Test.ww.po", kCatalogueWrongIds);
    folder_.Write("Other.zz.po", kCatalogueXX);  // another program's catalogue
    UseFixtureFolder();
  }
  void TearDown() override { service_.Reset(); }

  // Separate from SetUp because tests that call Reset midway must point the service at the
  // fixture's files again.
  void UseFixtureFolder() {
    service_.SetLanguageFolder(folder_.Folder());
    service_.SetCatalogueName("Test");
  }

  TranslationService& service_ = TranslationService::Instance();
  TemporaryFolder folder_;
  // No language from the environment unless a test sets one.
  ScopedEnv env_{{"LANG", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};
};

TEST_F(TranslationServiceTest, SwitchTranslatesTextsAndWindowPropertiesByIdentifier) {
  FakeMainWindow main;
  FakeEntryDialog dialog;
  // Stands for a value the program writes after the window was registered. No catalogue here has
  // an entry for Label1, so switching must neither translate it nor put the designed text back.
  main.label1->setText("2047.5 m");
  main.tile_x->setValue(42);

  // The catalogue writes one identifier as "TFApp:StaticText6.Caption", unlike the lower-case ones
  // with a dot. The |AB| label expected below shows that letter case and the colon make no
  // difference.
  ASSERT_TRUE(service_.SetDefaultLang("xx"));

  EXPECT_EQ(Current(rsYourLanguage), "Xish");
  EXPECT_EQ(Current(rsNorthSgn), "Nx");
  EXPECT_EQ(Current(rsComma), "xcomma");  // by its English default as msgid
  EXPECT_EQ(Current(rsPoint), "point");
  // Without an entry by identifier the current text stays (TileNums, Label1).
  ExpectWindowShows(main, {.title = "X title",
                           .tileNums = "TileNums",
                           .calculate = "Xcalc",
                           .edit1 = "Xedit",
                           .abLabel = "|AB| :",
                           .label1 = "2047.5 m",
                           .separator = "Xsep",
                           .languagesTip = "Xpick",
                           .saveTitle = "Xsave"});
  // Only the dialog's title is a translated property; the proposed file name is data and survives
  // the switch.
  EXPECT_EQ(main.save_dialog->fileName(), "tile.gpx");
  EXPECT_EQ(dialog.ok->text(), "&Xok");
  // Items and unnamed parts are not touched.
  EXPECT_EQ(main.comma->text(), "comma");
  EXPECT_EQ(main.languages->itemText(0), "Deutsch [de]");
  EXPECT_EQ(main.tile_x->value(), 42);

  // Switches straight from xx to yy without a reset, so anything still in xx below would be a
  // leftover.
  ASSERT_TRUE(service_.SetDefaultLang("yy"));
  EXPECT_EQ(Current(rsYourLanguage), "Yish");
  EXPECT_EQ(Current(rsNorthSgn), "N");  // no entry: back to English
  EXPECT_EQ(Current(rsComma), "comma");
  // No entry: back to the stored text, not the previous catalogue's; Label1,
  // set by the program, is left alone.
  ExpectWindowShows(
      main, {.title = "AppTitle", .calculate = "Ycalc", .abLabel = "|AB| =", .label1 = "2047.5 m"});
  EXPECT_EQ(dialog.ok->text(), "&OK");
}

// Before a catalogue is applied every window returns to its English texts: the
// English catalogue over the stored texts, so a window never mixes two
// languages other than English.
TEST_F(TranslationServiceTest, SwitchReturnsWindowsToTheEnglishCatalogueFirst) {
  // Written before the windows are made, because the English catalogue is used at creation even
  // though no language has been chosen.
  folder_.Write("Test.en.po", std::string(kHeader) +
                                  Entry("unit1.rsyourlanguage", "Your language", "English") +
                                  Entry("tfapp.statictext7.caption", "TileNums", "Tile numbers") +
                                  Entry("tfapp.bitbtn1.caption", "Calculate", "Compute"));
  FakeMainWindow main;
  FakeEntryDialog dialog;
  EXPECT_EQ(main.tile_nums->text(), "Tile numbers");  // English at creation

  ASSERT_TRUE(service_.SetDefaultLang("xx"));
  EXPECT_EQ(main.calculate->text(), "Xcalc");
  // The xx catalogue knows TileNums only under an identifier that names nothing. The label
  // therefore shows the English catalogue's text, neither "Xtiles" nor the stored "TileNums".
  EXPECT_EQ(main.tile_nums->text(), "Tile numbers");
  ASSERT_TRUE(service_.SetDefaultLang("yy"));
  ExpectWindowShows(main,
                    {.calculate = "Ycalc", .edit1 = "Edit1", .separator = "Decimal separator"});
  EXPECT_EQ(dialog.ok->text(), "&OK");
  ASSERT_TRUE(service_.SetDefaultLang("ww"));
  EXPECT_EQ(main.calculate->text(), "Compute");  // wrong identifier: not taken at a switch
  FakeMainWindow later;                          // the msgid rule still holds at creation
  // The msgid looked up is the stored text "Calculate", not the "Compute" that the English
  // catalogue shows, or "Wcalc" would not be found. The tile numbers have no entry in ww and keep
  // their English catalogue text.
  EXPECT_EQ(later.calculate->text(), "Wcalc");
  EXPECT_EQ(later.tile_nums->text(), "Tile numbers");
}

TEST_F(TranslationServiceTest, WithoutAFittingCatalogueTheStartIsEnglish) {
  folder_.Write("Test.en.po", std::string(kHeader) +
                                  Entry("unit1.rsyourlanguage", "Your language", "English") +
                                  Entry("tfapp.bitbtn1.caption", "Calculate", "Compute"));
  // There is no catalogue for ja_JP or ja in the folder, so the choice falls through to
  // Test.en.po, for the texts and for windows created afterwards.
  ScopedEnv env{{"LANG", "ja_JP.UTF-8"}};
  service_.StartupChoice({"Tilor"});
  EXPECT_EQ(Current(rsYourLanguage), "English");
  FakeMainWindow main;
  EXPECT_EQ(main.calculate->text(), "Compute");
}

TEST_F(TranslationServiceTest, StartLanguageOptionWinsOverTheEnvironment) {
  ScopedEnv env{{"LC_CTYPE", "de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}};
  // The first argument is the program's name, as in a real command line. The environment names
  // German, which also has a catalogue, so "Xish" can only come from the option.
  service_.StartupChoice({"Tilor", "--lang", "xx"});
  FakeMainWindow main;
  // Applied after the window exists, and it must keep what creation found: a plain switch by
  // identifier would lose "Xtiles".
  service_.ApplyStartLanguage();
  EXPECT_EQ(Current(rsYourLanguage), "Xish");
  EXPECT_EQ(main.calculate->text(), "Xcalc");
  EXPECT_EQ(main.tile_nums->text(), "Xtiles");  // as created: by msgid too

  // The second half drops the option but keeps the environment, which shows that German would have
  // been chosen without --lang.
  service_.Reset();
  UseFixtureFolder();
  service_.StartupChoice({"Tilor"});
  FakeMainWindow other;
  service_.ApplyStartLanguage();
  EXPECT_EQ(Current(rsYourLanguage), "Deutsch");
  EXPECT_EQ(other.calculate->text(), "Berechnen");
}

TEST_F(TranslationServiceTest, DisplayNameReadsTheNameAndChangesNothing) {
  FakeMainWindow main;
  EXPECT_EQ(service_.DisplayName("xx"), "Xish");
  // The ww catalogue exists but has no entry for the language name, so the English default is
  // returned. An empty optional is kept for codes with no catalogue of this program, as in the
  // next two lines.
  EXPECT_EQ(service_.DisplayName("ww"), "Your language");  // no entry names it
  EXPECT_EQ(service_.DisplayName("zz"), std::nullopt);     // only Other.zz.po
  EXPECT_EQ(service_.DisplayName("../x"), std::nullopt);
  EXPECT_EQ(Current(rsYourLanguage), "Your language");
  EXPECT_EQ(main.calculate->text(), "Calculate");
  ASSERT_TRUE(service_.SetDefaultLang("de"));
  EXPECT_EQ(service_.DisplayName("de"), "Deutsch");  // from the catalogue read already
}

TEST_F(TranslationServiceTest, CodeWithoutCatalogueChangesNothing) {
  FakeMainWindow main;
  ASSERT_TRUE(service_.SetDefaultLang("xx"));

  // A failed switch must leave the texts, the open windows and the catalogue used for new windows
  // all as they were; the expectations below check each of the three.
  EXPECT_FALSE(service_.SetDefaultLang("zz"));  // only Other.zz.po exists
  EXPECT_FALSE(service_.SetDefaultLang("q"));

  EXPECT_EQ(Current(rsYourLanguage), "Xish");
  EXPECT_EQ(main.calculate->text(), "Xcalc");
  FakeMainWindow later;  // still created with the last found catalogue
  EXPECT_EQ(later.calculate->text(), "Xcalc");
  EXPECT_EQ(later.tile_nums->text(), "Xtiles");
}

TEST_F(TranslationServiceTest, UnreadableCatalogueCountsAsMissing) {
  // A folder bearing a catalogue's name: the path exists but cannot be read as a file, so finding
  // the path is not enough for a switch to succeed.
  folder_.MakeDir("Test.dd.po");
  EXPECT_FALSE(service_.SetDefaultLang("dd"));
  EXPECT_EQ(Current(rsYourLanguage), "Your language");
}

TEST_F(TranslationServiceTest, MsgidLookupOfPropertiesOnlyWhenWindowIsCreated) {
  ASSERT_TRUE(service_.SetDefaultLang("ww"));
  EXPECT_EQ(Current(rsDatasetName), "Wdata");  // texts use the msgid at every switch
  FakeMainWindow created_after;
  EXPECT_EQ(created_after.calculate->text(), "Wcalc");

  // The same catalogue again with the order turned round. The window now exists before the switch,
  // so its button is looked up by identifier only and stays "Calculate", while the text from code
  // still gets "Wdata".
  service_.Reset();
  UseFixtureFolder();
  FakeMainWindow created_before;
  ASSERT_TRUE(service_.SetDefaultLang("ww"));
  EXPECT_EQ(created_before.calculate->text(), "Calculate");
  EXPECT_EQ(Current(rsDatasetName), "Wdata");
}

TEST_F(TranslationServiceTest, CreationNeverLooksUpAnEmptyTextAsMsgid) {
  // msgid "" under an identifier: must not reach properties that are empty.
  folder_.Write("Test.ee.po", std::string(kHeader) + Entry("some.id", "", "Header-like") +
                                  Entry("unit1.rsyourlanguage", "Your language", "E"));
  service_.StartupChoice({"Tilor", "--lang", "ee"});
  FakeMainWindow main;
  // The hint is empty when the window is created. Looking it up by msgid would match the empty
  // msgid and show "Header-like" or the header itself as a tooltip.
  EXPECT_EQ(main.languages->toolTip(), "");
  EXPECT_EQ(main.calculate->toolTip(), "");
}

TEST_F(TranslationServiceTest, EmptyCodeRepeatsStartupChoiceForTextsOnly) {
  service_.StartupChoice({"Tilor", "--lang", "xx"});
  FakeMainWindow main;
  ASSERT_TRUE(service_.SetDefaultLang("yy"));

  // The empty code stands for the choice made at startup, here xx. It changes the texts from code
  // and the catalogue for later windows, and leaves an open window in yy, so the two can differ
  // until the next switch.
  EXPECT_TRUE(service_.SetDefaultLang(""));

  EXPECT_EQ(Current(rsYourLanguage), "Xish");
  EXPECT_EQ(main.calculate->text(), "Ycalc");  // windows are not re-translated
  FakeMainWindow later;
  EXPECT_EQ(later.calculate->text(), "Xcalc");
}

TEST_F(TranslationServiceTest, EmptyCodeWithoutStartupCatalogueChangesNothing) {
  // "Test." plus an empty code plus ".po" gives exactly this name, so the file would be found if
  // the empty code were used like any other.
  folder_.Write("Test..po", kCatalogueXX);  // must never be taken for the empty code
  service_.StartupChoice({"Tilor"});
  ASSERT_TRUE(service_.SetDefaultLang("yy"));

  // The startup found no catalogue, so there is nothing to repeat: the call reports false and yy
  // stays applied.
  EXPECT_FALSE(service_.SetDefaultLang(""));
  EXPECT_EQ(Current(rsYourLanguage), "Yish");
}

TEST_F(TranslationServiceTest, StartupChoiceTakesOptionThenLangThenLocaleSettings) {
  // The two Portuguese catalogues name themselves differently, so the rows below can tell a match
  // on the whole value from one on the part before '_'.
  folder_.Write("Test.pt_BR.po",
                std::string(kHeader) + Entry("unit1.rsyourlanguage", "Your language", "pt-BR"));
  folder_.Write("Test.pt.po",
                std::string(kHeader) + Entry("unit1.rsyourlanguage", "Your language", "pt"));
  const std::optional<std::string> unset;
  // The first source that is set decides, even if it leads to no catalogue: "--lang fr" does not
  // fall back to a German LANG, and LANG "C.UTF-8" hides a German LC_ALL. An empty LANG counts as
  // unset, so LC_ALL is read next and wins over LC_MESSAGES. "de_AT" has no file of its own and is
  // shortened to "de".
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> lang, lc_all, lc_messages;
    std::string expected;
  } cases[] = {
      {{"Tilor", "--lang", "de"}, "C.UTF-8", unset, unset, "Deutsch"},
      {{"Tilor", "-l", "yy", "--LANG", "de"}, unset, unset, unset, "Deutsch"},
      {{"Tilor", "--lang", "fr"}, "de_DE.UTF-8", unset, unset, "Your language"},
      {{"Tilor"}, "de_DE.UTF-8", unset, unset, "Deutsch"},
      {{"Tilor"}, "pt_BR", unset, unset, "pt-BR"},  // the whole value first
      {{"Tilor"}, "pt_PT.UTF-8", unset, unset, "pt"},
      {{"Tilor"}, "C.UTF-8", "de_DE.UTF-8", unset, "Your language"},
      {{"Tilor"}, "", "de_DE.UTF-8", "yy", "Deutsch"},
      {{"Tilor"}, unset, unset, "de_AT", "Deutsch"},
      {{"Tilor"}, unset, unset, unset, "Your language"},
  };
  for (const auto& c : cases) {
    // Without the reset a row that finds no catalogue could still show the language of the row
    // before it.
    service_.Reset();
    UseFixtureFolder();
    // Must be in place before StartupChoice, which reads the environment when called. Its
    // destructor puts back the fixture's state at the end of each row.
    ScopedEnv env{{"LANG", c.lang}, {"LC_ALL", c.lc_all}, {"LC_MESSAGES", c.lc_messages}};
    service_.StartupChoice(c.args);
    EXPECT_EQ(Current(rsYourLanguage), c.expected) << "LANG=" << c.lang.value_or("(unset)");
  }
}

TEST_F(TranslationServiceTest, StartupCatalogueTranslatesWindowsCreatedLater) {
  ScopedEnv env{{"LANG", "de_DE.UTF-8"}};
  service_.StartupChoice({"Tilor"});
  // Creating the window is enough: StartupChoice has already selected the catalogue, and no
  // ApplyStartLanguage is needed for windows made after it.
  FakeMainWindow main;
  // Tile numbers by its stored text as msgid.
  ExpectWindowShows(main,
                    {.tileNums = "Kachelnummern", .calculate = "Berechnen", .abLabel = "|AB| ="});
}

TEST_F(TranslationServiceTest, CodesThatLeaveTheFolderFindNothing) {
  // Real files at the places the codes would reach if they were used in a path.
  folder_.Write("Test.a/b.po", kCatalogueXX);
  // Pasting "../x" between "Test." and ".po" gives "Test.../x.po", a folder named "Test..." with a
  // file in it. As that file exists, a refusal can only come from checking the code.
  folder_.Write("Test.../x.po", kCatalogueXX);
  for (const std::string code : {"a/b", "../x", "/x", ".."}) {
    EXPECT_EQ(service_.CataloguePath(code), "") << code;
    EXPECT_FALSE(service_.SetDefaultLang(code)) << code;
  }
  EXPECT_EQ(Current(rsYourLanguage), "Your language");
  EXPECT_EQ(service_.CataloguePath(""), "");
  // A well-formed code gets its path even though Test.cs.po was not written: this method builds
  // the name and does not say whether the file is there.
  EXPECT_EQ(service_.CataloguePath("cs"), folder_.Folder() + "Test.cs.po");
}

TEST_F(TranslationServiceTest, CurrentLanguageIsTheOneTheAppliedCatalogueNames) {
  // The empty string means that no applied catalogue has named a language, which is also what a
  // header without a usable Language line gives below.
  EXPECT_EQ(service_.CurrentLanguage(), "");  // English defaults
  // The header names the language; it comes from a file, so only letters and
  // '_' pass, and nothing after the first other character.
  const std::pair<const char*, const char*> cases[] = {
      {"Language: de_AT\\n", "de_AT"}, {"Project-Id-Version: X\\nLanguage:ru\\n", "ru"},
      {"Language: ../../etc\\n", ""},  {"Language: pt/../x\\n", "pt"},
      {"Language: \\n", ""},           {"Content-Type: text/plain; charset=UTF-8\\n", ""},
  };
  for (const auto& [header, code] : cases) {
    // Each round overwrites the same file and switches to the same code again, so SetDefaultLang
    // has to read the file anew instead of reusing the previous contents.
    folder_.Write("Test.hh.po", std::string("msgid \"\"\nmsgstr \"") + header + "\"\n\n" +
                                    Entry("unit1.rsyourlanguage", "Your language", "H"));
    ASSERT_TRUE(service_.SetDefaultLang("hh")) << header;
    // The name comes from the header and not from the code "hh". "pt/../x" stops at the first '/'
    // and gives "pt", while "../../etc" stops at once and gives an empty name, although the switch
    // itself succeeds.
    EXPECT_EQ(service_.CurrentLanguage(), code) << header;
  }
  service_.Reset();
  EXPECT_EQ(service_.CurrentLanguage(), "");
}

TEST_F(TranslationServiceTest, RestoreReturnsToStartupCatalogue) {
  service_.StartupChoice({"Tilor", "--lang", "de"});
  FakeMainWindow main;
  FakeEntryDialog dialog;
  // The scan of the language list applies every catalogue; the environment's
  // language has none.
  ASSERT_TRUE(service_.SetDefaultLang("xx"));
  ASSERT_TRUE(service_.SetDefaultLang("yy"));
  // The failed switch leaves yy applied, so the restore below starts from a language other than
  // the startup one.
  ASSERT_FALSE(service_.SetDefaultLang("C"));

  // Goes further than a switch to "de" would: the open window gets "Kachelnummern" back, which the
  // catalogue offers by msgid only. The window returns to the state it had when created.
  service_.RestoreStartupLanguage();

  EXPECT_EQ(Current(rsYourLanguage), "Deutsch");
  EXPECT_EQ(Current(rsNorthSgn), "N");
  EXPECT_EQ(Current(rsComma), "comma");
  ExpectWindowShows(main, {.title = "AppTitle",
                           .tileNums = "Kachelnummern",
                           .calculate = "Berechnen",
                           .edit1 = "Edit1",
                           .abLabel = "|AB| =",
                           .saveTitle = "SaveFileAs"});
  EXPECT_EQ(dialog.ok->text(), "&OK");
  FakeMainWindow later;
  EXPECT_EQ(later.calculate->text(), "Berechnen");
}

TEST_F(TranslationServiceTest, RestoreWithoutStartupCatalogueReturnsToEnglish) {
  service_.StartupChoice({"Tilor"});
  FakeMainWindow main;
  ASSERT_TRUE(service_.SetDefaultLang("xx"));

  // With no startup catalogue the restore removes xx altogether: texts, open windows and the
  // catalogue for new windows. The hint, empty by design, must become empty again and not keep
  // "Xpick".
  service_.RestoreStartupLanguage();

  EXPECT_EQ(Current(rsYourLanguage), "Your language");
  EXPECT_EQ(Current(rsNorthSgn), "N");
  ExpectWindowShows(main, {.calculate = "Calculate",
                           .abLabel = "|AB| =",
                           .separator = "Decimal separator",
                           .languagesTip = "",
                           .saveTitle = "SaveFileAs"});
  FakeMainWindow later;
  EXPECT_EQ(later.calculate->text(), "Calculate");
}

TEST_F(TranslationServiceTest, DestroyedWindowsAndControlsAreForgotten) {
  // This window is registered on construction and destroyed before the first switch, so the
  // service must have dropped its entries by then.
  auto gone = std::make_unique<FakeMainWindow>();
  FakeMainWindow kept;
  gone.reset();
  // Deletes one control while its window lives on, so forgetting whole windows is not enough. The
  // member is cleared because its pointer is no longer valid.
  delete kept.ab_label;
  kept.ab_label = nullptr;
  for (int i = 0; i < 50; ++i) FakeEntryDialog short_lived;

  // Switching, restoring and switching again goes through the recorded windows and properties each
  // time. An entry left for a deleted object would be used here.
  ASSERT_TRUE(service_.SetDefaultLang("xx"));
  service_.RestoreStartupLanguage();
  ASSERT_TRUE(service_.SetDefaultLang("xx"));
  EXPECT_EQ(kept.calculate->text(), "Xcalc");
}

TEST_F(TranslationServiceTest, RegisteringTheSameWindowAgainRecordsItsTextsAnew) {
  FakeMainWindow main;
  main.calculate->setText("Calc");
  // The second registration takes the texts as they are now, so "Calc" replaces "Calculate" as the
  // text to return to. The switch still reaches the button, since its identifier has not changed.
  service_.TranslateNewWindow(main.window.get(), "TFApp");
  ASSERT_TRUE(service_.SetDefaultLang("xx"));
  service_.RestoreStartupLanguage();
  EXPECT_EQ(main.calculate->text(), "Calc");
}

// Does not use the fixture, which would set the folder and the name and so hide the defaults.
TEST(TranslationServiceDefaultsTest, FolderAndNameComeFromTheExecutable) {
  testing::EnsureApplication();
  TranslationService& service = TranslationService::Instance();
  service.Reset();
  // On Linux this link leads to the running program; canonical resolves it to the real path, from
  // which the expected folder and name are built.
  const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(service.LanguageFolder(), executable.parent_path().string() + "/languages/");
  // stem leaves out the folder and a last extension, so the catalogue name follows the program
  // file if that is renamed.
  EXPECT_EQ(service.CatalogueName(), executable.stem().string());
  EXPECT_EQ(service.CataloguePath("cs"), executable.parent_path().string() + "/languages/" +
                                             executable.stem().string() + ".cs.po");
}

}  // namespace
}  // namespace tilor::i18n
