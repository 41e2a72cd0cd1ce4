#pragma once
// The formats of a tile's height file, with the name that the command line
// and the settings give each and the extension of its file.

#include <array>
#include <optional>
#include <string_view>

namespace tilor::terrain {

enum class TerrainFormat { kTiff, kPng, kRaw };

struct TerrainFormatNames {
  TerrainFormat format;
  std::string_view name;       // "tiff", as --format and the settings say it
  std::string_view extension;  // ".tif"
};

inline constexpr std::array<TerrainFormatNames, 3> kTerrainFormats = {{
    {TerrainFormat::kTiff, "tiff", ".tif"},
    {TerrainFormat::kPng, "png", ".png"},
    {TerrainFormat::kRaw, "raw", ".raw"},
}};

// The format of a name, or nothing for a name no format has.
constexpr std::optional<TerrainFormat> TerrainFormatNamed(std::string_view name) {
  for (const TerrainFormatNames& entry : kTerrainFormats) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

constexpr const TerrainFormatNames& NamesOf(TerrainFormat format) {
  for (const TerrainFormatNames& entry : kTerrainFormats) {
    if (entry.format == format) return entry;
  }
  return kTerrainFormats.front();
}

constexpr std::string_view TerrainFormatName(TerrainFormat format) {
  return NamesOf(format).name;
}

constexpr std::string_view TerrainFormatExtension(TerrainFormat format) {
  return NamesOf(format).extension;
}

}  // namespace tilor::terrain
