#include "export/xml_serializer.h"

#include <sstream>
#include <string_view>

namespace tilor::exports {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char kLineEnd = '\n';
constexpr char kIndentUnit[] = "  ";
constexpr unsigned char kFirstNonControlByte = 0x20;
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsControlByte(char c) {
  return static_cast<unsigned char>(c) < kFirstNonControlByte;
}

// XML 1.0 admits only these three C0 characters, even as character references;
// every other C0 byte is left out of the output.
bool IsXmlControlCharacter(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

// "&#x" + upper-case hexadecimal without leading zeros + ";".
void WriteCharacterReference(std::ostream& out, char c) {
  const auto value = static_cast<unsigned char>(c);
  out << "&#x";
  if (value >= 0x10) out << kHexDigits[value >> 4];
  out << kHexDigits[value & 0xF] << ';';
}

void WriteAttributeValue(std::ostream& out, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '&':
        out << "&amp;";
        break;
      case '<':
        out << "&lt;";
        break;
      case '"':
        out << "&quot;";
        break;
      default:
        if (!IsControlByte(c)) {
          out.put(c);
        } else if (IsXmlControlCharacter(c)) {
          // Written as references so that a parser does not normalise them to spaces.
          WriteCharacterReference(out, c);
        }
    }
  }
}

void WriteText(std::ostream& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&':
        out << "&amp;";
        break;
      case '<':
        out << "&lt;";
        break;
      case '>':
        out << "&gt;";
        break;
      case '\r':
        // CR and CR LF both become one line end.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out.put(kLineEnd);
        break;
      case '\n':
        out.put(kLineEnd);
        break;
      case '\t':
        WriteCharacterReference(out, c);
        break;
      default:
        if (!IsControlByte(c)) out.put(c);
    }
  }
}

bool IsTextNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Comments, processing instructions and document types are never written.
bool IsWrittenNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_element || IsTextNode(node);
}

void WriteIndent(std::ostream& out, int depth) {
  for (int level = 0; level < depth; ++level) out << kIndentUnit;
}

void WriteStartTagOpen(std::ostream& out, const pugi::xml_node& element) {
  out << '<' << element.name();
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    out << ' ' << attribute.name() << "=\"";
    WriteAttributeValue(out, attribute.value());
    out << '"';
  }
}

void WriteEndTag(std::ostream& out, const pugi::xml_node& element) {
  out << "</" << element.name() << '>' << kLineEnd;
}

void WriteElement(std::ostream& out, const pugi::xml_node& element, int depth) {
  pugi::xml_node firstChild;
  int writtenChildren = 0;
  for (const pugi::xml_node& child : element.children()) {
    if (!IsWrittenNode(child)) continue;
    if (writtenChildren++ == 0) firstChild = child;
  }

  WriteIndent(out, depth);
  WriteStartTagOpen(out, element);
  if (writtenChildren == 0) {
    out << "/>" << kLineEnd;
    return;
  }
  if (writtenChildren == 1 && IsTextNode(firstChild)) {
    out << '>';
    WriteText(out, firstChild.value());
    WriteEndTag(out, element);
    return;
  }

  out << '>' << kLineEnd;
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) {
      WriteElement(out, child, depth + 1);
    } else if (IsTextNode(child) && *child.value() != '\0') {
      // Mixed content: each non-empty text on a line of its own.
      WriteIndent(out, depth + 1);
      WriteText(out, child.value());
      out << kLineEnd;
    }
  }
  WriteIndent(out, depth);
  WriteEndTag(out, element);
}

}  // namespace

void SerializeXml(const pugi::xml_document& document, std::ostream& out) {
  out << kDeclaration << kLineEnd;
  for (const pugi::xml_node& child : document.children()) {
    if (child.type() == pugi::node_element) WriteElement(out, child, 0);
  }
}

std::string SerializeXml(const pugi::xml_document& document) {
  std::ostringstream out;
  SerializeXml(document, out);
  return out.str();
}

}  // namespace tilor::exports
