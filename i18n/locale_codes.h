#pragma once
// Language codes taken from the environment and from file names, and the
// search for catalogue files in the language folder.

#include <string>
#include <vector>

namespace tilor::i18n {

// The option that names the language on the command line.
inline constexpr char kLangOption[] = "--lang";

// The start language: the first two bytes of the first non-empty value of
// LC_CTYPE, MDM_LANG, LANG, GDM_LANG (in this order; a one-byte value gives
// that byte); "en" when all four are unset or empty. Nothing else is done to
// the value: "C" stays "C".
std::string GetOSLanguage();

// The code that follows the last "--LANG", "-l" or "--lang" in args (an
// option without a following argument counts as absent); empty without one.
std::string CommandLineLanguageCode(const std::vector<std::string>& args);

// The language the translation service chooses at start: the argument that
// follows the last "--LANG", "-l" or "--lang" in args (an option without a
// following argument counts as absent); else the whole value of LANG; else the
// first non-empty of LC_ALL and LC_MESSAGES. Empty when none of these gives one.
std::string StartupLanguageCode(const std::vector<std::string>& args);

// The code between the first Separator1 and the next Separator2 of FileName:
// everything up to and including the first Separator1 is dropped (nothing when
// there is none); without a Separator2 in the rest the code is empty; a code of
// three or more bytes is empty too. Counts bytes.
// "Tilor.cs.po" with '.', '.' gives "cs"; "Deutsch [de]" with '[', ']' gives "de".
std::string ExtractLocaleCode(const std::string& FileName, char Separator1, char Separator2);

// The names (without directory) of the entries of folder that match "*.po",
// files and directories alike, hidden ones included, letter case significant,
// in the order the directory listing returns them. Empty when folder cannot
// be read.
std::vector<std::string> FindCatalogueEntries(const std::string& folder);

}  // namespace tilor::i18n
