/*
 * Decodes one quoted PO string into raw bytes in a single left-to-right pass. DecodePoString
 * starts after the first quote and copies until an unescaped quote or the end of s. At a backslash
 * it calls DecodeEscape, which appends to the same output and returns the index to resume at.
 */
#include "i18n/po_string.h"

namespace tilor::i18n {
namespace {

bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escape whose letter is s[i] (the backslash is before it); returns
// the index after the escape.
std::size_t DecodeEscape(std::string_view s, std::size_t i, std::string& out) {
  const char c = s[i];
  switch (c) {
    case 'n':
      out += '\n';
      return i + 1;
    case 't':
      out += '\t';
      return i + 1;
    case 'r':
      out += '\r';
      return i + 1;
    case 'a':
      out += '\a';
      return i + 1;
    case 'b':
      out += '\b';
      return i + 1;
    case 'f':
      out += '\f';
      return i + 1;
    case 'v':
      out += '\v';
      return i + 1;
    case '"':
    case '\\':
    case '\'':
    case '?':
      out += c;
      return i + 1;
    default:
      break;
  }
  if (IsOctalDigit(c)) {
    unsigned value = 0;
    std::size_t j = i;
    // At most three digits: \101 gives 1*64 + 0*8 + 1 = 65, "A". The mask below turns \400 (256)
    // into byte 0.
    for (; j < s.size() && j < i + 3 && IsOctalDigit(s[j]); ++j) value = value * 8 + (s[j] - '0');
    out += static_cast<char>(value & 0xFF);
    return j;
  }
  if (c == 'x' && i + 1 < s.size() && HexValue(s[i + 1]) >= 0) {
    unsigned value = 0;
    std::size_t j = i + 1;
    // Stops after two digits, so \x41B gives "A" followed by a plain "B".
    for (; j < s.size() && j < i + 3 && HexValue(s[j]) >= 0; ++j)
      value = value * 16 + HexValue(s[j]);
    out += static_cast<char>(value);
    return j;
  }
  out += '\\';
  out += c;
  return i + 1;
}

}  // namespace

std::string DecodePoString(std::string_view s) {
  const std::size_t open = s.find('"');
  if (open == std::string_view::npos) return {};
  std::string out;
  std::size_t i = open + 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') break;
    // A backslash that ends s has no escape letter to read, so it is copied as it is.
    if (c == '\\' && i + 1 < s.size()) {
      i = DecodeEscape(s, i + 1, out);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace tilor::i18n
