#pragma once
// Finding the catalogue of a language code and applying it to the
// translatable texts, without Qt: shared by the translation service of the
// window and by the command line.

#include <memory>
#include <string>

#include "i18n/po_catalogue.h"

namespace tilor::i18n {

// folder + name + "." + code + ".po"; empty when code is empty or would leave
// the folder (contains "/", ".." or a NUL byte).
std::string CataloguePathIn(const std::string& folder, const std::string& name,
                            const std::string& code);

// The catalogue of code in folder; null when there is none.
std::shared_ptr<const PoCatalogue> LoadCatalogueOf(const std::string& folder,
                                                   const std::string& name,
                                                   const std::string& code);

// The catalogue that a start-up language code chooses: the code as a whole,
// then its first two characters (cs_CZ.UTF-8 -> cs); null when neither has one.
std::shared_ptr<const PoCatalogue> FindStartupCatalogueOf(const std::string& folder,
                                                          const std::string& name,
                                                          const std::string& code);

// Every translatable text takes catalogue's translation (by identifier, then
// by its English default as msgid) or its English default; null: English.
void TranslateTexts(const PoCatalogue* catalogue);

// The folder of the running executable's real path + "/languages/", found
// without Qt (through /proc/self/exe); empty when it cannot be resolved.
std::string LanguageFolderBesideExecutable();

}  // namespace tilor::i18n
