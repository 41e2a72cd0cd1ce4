#include "i18n/translatable_texts.h"

#include <algorithm>
#include <cstring>

namespace tilor::i18n {
namespace {

std::size_t IndexOf(const ResourceString& text) {
  // By address first: one pass of comparisons of pointers finds the texts of
  // this library. A copy of a text in another shared object is found by its id.
  for (std::size_t i = 0; i < kResourceStrings.size(); ++i) {
    if (kResourceStrings[i] == &text) return i;
  }
  for (std::size_t i = 0; i < kResourceStrings.size(); ++i) {
    if (std::strcmp(kResourceStrings[i]->id, text.id) == 0) return i;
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

// A count message's forms in the current language and its rule.
struct CountForms {
  std::vector<std::string> forms;
  PluralForms rule;
};

CountForms EnglishForms(const ResourceString& text) {
  if (text.english_plural == nullptr) return {};
  return {{text.english, text.english_plural}, PluralForms()};
}

std::array<CountForms, kResourceStrings.size()>& Forms() {
  static std::array<CountForms, kResourceStrings.size()> forms = [] {
    std::array<CountForms, kResourceStrings.size()> f;
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = EnglishForms(*kResourceStrings[i]);
    return f;
  }();
  return forms;
}

// Whether every text still holds its English: a command line in English
// then starts and ends without touching any.
bool& AllEnglish() {
  static bool english = true;
  return english;
}

}  // namespace

const std::string& ForCount(const ResourceString& text, std::uint64_t n) {
  const CountForms& forms = Forms()[IndexOf(text)];
  if (forms.forms.empty()) return Current(text);
  // A catalogue may give fewer forms than its rule counts: the last stands in.
  return forms.forms[std::min(forms.rule.Index(n), forms.forms.size() - 1)];
}

void SetCurrentForms(const ResourceString& text, std::vector<std::string> forms,
                     const PluralForms& rule) {
  if (forms.empty()) return;
  AllEnglish() = false;
  Forms()[IndexOf(text)] = {std::move(forms), rule};
}

const std::string& Current(const ResourceString& text) {
  return Values()[IndexOf(text)];
}

void SetCurrent(const ResourceString& text, std::string value) {
  AllEnglish() = false;
  Values()[IndexOf(text)] = std::move(value);
}

void ResetAllToEnglish() {
  if (AllEnglish()) return;
  for (std::size_t i = 0; i < kResourceStrings.size(); ++i) {
    Values()[i] = kResourceStrings[i]->english;
    Forms()[i] = EnglishForms(*kResourceStrings[i]);
  }
  AllEnglish() = true;
}

}  // namespace tilor::i18n
