#pragma once
// The text of a name element (GPX, KML) as it arrives in pieces: blanks
// around it dropped and every run of blanks inside it (line ends too) made
// one space, so that it reads on one line in a title or a list. A name is
// a few words; what goes beyond kMaxNameBytes is cut off at a character's
// start, so that a hostile file cannot make it grow.

#include <cstddef>
#include <string>
#include <string_view>

namespace tilor::tracks {

inline constexpr size_t kMaxNameBytes = 256;

class NameText {
 public:
  void Clear();
  void Add(std::string_view piece);
  // The name read; empty when it held only blanks.
  const std::string& Text() const { return text_; }

 private:
  void Cut();

  std::string text_;
  bool blankPending_ = false;  // blanks seen after the last word
  bool cut_ = false;           // the name was too long: nothing more is added
};

}  // namespace tilor::tracks
