#include "i18n/locale_codes.h"

#include <dirent.h>
#include <fnmatch.h>

#include <cstdlib>

namespace tilor::i18n {

std::string GetOSLanguage() {
  for (const char* variable : {"LC_CTYPE", "MDM_LANG", "LANG", "GDM_LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return std::string(value).substr(0, 2);
  }
  return "en";
}

std::string CommandLineLanguageCode(const std::vector<std::string>& args) {
  std::string code;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--LANG" || args[i] == "-l" || args[i] == kLangOption) code = args[i + 1];
  }
  return code;
}

std::string StartupLanguageCode(const std::vector<std::string>& args) {
  if (std::string code = CommandLineLanguageCode(args); !code.empty()) return code;
  // LANG comes first as a whole; only when it is empty do the locale settings
  // count (LC_ALL, LC_MESSAGES, then LANG, which is known to be empty here).
  for (const char* variable : {"LANG", "LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

std::string ExtractLocaleCode(const std::string& FileName, char Separator1, char Separator2) {
  std::string rest = FileName;
  const std::size_t first = rest.find(Separator1);
  if (first != std::string::npos) rest.erase(0, first + 1);
  const std::size_t second = rest.find(Separator2);
  if (second == std::string::npos) return {};
  rest.erase(second);
  return rest.size() <= 2 ? rest : std::string();
}

std::vector<std::string> FindCatalogueEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    // No FNM_PERIOD: the wildcard also matches a leading dot (hidden entries).
    if (fnmatch("*.po", entry->d_name, 0) == 0) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

}  // namespace tilor::i18n
