#include "export/xml_serializer.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace tilor::exports {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char kLineEnd = '\n';
constexpr char kIndentUnit[] = "  ";
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Bytes are handed to the sink in pieces of about this size: large enough that
// writing costs few system calls, small enough that memory does not grow.
constexpr size_t kFlushSize = 64 * 1024;

// U+FFFD REPLACEMENT CHARACTER, written for each invalid UTF-8 sequence.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// The two non-characters at the end of the Basic Multilingual Plane lie
// outside XML's Char production; they are left out.
constexpr char32_t kNonCharacterFFFE = 0xFFFE;
constexpr char32_t kNonCharacterFFFF = 0xFFFF;

enum class Context { Text, Attribute };

// What the writer does with one byte below 0x80; bytes from 0x80 on start a
// UTF-8 sequence that is checked first.
enum class ByteAction : uint8_t { Copy, Escape, Drop, Multibyte };

constexpr std::array<ByteAction, 256> ByteActions(Context context) {
  std::array<ByteAction, 256> actions{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80) {
      actions[c] = ByteAction::Multibyte;
    } else if (c < 0x20) {
      // XML 1.0 admits only tab, LF and CR among the C0 characters, even as
      // character references; every other C0 byte is left out.
      actions[c] = (c == '\t' || c == '\n' || c == '\r') ? ByteAction::Escape : ByteAction::Drop;
    } else if (c == '&' || c == '<') {
      actions[c] = ByteAction::Escape;
    } else if (context == Context::Text && c == '>') {
      actions[c] = ByteAction::Escape;
    } else if (context == Context::Attribute && c == '"') {
      actions[c] = ByteAction::Escape;
    } else {
      actions[c] = ByteAction::Copy;
    }
  }
  return actions;
}

constexpr std::array<ByteAction, 256> kTextActions = ByteActions(Context::Text);
constexpr std::array<ByteAction, 256> kAttributeActions = ByteActions(Context::Attribute);

// "&#x" + upper-case hexadecimal without leading zeros + ";".
void AppendCharacterReference(std::string& out, unsigned char value) {
  out += "&#x";
  if (value >= 0x10) out += kHexDigits[value >> 4];
  out += kHexDigits[value & 0xF];
  out += ';';
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// One UTF-8 sequence at the start of `bytes`: its length and code point, or,
// when invalid, the length of its longest valid beginning (at least 1) and
// `valid` false, so that each maximal invalid part becomes one U+FFFD. The
// bounds on the second byte leave out overlong forms, the surrogates
// U+D800..U+DFFF (ED A0..BF) and values above U+10FFFF (F4 90..).
struct Utf8Sequence {
  size_t length;
  char32_t codePoint;
  bool valid;
};

Utf8Sequence ReadUtf8Sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return {1, 0, false};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {i, 0, false};
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool inRange = i == 1 ? (c >= secondLow && c <= secondHigh) : IsContinuation(c);
    if (!inRange) return {i, 0, false};
    codePoint = (codePoint << 6) | (c & 0x3F);
  }
  return {length, codePoint, true};
}

// Appends `value` escaped for `context`: runs of plain bytes in one piece.
void AppendEscaped(std::string& out, std::string_view value, Context context) {
  const std::array<ByteAction, 256>& actions =
      context == Context::Text ? kTextActions : kAttributeActions;
  size_t i = 0;
  while (i < value.size()) {
    size_t plain = i;
    while (plain < value.size() &&
           actions[static_cast<unsigned char>(value[plain])] == ByteAction::Copy) {
      ++plain;
    }
    out.append(value.data() + i, plain - i);
    i = plain;
    if (i == value.size()) break;

    const char c = value[i];
    switch (actions[static_cast<unsigned char>(c)]) {
      case ByteAction::Multibyte: {
        const Utf8Sequence sequence = ReadUtf8Sequence(value.substr(i));
        if (!sequence.valid) {
          out += kReplacementCharacter;
        } else if (sequence.codePoint != kNonCharacterFFFE &&
                   sequence.codePoint != kNonCharacterFFFF) {
          out.append(value.data() + i, sequence.length);
        }
        i += sequence.length;
        continue;
      }
      case ByteAction::Drop:
        break;
      case ByteAction::Escape:
        if (c == '&') {
          out += "&amp;";
        } else if (c == '<') {
          out += "&lt;";
        } else if (c == '>') {
          out += "&gt;";
        } else if (c == '"') {
          out += "&quot;";
        } else if (context == Context::Attribute) {
          // Tab, LF and CR as references, so that a parser does not
          // normalise them to spaces.
          AppendCharacterReference(out, static_cast<unsigned char>(c));
        } else if (c == '\t') {
          AppendCharacterReference(out, static_cast<unsigned char>(c));
        } else {
          // CR, LF and CR LF each become one line end.
          if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
          out += kLineEnd;
        }
        break;
      case ByteAction::Copy:
        break;  // not reached: copied above
    }
    ++i;
  }
}

