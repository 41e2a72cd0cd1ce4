// A piece written once and refilled: the same bytes as the serializer gives
// the tree built with the values themselves, whatever the values hold.

#include "export/refillable_piece.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

#include "export/file_writer.h"

namespace tilor::exports {
namespace {

// A Folder named `name` with a point at `a` and a line from `a` to `b` and back.
void BuildFolder(pugi::xml_node root, const std::string& name, const std::string& a,
                 const std::string& b) {
  pugi::xml_node folder = root.append_child("Folder");
  folder.append_child("name").append_child(pugi::node_pcdata).set_value(name.c_str());
  pugi::xml_node placemark = folder.append_child("Placemark");
  placemark.append_child("coordinates").append_child(pugi::node_pcdata).set_value(a.c_str());
  const std::string line = a + ' ' + b + ' ' + a;
  folder.append_child("coordinates").append_child(pugi::node_pcdata).set_value(line.c_str());
}

std::string Written(const std::function<void(XmlStreamWriter&)>& write) {
  std::string text;
  StringSink sink(text);
  XmlStreamWriter writer(sink);
  writer.OpenElement("kml");
  write(writer);
  writer.CloseElement();
  writer.Finish();
  return text;
}

TEST(RefillablePiece, WritesWhatTheSerializerWritesForTheTreeOfTheValues) {
  pugi::xml_document marked;
  BuildFolder(marked.append_child("root"), RefillablePiece::SlotMark(0),
              RefillablePiece::SlotMark(1), RefillablePiece::SlotMark(2));
  const RefillablePiece piece(marked.first_child(), 1);

  const std::array<std::string, 3> cases[] = {
      {"w-005995+013000", "10.6,15.6,0", "10.7,15.6,0"},
      {"R&D <\"route\">\r\n\t", "", "x"},
      {"Stra\xDF"
       "e \xEF\xBF\xBE \x01",
       "\xEE\x80\x81", "a\rb"},  // invalid UTF-8, a non-character, a control, a mark's bytes
  };
  for (const std::array<std::string, 3>& values : cases) {
    SCOPED_TRACE(values[0]);
    pugi::xml_document plain;
    BuildFolder(plain.append_child("root"), values[0], values[1], values[2]);
    // Twice: a refill leaves nothing of the values before.
    const std::string refilled = Written([&](XmlStreamWriter& writer) {
      piece.Write(writer, values);
      piece.Write(writer, values);
    });
    const std::string serialized = Written([&](XmlStreamWriter& writer) {
      SerializeChildren(writer, plain.first_child());
      SerializeChildren(writer, plain.first_child());
    });
    EXPECT_EQ(refilled, serialized);
  }
}

TEST(RefillablePiece, ASlotWithoutValueIsRefused) {
  pugi::xml_document marked;
  BuildFolder(marked.append_child("root"), RefillablePiece::SlotMark(0),
              RefillablePiece::SlotMark(3), RefillablePiece::SlotMark(0));
  const RefillablePiece piece(marked.first_child(), 0);
  const std::array<std::string, 3> values = {"a", "b", "c"};
  std::string text;
  StringSink sink(text);
  XmlStreamWriter writer(sink);
  EXPECT_THROW(piece.Write(writer, values), std::out_of_range);
  EXPECT_THROW(RefillablePiece::SlotMark(RefillablePiece::kMaxSlots), std::out_of_range);
}

}  // namespace
}  // namespace tilor::exports
