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

// value with `decimals` decimals and the current language's decimal sign,
// whatever the process locale.
inline QString DecimalText(double value, int decimals) {
  return QString::number(value, 'f', decimals).replace('.', Q(rsDecimalSign));
}

// A count message's form for n in the current language.
inline QString Q(const ResourceString& text, qint64 n) {
  return Q(ForCount(text, n < 0 ? 0 : static_cast<std::uint64_t>(n)));
}

}  // namespace tilor::i18n