bool IsTextNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Comments, processing instructions and document types are never written.
bool IsWrittenNode(const pugi::xml_node& node) {
  return node.type() == pugi::node_element || IsTextNode(node);
}

std::vector<XmlAttribute> AttributesOf(const pugi::xml_node& element) {
  std::vector<XmlAttribute> attributes;
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    attributes.push_back({attribute.name(), attribute.value()});
  }
  return attributes;
}

// The written children of `element` before `stop` (a null `stop`: all of them).
void WriteChildren(XmlStreamWriter& writer, const pugi::xml_node& element,
                   const pugi::xml_node& stop) {
  for (const pugi::xml_node& child : element.children()) {
    if (child == stop) break;
    if (child.type() == pugi::node_element) {
      SerializeElement(writer, child);
    } else if (IsTextNode(child) && *child.value() != '\0') {
      // Mixed content: each non-empty text on a line of its own.
      writer.TextLine(child.value());
    }
  }
}

bool HasWrittenNodeAfter(pugi::xml_node node) {
  for (node = node.next_sibling(); node; node = node.next_sibling()) {
    if (IsWrittenNode(node)) return true;
  }
  return false;
}

class OstreamSink : public ByteSink {
 public:
  explicit OstreamSink(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& out_;
};

}  // namespace

XmlStreamWriter::XmlStreamWriter(ByteSink& sink) : sink_(sink) {
  buffer_.reserve(kFlushSize + kFlushSize / 4);
  buffer_ += kDeclaration;
  buffer_ += kLineEnd;
}

XmlStreamWriter::XmlStreamWriter(ByteSink& sink, size_t depth) : sink_(sink), depth_(depth) {}

void XmlStreamWriter::Indent() {
  for (size_t level = 0; level < Depth(); ++level) buffer_ += kIndentUnit;
}

void XmlStreamWriter::Raw(std::string_view bytes) {
  buffer_ += bytes;
  FlushWhenFull();
}

void XmlStreamWriter::EscapedText(std::string_view text) {
  AppendEscaped(buffer_, text, Context::Text);
  FlushWhenFull();
}

void XmlStreamWriter::StartTag(std::string_view name, const XmlAttribute* first, size_t count) {
  Indent();
  buffer_ += '<';
  buffer_ += name;
  for (size_t i = 0; i < count; ++i) {
    buffer_ += ' ';
    buffer_ += first[i].name;
    buffer_ += "=\"";
    AppendEscaped(buffer_, first[i].value, Context::Attribute);
    buffer_ += '"';
  }
}

void XmlStreamWriter::FlushWhenFull() {
  if (buffer_.size() < kFlushSize) return;
  sink_.Write(buffer_);
  buffer_.clear();
}

void XmlStreamWriter::OpenElement(std::string_view name,
                                  std::initializer_list<XmlAttribute> attributes) {
  OpenElement(name, attributes.begin(), attributes.size());
}

void XmlStreamWriter::OpenElement(std::string_view name,
                                  const std::vector<XmlAttribute>& attributes) {
  OpenElement(name, attributes.data(), attributes.size());
}

void XmlStreamWriter::OpenElement(std::string_view name, const XmlAttribute* first, size_t count) {
  StartTag(name, first, count);
  buffer_ += '>';
  buffer_ += kLineEnd;
  open_.emplace_back(name);
  FlushWhenFull();
}

