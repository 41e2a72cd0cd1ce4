#pragma once
// Writes an XML document with the exact layout of Tilor's files: declaration
// line, LF line ends, two-space indentation, one-line text elements,
// attributes in the order set, and only the escapes that layout names.

#include <ostream>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

namespace tilor::exports {

void SerializeXml(const pugi::xml_document& document, std::ostream& out);
std::string SerializeXml(const pugi::xml_document& document);

// Raised when the target file cannot be created or written.
class FileCreateError : public std::runtime_error {
 public:
  explicit FileCreateError(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes `document` to `path` through a temporary file in the same folder that
// replaces the target only when complete, so a failed write leaves any
// existing file as it was. Throws FileCreateError ("Unable to create file \"path\"").
void WriteXmlFile(const pugi::xml_document& document, const std::string& path);

}  // namespace tilor::exports
