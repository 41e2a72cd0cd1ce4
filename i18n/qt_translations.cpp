#include "i18n/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace tilor::i18n {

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
  // Only plain language codes name a file; anything else could reach
  // outside the folder.
  const QString name = QString::fromStdString(code);
  static const QRegularExpression kLanguageCode(QStringLiteral("^[A-Za-z]{1,3}$"));
  if (!kLanguageCode.match(name).hasMatch()) return;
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
