#pragma once
// The pieces of JSON text, written on one line, for the command line and the
// GeoJSON files:
// {"key": value, ...} and [value, ...].

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tilor::exports {

inline constexpr char kJsonNull[] = "null";

// The shortest text that reads back as the same double; null when not finite.
std::string JsonNumber(double value);
std::string JsonInteger(int64_t value);
// A quoted string with '"', '\' and control characters escaped.
std::string JsonString(std::string_view text);

using JsonMember = std::pair<std::string_view, std::string>;  // key, value as JSON
std::string JsonObject(const std::vector<JsonMember>& members);
std::string JsonArray(const std::vector<std::string>& items);

}  // namespace tilor::exports
