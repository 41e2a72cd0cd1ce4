// Languages as the user meets them: the start language, the language list, a
// switch while the program runs, and the letters of "your language".

#include <sys/inotify.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "app/save_dialog.h"
#include "dialogs/frmdlg1.h"
#include "i18n/locale_codes.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "main_window_fixture.h"
#include "support/test_files.h"

namespace {

using tilor::i18n::TranslationService;

// Start-up may look at several variables, so all of these are cleared before a test sets its own.
// Otherwise the language of the machine running the tests could decide the result.
const char* const kLanguageVariables[] = {"LC_CTYPE", "MDM_LANG", "LANG",
                                          "GDM_LANG", "LC_ALL",   "LC_MESSAGES"};

// Sets the language variables for one test and puts the old values back.
class LanguageEnvironment {
 public:
  // Only names in kLanguageVariables are saved and restored. A test that needs another variable
  // has to add it there, or its value stays set for later tests.
  explicit LanguageEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kLanguageVariables) {
      const char* old = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty text, so that the
      // destructor can unset it again. The value is copied because the pointer from getenv need
      // not stay valid once the environment changes.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      unsetenv(name);
    }
    // Runs after the whole list has been cleared, so a variable that the test does not name is
    // unset.
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~LanguageEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Starts the program as main() does: start-up choice, main window, dialog.
class Languages : public ::testing::Test {
 protected:
  void Start(const std::map<std::string, std::string>& environment,
             std::vector<std::string> args = {"Tilor"},
             const std::string& folder = tilor::testing::DataPath("app", "languages/")) {
    // The environment comes first, because StartupChoice falls back on it when the arguments name
    // no language.
    env.emplace(environment);
    TranslationService& service = TranslationService::Instance();
    service.Reset();
    service.SetLanguageFolder(folder);
    service.SetCatalogueName("Tilor");
    // The language is chosen before the windows exist, so they are created in it and not switched
    // afterwards.
    service.StartupChoice(args);
    window = std::make_unique<TFApp>(dialogs);
    formDlg = std::make_unique<TFormDlg>(window.get());
    window->show();
  }

  // The dialog was constructed with a pointer to the window, so it goes first, and the environment
  // is put back last. Some tests call this at the end of each round and the framework calls it
  // once more; on empty members the resets do nothing, so the repeat does no harm.
  void TearDown() override {
    formDlg.reset();
    window.reset();
    TranslationService::Instance().Reset();
    env.reset();
  }

  void Pick(const QString& item) {
    const int index = window->ComboBox1->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    window->ComboBox1->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the handler is
    // called directly.
    window->ComboBox1Change();
  }

  std::optional<LanguageEnvironment> env;
  FakeDialogs dialogs;
  std::unique_ptr<TFApp> window;
  std::unique_ptr<TFormDlg> formDlg;
};

TEST_F(Languages, ListShowsEveryCatalogueUnderItsOwnNameInDirectoryOrder) {
  Start({{"LANG", "C.UTF-8"}});
  // A catalogue added to the test folder needs a name here, since at() throws for a missing code.
  const std::map<std::string, QString> names = {{"de", "Deutsch [de]"},
                                                {"cs", "Čeština [cs]"},
                                                {"en", "English [en]"},
                                                {"wr", "Your language [wr]"}};
  QStringList expected;
  // The order of a directory is not fixed, so the expected list is built from the same search and
  // not written down. The code stands between the two dots: "Tilor.de.po" gives "de".
  for (const std::string& entry :
       tilor::i18n::FindCatalogueEntries(tilor::testing::DataPath("app", "languages/"))) {
    expected << names.at(tilor::i18n::ExtractLocaleCode(entry, '.', '.'));
  }
  QStringList items;
  for (int i = 0; i < window->ComboBox1->count(); ++i) items << window->ComboBox1->itemText(i);
  EXPECT_EQ(items, expected);
  // Although a language is in use, the list starts with nothing selected.
  EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
}

// Where no catalogue fits, the shipped English catalogue speaks, not the texts
// stored in the window description ("TileNums", "SaveGPX").
TEST_F(Languages, WithoutAFittingCatalogueTheEnglishCatalogueIsApplied) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{{"LANG", "C"}}, {"Tilor"}},
      {{{"LANG", "C.UTF-8"}}, {"Tilor"}},
      {{{"LANG", "ja_JP.UTF-8"}}, {"Tilor"}},
      {{{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "xx"}},
      {{{"LANG", "de_DE.UTF-8"}}, {"Tilor", "--lang", "xx"}},  // the option still decides
  };
  for (const Case& c : cases) {
    Start(c.environment, c.args);
    // Names the failing row by its first variable's value and its last argument, such as "C.UTF-8
    // xx".
    const std::string label = c.environment.begin()->second + " " + c.args.back();
    EXPECT_EQ(window->StaticText7->text(), "Tile numbers (X, Z)") << label;
    EXPECT_EQ(window->BitBtn3->text(), "Save GPX") << label;
    EXPECT_EQ(window->BitBtn1->text(), "Calculate") << label;
    EXPECT_EQ(window->BitBtn2->text(), "Exit") << label;
    // The items are part of the translation too, so the list inside the group must come from the
    // catalogue as well as its title.
    EXPECT_EQ(window->RadioGroup1->items(), QStringList({"comma", "point"})) << label;
    EXPECT_EQ(formDlg->BitBtn2->text(), "&Cancel") << label;
    EXPECT_EQ(tilor::i18n::Current(tilor::i18n::rsYourLanguage), "English") << label;
    // Ends the round by hand, so that the next Start begins without windows and with the old
    // environment restored.
    TearDown();
  }
}

