#include "cli/dem_option.h"

#include <charconv>
#include <ostream>

namespace tilor::cli {

const char* const kNoElevationFiles = "none of the elevation files given with --dem can be read";

std::unique_ptr<services::TerrainService> OpenElevation(const Arguments& arguments,
                                                        std::ostream& err,
                                                        std::vector<std::string>* warnings) {
  const std::vector<std::string> paths = arguments.Values(kDemOption);
  if (paths.empty()) return nullptr;
  auto service = std::make_unique<services::TerrainService>(paths);
  for (const std::string& warning : service->Warnings()) {
    if (warnings != nullptr) {
      warnings->push_back(warning);
    } else {
      err << "warning: " << warning << '\n';
    }
  }
  return service;
}

std::string HeightText(double height) {
  // Centimetres: finer than any elevation model's accuracy.
  constexpr int kDecimals = 2;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, height, std::chars_format::fixed, kDecimals);
  return std::string(buffer, result.ptr);
}

}  // namespace tilor::cli
