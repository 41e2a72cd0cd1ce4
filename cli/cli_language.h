#pragma once
// The language of a command's messages and hemisphere letters, chosen by the
// window's start-up rules: the code of `--lang CODE`, else the environment's
// (LANG, then LC_ALL, LC_MESSAGES), tried as a whole and by its first two
// characters, in the catalogues beside the executable. Without a catalogue
// the texts stay English. The texts return to English when the choice ends.

#include <string>

namespace tilor::cli {

class ScopedLanguage {
 public:
  // `code`: the value of --lang, or null when it was not given. Throws
  // UsageError when --lang names a language that has no catalogue.
  explicit ScopedLanguage(const std::string* code);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

}  // namespace tilor::cli
