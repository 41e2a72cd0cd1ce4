#include "tracks/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <new>
#include <string>

#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

// expat takes the length of a piece as an int.
constexpr size_t kMaxParseBytes = size_t{1} << 30;
constexpr int kByteValues = 256;
constexpr char kCarriageReturn = '\r';
constexpr size_t kBytesPerMiB = size_t{1} << 20;
// expat tells the encoding from the first bytes it is given (a byte order
// mark, "<" and a zero byte, ...), and from a single byte it guesses other
// than from more: the document's start waits until this many have come.
constexpr size_t kEncodingProbeBytes = 4;

constexpr size_t kUtf16Bytes = 2;

}  // namespace

size_t XmlPosition::Line() const {
  return static_cast<size_t>(XML_GetCurrentLineNumber(parser_));
}

std::string_view XmlTag::LocalName() const {
  const size_t colon = name_.rfind(':');
  return colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
}

const char* XmlTag::Attribute(std::string_view name) const {
  for (int i = 0; i + 1 < attributeCount_; i += 2) {
    if (name == attributes_[i]) return attributes_[i + 1];
  }
  return nullptr;
}

// expat's callbacks are C: each catches what the handler throws and leaves
// it to be thrown again once expat has returned. A fault in the content
// (TrackReadError) waits for the end of the document, which may turn out
// not to be well-formed, the fault to report first; anything else stops the
// parser at once. Either way the handler sees no further event (expat may
// deliver an event or two after a stop).
class XmlStream::Callbacks {
 public:
  static void Install(XmlStream& stream) {
    XML_Parser parser = stream.parser_;
    XML_SetUserData(parser, &stream);
    XML_SetElementHandler(parser, &OnStartElement, &OnEndElement);
    XML_SetEntityDeclHandler(parser, &OnEntityDeclaration);
    XML_SetUnknownEncodingHandler(parser, &OnUnknownEncoding, nullptr);
    XML_SetCommentHandler(parser, &OnComment);
    XML_SetProcessingInstructionHandler(parser, &OnProcessingInstruction);
    if (!stream.handler_.ReadsText()) return;
    XML_SetCharacterDataHandler(parser, &OnCharacters);
    XML_SetCdataSectionHandler(parser, &OnCdataStart, &OnCdataEnd);
  }

 private:
  template <typename Action>
  static void Guarded(void* data, Action action) {
    XmlStream& stream = *static_cast<XmlStream*>(data);
    if (stream.failure_ || stream.fault_) return;
    try {
      action(stream);
    } catch (const TrackReadLimitError&) {
      stream.Stop(std::current_exception());
    } catch (const TrackReadError&) {
      stream.fault_ = std::current_exception();
    } catch (...) {
      stream.Stop(std::current_exception());
    }
  }

  // Markup read whole by expat, a tag or comment, is refused beyond
  // kMaxMarkupBytes here as it is while it arrives (see Parse), so that
  // where the pieces end changes nothing.
  static void CheckMarkupLength(void* data) {
    XmlStream& stream = *static_cast<XmlStream*>(data);
    if (stream.failure_) return;
    const int length = XML_GetCurrentByteCount(stream.parser_);
    if (length > 0 && static_cast<size_t>(length) > kMaxMarkupBytes) {
      stream.Stop(std::make_exception_ptr(stream.MarkupTooLong()));
    }
  }

  static void EndRun(XmlStream& stream) {
    if (!stream.inText_) return;
    stream.inText_ = false;
    stream.handler_.EndText();
  }

  static void XMLCALL OnStartElement(void* data, const XML_Char* name,
                                     const XML_Char** attributes) {
    CheckMarkupLength(data);
    Guarded(data, [&](XmlStream& stream) {
      EndRun(stream);
      // Attributes defaulted by a document type follow the written ones.
      const int written = XML_GetSpecifiedAttributeCount(stream.parser_);
      stream.handler_.StartElement(XmlTag(name, attributes, written, stream.position_));
    });
  }

  static void XMLCALL OnEndElement(void* data, const XML_Char* /*name*/) {
    CheckMarkupLength(data);
    Guarded(data, [](XmlStream& stream) {
      EndRun(stream);
      stream.handler_.EndElement();
    });
  }

  static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
    Guarded(data, [&](XmlStream& stream) {
      if (!stream.inText_) {
        stream.inText_ = true;
        stream.handler_.BeginText(stream.inCdata_, stream.position_);
      }
      stream.handler_.Text(std::string_view(text, static_cast<size_t>(length)));
    });
  }

  static void XMLCALL OnCdataStart(void* data) {
    Guarded(data, [](XmlStream& stream) {
      EndRun(stream);
      stream.inCdata_ = true;
      stream.inText_ = true;
      stream.handler_.BeginText(true, stream.position_);
    });
  }

  static void XMLCALL OnCdataEnd(void* data) {
    Guarded(data, [](XmlStream& stream) {
      EndRun(stream);
      stream.inCdata_ = false;
    });
  }

  static void XMLCALL OnComment(void* data, const XML_Char* /*text*/) {
    CheckMarkupLength(data);
    Guarded(data, [](XmlStream& stream) { EndRun(stream); });
  }

  static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* /*target*/,
                                              const XML_Char* /*text*/) {
    CheckMarkupLength(data);
    Guarded(data, [](XmlStream& stream) { EndRun(stream); });
  }

  // Refused at once: going on would expand the entities.
  static void XMLCALL OnEntityDeclaration(void* data, const XML_Char* name, int /*isParameter*/,
                                          const XML_Char* /*value*/, int /*valueLength*/,
                                          const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                                          const XML_Char* /*publicId*/,
                                          const XML_Char* /*notationName*/) {
    XmlStream& stream = *static_cast<XmlStream*>(data);
    if (stream.failure_) return;
    stream.Stop(std::make_exception_ptr(TrackReadError(stream.fileName_, stream.position_.Line(),
                                                       TrackProblem::kXmlEntity, {Quote(name)})));
  }

  static int XMLCALL OnUnknownEncoding(void* /*data*/, const XML_Char* /*name*/,
                                       XML_Encoding* info) {
    for (int byte = 0; byte < kByteValues; ++byte) info->map[byte] = byte;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }
};

