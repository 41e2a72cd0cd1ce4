#pragma once
// The window program's command line: the table of its options, what the
// arguments ask for, and the texts of --help and --version. Adding an option
// means one row in kOptions and reading its value from CommandLine::values.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/translatable_texts.h"

struct CommandLineOption {
  std::string_view key;        // name in CommandLine::values and long name without "--"
  std::string_view alias;      // further spellings, blank-separated ("-l --LANG"); may be empty
  std::string_view valueName;  // shown after the option ("CODE"); empty for a switch
  const tilor::i18n::ResourceString* description;  // may contain %1, see HelpText
};

inline constexpr std::array<CommandLineOption, 6> kOptions{{
    {"lang", "-l --LANG", "CODE", &tilor::i18n::rsCmdLang},
    {"help", "-h", "", &tilor::i18n::rsCmdHelp},
    {"version", "", "", &tilor::i18n::rsCmdVersion},
    {"tile-server", "", "URL", &tilor::i18n::rsCmdTileServer},
    {"tile-attribution", "", "TEXT", &tilor::i18n::rsCmdTileAttribution},
    {"geocoder", "", "URL", &tilor::i18n::rsCmdGeocoder},
}};

enum class StartAction { OpenWindow, PrintHelp, PrintVersion };

struct CommandLine {
  // The first of --help and --version decides; otherwise the window opens.
  StartAction action = StartAction::OpenWindow;
  // Options with a value, by key; the last occurrence wins. An option at the
  // end of the line without its value counts as absent.
  std::map<std::string, std::string> values;
};

// Reads args as the program received them (args[0] is the program). Arguments
// that are no option of the table are left to the GUI toolkit (-platform ...).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Usage line and option table in the current language. The %1 of the --lang
// description becomes the languages found, languageCodes joined by blanks.
std::string HelpText(std::string_view program, const std::vector<std::string>& languageCodes);

// "Tilor" and the version, one line.
std::string VersionText();
