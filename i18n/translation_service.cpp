/*
 * Turns a language code into a catalogue path, the path into a cached catalogue, and applies that
 * catalogue to the translatable texts, to the registered windows and to Qt's own texts.
 * StartupChoice comes first, because the later start-language steps reuse the arguments and the
 * catalogue it stores. window_catalogue_ is the catalogue in force and also serves windows created
 * later, while startup_ keeps the choice to return to. Windows register themselves through
 * TranslateNewWindow and drop out when destroyed. A property whose text the program has replaced
 * is not overwritten.
 */
#include "i18n/translation_service.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <string_view>

#include "i18n/catalogue_choice.h"
#include "i18n/locale_codes.h"
#include "i18n/po_catalogue.h"
#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// The executable's path with symbolic links resolved.
QFileInfo ExecutableFile() {
  // Qt knows the application path only once an application object exists. Before that, the /proc
  // link to the running binary serves, and canonicalFilePath resolves it like any other link.
  QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath()
                                                         : QStringLiteral("/proc/self/exe");
  return QFileInfo(QFileInfo(path).canonicalFilePath());
}

// The language whose catalogue a window falls back on where another catalogue
// has no entry.
constexpr char kEnglishCode[] = "en";

// The rule for a window being created: by identifier, then by the recorded
// text as msgid. An empty text is never looked up, since msgid "" is the header.
std::optional<QString> TranslateAsCreated(const TranslatableProperty& property,
                                          const PoCatalogue* catalogue) {
  if (catalogue == nullptr) return std::nullopt;
  // The msgid lookup uses the stored text, not the one shown now, so it still matches after the
  // window has been switched to another language.
  std::optional<std::string> translation = catalogue->FindById(property.id);
  if (!translation && !property.stored.isEmpty()) {
    translation = catalogue->FindByMsgid(property.stored.toStdString());
  }
  if (!translation) return std::nullopt;
  return QString::fromStdString(*translation);
}

// What identifies the file at path while it stays unchanged; empty when there
// is no such file.
std::string FileIdentity(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  // The inode changes when a file is replaced by renaming another over it; size and nanosecond
  // time reveal a rewrite in place.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
         std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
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
  // Worked out on first use, so a folder set earlier avoids the lookup and one set later still
  // replaces the default. The returned reference is valid only until Reset.
  if (!language_folder_) {
    language_folder_ = ExecutableFile().absolutePath().toStdString() + "/languages/";
  }
  return *language_folder_;
}

void TranslationService::SetCatalogueName(const std::string& N) {
  catalogue_name_ = N;
}

const std::string& TranslationService::CatalogueName() const {
  // Only the last suffix is dropped: an executable named viewer-1.2 gives the name viewer-1.
  if (!catalogue_name_) catalogue_name_ = ExecutableFile().completeBaseName().toStdString();
  return *catalogue_name_;
}

std::string TranslationService::CataloguePath(const std::string& code) const {
  return CataloguePathIn(LanguageFolder(), CatalogueName(), code);
}

std::shared_ptr<const PoCatalogue> TranslationService::LoadCatalogue(const std::string& code) {
  const std::string path = CataloguePath(code);
  if (path.empty()) return nullptr;
  // The identity is taken before the file is read. If the file changes during the read, the next
  // call sees a different identity and reads it again.
  const std::string identity = FileIdentity(path);
  if (identity.empty()) return nullptr;
  const auto known = read_catalogues_.find(path);
  if (known != read_catalogues_.end() && known->second.file_identity == identity) {
    return known->second.catalogue;
  }
  std::optional<PoCatalogue> catalogue = PoCatalogue::Load(path);
  // A failed read is not remembered, so the next call tries the file again.
  if (!catalogue) return nullptr;
  auto shared = std::make_shared<const PoCatalogue>(std::move(*catalogue));
  // Replaces an outdated entry for the same path. Whoever still holds the old catalogue through a
  // shared pointer keeps it unchanged.
  read_catalogues_[path] = ReadCatalogue{identity, shared};
  return shared;
}

TranslationService::FoundCatalogue TranslationService::FindStartupCatalogue() {
  const std::string code = StartupLanguageCode(startup_args_);
  // The code returned is the one whose file was found, so de_AT served by the catalogue of de
  // yields de, and Qt's texts are chosen by that shorter code.
  if (auto catalogue = LoadCatalogue(code)) return {code, catalogue};
  if (code.size() > 2) {  // cs_CZ.UTF-8 -> cs
    const std::string language = code.substr(0, 2);
    if (auto catalogue = LoadCatalogue(language)) return {language, catalogue};
  }
  return {};
}

std::optional<std::string> TranslationService::DisplayName(const std::string& code) {
  const std::string path = CataloguePath(code);
  if (path.empty()) return std::nullopt;
  std::shared_ptr<const PoCatalogue> catalogue;
  const auto known = read_catalogues_.find(path);
  if (known != read_catalogues_.end() && known->second.file_identity == FileIdentity(path)) {
    catalogue = known->second.catalogue;
  } else if (auto part = PoCatalogue::LoadFor(path, rsYourLanguage.id, rsYourLanguage.english)) {
    // This partial catalogue stays out of read_catalogues_, because LoadCatalogue would otherwise
    // hand it out as a whole one.
    catalogue = std::make_shared<const PoCatalogue>(std::move(*part));
  } else {
    return std::nullopt;
  }
  return catalogue->Translation(rsYourLanguage.id, rsYourLanguage.english)
      .value_or(rsYourLanguage.english);
}

