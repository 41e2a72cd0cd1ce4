#pragma once
// A text that a catalogue can translate: its name, its catalogue identifier
// and its English default.

namespace tilor::i18n {

struct ResourceString {
  const char* name;     // name in the code
  const char* id;       // catalogue identifier ("unit1." + name in lower case)
  const char* english;  // English default; of a count message its form for 1
  // Of a message that counts something, the English form for other counts:
  // the catalogues hold it as a plural entry, whose forms follow the rules
  // of their language (ForCount).
  const char* english_plural = nullptr;
};

}  // namespace tilor::i18n
