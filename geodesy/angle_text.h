#pragma once
#include <string>

namespace tilor::geodesy {

// Degrees-minutes-seconds text of an angle in decimal degrees, e.g.
// -13.4298401 -> "-13°25´47.42\"". Independent of locale and language.
std::string dms(long double U);

}  // namespace tilor::geodesy
