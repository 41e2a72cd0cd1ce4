#pragma once
// The windows' texts as Qt strings: program texts are UTF-8.

#include <QString>
#include <string>

#include "i18n/translatable_texts.h"

namespace tilor::i18n {

inline QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The text's value in the current language.
inline QString Q(const ResourceString& text) {
  return Q(Current(text));
}

}  // namespace tilor::i18n
