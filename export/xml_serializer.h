#pragma once
// Writes XML with the exact layout of Tilor's files: declaration line, LF line
// ends, two-space indentation, one-line text elements, attributes in the order
// set, and only the escapes that layout names.
//
// Every text and attribute value is written as well-formed UTF-8 that XML 1.0
// admits: each invalid UTF-8 sequence (stray bytes, overlong forms, encoded
// surrogates, values above U+10FFFF) becomes U+FFFD, and the non-characters
// U+FFFE and U+FFFF and the C0 controls other than tab, LF and CR are left
// out. Valid input is written byte for byte.
//
// A document is written either from a pugixml tree (SerializeXml) or element
// by element (XmlStreamWriter), which needs no tree and so no memory that grows
// with the file. Both go through one narrow byte sink, so tests write to
// memory and the program to a file through the same code (file_writer.h).

#include <initializer_list>
#include <ostream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "export/file_writer.h"

namespace tilor::exports {

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// Writes one document element by element. The constructor writes the
// declaration line; Finish must be called once every element is closed, and
// hands the last buffered bytes to the sink (which may throw).
class XmlStreamWriter {
 public:
  explicit XmlStreamWriter(ByteSink& sink);
  // A piece of a document, to be put into another writer's output with Raw:
  // no declaration line, and indented as inside `depth` open elements.
  XmlStreamWriter(ByteSink& sink, size_t depth);
  XmlStreamWriter(const XmlStreamWriter&) = delete;
  XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

  // "<name a="v">" on a line of its own; its children follow one level deeper.
  void OpenElement(std::string_view name, std::initializer_list<XmlAttribute> attributes = {});
  void OpenElement(std::string_view name, const std::vector<XmlAttribute>& attributes);
  // "</name>" of the element opened last.
  void CloseElement();
  // "<name a="v">text</name>" on one line (also for an empty text).
  void TextElement(std::string_view name, std::string_view text,
                   std::initializer_list<XmlAttribute> attributes = {});
  void TextElement(std::string_view name, std::string_view text,
                   const std::vector<XmlAttribute>& attributes);
  // "<name a="v"/>" on one line.
  void EmptyElement(std::string_view name, const std::vector<XmlAttribute>& attributes);
  // A text of mixed content on a line of its own at the current depth.
  void TextLine(std::string_view text);
  // The open elements, with those a piece is indented inside.
  size_t Depth() const { return depth_ + open_.size(); }
  // Bytes as they are: a piece written for this depth.
  void Raw(std::string_view bytes);
  // `text` escaped as an element's text, without indentation or line end.
  void EscapedText(std::string_view text);
  void Finish();

 private:
  // What the overloads above share: the attributes as `count` values from `first`.
  void OpenElement(std::string_view name, const XmlAttribute* first, size_t count);
  void TextElement(std::string_view name, std::string_view text, const XmlAttribute* first,
                   size_t count);
  void StartTag(std::string_view name, const XmlAttribute* first, size_t count);
  void Indent();
  void FlushWhenFull();

  ByteSink& sink_;
  std::string buffer_;
  std::vector<std::string> open_;  // names of the open elements, outermost first
  size_t depth_ = 0;               // elements a piece is indented inside
};

// Pieces of a tree written into an open stream, with the layout that
// SerializeXml gives them inside their whole document, so that a long file
// can be written from small trees built one after another:
// `element` and everything below it, at the writer's current depth;
void SerializeElement(XmlStreamWriter& writer, const pugi::xml_node& element);
// every child of `parent`, one after another;
void SerializeChildren(XmlStreamWriter& writer, const pugi::xml_node& parent);
// the elements below `ancestor` down to `element`, left open: each one's start
// tag, then its children up to the next element of the path (all of
// `element`'s own children). The caller writes what follows into `element`
// and closes the opened elements with CloseElement; their number is returned.
// Throws std::logic_error, before writing anything, when `element` does not
// lie below `ancestor` or an element of the path is followed by siblings,
// which would be lost.
size_t OpenElementPath(XmlStreamWriter& writer, const pugi::xml_node& ancestor,
                       const pugi::xml_node& element);

void SerializeXml(const pugi::xml_document& document, ByteSink& sink);
void SerializeXml(const pugi::xml_document& document, std::ostream& out);
std::string SerializeXml(const pugi::xml_document& document);

// Writes `document` to `path` as WriteFileSafely does.
void WriteXmlFile(const pugi::xml_document& document, const std::string& path);

}  // namespace tilor::exports
