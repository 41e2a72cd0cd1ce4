#pragma once
// Qt's own texts (the file dialog, its overwrite question, the context menus
// of text fields, standard buttons) in the program's language: the file
// qtbase_<code>.qm from Qt's translation folder (Debian: qt6-translations-l10n).

#include <QString>
#include <memory>
#include <string>

class QTranslator;

namespace tilor::i18n {

class QtTranslations {
 public:
  QtTranslations();
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // Installs the translation for code in the running application in place of
  // the one installed before. Without a file for code (English, an unknown
  // code) Qt's texts return to English. Then every window gets a
  // QEvent::LanguageChange, whether or not Qt's texts changed. Does nothing
  // before the application object exists.
  void Use(const std::string& code);

  // Removes the installed translation.
  void Clear();

  // Qt's translation folder.
  static QString Folder();

 private:
  // The translation for code, where Qt has one.
  void Install(const std::string& code);

  std::unique_ptr<QTranslator> installed_;
};

}  // namespace tilor::i18n
