// The window program's command line: options, --help and --version.

#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "i18n/translatable_texts.h"

namespace {

using ::testing::HasSubstr;

// Each case compares the whole map of values, so an option that should leave no entry fails the
// test if it leaves one: "-platform offscreen" may add nothing beside "lang".
TEST(CommandLineTest, ReadsActionsAndValues) {
  struct Case {
    std::vector<std::string> args;
    StartAction action;
    std::map<std::string, std::string> values;
  };
  // The cases fix how arguments compete. A repeated option keeps its last value whatever the case
  // of its name, so "-l cs --LANG ru" gives "ru". An option takes the next argument even when that
  // looks like an option itself: in "--lang --help" the help is a value and the window opens.
  const Case cases[] = {
      {{"Tilor"}, StartAction::OpenWindow, {}},
      {{"Tilor", "--lang", "de"}, StartAction::OpenWindow, {{"lang", "de"}}},
      {{"Tilor", "-l", "cs", "--LANG", "ru"}, StartAction::OpenWindow, {{"lang", "ru"}}},
      {{"Tilor", "--lang"}, StartAction::OpenWindow, {}},  // no value: absent
      {{"Tilor", "--help"}, StartAction::PrintHelp, {}},
      {{"Tilor", "-h"}, StartAction::PrintHelp, {}},
      {{"Tilor", "--version"}, StartAction::PrintVersion, {}},
      {{"Tilor", "--version", "--help"}, StartAction::PrintVersion, {}},
      {{"Tilor", "--lang", "--help"}, StartAction::OpenWindow, {{"lang", "--help"}}},
      {{"Tilor", "-platform", "offscreen", "--lang", "fr"},
       StartAction::OpenWindow,
       {{"lang", "fr"}}},  // the toolkit's own options pass
      {{}, StartAction::OpenWindow, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.values, c.values) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLineTest, HelpListsEveryOptionInTheCurrentLanguage) {
  // The texts are state shared by the whole process, so they are reset before the English lines
  // are compared and again after one is replaced.
  tilor::i18n::ResetAllToEnglish();
  const std::string help = HelpText("Tilor", {"cs", "de", "en"});
  EXPECT_THAT(help, HasSubstr("Usage: Tilor [OPTION]...\n"));
  // Descriptions start after 31 characters: "  -l, --lang CODE" takes 17 and is padded with 14
  // spaces.
  EXPECT_THAT(
      help,
      HasSubstr(
          "  -l, --lang CODE              show the window in the language CODE (cs de en)\n"));
  EXPECT_THAT(help, HasSubstr("  -h, --help                   show this help and exit\n"));
  EXPECT_THAT(help, HasSubstr("      --version                show the version and exit\n"));
  EXPECT_THAT(help, HasSubstr("      --tile-server URL        take the map's tiles from URL"));
  EXPECT_THAT(help, HasSubstr("      --tile-attribution TEXT  credit the map's tiles to TEXT"));
  EXPECT_THAT(help, HasSubstr("      --geocoder URL           search for the places named in"));

  // The replaced text must show in the very next HelpText call, so the help has to be built from
  // the current texts each time.
  tilor::i18n::SetCurrent(tilor::i18n::rsCmdHelp, "diese Hilfe zeigen und beenden");
  EXPECT_THAT(HelpText("Tilor", {}),
              HasSubstr("--help                   diese Hilfe zeigen und beenden\n"));
  tilor::i18n::ResetAllToEnglish();
  EXPECT_EQ(VersionText(), "Tilor 0.1.0\n");
}

}  // namespace
