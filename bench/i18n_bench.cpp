// Start-up of the localisation with a 50 MB catalogue beside the shipped ones:
// the start-up choice, the language list's names and the start language, as
// the window runs them before it shows. WholeRead is one complete read of the
// large catalogue, the unit in which a start that reads catalogues whole pays.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "i18n/locale_codes.h"
#include "i18n/po_catalogue.h"
#include "i18n/translation_service.h"

namespace {

namespace fs = std::filesystem;
using tilor::i18n::TranslationService;

constexpr std::size_t kLargeCatalogueBytes = 50u << 20;

// The shipped catalogues and Tilor.xx.po of kLargeCatalogueBytes, once per run.
const std::string& LanguageFolder() {
  static const std::string folder = [] {
    const fs::path path = fs::temp_directory_path() / ("tilor-bench-" + std::to_string(getpid()));
    fs::create_directories(path);
    for (const auto& entry : fs::directory_iterator(TILOR_LANGUAGES_DIR)) {
      if (entry.path().extension() == ".po") {
        fs::copy_file(entry.path(), path / entry.path().filename());
      }
    }
    std::ofstream large(path / "Tilor.xx.po", std::ios::binary);
    large << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "#: unit1.rsyourlanguage\nmsgid \"Your language\"\nmsgstr \"Large\"\n";
    std::size_t written = 0;
    for (int i = 0; written < kLargeCatalogueBytes; ++i) {
      const std::string entry = "\n#: unit1.text" + std::to_string(i) + "\nmsgid \"Text " +
                                std::to_string(i) + "\"\nmsgstr \"Translated text " +
                                std::to_string(i) + "\"\n";
      large << entry;
      written += entry.size();
    }
    std::atexit([] { fs::remove_all(LanguageFolder()); });
    return path.string() + "/";
  }();
  return folder;
}

// What the window does at start, without the window: start-up choice, the
// name of every listed language, then the start language.
void Start(const char* lang) {
  setenv("LANG", lang, 1);
  unsetenv("LC_CTYPE");
  TranslationService& service = TranslationService::Instance();
  service.Reset();
  service.SetLanguageFolder(LanguageFolder());
  service.SetCatalogueName("Tilor");
  service.StartupChoice({"Tilor"});
  for (const std::string& entry : tilor::i18n::FindCatalogueEntries(LanguageFolder())) {
    benchmark::DoNotOptimize(service.DisplayName(tilor::i18n::ExtractLocaleCode(entry, '.', '.')));
  }
  service.ApplyStartLanguage();
}

void BM_StartLargeCatalogueOfAnotherLanguage(benchmark::State& state) {
  for (auto _ : state) Start("de_DE.UTF-8");
}
BENCHMARK(BM_StartLargeCatalogueOfAnotherLanguage)->Unit(benchmark::kMillisecond);

void BM_StartLargeCatalogueOfTheDesktopLanguage(benchmark::State& state) {
  for (auto _ : state) Start("xx");
}
BENCHMARK(BM_StartLargeCatalogueOfTheDesktopLanguage)->Unit(benchmark::kMillisecond);

void BM_WholeReadOfTheLargeCatalogue(benchmark::State& state) {
  const std::string path = LanguageFolder() + "Tilor.xx.po";
  for (auto _ : state) benchmark::DoNotOptimize(tilor::i18n::PoCatalogue::Load(path));
}
BENCHMARK(BM_WholeReadOfTheLargeCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
