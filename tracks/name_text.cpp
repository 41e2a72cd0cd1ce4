#include "tracks/name_text.h"

namespace tilor::tracks {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes of the UTF-8 character that `lead` starts (1 for ASCII).
size_t CharacterBytes(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void NameText::Clear() {
  text_.clear();
  blankPending_ = false;
  cut_ = false;
}

void NameText::Add(std::string_view piece) {
  for (const char c : piece) {
    if (cut_) return;
    if (IsBlank(c)) {
      blankPending_ = !text_.empty();
      continue;
    }
    if (text_.size() + (blankPending_ ? 2 : 1) > kMaxNameBytes) {
      Cut();
      return;
    }
    if (blankPending_) text_ += ' ';
    blankPending_ = false;
    text_ += c;
  }
}

void NameText::Cut() {
  cut_ = true;
  // A character whose bytes did not all fit is dropped whole.
  size_t lead = text_.size();
  while (lead > 0 && IsContinuation(text_[lead - 1])) --lead;
  if (lead > 0 && text_.size() - (lead - 1) < CharacterBytes(text_[lead - 1])) {
    text_.resize(lead - 1);
  }
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
}

}  // namespace tilor::tracks