XmlStream::XmlStream(std::string fileName, XmlHandler& handler)
    : fileName_(std::move(fileName)),
      handler_(handler),
      parser_(XML_ParserCreate(nullptr)),
      position_(parser_) {
  if (parser_ == nullptr) throw std::bad_alloc();
  Callbacks::Install(*this);
}

XmlStream::~XmlStream() {
  XML_ParserFree(parser_);
}

// The bytes of each character, told from the document's first two bytes as
// expat tells them: a UTF-16 byte order mark, or a zero byte, means UTF-16.
void XmlStream::LearnEncoding(std::string_view start) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(start[i]); };
  constexpr unsigned char kBigMark[] = {0xFE, 0xFF};
  constexpr unsigned char kLittleMark[] = {0xFF, 0xFE};
  if (byte(0) == kBigMark[0] && byte(1) == kBigMark[1]) {
    bigEndian_ = true;
  } else if (byte(0) == kLittleMark[0] && byte(1) == kLittleMark[1]) {
    bigEndian_ = false;
  } else if (start[0] == '\0' || start[1] == '\0') {
    bigEndian_ = start[0] == '\0';
  } else {
    return;
  }
  characterBytes_ = kUtf16Bytes;
}

// How much of the end of `piece`, which starts at byte parsedBytes_ of the
// document, waits for the next one: a carriage return that is its last
// whole character, with what follows of a character cut in two. expat takes
// a CR that ends its input after the root element for a line end of its
// own, and then the LF that starts the next piece for another, which puts
// every later line one too far; a CR fed together with what follows it is
// counted once. (A CR before the held one is no trouble: what follows it
// is no LF.)
size_t XmlStream::HeldBackBytes(std::string_view piece) const {
  const size_t cut = (parsedBytes_ + piece.size()) % characterBytes_;
  // Too short to hold a whole last character: all of it waits.
  if (piece.size() < cut + characterBytes_) return piece.size();
  const std::string_view last = piece.substr(piece.size() - cut - characterBytes_, characterBytes_);
  const bool carriageReturn = characterBytes_ == 1 ? last[0] == kCarriageReturn
                                                   : last[bigEndian_ ? 1 : 0] == kCarriageReturn &&
                                                         last[bigEndian_ ? 0 : 1] == '\0';
  return carriageReturn ? cut + characterBytes_ : 0;
}

void XmlStream::Feed(std::string_view piece) {
  std::string joined;
  if (!heldBack_.empty()) {
    joined = heldBack_;
    joined.append(piece);
    piece = joined;
  }
  if (parsedBytes_ == 0) {
    if (piece.size() < kEncodingProbeBytes) {
      heldBack_.assign(piece);
      return;
    }
    LearnEncoding(piece);
  }
  const size_t held = HeldBackBytes(piece);
  heldBack_.assign(piece.substr(piece.size() - held));
  piece.remove_suffix(held);
  while (!piece.empty()) {
    size_t size = std::min(piece.size(), kMaxParseBytes);
    if (size < piece.size()) size -= HeldBackBytes(piece.substr(0, size));
    Parse(piece.data(), size, false);
    piece.remove_prefix(size);
  }
}

void XmlStream::Finish() {
  Parse(heldBack_.data(), heldBack_.size(), true);
  if (fault_) std::rethrow_exception(fault_);
}

void XmlStream::Parse(const char* data, size_t size, bool last) {
  const XML_Status status = XML_Parse(parser_, data, static_cast<int>(size), last);
  if (failure_) std::rethrow_exception(failure_);
  if (status != XML_STATUS_OK) {
    throw TrackReadError(fileName_, position_.Line(), TrackProblem::kXmlMalformed,
                         {XML_ErrorString(XML_GetErrorCode(parser_))});
  }
  parsedBytes_ += size;
  // Between pieces expat stands at the start of the markup it could not yet
  // finish, which it keeps and scans again with every piece.
  const XML_Index markupStart = XML_GetCurrentByteIndex(parser_);
  if (markupStart >= 0 && parsedBytes_ - static_cast<size_t>(markupStart) > kMaxMarkupBytes) {
    throw MarkupTooLong();
  }
}

TrackReadLimitError XmlStream::MarkupTooLong() const {
  return TrackReadLimitError(fileName_, position_.Line(), TrackProblem::kXmlMarkupTooLong,
                             {std::to_string(kMaxMarkupBytes / kBytesPerMiB)});
}

void XmlStream::Stop(std::exception_ptr failure) {
  failure_ = std::move(failure);
  XML_StopParser(parser_, XML_FALSE);
}

}  // namespace tilor::tracks
