#pragma once
// Conversion of catalogue text from the character set its header declares to
// UTF-8, with glibc's iconv.

#include <optional>
#include <string>
#include <string_view>

namespace tilor::i18n {

// True when name denotes UTF-8 ("UTF-8", "utf8", ...) or declares nothing in
// particular (empty, or the template placeholder "CHARSET"): no conversion needed.
bool IsUtf8Charset(std::string_view name);

// bytes converted from charset to UTF-8. A byte sequence that is invalid in
// charset becomes U+FFFD and reading goes on after it. nullopt when the
// charset name is malformed or unknown to iconv.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace tilor::i18n
