/*
 * Finds a translation catalogue by language code, loads it and puts its texts in place of the
 * current ones. A null catalogue stands for English throughout: the loaders return it when nothing
 * fits, and TranslateTexts then resets the texts.
 */
#include "i18n/catalogue_choice.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// A start-up code such as "cs_CZ.UTF-8" names its language by its first two characters.
constexpr std::size_t kLanguagePrefixLength = 2;

}  // namespace

std::string CataloguePathIn(const std::string& folder, const std::string& name,
                            const std::string& code) {
  // The code becomes part of a file name, so one that could lead to another folder, or end the
  // name early with a null character, is refused with an empty path.
  if (code.empty() || code.find('/') != std::string::npos || code.find("..") != std::string::npos ||
      code.find('\0') != std::string::npos) {
    return {};
  }
  // No separator is added, so `folder` must end with a slash.
  return folder + name + "." + code + ".po";
}

std::shared_ptr<const PoCatalogue> LoadCatalogueOf(const std::string& folder,
                                                   const std::string& name,
                                                   const std::string& code) {
  const std::string path = CataloguePathIn(folder, name, code);
  if (path.empty()) return nullptr;
  std::optional<PoCatalogue> catalogue = PoCatalogue::Load(path);
  if (!catalogue) return nullptr;
  return std::make_shared<const PoCatalogue>(std::move(*catalogue));
}

std::shared_ptr<const PoCatalogue> FindStartupCatalogueOf(const std::string& folder,
                                                          const std::string& name,
                                                          const std::string& code) {
  // The full code goes first, so a regional catalogue wins: "cs_CZ.UTF-8" is tried as it stands
  // and then as "cs". A code of two characters or fewer has no second try.
  if (auto catalogue = LoadCatalogueOf(folder, name, code)) return catalogue;
  if (code.size() > kLanguagePrefixLength) {
    return LoadCatalogueOf(folder, name, code.substr(0, kLanguagePrefixLength));
  }
  return nullptr;
}

void TranslateTexts(const PoCatalogue* catalogue) {
  // English, the language of most command lines, without a look-up a text.
  if (catalogue == nullptr) {
    ResetAllToEnglish();
    return;
  }
  for (const ResourceString* text : kResourceStrings) {
    const std::optional<std::string> translation = catalogue->Translation(text->id, text->english);
    // A text without a translation is set to English rather than skipped, so nothing remains from
    // the language used before.
    SetCurrent(*text, translation ? *translation : std::string(text->english));
    if (text->english_plural == nullptr) continue;
    std::optional<std::vector<std::string>> forms =
        catalogue->PluralTranslation(text->id, text->english);
    if (forms && !forms->empty()) {
      // The forms go with the plural rule of their own catalogue, which chooses among them; the
      // English pair below takes the default rule instead.
      SetCurrentForms(*text, std::move(*forms), catalogue->Plural());
    } else {
      SetCurrentForms(*text, {text->english, text->english_plural}, PluralForms());
    }
  }
}

std::string LanguageFolderBesideExecutable() {
  std::error_code error;
  // This link leads to the running program, so the result does not depend on the working
  // directory.
  const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path().string() + "/languages/";
}

}  // namespace tilor::i18n