TEST_F(Languages, WithoutEvenTheEnglishCatalogueTheStoredTextsShow) {
  // This folder name replaces the default one, so neither a fitting nor an English catalogue is
  // found.
  Start({{"LANG", "C.UTF-8"}}, {"Tilor"}, tilor::testing::DataPath("app", "no-languages/"));
  EXPECT_EQ(window->StaticText7->text(), "TileNums");
  EXPECT_EQ(window->BitBtn3->text(), "SaveGPX");
  EXPECT_EQ(tilor::i18n::Current(tilor::i18n::rsYourLanguage), "Your language");
}

// --lang wins over every language variable; without it the environment decides.
TEST_F(Languages, StartLanguageComesFromTheOptionOrTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> args;
    QString calculate;
    // Text of the second window, which must follow the same choice. The Czech row expects
    // "&Cancel" because that catalogue has no entry for it and English fills the gap.
    QString cancel;
  };
  const Case cases[] = {
      {{{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "de"}, "Berechnen", "&Abbrechen"},
      {{{"LANG", "en_US.UTF-8"}}, {"Tilor", "--lang", "de"}, "Berechnen", "&Abbrechen"},
      {{{"LC_CTYPE", "en_US.UTF-8"}}, {"Tilor", "-l", "de"}, "Berechnen", "&Abbrechen"},
      {{{"LANG", "de_DE.UTF-8"}}, {"Tilor"}, "Berechnen", "&Abbrechen"},
      {{{"LANG", "de_DE.UTF-8"}}, {"Tilor", "--lang", "cs"}, "Vypočítat", "&Cancel"},
      {{{"LC_CTYPE", "de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
       {"Tilor", "--lang", "en"},
       "Calculate",
       "&Cancel"},
  };
  for (const Case& c : cases) {
    Start(c.environment, c.args);
    const std::string label = c.environment.begin()->second + " " + c.args.back();
    EXPECT_EQ(window->BitBtn1->text(), c.calculate) << label;
    EXPECT_EQ(formDlg->BitBtn2->text(), c.cancel) << label;
    // The title is the same in each language.
    EXPECT_EQ(window->windowTitle(), "Tilor v0.1") << label;
    if (c.calculate == "Berechnen") {
      EXPECT_EQ(window->RadioGroup1->title(), "Dezimaltrennzeichen");
      EXPECT_EQ(window->RadioGroup1->toolTip(), "Dezimaltrennzeichen");
      EXPECT_EQ(window->RadioGroup1->items(), QStringList({"Komma", "Punkt"}));
    }
    TearDown();
  }
}

// The catalogue of the desktop's language is empty or cannot be read: the
// window shows English, not the labels of some catalogue read on the way.
TEST_F(Languages, UnusableCatalogueOfTheDesktopLanguageGivesEnglish) {
  // Two ways to be unusable: an empty file opens but holds no entries, while a folder with the
  // catalogue's name is found in the listing but cannot be read as a file.
  for (const bool asFolder : {false, true}) {
    tilor::testing::TemporaryFolder folder;
    // The German catalogue is left out here and put in below in its unusable form. The Czech one
    // is copied so that its labels could show up if a catalogue read on the way were applied.
    for (const char* name : {"Tilor.cs.po", "Tilor.en.po", "Tilor.wr.po"}) {
      std::filesystem::copy_file(tilor::testing::DataPath("app", "languages/") + name,
                                 folder.File(name));
    }
    if (asFolder) {
      std::filesystem::create_directory(folder.File("Tilor.de.po"));  // cannot be read
    } else {
      tilor::testing::WriteFile(folder.File("Tilor.de.po"), "");
    }
    Start({{"LANG", "de_DE.UTF-8"}}, {"Tilor"}, folder.path() + "/");
    EXPECT_EQ(window->BitBtn2->text(), "Exit") << asFolder;  // Czech would be "Konec"
    EXPECT_EQ(window->BitBtn1->text(), "Calculate") << asFolder;
    EXPECT_EQ(window->BitBtn3->text(), "Save GPX") << asFolder;
    EXPECT_EQ(window->StaticText7->text(), "Tile numbers (X, Z)") << asFolder;
    TearDown();
  }
}

// Counts the openings of each file in a folder, by inotify.
class OpeningCounter {
 public:
  // Counting starts here, so earlier openings are not seen. IN_NONBLOCK lets Count stop when the
  // queue is empty, where a blocking read would wait for the next event.
  explicit OpeningCounter(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
  }
  ~OpeningCounter() { close(fd_); }
  // Reading takes the events out of the queue, so a second call would report only the openings
  // since the first.
  std::map<std::string, int> Count() {
    std::map<std::string, int> openings;
    // The events are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[64 * 1024];
    // One read can deliver many events. When none are left it returns -1 and the loop ends.
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // An event for the folder itself, as when its entries are listed, carries no name and has
        // len 0. Only files inside it are counted.
        if (event->len > 0) ++openings[event->name];
        // Events differ in size: len covers the name with its padding, so header plus len leads to
        // the next one.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return openings;
  }

 private:
  int fd_;
};

TEST_F(Languages, StartReadsEachCatalogueAtMostOnce) {
  tilor::testing::TemporaryFolder folder;
  for (const auto& entry :
       std::filesystem::directory_iterator(tilor::testing::DataPath("app", "languages/"))) {
    std::filesystem::copy_file(entry.path(), folder.File(entry.path().filename()));
  }
  // Created after the copying, since that opens files in this folder too.
  OpeningCounter counter(folder.path());
  Start({{"LANG", "de_DE.UTF-8"}}, {"Tilor"}, folder.path() + "/");
  // Shows that the German catalogue was really applied; without it a start that reads nothing
  // could seem thrifty.
  ASSERT_EQ(window->BitBtn1->text(), "Berechnen");
  const std::map<std::string, int> openings = counter.Count();
  // Exactly one for the catalogue in use. The others may be opened once, for example for their
  // names in the list, or not at all.
  EXPECT_EQ(openings.at("Tilor.de.po"), 1);
  for (const auto& [name, count] : openings) EXPECT_LE(count, 1) << name;
}

TEST_F(Languages, SwitchTranslatesBothWindowsKeepsTheOptionsAndClearsTheResults) {
  Start({{"LANG", "C.UTF-8"}});
  // Item 1 and an unticked first box differ from the state at first show, so a switch that put
  // back the defaults would be noticed.
  window->RadioGroup1->SetItemIndex(1);
  window->CheckGroup1->SetChecked(0, false);
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  window->BitBtn1->click();
  // There must be results first, or the check that the switch clears them would prove nothing.
  ASSERT_FALSE(window->Edit1->text().isEmpty());

  Pick("Deutsch [de]");
  EXPECT_EQ(window->BitBtn1->text(), "Berechnen");
  EXPECT_EQ(window->BitBtn2->text(), "Exit");  // no entry: keeps its text
  EXPECT_EQ(formDlg->BitBtn2->text(), "&Abbrechen");
  EXPECT_EQ(window->SaveDialog1->Title(), "Speichern unter");
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"Komma", "Punkt"}));
  EXPECT_EQ(window->RadioGroup1->toolTip(), "Dezimaltrennzeichen");
  // The items have been replaced by their German names, yet the choice must stay on the same
  // position.
  EXPECT_EQ(window->RadioGroup1->ItemIndex(), 1);
  EXPECT_FALSE(window->CheckGroup1->Checked(0));
  EXPECT_TRUE(window->CheckGroup1->Checked(1));
  EXPECT_TRUE(window->Edit1->text().isEmpty());
  EXPECT_TRUE(window->Label1->text().isEmpty());
  EXPECT_EQ(window->ComboBox1->currentText(), "Deutsch [de]");

  // Every message follows the new language.
  window->SpinEdit2->setValue(0);
  // Row 0 lies below the first one inside the world, 7915, so Calculate has to report an error.
  window->BitBtn1->click();
  EXPECT_EQ(dialogs.messages.back(), "FEHLER!!! Außerhalb der Welt!!!");

  // Czech follows German on purpose: a text with no Czech entry would show here if it were left
  // over from German.
  Pick("Čeština [cs]");  // a catalogue in ISO-8859-2
  EXPECT_EQ(window->BitBtn1->text(), "Vypočítat");
  EXPECT_EQ(window->BitBtn2->text(), "Konec");
  // No entries: English, not the German of the language before.
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"comma", "point"}));
  EXPECT_EQ(window->RadioGroup1->title(), "Decimal separator");
  EXPECT_EQ(window->SaveDialog1->Title(), "SaveFileAs");
  EXPECT_EQ(formDlg->BitBtn2->text(), "&Cancel");
  EXPECT_EQ(window->BitBtn3->text(), "Save GPX");
  EXPECT_EQ(window->windowTitle(), "Tilor v0.1");
}

