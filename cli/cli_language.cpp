/*
 * Switches the program's shared message texts for the length of one command: the constructor
 * translates them, UseLanguageOption may replace that choice midway, and the destructor restores
 * English for the next command run in the same process.
 */
#include "cli/cli_language.h"

#include <memory>
#include <vector>

#include "cli/arguments.h"
#include "i18n/catalogue_choice.h"
#include "i18n/locale_codes.h"
#include "i18n/translatable_texts.h"

namespace tilor::cli {
namespace {

// The catalogues are the window's: languages/Tilor.<code>.po.
constexpr char kCatalogueName[] = "Tilor";

std::shared_ptr<const i18n::PoCatalogue> StartupCatalogue(const std::vector<std::string>& args) {
  return i18n::FindStartupCatalogueOf(i18n::LanguageFolderBesideExecutable(), kCatalogueName,
                                      i18n::StartupLanguageCode(args));
}

}  // namespace

ScopedLanguage::ScopedLanguage() {
  i18n::TranslateTexts(StartupCatalogue({}).get());
}

ScopedLanguage::~ScopedLanguage() {
  i18n::ResetAllToEnglish();
}

void UseLanguageOption(const std::string& code) {
  const std::shared_ptr<const i18n::PoCatalogue> catalogue =
      StartupCatalogue({i18n::kLangOption, code});
  // Checked before anything is translated, so a refused code leaves the current language for the
  // error message.
  if (catalogue == nullptr) throw UsageError("no catalogue for the language " + Quoted(code));
  i18n::TranslateTexts(catalogue.get());
}

}  // namespace tilor::cli
