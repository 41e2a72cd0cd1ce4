/*
 * Checks how a two-character language code is cut out of a file name or menu entry, how the
 * language is picked from command line and environment, and which catalogue entries a folder
 * yields. The first three tests run tables of cases, and the environment ones set up their
 * variables anew for each row. The folder tests work on real files in a temporary folder.
 */
#include "i18n/locale_codes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/i18n_test_support.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

using testing::ScopedEnv;
using ::testing::UnorderedElementsAre;
using tilor::testing::TemporaryFolder;

struct ExtractCase {
  std::string text;
  char separator1;
  char separator2;
  std::string code;
};

// The text up to and including the first separator1 is dropped, then what stands before the next
// separator2 is the code if it is one or two bytes long. "Tilor.cs.po" becomes "cs.po" and then
// "cs"; "cs.po" becomes "po", which has no dot left, so the result is empty.
TEST(ExtractLocaleCodeTest, ReadsCodeBetweenSeparators) {
  const ExtractCase cases[] = {
      {"Tilor.cs.po", '.', '.', "cs"},
      {"Tilor.c.po", '.', '.', "c"},
      {"a.b.c.po", '.', '.', "b"},
      {"Tilor.po", '.', '.', ""},        // no second dot
      {"Tilor.pt_BR.po", '.', '.', ""},  // more than two characters
      {"Tilor..po", '.', '.', ""},       // nothing between the dots
      {"Tilor", '.', '.', ""},
      {"", '.', '.', ""},
      {"cs.po", '.', '.', ""},  // the first dot is taken as Separator1
      {"Deutsch [de]", '[', ']', "de"},
      {"Foo [x] [cs]", '[', ']', "x"},  // read from the first "[" on
      {"Foo [abc]", '[', ']', ""},
      {"Foo [cs", '[', ']', ""},
      {"de]", '[', ']', "de"},               // without Separator1 nothing is deleted
      {"\xC4\x8C [cs]", '[', ']', "cs"},     // a multi-byte name before the code
      {"[\xC4\x8C]", '[', ']', "\xC4\x8C"},  // two bytes make a code
      {"[\xE2\x82\xAC]", '[', ']', ""},      // three bytes do not
  };
  for (const ExtractCase& c : cases) {
    EXPECT_EQ(ExtractLocaleCode(c.text, c.separator1, c.separator2), c.code) << c.text;
  }
}

struct OsLanguageCase {
  std::optional<std::string> lc_ctype, mdm_lang, lang, gdm_lang;
  std::string expected;
};

// An empty variable is passed over like an unset one, and "en" is the answer when none has text.
// The value is cut without being checked as a language: "C" stays "C" and "de_DE.UTF-8" gives
// "de".
TEST(GetOSLanguageTest, TakesFirstTwoCharactersOfFirstNonEmptyVariable) {
  const std::optional<std::string> unset;
  const OsLanguageCase cases[] = {
      {"C", "fr_FR", "de_DE.UTF-8", "es", "C"}, {unset, unset, "de_DE.UTF-8", unset, "de"},
      {"", "", "cs_CZ.UTF-8", "", "cs"},        {unset, "pl_PL", "de_DE", unset, "pl"},
      {unset, unset, unset, "ru_RU", "ru"},     {unset, unset, "x", unset, "x"},
      {unset, unset, unset, unset, "en"},       {"", "", "", "", "en"},
  };
  for (const OsLanguageCase& c : cases) {
    // All four variables are given in each row, including the unset ones, so the settings of the
    // machine running the test cannot decide the result.
    ScopedEnv env{{"LC_CTYPE", c.lc_ctype},
                  {"MDM_LANG", c.mdm_lang},
                  {"LANG", c.lang},
                  {"GDM_LANG", c.gdm_lang}};
    EXPECT_EQ(GetOSLanguage(), c.expected) << "expected " << c.expected;
  }
}

struct StartupCodeCase {
  std::vector<std::string> args;
  std::optional<std::string> lang, lc_all, lc_messages;
  std::string expected;
};

// Unlike GetOSLanguage, the value comes back whole, as in "cs_CZ.UTF-8", and there is no "en"
// default: with nothing set the result is empty. An option without a value is ignored, so a
// trailing "-l" leaves the earlier "de" in force. LC_ALL is used before LC_MESSAGES, and empty
// values are skipped.
TEST(StartupLanguageCodeTest, PrefersLastOptionThenLangThenLocaleSettings) {
  const std::optional<std::string> unset;
  const StartupCodeCase cases[] = {
      {{"Tilor", "--lang", "de"}, "cs_CZ.UTF-8", unset, unset, "de"},
      {{"Tilor", "-l", "fr", "--LANG", "es", "--lang", "pl"}, unset, unset, unset, "pl"},
      {{"Tilor", "--lang", "de", "-l"}, unset, unset, unset, "de"},  // last option lacks a value
      {{"Tilor", "--lang"}, "cs_CZ.UTF-8", unset, unset, "cs_CZ.UTF-8"},
      {{"Tilor", "--language", "de"}, "fr_FR", unset, unset, "fr_FR"},
      {{"Tilor"}, "de_DE.UTF-8", "fr_FR", "es_ES", "de_DE.UTF-8"},
      {{"Tilor"}, "", "fr_FR", "es_ES", "fr_FR"},
      {{"Tilor"}, unset, "", "es_ES", "es_ES"},
      {{}, unset, unset, unset, ""},
  };
  for (const StartupCodeCase& c : cases) {
    ScopedEnv env{{"LANG", c.lang}, {"LC_ALL", c.lc_all}, {"LC_MESSAGES", c.lc_messages}};
    EXPECT_EQ(StartupLanguageCode(c.args), c.expected) << "expected " << c.expected;
  }
}

TEST(FindCatalogueEntriesTest, MatchesFilesAndFoldersEndingInPoIncludingHidden) {
  TemporaryFolder dir;
  dir.Write("Tilor.cs.po", "");
  dir.Write("Other.de.po", "");
  dir.Write(".hidden.po", "");
  dir.MakeDir("x.po");
  dir.Write("X.PO", "");
  dir.Write("Tilor.cs.po.bak", "");
  dir.Write("readme.txt", "");
  dir.Write("sub/Tilor.fr.po", "");  // not searched: only the folder itself

  // The matcher demands exactly these four names in any order, since the order of a folder listing
  // is not part of the contract. "X.PO" is left out because the ending is compared with case.
  // Names come back without their folder.
  EXPECT_THAT(FindCatalogueEntries(dir.Folder()),
              UnorderedElementsAre("Tilor.cs.po", "Other.de.po", ".hidden.po", "x.po"));
}

TEST(FindCatalogueEntriesTest, MissingFolderGivesNothing) {
  TemporaryFolder dir;
  // A folder that does not exist is no error for the caller: it looks the same as one without
  // catalogues.
  EXPECT_TRUE(FindCatalogueEntries(dir.Folder() + "missing/").empty());
  EXPECT_TRUE(FindCatalogueEntries("").empty());
}

}  // namespace
}  // namespace tilor::i18n
