#include "tracks/xml_source.h"

#include <algorithm>

#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

// Coordinates never need end-of-line normalisation or whitespace-only text,
// so the parse keeps to what the readers use: element names, attributes,
// text with its entities and CDATA.
constexpr unsigned kParseOptions = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata;

}  // namespace

XmlSource::XmlSource(std::string bytes, std::string fileName)
    : bytes_(std::move(bytes)), fileName_(std::move(fileName)) {
  for (size_t end = bytes_.find('\n'); end != std::string::npos; end = bytes_.find('\n', end + 1)) {
    lineEnds_.push_back(end);
  }
  const pugi::xml_parse_result result =
      document_.load_buffer_inplace(bytes_.data(), bytes_.size(), kParseOptions);
  if (!result) {
    FailAtLine(LineOfByte(static_cast<size_t>(result.offset)),
               std::string("not well-formed XML: ") + result.description());
  }
  if (!Root()) FailAtLine(0, "holds no XML element");
}

size_t XmlSource::LineOfByte(size_t offset) const {
  return 1 + static_cast<size_t>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), offset) -
                                 lineEnds_.begin());
}

size_t XmlSource::LineOf(pugi::xml_node node) const {
  const ptrdiff_t offset = node.offset_debug();
  return offset < 0 ? 0 : LineOfByte(static_cast<size_t>(offset));
}

// Entities shorten the text in place, so an index after one lands a little early:
// still the right line unless the text holds both entities and line breaks.
size_t XmlSource::LineInText(pugi::xml_node text, size_t index) const {
  const ptrdiff_t offset = text.offset_debug();
  return offset < 0 ? 0 : LineOfByte(static_cast<size_t>(offset) + index);
}

void XmlSource::Fail(pugi::xml_node node, const std::string& problem) const {
  FailAtLine(LineOf(node), problem);
}

void XmlSource::FailAtLine(size_t line, const std::string& problem) const {
  throw TrackReadError(fileName_, line, problem);
}

std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsElement(const pugi::xml_node& node, std::string_view localName) {
  return node.type() == pugi::node_element && LocalName(node) == localName;
}

}  // namespace tilor::tracks
