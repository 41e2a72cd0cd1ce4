#pragma once
#include <string_view>

namespace tilor::exports {

// True when `name` is an XML 1.0 Name (ASCII letters, '_' or ':' or any byte
// >= 0x80 first; then also digits, '-', '.').
bool IsXmlName(std::string_view name);

// Throws std::invalid_argument naming the bad name unless IsXmlName(name).
void RequireXmlName(std::string_view name);

}  // namespace tilor::exports
