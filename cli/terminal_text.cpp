/*
 * Rewrites text byte by byte so that control characters and backslashes become visible escapes; a
 * tab, for example, becomes \x09.
 */
#include "cli/terminal_text.h"

namespace tilor::cli {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kSpace = 0x20;
// U+0080..U+009F in UTF-8: 0xC2 followed by 0x80..0x9F.
constexpr unsigned char kC1Lead = 0xc2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9f;

void AppendHex(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xf];
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
    // character below kSpace.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < kSpace || byte == kDelete) {
      out += "\\x";
      AppendHex(out, byte);
    } else if (byte == kC1Lead && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= kC1First &&
               static_cast<unsigned char>(text[i + 1]) <= kC1Last) {
      out += "\\u00";
      AppendHex(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tilor::cli
