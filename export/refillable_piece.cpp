/*
 * Serializes a piece once and cuts the bytes at its slot marks; Write then alternates the fixed
 * parts with escaped values. The same slot may occur several times, as a corner does in its point
 * and in the outline.
 */
#include "export/refillable_piece.h"

#include <stdexcept>

#include "export/file_writer.h"

namespace tilor::exports {
namespace {

// The marks are the private-use characters U+E000 to U+E007 in UTF-8: the
// serializer writes them unchanged, and no layout of ours holds them.
constexpr char kMarkLead[] = "\xEE\x80";
constexpr size_t kMarkLength = 3;
constexpr unsigned char kFirstMarkByte = 0x80;

}  // namespace

std::string RefillablePiece::SlotMark(size_t slot) {
  if (slot >= kMaxSlots) throw std::out_of_range("RefillablePiece: slot beyond kMaxSlots");
  std::string mark = kMarkLead;
  // Slot 2 gives the bytes EE 80 82, which is U+E002.
  mark += static_cast<char>(kFirstMarkByte + slot);
  return mark;
}

RefillablePiece::RefillablePiece(const pugi::xml_node& parent, size_t depth) {
  std::string bytes;
  StringSink sink(bytes);
  XmlStreamWriter piece(sink, depth);
  SerializeChildren(piece, parent);
  piece.Finish();

  size_t from = 0;
  size_t at = 0;
  while ((at = bytes.find(kMarkLead, at)) != std::string::npos &&
         at + kMarkLength <= bytes.size()) {
    const auto last = static_cast<unsigned char>(bytes[at + kMarkLength - 1]);
    // Another character with the same lead, such as U+E008 (EE 80 88), is ordinary text and stays
    // in the fixed part.
    if (last < kFirstMarkByte || last >= kFirstMarkByte + kMaxSlots) {
      ++at;
      continue;
    }
    between_.push_back(bytes.substr(from, at - from));
    slots_.push_back(last - kFirstMarkByte);
    from = at = at + kMarkLength;
  }
  // The tail is stored even when empty, so front() and between_[i + 1] in Write always exist.
  between_.push_back(bytes.substr(from));
}

void RefillablePiece::Write(XmlStreamWriter& writer, std::span<const std::string> values) const {
  writer.Raw(between_.front());
  for (size_t i = 0; i < slots_.size(); ++i) {
    // Checked slot by slot, so the parts before the missing value have already gone to the writer.
    if (slots_[i] >= values.size()) throw std::out_of_range("RefillablePiece: a slot has no value");
    writer.EscapedText(values[slots_[i]]);
    writer.Raw(between_[i + 1]);
  }
}

}  // namespace tilor::exports
