#pragma once
// A railway's profile as a picture: height against chainage, the gradient in
// per mille in a strip below, tunnels and bridges marked along the line,
// stations named at their chainage, tile boundaries as light vertical lines,
// and axes with their units. Drawn as SVG at a size that reads well at A4
// width. No GUI: the command line writes it, the map window may show it.
//
// Elements a reader can find: text.station (one per station), text.height-min
// and text.height-max (the height axis' ends: the lowest and highest height,
// in metres), line.tile-boundary, rect.tunnel, rect.bridge.

#include <string>

#include "osm/rail_profile.h"

namespace tilor::profile_picture {

// The SVG document; `title` above the picture. A profile without heights
// draws the stations, structures and tile boundaries along an empty height
// axis.
std::string ProfileSvg(const osm::RailProfile& profile, const std::string& title);

}  // namespace tilor::profile_picture
