#pragma once
// The option names that several commands share, each spelled once so that a
// command's parsing, its help and the generated completion cannot drift apart.

#include <string_view>

namespace tilor::cli {

inline constexpr std::string_view kJsonOption = "--json";
inline constexpr std::string_view kGpxOption = "--gpx";
inline constexpr std::string_view kKmlOption = "--kml";
inline constexpr std::string_view kMarginOption = "--margin";
inline constexpr std::string_view kGeoJsonOption = "--geojson";
inline constexpr std::string_view kGpkgOption = "--gpkg";
inline constexpr std::string_view kUtmOption = "--utm";
inline constexpr std::string_view kMgrsOption = "--mgrs";

}  // namespace tilor::cli
