#pragma once
// The profile's picture as PNG: the SVG drawing rendered by librsvg at twice
// its size, so that a page of A4 width prints it at about 300 dpi.

#include <string>

namespace tilor::profile_picture {

// How many pixels of the PNG stand for one unit of the SVG.
inline constexpr double kPngScale = 2;

// The PNG bytes of `svg`, on white; std::runtime_error if it cannot be drawn.
std::string SvgToPng(const std::string& svg);

}  // namespace tilor::profile_picture
