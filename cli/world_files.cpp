#include "cli/world_files.h"

#include <algorithm>
#include <filesystem>

namespace tilor::cli {
namespace {

constexpr char kPrefix = 'w';
constexpr std::string_view kExtension = ".w";
constexpr size_t kDigits = 6;
// "w" + sign + 6 digits + sign + 6 digits + ".w"
constexpr size_t kNameLength = 1 + 2 * (1 + kDigits) + kExtension.size();

// A sign and six digits, as the tile name writes them.
std::optional<int32_t> SignedDigits(std::string_view text) {
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  int32_t value = 0;
  for (const char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return text[0] == '-' ? -value : value;
}

}  // namespace

std::optional<TileNumbers> ParseWorldFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.size() != kNameLength || name[0] != kPrefix || !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  const std::optional<int32_t> x = SignedDigits(name.substr(1, 1 + kDigits));
  const std::optional<int32_t> z = SignedDigits(name.substr(2 + kDigits, 1 + kDigits));
  if (!x || !z) return std::nullopt;
  return TileNumbers{*x, *z};
}

std::vector<std::string> ListWorldFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && ParseWorldFileName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tilor::cli
