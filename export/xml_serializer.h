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
// memory and the program to a file through the same code.

#include <functional>
#include <initializer_list>
#include <ostream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "export/file_refusal.h"

namespace tilor::exports {

// Where serialised bytes go. Write throws when the bytes cannot be written.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Appends to a string in memory.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(std::string_view bytes) override { text_.append(bytes); }

 private:
  std::string& text_;
};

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
};

void SerializeXml(const pugi::xml_document& document, ByteSink& sink);
void SerializeXml(const pugi::xml_document& document, std::ostream& out);
std::string SerializeXml(const pugi::xml_document& document);

// Raised when the target file cannot be created or written. what() is the
// English sentence "Unable to create file \"path\""; the cause is kept for the
// front ends to word in the user's language.
class FileCreateError : public std::runtime_error {
 public:
  // `systemError` is the errno value of the failing call (0 when unknown);
  // `refusal` names a target the writer refused itself.
  explicit FileCreateError(const std::string& path, int systemError = 0,
                           FileRefusal refusal = FileRefusal::kNone);
  const std::string& path() const { return path_; }
  int systemError() const { return systemError_; }
  FileRefusal refusal() const { return refusal_; }
  bool writeProtected() const { return refusal_ == FileRefusal::kWriteProtected; }

 private:
  std::string path_;
  int systemError_;
  FileRefusal refusal_;
};

// Produces a file's bytes into a sink.
using ByteProducer = std::function<void(ByteSink&)>;

// Writes what `produce` gives to `path` so that the target is replaced only
// when the whole file is written, and a failure or a kill at any moment leaves
// any existing file as it was:
// - an existing file without any write permission bit is refused (as an
//   editor refuses it), even for a writer that could override it;
// - an existing target that is not a regular file (a device, a pipe, a
//   socket), also through a symbolic link, is refused and left as it is;
// - the bytes go to an anonymous temporary file in the target's folder where
//   the file system has them, else to a short temporary name there that a
//   later save to the same folder removes once stale;
// - a replaced file keeps its permissions, and its owner and group where the
//   writer may set them;
// - a symbolic link is followed, so the file it names is replaced.
// Throws FileCreateError with the cause; an exception thrown by `produce`
// passes through unchanged after the temporary file is removed.
void WriteFileSafely(const std::string& path, const ByteProducer& produce);

// Writes `document` to `path` as WriteFileSafely does.
void WriteXmlFile(const pugi::xml_document& document, const std::string& path);

// Writes what `produce` gives straight to `out` (standard output), flushed;
// a failed write throws FileCreateError for `displayName`.
void WriteToStream(std::ostream& out, const std::string& displayName, const ByteProducer& produce);

}  // namespace tilor::exports
