// libFuzzer entry point: the catalogue reader must accept any bytes without
// crashing, hanging or touching memory it does not own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "i18n/po_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tilor::i18n::PoCatalogue catalogue = tilor::i18n::PoCatalogue::Parse(bytes);

  (void)catalogue.FindById("unit1.rsyourlanguage");
  (void)catalogue.FindById("TFApp:BitBtn1.Caption");
  (void)catalogue.FindByMsgid("Your language");
  (void)catalogue.FindByMsgid("");
  // Look up a prefix of the input itself, so that hits are exercised too.
  const std::string_view prefix = bytes.substr(0, 16);
  (void)catalogue.FindById(prefix);
  (void)catalogue.FindByMsgid(prefix);
  (void)catalogue.PluralTranslation(prefix, prefix);
  // The header's plural rule, and the input itself as one: always a form
  // within its count, whatever the expression.
  for (const tilor::i18n::PluralForms& rule :
       {catalogue.Plural(),
        tilor::i18n::PluralForms::Parse(bytes).value_or(tilor::i18n::PluralForms())}) {
    for (const std::uint64_t n : {0ull, 1ull, 2ull, 5ull, 11ull, 21ull, 101ull, ~0ull}) {
      if (rule.Index(n) >= rule.Count()) std::abort();
    }
  }

  // The language list's selective read must name the language as the whole
  // catalogue does, and so must a read that stops early once it is certain.
  const auto name = catalogue.Translation("unit1.rsyourlanguage", "Your language");
  bool complete = false;
  const auto selected =
      tilor::i18n::PoCatalogue::ParseFor(bytes, "unit1.rsyourlanguage", "Your language", &complete);
  if (selected.Translation("unit1.rsyourlanguage", "Your language") != name) std::abort();
  const std::size_t cut = bytes.rfind('\n', bytes.size() / 2);
  if (cut != std::string_view::npos) {
    const auto part = tilor::i18n::PoCatalogue::ParseFor(
        bytes.substr(0, cut + 1), "unit1.rsyourlanguage", "Your language", &complete);
    if (complete && part.Translation("unit1.rsyourlanguage", "Your language") != name) {
      std::abort();
    }
  }
  return 0;
}