void XmlStreamWriter::CloseElement() {
  const std::string name = std::move(open_.back());
  open_.pop_back();
  Indent();
  buffer_ += "</";
  buffer_ += name;
  buffer_ += '>';
  buffer_ += kLineEnd;
  FlushWhenFull();
}

void XmlStreamWriter::TextElement(std::string_view name, std::string_view text,
                                  std::initializer_list<XmlAttribute> attributes) {
  TextElement(name, text, attributes.begin(), attributes.size());
}

void XmlStreamWriter::TextElement(std::string_view name, std::string_view text,
                                  const std::vector<XmlAttribute>& attributes) {
  TextElement(name, text, attributes.data(), attributes.size());
}

void XmlStreamWriter::TextElement(std::string_view name, std::string_view text,
                                  const XmlAttribute* first, size_t count) {
  StartTag(name, first, count);
  buffer_ += '>';
  AppendEscaped(buffer_, text, Context::Text);
  buffer_ += "</";
  buffer_ += name;
  buffer_ += '>';
  buffer_ += kLineEnd;
  FlushWhenFull();
}

void XmlStreamWriter::EmptyElement(std::string_view name,
                                   const std::vector<XmlAttribute>& attributes) {
  StartTag(name, attributes.data(), attributes.size());
  buffer_ += "/>";
  buffer_ += kLineEnd;
  FlushWhenFull();
}

void XmlStreamWriter::TextLine(std::string_view text) {
  Indent();
  AppendEscaped(buffer_, text, Context::Text);
  buffer_ += kLineEnd;
  FlushWhenFull();
}

void XmlStreamWriter::Finish() {
  if (!buffer_.empty()) sink_.Write(buffer_);
  buffer_.clear();
}

void SerializeElement(XmlStreamWriter& writer, const pugi::xml_node& element) {
  pugi::xml_node firstChild;
  int writtenChildren = 0;
  for (const pugi::xml_node& child : element.children()) {
    if (!IsWrittenNode(child)) continue;
    if (writtenChildren++ == 0) firstChild = child;
  }
  const std::vector<XmlAttribute> attributes = AttributesOf(element);
  if (writtenChildren == 0) {
    writer.EmptyElement(element.name(), attributes);
    return;
  }
  if (writtenChildren == 1 && IsTextNode(firstChild)) {
    writer.TextElement(element.name(), firstChild.value(), attributes);
    return;
  }
  writer.OpenElement(element.name(), attributes);
  WriteChildren(writer, element, pugi::xml_node());
  writer.CloseElement();
}

void SerializeChildren(XmlStreamWriter& writer, const pugi::xml_node& parent) {
  WriteChildren(writer, parent, pugi::xml_node());
}

size_t OpenElementPath(XmlStreamWriter& writer, const pugi::xml_node& ancestor,
                       const pugi::xml_node& element) {
  // Checked before anything is written.
  std::vector<pugi::xml_node> path;
  for (pugi::xml_node node = element; node != ancestor; node = node.parent()) {
    if (!node) throw std::logic_error("OpenElementPath: the element lies outside the ancestor");
    if (HasWrittenNodeAfter(node)) {
      throw std::logic_error(std::string("OpenElementPath: <") + node.name() +
                             "> is followed by nodes that would be lost");
    }
    path.push_back(node);
  }
  for (size_t i = path.size(); i-- > 0;) {
    writer.OpenElement(path[i].name(), AttributesOf(path[i]));
    WriteChildren(writer, path[i], i > 0 ? path[i - 1] : pugi::xml_node());
  }
  return path.size();
}

void SerializeXml(const pugi::xml_document& document, ByteSink& sink) {
  XmlStreamWriter writer(sink);
  for (const pugi::xml_node& child : document.children()) {
    if (child.type() == pugi::node_element) SerializeElement(writer, child);
  }
  writer.Finish();
}

void SerializeXml(const pugi::xml_document& document, std::ostream& out) {
  OstreamSink sink(out);
  SerializeXml(document, sink);
}

std::string SerializeXml(const pugi::xml_document& document) {
  std::string text;
  StringSink sink(text);
  SerializeXml(document, sink);
  return text;
}

}  // namespace tilor::exports
