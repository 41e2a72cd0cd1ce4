#pragma once
// Small OSM scenes for the tests: nodes placed in metres east and north of an
// origin, ways and relations with tags, written as OSM XML, PBF or bzip2 XML
// by libosmium's writer, or as the JSON an Overpass query "out geom" returns.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/local_plane.h"

namespace tilor::osm::testing {

using Tags = std::vector<std::pair<std::string, std::string>>;

struct TestNode {
  int64_t id;
  geodesy::LatLon point;
  Tags tags;
};

struct TestWay {
  int64_t id;
  std::vector<int64_t> nodes;
  Tags tags;
};

struct TestRelation {
  int64_t id;
  std::vector<int64_t> ways;
  Tags tags;
};

// The origin of every scene: central Bohemia.
inline constexpr geodesy::LatLon kOrigin{50.0, 14.5};

struct TestMap {
  std::vector<TestNode> nodes;
  std::vector<TestWay> ways;
  std::vector<TestRelation> relations;
  // Whether a PBF file's header says that it is sorted by type, as extracts' do.
  bool markedSorted = true;

  // A node `x` m east and `y` m north of kOrigin.
  void AddNode(int64_t id, double x, double y, Tags tags = {});
  // Nodes first, then ways, then relations, each sorted by id, as extracts are.
  // The format follows the name: .osm, .osm.pbf, .osm.bz2.
  void Write(const std::string& path) const;
  std::string OverpassJson() const;
};

// The point `x` m east and `y` m north of kOrigin.
geodesy::LatLon At(double x, double y);

}  // namespace tilor::osm::testing
