#pragma once
// A synthetic OSM extract for timing the railway reader: `nodes` nodes on a
// grid over central Europe, `ways` ways of ten consecutive nodes, of which
// `railways` are railway=rail in blocks of kWaysPerLine that share end nodes
// (one line and one train route per block, a station at its start), the rest
// roads. Written with libosmium's writer in the format the name says.

#include <cstdint>
#include <string>

namespace tilor::bench {

inline constexpr int64_t kWaysPerLine = 100;

void WriteSyntheticExtract(const std::string& path, int64_t nodes, int64_t ways, int64_t railways);

}  // namespace tilor::bench