// Picks through the handler itself, and the last step shows that a different language does clear
// the results.
TEST_F(Languages, PickingTheLanguageShownKeepsTheResults) {
  Start({{"LANG", "C.UTF-8"}});
  Pick("Deutsch [de]");
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  window->BitBtn1->click();
  const QString corner = window->Edit1->text();
  ASSERT_FALSE(corner.isEmpty());
  Pick("Deutsch [de]");
  EXPECT_EQ(window->Edit1->text(), corner);
  Pick("Čeština [cs]");
  EXPECT_TRUE(window->Edit1->text().isEmpty());
}

// Qt's own texts (file dialog, context menus) follow the language.
TEST_F(Languages, QtsOwnTextsFollowTheLanguage) {
  // The text is looked up at each call, so the same lambda gives the answer of the translators
  // installed at that moment.
  const auto undo = [] { return QCoreApplication::translate("QLineEdit", "&Undo"); };
  Start({{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "de"});
  EXPECT_EQ(undo(), "&Rückgängig");
  Pick("Čeština [cs]");
  EXPECT_EQ(undo(), "&Zpět");
  Pick("English [en]");
  EXPECT_EQ(undo(), "&Undo");
}

// Like the test above, but the repeated choice arrives by the signal, so the connection to the
// handler is covered too, and a distance line is checked beside the corner.
TEST_F(Languages, PickingTheLanguageAlreadyShownKeepsTheResults) {
  Start({{"LANG", "C.UTF-8"}});
  Pick("Deutsch [de]");
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  window->BitBtn1->click();
  const QString cornerA = window->Edit1->text();
  const QString sideAB = window->Label1->text();
  ASSERT_FALSE(cornerA.isEmpty());

  // Through the list as the user picks: the activated signal of the same item.
  window->ComboBox1->activated(window->ComboBox1->currentIndex());
  EXPECT_EQ(window->Edit1->text(), cornerA);
  EXPECT_EQ(window->Label1->text(), sideAB);
  EXPECT_EQ(window->BitBtn1->text(), "Berechnen");

  Pick("Čeština [cs]");  // another language still clears them
  EXPECT_TRUE(window->Edit1->text().isEmpty());
}

TEST_F(Languages, YourLanguageUsesTheCataloguesSignLetters) {
  Start({{"LANG", "de_DE.UTF-8"}});
  window->RadioGroup2->SetItemIndex(0);
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  window->BitBtn1->click();
  // Item 0 takes the letters from the catalogue. East is O in German, while north is N in both
  // languages.
  EXPECT_EQ(window->Edit1->text(), "15.6712979011845N, 10.6263199497632O");
  window->RadioGroup2->SetItemIndex(1);
  // Choosing an option does not rewrite texts already shown, so Calculate is needed to see the E.
  window->BitBtn1->click();
  EXPECT_EQ(window->Edit1->text(), "15.6712979011845N, 10.6263199497632E");
}

TEST_F(Languages, TextUnderAWrongIdentifierTranslatesAtCreationOnly) {
  // Here the catalogue is in force while the window is being created, and its entry reaches the
  // button.
  Start({{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "wr"});
  EXPECT_EQ(window->BitBtn1->text(), "Rechne!");
  TearDown();

  Start({{"LANG", "C.UTF-8"}});
  // Here the window already exists, and the same catalogue leaves the button in English.
  Pick("Your language [wr]");
  EXPECT_EQ(window->BitBtn1->text(), "Calculate");
}

}  // namespace
