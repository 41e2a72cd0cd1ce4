#include "i18n/translation_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>

#include "i18n/catalogue_choice.h"
#include "i18n/locale_codes.h"
#include "i18n/po_catalogue.h"
#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// The executable's path with symbolic links resolved.
QFileInfo ExecutableFile() {
  QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath()
                                                         : QStringLiteral("/proc/self/exe");
  return QFileInfo(QFileInfo(path).canonicalFilePath());
}

// The rule for a window being created: by identifier, then by the recorded
// text as msgid. An empty text is never looked up, since msgid "" is the header.
void TranslateAsCreated(const TranslatableProperty& property, const PoCatalogue& catalogue) {
  std::optional<std::string> translation = catalogue.FindById(property.id);
  if (!translation && !property.stored.isEmpty()) {
    translation = catalogue.FindByMsgid(property.stored.toStdString());
  }
  if (translation) property.Write(QString::fromStdString(*translation));
}

}  // namespace

TranslationService& TranslationService::Instance() {
  static TranslationService service;
  return service;
}

void TranslationService::SetLanguageFolder(const std::string& folderWithTrailingSlash) {
  language_folder_ = folderWithTrailingSlash;
}

const std::string& TranslationService::LanguageFolder() const {
  if (!language_folder_) {
    language_folder_ = ExecutableFile().absolutePath().toStdString() + "/languages/";
  }
  return *language_folder_;
}

void TranslationService::SetCatalogueName(const std::string& N) {
  catalogue_name_ = N;
}

const std::string& TranslationService::CatalogueName() const {
  if (!catalogue_name_) catalogue_name_ = ExecutableFile().completeBaseName().toStdString();
  return *catalogue_name_;
}

std::string TranslationService::CataloguePath(const std::string& code) const {
  return CataloguePathIn(LanguageFolder(), CatalogueName(), code);
}

std::shared_ptr<const PoCatalogue> TranslationService::LoadCatalogue(
    const std::string& code) const {
  return LoadCatalogueOf(LanguageFolder(), CatalogueName(), code);
}

std::shared_ptr<const PoCatalogue> TranslationService::FindStartupCatalogue() const {
  return FindStartupCatalogueOf(LanguageFolder(), CatalogueName(),
                                StartupLanguageCode(startup_args_));
}

void TranslationService::StartupChoice(const std::vector<std::string>& args) {
  startup_args_ = args;
  startup_catalogue_ = FindStartupCatalogue();
  if (!startup_catalogue_) return;
  TranslateTexts(startup_catalogue_.get());
  window_catalogue_ = startup_catalogue_;
}

bool TranslationService::SetDefaultLang(const std::string& code) {
  if (code.empty()) {
    std::shared_ptr<const PoCatalogue> catalogue = FindStartupCatalogue();
    if (!catalogue) return false;
    TranslateTexts(catalogue.get());
    window_catalogue_ = std::move(catalogue);
    return true;
  }

  std::shared_ptr<const PoCatalogue> catalogue = LoadCatalogue(code);
  if (!catalogue) return false;
  TranslateTexts(catalogue.get());
  window_catalogue_ = catalogue;
  for (const RegisteredWindow& registered : windows_) {
    for (const TranslatableProperty& property : registered.properties) {
      if (auto translation = catalogue->FindById(property.id)) {
        property.Write(QString::fromStdString(*translation));
      }
    }
  }
  return true;
}

void TranslationService::TranslateNewWindow(QWidget* window, const std::string& className) {
  if (window == nullptr) return;
  const bool known =
      std::any_of(windows_.begin(), windows_.end(),
                  [window](const RegisteredWindow& r) { return r.window == window; });
  if (known) {
    Forget(window);
  } else {
    QObject::connect(window, &QObject::destroyed,
                     [this](QObject* destroyed) { Forget(destroyed); });
  }

  RegisteredWindow registered{window, CollectTranslatableProperties(window, className)};
  if (window_catalogue_) {
    for (const TranslatableProperty& property : registered.properties) {
      TranslateAsCreated(property, *window_catalogue_);
    }
  }
  windows_.push_back(std::move(registered));
}

void TranslationService::RestoreStartupLanguage() {
  TranslateTexts(startup_catalogue_.get());
  window_catalogue_ = startup_catalogue_;
  for (const RegisteredWindow& registered : windows_) {
    for (const TranslatableProperty& property : registered.properties) {
      property.Write(property.stored);
      if (startup_catalogue_) TranslateAsCreated(property, *startup_catalogue_);
    }
  }
}

void TranslationService::Forget(const QObject* window) {
  // By the time destroyed() is emitted the QPointer may already be null.
  std::erase_if(windows_, [window](const RegisteredWindow& r) {
    return r.window.isNull() || r.window.data() == window;
  });
}

void TranslationService::Reset() {
  language_folder_.reset();
  catalogue_name_.reset();
  startup_args_.clear();
  startup_catalogue_.reset();
  window_catalogue_.reset();
  windows_.clear();
  ResetAllToEnglish();
}

}  // namespace tilor::i18n
