/*
 * Generates a repeatable OSM file of any size from four counts and a path. Nodes, ways and
 * relations are produced in three passes in rising id order, which is what the header promises to
 * readers. Each object is built in the buffer of a ChunkedWriter, committed, and handed to
 * libosmium in large chunks, so memory does not grow with the extract. The same rail test on way
 * numbers drives all three passes, so stations, tracks and routes agree without any stored list.
 */
#include "synthetic_extract.h"

#include <cmath>
#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/any_output.hpp>

namespace tilor::bench {
namespace {

constexpr int64_t kNodesPerWay = 10;
constexpr size_t kBufferSize = 16 << 20;
// Flushing 1 MiB short of the capacity leaves room for the next object, so the buffer rarely has
// to grow.
constexpr size_t kFlushAt = kBufferSize - (1 << 20);
// The grid's corner and spacing (degrees): about 70 m between nodes.
constexpr double kSouth = 48.5;
constexpr double kWest = 12.0;
constexpr double kSpacing = 0.0007;
// Each node is moved off the grid by up to this much (degrees), as surveyed
// nodes are: a perfect grid would compress far better than a real extract.
constexpr double kJitter = 0.0003;

// A fixed pseudo-random fraction 0..1 for `id` (splitmix64).
double Scatter(uint64_t id) {
  id += 0x9e3779b97f4a7c15ULL;
  id = (id ^ (id >> 30)) * 0xbf58476d1ce4e5b9ULL;
  id = (id ^ (id >> 27)) * 0x94d049bb133111ebULL;
  id ^= id >> 31;
  // Dropping 11 of 64 bits leaves 53, which a double holds exactly, so the result stays below 1.
  return double(id >> 11) / double(1ULL << 53);
}

// Nodes, then ways, then relations, each by id, as extracts are written; the
// header says so, as theirs do.
osmium::io::Header SortedHeader() {
  osmium::io::Header header;
  header.set("sorting", "Type_then_ID");
  return header;
}

class ChunkedWriter {
 public:
  explicit ChunkedWriter(const std::string& path)
      : writer_(path, SortedHeader(), osmium::io::overwrite::allow) {}
  osmium::memory::Buffer& Buffer() { return buffer_; }
  void Commit() {
    buffer_.commit();
    if (buffer_.committed() < kFlushAt) return;
    writer_(std::move(buffer_));
    // The old buffer was moved away, so a fresh one is needed before the next builder writes.
    buffer_ = osmium::memory::Buffer(kBufferSize, osmium::memory::Buffer::auto_grow::yes);
  }
  // Sends the partly filled last chunk. Call it once, after the last Commit.
  void Close() {
    writer_(std::move(buffer_));
    writer_.close();
  }

 private:
  osmium::io::Writer writer_;
  osmium::memory::Buffer buffer_{kBufferSize, osmium::memory::Buffer::auto_grow::yes};
};

}  // namespace

void WriteSyntheticExtract(const std::string& path, int64_t nodes, int64_t ways, int64_t railways) {
  ChunkedWriter out(path);
  const auto columns = static_cast<int64_t>(std::sqrt(double(nodes))) + 1;
  const int64_t railBlocks = railways / kWaysPerLine;
  // Spreads the rail blocks over the extract: 10000 ways with 1000 railways give 10 rail blocks
  // among 100, so every tenth block is rail. The inner max avoids dividing by zero, the outer one
  // a zero stride.
  const int64_t blockStride =
      std::max<int64_t>(1, ways / kWaysPerLine / std::max<int64_t>(railBlocks, 1));
  auto isRail = [&](int64_t way) {
    const int64_t block = way / kWaysPerLine;
    return block % blockStride == 0 && block / blockStride < railBlocks;
  };
  for (int64_t id = 1; id <= nodes; ++id) {
    {
      // A builder completes its object when destroyed, so its scope must end before Commit.
      osmium::builder::NodeBuilder node{out.Buffer()};
      const int64_t index = id - 1;
      node.set_id(id).set_version(1).set_location(osmium::Location{
          kWest + double(index % columns) * kSpacing + kJitter * Scatter(2 * id),
          kSouth + double(index / columns) * kSpacing + kJitter * Scatter(2 * id + 1)});
      const int64_t way = index / kNodesPerWay;
      if (index % (kNodesPerWay * kWaysPerLine) == 0 && way < ways && isRail(way)) {
        osmium::builder::TagListBuilder tags{node};
        tags.add_tag("railway", "station");
        tags.add_tag("name", "Station " + std::to_string(way / kWaysPerLine));
      }
    }
    out.Commit();
  }
  for (int64_t k = 0; k < ways; ++k) {
    {
      osmium::builder::WayBuilder way{out.Buffer()};
      way.set_id(k + 1).set_version(1);
      const bool rail = isRail(k);
      {
        // The node list must be closed before the tag list opens in the same way, hence its own
        // scope.
        osmium::builder::WayNodeListBuilder list{way};
        for (int64_t n = 0; n < kNodesPerWay; ++n) list.add_node_ref(k * kNodesPerWay + n + 1);
        // Railways reach the next way's first node, so that a block joins up.
        if (rail && (k + 1) * kNodesPerWay < nodes) list.add_node_ref((k + 1) * kNodesPerWay + 1);
      }
      osmium::builder::TagListBuilder tags{way};
      if (rail) {
        tags.add_tag("railway", "rail");
        tags.add_tag("ref", "L" + std::to_string(k / kWaysPerLine));
      } else {
        tags.add_tag("highway", "residential");
      }
    }
    out.Commit();
  }
  for (int64_t block = 0; block * kWaysPerLine < ways; ++block) {
    if (!isRail(block * kWaysPerLine)) continue;
    {
      osmium::builder::RelationBuilder relation{out.Buffer()};
      relation.set_id(block + 1).set_version(1);
      {
        osmium::builder::RelationMemberListBuilder members{relation};
        for (int64_t k = 0; k < kWaysPerLine; ++k) {
          members.add_member(osmium::item_type::way, block * kWaysPerLine + k + 1, "");
        }
      }
      osmium::builder::TagListBuilder tags{relation};
      tags.add_tag("type", "route");
      tags.add_tag("route", "train");
      tags.add_tag("ref", "L" + std::to_string(block));
    }
    out.Commit();
  }
  out.Close();
}

}  // namespace tilor::bench
