#pragma once
// A bound on the tokens of OSM XML, checked on the bytes before the XML
// parser sees them. Expat holds a token (an attribute's value, a run of text)
// whole until it ends and scans it again as more of it arrives, so that a
// single token of gigabytes, a few kilobytes in a bzip2 file, takes minutes
// and all the memory. A '<' can stand nowhere inside a tag or its attribute
// values, and in text only escaped: no token of the file is longer than the
// run between two '<', and OSM XML never has a run of even a kilobyte.

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace tilor::osm {

// Raised at the first run longer than the limit.
class XmlTokenTooLong : public std::runtime_error {
 public:
  XmlTokenTooLong();
};

// The bytes of one XML document, chunk by chunk, in order.
class XmlTokenLimit {
 public:
  explicit XmlTokenLimit(size_t maxRun) : maxRun_(maxRun) {}
  // Throws XmlTokenTooLong when a run between two '<' (or from the start or
  // to the end so far) has grown longer than the limit.
  void Check(std::string_view chunk);

 private:
  size_t maxRun_;
  size_t run_ = 0;  // bytes since the last '<'
};

// Makes libosmium's OSM XML reading pass every chunk of the decompressed
// file through an XmlTokenLimit of tracks::kMaxMarkupBytes before its XML
// parser sees it: a file with a longer run fails with XmlTokenTooLong.
// Called before the first read; later calls do nothing.
void LimitOsmXmlTokens();

}  // namespace tilor::osm
