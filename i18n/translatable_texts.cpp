#include "i18n/translatable_texts.h"

#include <cstring>

namespace tilor::i18n {
namespace {

std::size_t IndexOf(const ResourceString& text) {
  for (std::size_t i = 0; i < kResourceStrings.size(); ++i) {
    if (kResourceStrings[i] == &text || std::strcmp(kResourceStrings[i]->id, text.id) == 0)
      return i;
  }
  return kResourceStrings.size();  // not reached for the texts above
}

std::array<std::string, kResourceStrings.size()>& Values() {
  static std::array<std::string, kResourceStrings.size()> values = [] {
    std::array<std::string, kResourceStrings.size()> v;
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = kResourceStrings[i]->english;
    return v;
  }();
  return values;
}

}  // namespace

const std::string& Current(const ResourceString& text) {
  return Values()[IndexOf(text)];
}

void SetCurrent(const ResourceString& text, std::string value) {
  Values()[IndexOf(text)] = std::move(value);
}

void ResetAllToEnglish() {
  for (std::size_t i = 0; i < kResourceStrings.size(); ++i) {
    Values()[i] = kResourceStrings[i]->english;
  }
}

}  // namespace tilor::i18n
