#pragma once
// The language of the command line's messages and of locate's hemisphere
// letters, chosen by the window's start-up rules: the environment's (LANG,
// then LC_ALL, LC_MESSAGES), tried as a whole and by its first two characters,
// in the catalogues beside the executable; a command's `--lang CODE` wins.
// Without a catalogue the texts stay English. Every command runs inside one
// ScopedLanguage, so all of them speak the same language.

#include <string>

namespace tilor::cli {

// Applies the environment's language for one command; the texts return to
// English when it ends.
class ScopedLanguage {
 public:
  ScopedLanguage();
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

// Applies the language of `--lang CODE` in place of the environment's for the
// rest of the command. Throws UsageError when CODE has no catalogue.
void UseLanguageOption(const std::string& code);

}  // namespace tilor::cli
