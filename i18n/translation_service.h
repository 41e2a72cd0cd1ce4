#pragma once
// The translation service: finds the catalogue of a language code in the
// language folder, translates the translatable texts and the string
// properties of the program's windows, and remembers the language chosen at
// start. One instance, used from the GUI thread only.
//
// A window shows one language: before a catalogue is applied, each property
// returns to its English text (the English catalogue "en" over the text the
// window description stored), so English shows only where that catalogue has
// no entry. Texts that the program itself set after the window was created
// are the program's own and are left alone. Qt's own texts follow the
// language (QtTranslations).
//
// Each catalogue file is read at most once while it stays unchanged: a read
// catalogue is kept, and the language list reads only the entry that names a
// language.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/qt_translations.h"
#include "i18n/window_properties.h"

class QWidget;

namespace tilor::i18n {

class PoCatalogue;

class TranslationService {
 public:
  static TranslationService& Instance();

  // Folder of the catalogues, with a trailing '/'. Default: the directory of
  // the executable's real path + "languages/".
  void SetLanguageFolder(const std::string& folderWithTrailingSlash);
  const std::string& LanguageFolder() const;

  // N of the catalogue files N.C.po. Default: the executable's file name
  // without its extension.
  void SetCatalogueName(const std::string& N);
  const std::string& CatalogueName() const;

  // LanguageFolder() + N + "." + code + ".po"; empty when code is empty or
  // would leave the folder (contains "/" or "..").
  std::string CataloguePath(const std::string& code) const;

  // Chooses the start language before any window exists (args as the program
  // received them, see StartupLanguageCode); the code is tried as a whole and
  // then by its first two characters. A found catalogue translates the texts and
  // is used for windows created later; without one the English catalogue is.
  // The choice is remembered.
  void StartupChoice(const std::vector<std::string>& args);

  // Applies the start language once the main window is shown: the language
  // the command line names (--lang) wins; else the environment's
  // (GetOSLanguage) when it has a catalogue; else the start-up choice, which
  // is English where nothing else fits.
  void ApplyStartLanguage();

  // The name under which the catalogue of code lists its language: its
  // translation of rsYourLanguage, else the English default. nullopt when there
  // is no readable catalogue for code. Changes nothing; reads only as much of
  // the file as decides the name, unless the catalogue has been read already.
  std::optional<std::string> DisplayName(const std::string& code);

  // Switches to the catalogue of code. Found: every translatable text takes its
  // translation (by identifier, then by its English default as msgid) or its
  // English default; the catalogue is used for windows created later; for a
  // non-empty code every registered window's properties that have an entry by
  // identifier take it, the others keep their text. Not found: nothing changes.
  // An empty code repeats the start-up choice for the texts only. Returns
  // whether a catalogue was found.
  bool SetDefaultLang(const std::string& code);

  // The language of the catalogue that translates the texts now, as its header
  // names it ("Language: de" -> "de"); empty while the texts are the English
  // defaults or the header names none. Only letters and '_' are passed on.
  std::string CurrentLanguage() const;

  // Called by a window's constructor once its controls exist: records the text
  // of each translatable property, translates it with the current catalogue
  // (by identifier, then by the recorded text as msgid) and keeps the window
  // for later switches until it is destroyed.
  void TranslateNewWindow(QWidget* window, const std::string& className);

  // Returns texts and windows to the start-up choice: the texts take the
  // start-up catalogue's translations (English defaults without one), each
  // window's properties their recorded texts translated as at creation, and
  // the start-up catalogue is used for new windows again.
  void RestoreStartupLanguage();

  // Forgets windows, catalogues, start-up choice, folder and name, and resets
  // the texts to English. For tests.
  void Reset();

 private:
  struct RegisteredWindow {
    QPointer<QWidget> window;
    std::vector<TranslatableProperty> properties;
  };
  // A catalogue read whole, with what identified its file then.
  struct ReadCatalogue {
    std::string file_identity;
    std::shared_ptr<const PoCatalogue> catalogue;
  };
  // A catalogue with the code it was found under.
  struct FoundCatalogue {
    std::string code;
    std::shared_ptr<const PoCatalogue> catalogue;
  };

  TranslationService() = default;

  std::shared_ptr<const PoCatalogue> LoadCatalogue(const std::string& code);
  FoundCatalogue FindStartupCatalogue();
  // The property's English text: the English catalogue's translation (by
  // identifier, then by the stored text as msgid), else the stored text.
  QString EnglishText(const TranslatableProperty& property);
  // The text a window created now would show: the window catalogue's
  // translation (as for EnglishText), else the English text.
  QString CreationText(const TranslatableProperty& property);
  // Writes value unless the program has replaced the text the service wrote.
  static void Show(TranslatableProperty& property, const QString& value);
  void Forget(const QObject* window);

  mutable std::optional<std::string> language_folder_;
  mutable std::optional<std::string> catalogue_name_;
  std::map<std::string, ReadCatalogue> read_catalogues_;  // by path
  std::vector<std::string> startup_args_;
  FoundCatalogue startup_;
  std::shared_ptr<const PoCatalogue> window_catalogue_;
  std::vector<RegisteredWindow> windows_;
  QtTranslations qt_translations_;
};

}  // namespace tilor::i18n
