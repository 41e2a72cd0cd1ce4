/*
 * Turns bytes of a named character set into UTF-8 with iconv. The name is checked first, then a
 * converter is opened for the one call and closed when it goes out of scope. Input passes through
 * a fixed buffer round by round, bytes that cannot be read are replaced, and a last call flushes
 * the converter's state.
 */
#include "i18n/charset_conversion.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

namespace tilor::i18n {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kMaxCharsetNameLength = 40;

// Makes spellings comparable: "utf-8", "UTF_8" and "Utf8" all give "UTF8".
std::string Canonical(std::string_view name) {
  std::string result;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return result;
}

// Only names made of the characters that real charset names use reach
// iconv_open; anything else ("UTF-8//IGNORE", control bytes, ...) is refused.
bool IsPlausibleCharsetName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCharsetNameLength) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '_' && c != '.' && c != ':') return false;
  }
  return true;
}

// Owns one iconv descriptor. Copying is deleted because two owners would close the same descriptor
// twice.
class IconvHandle {
 public:
  explicit IconvHandle(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // iconv_open reports failure as -1, not as null; the destructor relies on this test so as not to
  // close a failed descriptor.
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsUtf8Charset(std::string_view name) {
  const std::string canonical = Canonical(name);
  return canonical.empty() || canonical == "UTF8" || canonical == "CHARSET";
}

std::optional<std::string> ConvertToUtf8(std::string_view bytes, std::string_view charset) {
  if (!IsPlausibleCharsetName(charset)) return std::nullopt;
  IconvHandle converter{std::string(charset)};
  if (!converter.valid()) return std::nullopt;

  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(bytes.data());  // iconv does not write through it
  std::size_t in_left = bytes.size();
  char buffer[4096];

  while (in_left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t in_before = in_left;
    // iconv moves in, in_left, out_ptr and out_left itself, so the next round resumes where this
    // one stopped.
    const std::size_t result = iconv(converter.get(), &in, &in_left, &out_ptr, &out_left);
    const std::size_t produced = sizeof buffer - out_left;
    // Output made before an error is kept first, so that a replacement character lands at the
    // position of the bad byte.
    out.append(buffer, produced);
    if (result != static_cast<std::size_t>(-1)) break;  // all input consumed
    if (errno == E2BIG) {
      // A full buffer normally just needs another round with an emptied one; a round that moved
      // nothing would repeat for ever.
      if (produced == 0 && in_left == in_before) break;  // cannot make progress
      continue;
    }
    out += kReplacementCharacter;
    if (errno != EILSEQ) break;  // EINVAL: the input ends inside a character
    // Skips a single byte per error, so a valid character right after a bad byte is still found.
    ++in;
    --in_left;
  }

  // Let stateful encodings return to their initial shift state.
  char* out_ptr = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(converter.get(), nullptr, nullptr, &out_ptr, &out_left);
  out.append(buffer, sizeof buffer - out_left);
  return out;
}

}  // namespace tilor::i18n
