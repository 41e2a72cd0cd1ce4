#pragma once
// Reader of GNU gettext PO files as the program's translation catalogues.
//
// Which entries count:
// - An entry is used only if it carries a reference line ("#: " + identifier).
//   The identifier is the rest of that line; a colon in it reads as a dot and
//   it is stored in lower case (ASCII letters), so lookups ignore letter case.
//   With several reference lines the last one names the entry.
// - The first entry without a reference line is the header; every later entry
//   without one is ignored.
// - An entry with an empty msgstr is not used, unless an earlier used entry has
//   the same msgid: then it is used with that entry's translation.
// - Flags ("#, fuzzy"), previous-msgid ("#| ") and msgctxt lines are read but
//   exclude nothing.
// - A plural entry (msgid_plural, msgstr[N]) is used when msgstr[0] is not
//   empty: FindById and FindByMsgid give msgstr[0], PluralTranslation every
//   form, and the header's "Plural-Forms:" tells which form a count takes.
//   Forms beyond PluralForms::kMaxForms are skipped.
// - When an identifier or msgid occurs in several used entries, the first wins.
// - Lines the reader does not recognise are skipped without a report.
//
// Character set: the text is UTF-8 unless the header's
// "Content-Type: text/plain; charset=X" names another set; then everything
// after the header is converted from X to UTF-8 before it is read. Bytes that
// are invalid in X become U+FFFD. A charset that iconv does not know (or a
// malformed name) leaves the bytes as they are, i.e. they are read as UTF-8:
// the ASCII part of such a catalogue (identifiers, plain letters) still works.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "i18n/plural_forms.h"

namespace tilor::i18n {

class PoCatalogue {
 public:
  // The catalogue in the file at path; nullopt when the file cannot be opened
  // or read (missing, a directory, an I/O error).
  static std::optional<PoCatalogue> Load(const std::string& path);

  // The catalogue held in bytes. Never fails: whatever cannot be read is skipped.
  static PoCatalogue Parse(std::string_view bytes);

  // Just enough of the catalogue in the file at path to answer
  // Translation(id, msgid) as the whole catalogue would; every other lookup may
  // miss. Reads the file from its start only until the answer is certain (the
  // used entry with that identifier has been read whole) and keeps only the
  // entries that can decide it. nullopt as for Load.
  static std::optional<PoCatalogue> LoadFor(const std::string& path, std::string_view id,
                                            std::string_view msgid);

  // The same for a catalogue held in bytes, of which the end may still be
  // missing: complete (when given) tells whether the answer is certain
  // whatever follows. With the whole catalogue the answer is always right.
  static PoCatalogue ParseFor(std::string_view bytes, std::string_view id, std::string_view msgid,
                              bool* complete = nullptr);

  // The translation of the used entry with this identifier; letter case and
  // ':' versus '.' do not matter.
  std::optional<std::string> FindById(std::string_view id) const;

  // The translation of the first used entry whose msgid equals msgid exactly.
  std::optional<std::string> FindByMsgid(std::string_view msgid) const;

  // The rule for a translatable text: FindById(id), else FindByMsgid(msgid).
  std::optional<std::string> Translation(std::string_view id, std::string_view msgid) const;

  // The forms of the used plural entry with this identifier, else of the
  // first used plural entry with this msgid (its singular English text), in
  // the order of msgstr[N].
  std::optional<std::vector<std::string>> PluralTranslation(std::string_view id,
                                                            std::string_view msgid) const;

  // The rule that picks a form for a count (English's when the header
  // declares none or a malformed one).
  const PluralForms& Plural() const { return plural_; }

  // The header's msgstr (empty when the catalogue has no header).
  const std::string& Header() const { return header_; }

  // The character set the header declares ("" when it declares none).
  const std::string& Charset() const { return charset_; }

  // Number of distinct identifiers of used entries.
  std::size_t size() const { return by_id_.size(); }

  // Lower-cases ASCII letters and turns ':' into '.', the form in which
  // identifiers are stored.
  static std::string NormaliseId(std::string_view id);

 private:
  friend class PoParser;

  // Which entries a selective read keeps: those with one of these
  // (normalised) identifiers or one of these msgids.
  struct Selection {
    std::unordered_set<std::string> ids;
    std::unordered_set<std::string> msgids;
  };

  std::string header_;
  std::string charset_;
  std::unordered_map<std::string, std::string> by_id_;
  std::unordered_map<std::string, std::string> by_msgid_;
  std::unordered_map<std::string, std::vector<std::string>> plural_by_id_;
  std::unordered_map<std::string, std::vector<std::string>> plural_by_msgid_;
  PluralForms plural_;
};

}  // namespace tilor::i18n
