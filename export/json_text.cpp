/*
 * Builds JSON by joining strings. Objects and arrays take values that are already JSON text, so
 * nested data is made from the inside out, and only keys are quoted here.
 */
#include "export/json_text.h"

#include <charconv>
#include <cmath>

namespace tilor::exports {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr size_t kNumberBuffer = 32;  // longer than any shortest double text

}  // namespace

std::string JsonNumber(double value) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(value)) return kJsonNull;
  char buffer[kNumberBuffer];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string JsonInteger(int64_t value) {
  return std::to_string(value);
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and be taken for a control
    // character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < kFirstPrintable) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string JsonObject(const std::vector<JsonMember>& members) {
  std::string out = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(members[i].first);
    out += ": ";
    out += members[i].second;
  }
  out += '}';
  return out;
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  out += ']';
  return out;
}

}  // namespace tilor::exports