void TranslationService::StartupChoice(const std::vector<std::string>& args) {
  startup_args_ = args;
  startup_ = FindStartupCatalogue();
  // Where no catalogue fits, the program speaks English.
  if (!startup_.catalogue) startup_ = {kEnglishCode, LoadCatalogue(kEnglishCode)};
  // Without even an English catalogue the texts are left alone, but startup_ keeps the code en
  // with a null catalogue, which RestoreStartupLanguage passes on.
  if (!startup_.catalogue) return;
  TranslateTexts(startup_.catalogue.get());
  window_catalogue_ = startup_.catalogue;
  qt_translations_.Use(startup_.code);
}

void TranslationService::ApplyStartLanguage() {
  // The environment's language is tried only when the command line names none. A failed
  // SetDefaultLang has changed nothing, so falling through to the restore is enough.
  if (CommandLineLanguageCode(startup_args_).empty() && SetDefaultLang(GetOSLanguage())) return;
  RestoreStartupLanguage();
}

bool TranslationService::SetDefaultLang(const std::string& code) {
  // Searches again with the remembered arguments, but has no English fallback and leaves startup_
  // and the registered windows as they are.
  if (code.empty()) {
    FoundCatalogue found = FindStartupCatalogue();
    if (!found.catalogue) return false;
    TranslateTexts(found.catalogue.get());
    window_catalogue_ = std::move(found.catalogue);
    qt_translations_.Use(found.code);
    return true;
  }

  std::shared_ptr<const PoCatalogue> catalogue = LoadCatalogue(code);
  // Returning before the first change keeps the old language whole when the new one is missing.
  if (!catalogue) return false;
  TranslateTexts(catalogue.get());
  window_catalogue_ = catalogue;
  for (RegisteredWindow& registered : windows_) {
    for (TranslatableProperty& property : registered.properties) {
      // Only the identifier counts here. A property without an entry goes to English: after German
      // then French, one missing in French shows English and not leftover German.
      const std::optional<std::string> translation = catalogue->FindById(property.id);
      Show(property, translation ? QString::fromStdString(*translation) : EnglishText(property));
    }
  }
  qt_translations_.Use(code);
  return true;
}

std::string TranslationService::CurrentLanguage() const {
  if (!window_catalogue_) return {};
  static constexpr std::string_view kField = "Language:";
  const std::string& header = window_catalogue_->Header();
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    const std::string_view line(header.data() + start, end - start);
    start = end + 1;
    // The colon is part of the field, so a Language-Team line does not match.
    if (!line.starts_with(kField)) continue;
    std::string code;
    for (const char c : line.substr(kField.size())) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      // Spaces are skipped only before the first letter and any other character ends the code:
      // "Language: pt_BR" gives pt_BR, "Language: de-AT" gives de.
      if (letter || c == '_') {
        code += c;
      } else if (c != ' ' || !code.empty()) {
        break;
      }
    }
    return code;
  }
  return {};
}

QString TranslationService::EnglishText(const TranslatableProperty& property) {
  // Called for each property, yet the file is parsed again only when its identity has changed;
  // otherwise the cached catalogue answers.
  const std::shared_ptr<const PoCatalogue> english = LoadCatalogue(kEnglishCode);
  return TranslateAsCreated(property, english.get()).value_or(property.stored);
}

QString TranslationService::CreationText(const TranslatableProperty& property) {
  if (auto translation = TranslateAsCreated(property, window_catalogue_.get())) {
    return *translation;
  }
  return EnglishText(property);
}

void TranslationService::Show(TranslatableProperty& property, const QString& value) {
  // If the service wrote "Open" and the program then set "photo.jpg", the two differ and the
  // property is left alone. shown stays "Open", so the property is translated again once it reads
  // "Open".
  if (property.Read() != property.shown) return;  // the program's own text now
  property.Write(value);
  property.shown = value;
}

void TranslationService::TranslateNewWindow(QWidget* window, const std::string& className) {
  if (window == nullptr) return;
  const bool known =
      std::any_of(windows_.begin(), windows_.end(),
                  [window](const RegisteredWindow& r) { return r.window == window; });
  // A window registered twice gets fresh records instead of duplicates, and its existing destroyed
  // connection is kept rather than doubled.
  if (known) {
    Forget(window);
  } else {
    QObject::connect(window, &QObject::destroyed,
                     [this](QObject* destroyed) { Forget(destroyed); });
  }

  RegisteredWindow registered{window, CollectTranslatableProperties(window, className)};
  for (TranslatableProperty& property : registered.properties) {
    // Collecting sets shown to the text just read, so this first write passes the check in Show.
    Show(property, CreationText(property));
  }
  windows_.push_back(std::move(registered));
}

void TranslationService::RestoreStartupLanguage() {
  TranslateTexts(startup_.catalogue.get());
  // Must precede the loop, since CreationText reads window_catalogue_. It may become null, and the
  // properties then take their English text.
  window_catalogue_ = startup_.catalogue;
  for (RegisteredWindow& registered : windows_) {
    for (TranslatableProperty& property : registered.properties) {
      Show(property, CreationText(property));
    }
  }
  qt_translations_.Use(startup_.code);
}

void TranslationService::Forget(const QObject* window) {
  // By the time destroyed() is emitted the QPointer may already be null.
  std::erase_if(windows_, [window](const RegisteredWindow& r) {
    // The null test removes windows already gone; the pointer comparison removes a live window
    // that is being registered again.
    return r.window.isNull() || r.window.data() == window;
  });
}

void TranslationService::Reset() {
  language_folder_.reset();
  catalogue_name_.reset();
  startup_args_.clear();
  startup_ = {};
  window_catalogue_.reset();
  read_catalogues_.clear();
  // Windows keep the text they display. Their destroyed connections remain and later find nothing
  // to remove.
  windows_.clear();
  qt_translations_.Clear();
  ResetAllToEnglish();
}

}  // namespace tilor::i18n
