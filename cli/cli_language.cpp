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
constexpr char kLangOption[] = "--lang";

}  // namespace

ScopedLanguage::ScopedLanguage(const std::string* code) {
  std::vector<std::string> args;
  if (code != nullptr) args = {kLangOption, *code};
  const std::shared_ptr<const i18n::PoCatalogue> catalogue = i18n::FindStartupCatalogueOf(
      i18n::LanguageFolderBesideExecutable(), kCatalogueName, i18n::StartupLanguageCode(args));
  if (catalogue == nullptr && code != nullptr) {
    throw UsageError("no catalogue for the language " + Quoted(*code));
  }
  i18n::TranslateTexts(catalogue.get());
}

ScopedLanguage::~ScopedLanguage() {
  i18n::ResetAllToEnglish();
}

}  // namespace tilor::cli
