#pragma once
// A piece of a long file that repeats with other texts: one tile's Folder
// after another. The piece is built once, with the same element-building
// functions as every other file, its changing texts given as slot marks, and
// written once by the serializer; each repetition then writes those bytes
// again with every mark replaced by its value, escaped as the serializer
// escapes an element's text. Nothing is built or walked per repetition, and
// every element keeps its one building function and its one layout.

#include <cstddef>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <vector>

#include "export/xml_serializer.h"

namespace tilor::exports {

class RefillablePiece {
 public:
  // Slots 0 .. kMaxSlots - 1.
  static constexpr size_t kMaxSlots = 8;

  // The text that stands for slot `slot` in the built piece: the whole text
  // of a one-line element, or a part of it ("mark0 mark1").
  static std::string SlotMark(size_t slot);

  // The children of `parent`, as SerializeChildren writes them inside `depth`
  // open elements.
  RefillablePiece(const pugi::xml_node& parent, size_t depth);

  // Writes the piece into `writer` (at the depth it was made for), each mark
  // replaced by values[slot]. Throws std::out_of_range when a slot of the
  // piece has no value.
  void Write(XmlStreamWriter& writer, std::span<const std::string> values) const;

 private:
  std::vector<std::string> between_;  // the bytes around the marks: one more than slots_
  std::vector<size_t> slots_;         // the slot of each mark, in order
};

}  // namespace tilor::exports
