#include "terrain/resampling.h"

#include <array>
#include <utility>

namespace tilor::terrain {
namespace {

constexpr std::array<std::pair<Resampling, std::string_view>, 3> kNames = {{
    {Resampling::kNearest, "nearest"},
    {Resampling::kBilinear, "bilinear"},
    {Resampling::kCubic, "cubic"},
}};

}  // namespace

std::string_view ResamplingName(Resampling resampling) {
  for (const auto& [value, name] : kNames) {
    if (value == resampling) return name;
  }
  return {};
}

std::optional<Resampling> ParseResampling(std::string_view name) {
  for (const auto& [value, known] : kNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

}  // namespace tilor::terrain
