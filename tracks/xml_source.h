#pragma once
// The XML side shared by the GPX and KML readers: parsing a file's bytes with
// pugixml, the line of a node for messages, and element names without their
// namespace prefix.

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tilor::tracks {

class XmlSource {
 public:
  // Parses `bytes` in place (the document points into them, so nothing is
  // copied); throws TrackReadError naming `fileName` and the line of a
  // syntax error.
  XmlSource(std::string bytes, std::string fileName);
  XmlSource(const XmlSource&) = delete;
  XmlSource& operator=(const XmlSource&) = delete;

  pugi::xml_node Root() const { return document_.document_element(); }
  const std::string& FileName() const { return fileName_; }

  // The line where `node` starts, or 0 when pugixml cannot tell.
  size_t LineOf(pugi::xml_node node) const;
  // The line of byte `index` of the text of `node` (a pcdata or cdata node).
  size_t LineInText(pugi::xml_node text, size_t index) const;

  // Throws TrackReadError at the line of `node`.
  [[noreturn]] void Fail(pugi::xml_node node, const std::string& problem) const;
  [[noreturn]] void FailAtLine(size_t line, const std::string& problem) const;

 private:
  size_t LineOfByte(size_t offset) const;

  std::string bytes_;
  std::string fileName_;
  // Offsets of the line ends as read: the parse rewrites the bytes in place.
  std::vector<size_t> lineEnds_;
  pugi::xml_document document_;
};

// "gx:Track" -> "Track".
std::string_view LocalName(const pugi::xml_node& node);
bool IsElement(const pugi::xml_node& node, std::string_view localName);

}  // namespace tilor::tracks
