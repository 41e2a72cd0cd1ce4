#include "cli/world_files.h"

#include <algorithm>
#include <filesystem>

namespace tilor::cli {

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
