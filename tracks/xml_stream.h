#pragma once
// The XML side shared by the GPX and KML readers: a document parsed as its
// bytes arrive (expat) and handed on as start tags, end tags and text, so
// that memory never grows with the document.
//
// What the stream accepts and refuses:
// - names are taken as written: "gx:Track" is an element whose local name is
//   "Track", whatever namespace its prefix is bound to, or none;
// - only the attributes written in a tag are seen, never defaults from a
//   document type;
// - a document type declaring entities is refused, so no entity is ever
//   expanded or loaded (no billion laughs, no external files);
// - an encoding expat does not know (windows-1252 and the like) is read as
//   Latin-1: every name and number the readers use is ASCII;
// - a tag or comment longer than kMaxMarkupBytes is refused as soon as it
//   has grown so long: expat holds such markup whole until its end.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace tilor::tracks {

class TrackReadLimitError;

// Far beyond any tag or comment of a line file; a coordinate list, which
// may be longer, is text, and text is never held whole.
inline constexpr size_t kMaxMarkupBytes = size_t{1} << 20;

// Where the parser stands in the document during an event. Its line is
// found only when asked for: finding it takes a pass over the bytes since
// the last time, which readers spare the files that read without a fault.
class XmlPosition {
 public:
  explicit XmlPosition(XML_ParserStruct* parser) : parser_(parser) {}
  // The line where the event being handed on starts.
  size_t Line() const;

 private:
  XML_ParserStruct* parser_;
};

// A start tag as the handler sees it; valid during StartElement only.
class XmlTag {
 public:
  XmlTag(std::string_view name, const char** attributes, int attributeCount,
         const XmlPosition& position)
      : name_(name),
        attributes_(attributes),
        attributeCount_(attributeCount),
        position_(position) {}

  // As written, prefix included: "gx:Track".
  std::string_view Name() const { return name_; }
  // "gx:Track" -> "Track".
  std::string_view LocalName() const;
  bool Is(std::string_view localName) const { return LocalName() == localName; }
  // The value of the attribute named exactly `name`, or null when the tag has none.
  const char* Attribute(std::string_view name) const;
  // The line of the tag's '<'.
  size_t Line() const { return position_.Line(); }

 private:
  std::string_view name_;
  const char** attributes_;  // name, value, name, value, ...
  int attributeCount_;       // names and values
  const XmlPosition& position_;
};

// What a reader does with the parts of a document as they are read. A
// handler may throw, and then sees no further event. A TrackReadError (a
// fault in the content) is handed on once the whole document has been
// parsed, unless the document turns out not to be well-formed, which is the
// fault reported then, wherever it lies; a TrackReadLimitError, and anything
// else (a sink's cancellation, ...), stops the stream at once and is handed on.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void StartElement(const XmlTag& tag) = 0;
  virtual void EndElement() = 0;

  // Whether the handler wants the text events below; without them the
  // parser passes over text unseen.
  virtual bool ReadsText() const { return false; }
  // Text comes in runs: a run of character data, or one CDATA section
  // (possibly empty). A run ends at the next tag, comment, processing
  // instruction or CDATA boundary; entity references do not end it.
  // `where` stands at the run's first character.
  virtual void BeginText(bool /*cdata*/, const XmlPosition& /*where*/) {}
  // The next piece of the current run. Line ends in text reach the handler
  // as '\n', each in a piece of its own (expat's way; a handler counting
  // lines need not rely on it).
  virtual void Text(std::string_view /*piece*/) {}
  virtual void EndText() {}
};

class XmlStream {
 public:
  // `fileName` names the file in errors.
  XmlStream(std::string fileName, XmlHandler& handler);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next piece of the document; pieces may split it anywhere.
  // Throws TrackReadError "not well-formed XML: ..." at the line of the
  // fault, or what the handler threw that does not wait (see XmlHandler).
  void Feed(std::string_view piece);
  // The document has ended: a cut-off document is an error here, and then
  // the handler's waiting fault is thrown.
  void Finish();

 private:
  // expat's callbacks, which hand the events on to the handler.
  class Callbacks;

  void Parse(const char* data, size_t size, bool last);
  void Stop(std::exception_ptr failure);
  TrackReadLimitError MarkupTooLong() const;
  void LearnEncoding(std::string_view start);
  size_t HeldBackBytes(std::string_view piece) const;

  std::string fileName_;
  XmlHandler& handler_;
  XML_ParserStruct* parser_;
  XmlPosition position_;
  std::exception_ptr failure_;  // stops the parser
  std::exception_ptr fault_;    // waits for the end of the document
  bool inText_ = false;
  bool inCdata_ = false;
  std::string heldBack_;       // fed with the next piece (see Feed)
  size_t parsedBytes_ = 0;     // handed to expat so far
  size_t characterBytes_ = 1;  // 2 in UTF-16
  bool bigEndian_ = false;     // of UTF-16
};

}  // namespace tilor::tracks
