/*
 * Turns the program's arguments into a CommandLine and builds the help and version texts. Parsing
 * and help both read the kOptions table, so a row there is recognised and listed without further
 * work here. The help text goes over the rows twice, first to measure the left column and then to
 * print it aligned.
 */
#include "app/command_line.h"

#include <algorithm>
#include <sstream>

#include "i18n/translatable_texts.h"
#include "version/version.h"

namespace {

// Every spelling of the option: "--key" and its aliases.
std::vector<std::string> Spellings(const CommandLineOption& option) {
  std::vector<std::string> spellings{"--" + std::string(option.key)};
  std::istringstream aliases{std::string(option.alias)};
  for (std::string alias; aliases >> alias;) spellings.push_back(alias);
  return spellings;
}

// The match is exact and case-sensitive, so "--lang=de" finds nothing. The returned pointer refers
// to the static table and stays valid.
const CommandLineOption* FindOption(const std::string& argument) {
  for (const CommandLineOption& option : kOptions) {
    const std::vector<std::string> spellings = Spellings(option);
    if (std::find(spellings.begin(), spellings.end(), argument) != spellings.end()) return &option;
  }
  return nullptr;
}

std::string ReplaceFirst(std::string text, std::string_view placeholder, const std::string& value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// "-l, --lang CODE": short spellings first, then the long name and its value.
std::string LeftColumn(const CommandLineOption& option) {
  std::string shortNames;
  for (const std::string& spelling : Spellings(option)) {
    // Two characters mark a short spelling: "-l" is listed, while "--LANG" is accepted when
    // parsing but left out of the help.
    if (spelling.size() == 2) shortNames += spelling + ", ";
  }
  // Four blanks are as wide as "-l, ", which keeps the long names in one column.
  std::string column = shortNames.empty() ? "    " : shortNames;
  column.append("--").append(option.key);
  if (!option.valueName.empty()) column.append(" ").append(option.valueName);
  return column;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool actionChosen = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const CommandLineOption* option = FindOption(args[i]);
    if (option == nullptr) continue;
    if (!option->valueName.empty()) {
      // The next argument is taken as the value whatever it looks like, and ++i keeps it from
      // being read as an option: "--lang --help" stores "--help" under "lang".
      if (i + 1 < args.size()) result.values[std::string(option->key)] = args[++i];
      continue;
    }
    if (actionChosen) continue;
    actionChosen = true;
    // Every switch but "help" ends up as PrintVersion, so a new row with an empty valueName needs
    // its own case here.
    result.action = option->key == "help" ? StartAction::PrintHelp : StartAction::PrintVersion;
  }
  return result;
}

std::string HelpText(std::string_view program, const std::vector<std::string>& languageCodes) {
  using tilor::i18n::Current;
  std::string codes;
  for (const std::string& code : languageCodes) codes += (codes.empty() ? "" : " ") + code;

  std::size_t width = 0;
  for (const CommandLineOption& option : kOptions)
    width = std::max(width, LeftColumn(option).size());

  std::string text = ReplaceFirst(Current(tilor::i18n::rsCmdUsage), "%1", std::string(program));
  text += "\n\n" + Current(tilor::i18n::rsCmdOptions) + "\n";
  for (const CommandLineOption& option : kOptions) {
    const std::string left = LeftColumn(option);
    // The padding leaves two blanks after the longest entry and more after shorter ones.
    text += "  " + left + std::string(width - left.size() + 2, ' ') +
            ReplaceFirst(Current(*option.description), "%1", codes) + "\n";
  }
  return text;
}

std::string VersionText() {
  return tilor::kVersionLine;
}
