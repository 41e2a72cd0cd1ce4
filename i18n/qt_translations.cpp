#include "i18n/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>

namespace tilor::i18n {

namespace {

constexpr std::size_t kLongestLanguageCode = 3;  // ISO 639 codes have two or three letters

// One to three ASCII letters: only such a code names a file; anything else
// could reach outside the folder. Checked by hand rather than by a regular
// expression, whose compilation would be paid at every start.
bool IsPlainLanguageCode(const std::string& code) {
  const auto isAsciiLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  return !code.empty() && code.size() <= kLongestLanguageCode &&
         std::all_of(code.begin(), code.end(), isAsciiLetter);
}

}  // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
  Clear();
}

QString QtTranslations::Folder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void QtTranslations::Use(const std::string& code) {
  if (QCoreApplication::instance() == nullptr) return;
  Clear();
  Install(code);
  // Qt announces a change only where a translation came or went; the texts a
  // window sets itself follow every switch, also between two languages that
  // Qt has no translation for. Qt merges the repeated announcements.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

void QtTranslations::Install(const std::string& code) {
  if (!IsPlainLanguageCode(code)) return;
  const QString name = QString::fromStdString(code);
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + name.toLower(), Folder())) return;
  QCoreApplication::installTranslator(translator.get());
  installed_ = std::move(translator);
}

void QtTranslations::Clear() {
  if (!installed_) return;
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::removeTranslator(installed_.get());
  }
  installed_.reset();
}

}  // namespace tilor::i18n
