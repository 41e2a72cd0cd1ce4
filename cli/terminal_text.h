#pragma once
// Text from a file (an OSM name or ref) as the command line prints it among
// its own words: control characters shown as escapes, so that a hostile file
// cannot move the cursor, recolour or retitle the terminal, ring its bell, or
// break the columns with a tab or a line break of its own.

#include <string>
#include <string_view>

namespace tilor::cli {

// `text` with every C0 control character, DEL and C1 control character
// (U+0080..U+009F in UTF-8) written as \xHH or \u00HH, and the backslash as
// "\\", so that an escape in the file reads differently from one that was made
// here. Everything else, UTF-8 letters included, stays as it is.
std::string TerminalText(std::string_view text);

}  // namespace tilor::cli
