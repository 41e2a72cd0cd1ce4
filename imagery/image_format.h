#pragma once
// The formats of a tile's image, with the name that the command line and the
// settings give each, the extension of its file and that of its world file.

#include <array>
#include <optional>
#include <string_view>

namespace tilor::imagery {

enum class ImageFormat { kPng, kJpeg, kTiff };

struct ImageFormatNames {
  ImageFormat format;
  std::string_view name;       // "jpeg", as --format and the settings say it
  std::string_view extension;  // ".jpg"
  std::string_view worldFile;  // ".jgw"; "" for a GeoTIFF, which holds its place itself
};

inline constexpr std::array<ImageFormatNames, 3> kImageFormats = {{
    {ImageFormat::kPng, "png", ".png", ".pgw"},
    {ImageFormat::kJpeg, "jpeg", ".jpg", ".jgw"},
    {ImageFormat::kTiff, "tiff", ".tif", ""},
}};

// The format of a name, or nothing for a name no format has.
constexpr std::optional<ImageFormat> ImageFormatNamed(std::string_view name) {
  for (const ImageFormatNames& entry : kImageFormats) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

constexpr const ImageFormatNames& NamesOf(ImageFormat format) {
  for (const ImageFormatNames& entry : kImageFormats) {
    if (entry.format == format) return entry;
  }
  return kImageFormats.front();
}

constexpr std::string_view ImageFormatName(ImageFormat format) {
  return NamesOf(format).name;
}

}  // namespace tilor::imagery
