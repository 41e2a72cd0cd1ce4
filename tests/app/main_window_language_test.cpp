// Languages as the user meets them: the start language, the language list, a
// switch while the program runs, and the letters of "your language".

#include <QComboBox>
#include <QPushButton>
#include <cstdlib>
#include <map>
#include <optional>

#include "app/save_dialog.h"
#include "dialogs/frmdlg1.h"
#include "i18n/locale_codes.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "main_window_fixture.h"

namespace {

using tilor::i18n::TranslationService;

const char* const kLanguageVariables[] = {"LC_CTYPE", "MDM_LANG", "LANG",
                                          "GDM_LANG", "LC_ALL",   "LC_MESSAGES"};

// Sets the language variables for one test and puts the old values back.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kLanguageVariables) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      unsetenv(name);
    }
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
             std::vector<std::string> args = {"Tilor"}) {
    env.emplace(environment);
    TranslationService& service = TranslationService::Instance();
    service.Reset();
    service.SetLanguageFolder(TILOR_TEST_DATA_DIR "/languages/");
    service.SetCatalogueName("Tilor");
    service.StartupChoice(args);
    window = std::make_unique<TFApp>(dialogs);
    formDlg = std::make_unique<TFormDlg>(window.get());
    window->show();
  }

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
    window->ComboBox1Change();
  }

  std::optional<LanguageEnvironment> env;
  FakeDialogs dialogs;
  std::unique_ptr<TFApp> window;
  std::unique_ptr<TFormDlg> formDlg;
};

TEST_F(Languages, ListShowsEveryCatalogueUnderItsOwnNameInDirectoryOrder) {
  Start({{"LANG", "C.UTF-8"}});
  const std::map<std::string, QString> names = {
      {"de", "Deutsch [de]"}, {"cs", "Čeština [cs]"}, {"wr", "Your language [wr]"}};
  QStringList expected;
  for (const std::string& entry :
       tilor::i18n::FindCatalogueEntries(TILOR_TEST_DATA_DIR "/languages/")) {
    expected << names.at(tilor::i18n::ExtractLocaleCode(entry, '.', '.'));
  }
  QStringList items;
  for (int i = 0; i < window->ComboBox1->count(); ++i) items << window->ComboBox1->itemText(i);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(window->ComboBox1->currentIndex(), -1);
}

TEST_F(Languages, EnvironmentWithoutCatalogueStartsInEnglishWhateverTheScanAppliedLast) {
  Start({{"LANG", "C.UTF-8"}});
  EXPECT_EQ(window->BitBtn1->text(), "Calculate");
  EXPECT_EQ(window->BitBtn2->text(), "Exit");
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"comma", "point"}));
  EXPECT_EQ(formDlg->BitBtn2->text(), "&Cancel");
  EXPECT_EQ(tilor::i18n::Current(tilor::i18n::rsYourLanguage), "Your language");
}

TEST_F(Languages, StartLanguageComesFromTheOptionOrTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "de"}},  // the option wins over the scan
      {{{"LANG", "de_DE.UTF-8"}}, {"Tilor"}},
  };
  for (const Case& c : cases) {
    Start(c.environment, c.args);
    EXPECT_EQ(window->BitBtn1->text(), "Berechnen");
    EXPECT_EQ(window->RadioGroup1->title(), "Dezimaltrennzeichen");
    EXPECT_EQ(window->RadioGroup1->toolTip(), "Dezimaltrennzeichen");
    EXPECT_EQ(window->RadioGroup1->items(), QStringList({"Komma", "Punkt"}));
    EXPECT_EQ(formDlg->BitBtn2->text(), "&Abbrechen");
    EXPECT_EQ(window->windowTitle(), "Tilor v0.1");
    TearDown();
  }
}

TEST_F(Languages, SwitchTranslatesBothWindowsKeepsTheOptionsAndClearsTheResults) {
  Start({{"LANG", "C.UTF-8"}});
  window->RadioGroup1->SetItemIndex(1);
  window->CheckGroup1->SetChecked(0, false);
  window->SpinEdit1->setValue(-5995);
  window->SpinEdit2->setValue(13000);
  window->BitBtn1->click();
  ASSERT_FALSE(window->Edit1->text().isEmpty());

  Pick("Deutsch [de]");
  EXPECT_EQ(window->BitBtn1->text(), "Berechnen");
  EXPECT_EQ(window->BitBtn2->text(), "Exit");  // no entry: keeps its text
  EXPECT_EQ(formDlg->BitBtn2->text(), "&Abbrechen");
  EXPECT_EQ(window->SaveDialog1->Title(), "Speichern unter");
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"Komma", "Punkt"}));
  EXPECT_EQ(window->RadioGroup1->toolTip(), "Dezimaltrennzeichen");
  EXPECT_EQ(window->RadioGroup1->ItemIndex(), 1);
  EXPECT_FALSE(window->CheckGroup1->Checked(0));
  EXPECT_TRUE(window->CheckGroup1->Checked(1));
  EXPECT_TRUE(window->Edit1->text().isEmpty());
  EXPECT_TRUE(window->Label1->text().isEmpty());
  EXPECT_EQ(window->ComboBox1->currentText(), "Deutsch [de]");

  // Every message follows the new language.
  window->SpinEdit2->setValue(0);
  window->BitBtn1->click();
  EXPECT_EQ(dialogs.messages.back(), "FEHLER!!! Außerhalb der Welt!!!");

  Pick("Čeština [cs]");  // a catalogue in ISO-8859-2
  EXPECT_EQ(window->BitBtn1->text(), "Vypočítat");
  EXPECT_EQ(window->BitBtn2->text(), "Konec");
  EXPECT_EQ(window->RadioGroup1->items(), QStringList({"comma", "point"}));  // no entries: English
}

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
  EXPECT_EQ(window->Edit1->text(), "15.6712979011845N, 10.6263199497632O");
  window->RadioGroup2->SetItemIndex(1);
  window->BitBtn1->click();
  EXPECT_EQ(window->Edit1->text(), "15.6712979011845N, 10.6263199497632E");
}

TEST_F(Languages, TextUnderAWrongIdentifierTranslatesAtCreationOnly) {
  Start({{"LANG", "C.UTF-8"}}, {"Tilor", "--lang", "wr"});
  EXPECT_EQ(window->BitBtn1->text(), "Rechne!");
  TearDown();

  Start({{"LANG", "C.UTF-8"}});
  Pick("Your language [wr]");
  EXPECT_EQ(window->BitBtn1->text(), "Calculate");
}

}  // namespace
