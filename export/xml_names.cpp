#include "export/xml_names.h"

#include <stdexcept>
#include <string>

namespace tilor::exports {
namespace {

// Every byte of a multi-byte UTF-8 sequence counts as a name character; the
// finer Unicode ranges of the Name production are not checked.
constexpr unsigned char kFirstNonAsciiByte = 0x80;

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameStartByte(unsigned char c) {
  return IsAsciiLetter(c) || c == '_' || c == ':' || c >= kFirstNonAsciiByte;
}

bool IsNameByte(unsigned char c) {
  return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsXmlName(std::string_view name) {
  if (name.empty() || !IsNameStartByte(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name.substr(1)) {
    if (!IsNameByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void RequireXmlName(std::string_view name) {
  if (!IsXmlName(name)) {
    throw std::invalid_argument("Invalid XML name \"" + std::string(name) + "\"");
  }
}

}  // namespace tilor::exports
