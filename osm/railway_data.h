#pragma once
// What is kept of an OSM file for its railways: the railway ways with the
// locations of their nodes, the train routes (relations) with their member
// ways in order, and the stations. Everything else in the file is skipped
// while reading, so memory grows with the railways, not with the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geodesy/lat_lon.h"

namespace tilor::osm {

// What a way carries the track on: the height of a bridge or tunnel is not
// the ground's.
enum class Structure : uint8_t { kGround, kBridge, kTunnel };

struct RailWay {
  int64_t id = 0;
  // Node ids in the way's order; points[i] is the location of nodes[i].
  std::vector<int64_t> nodes;
  std::vector<geodesy::LatLon> points;
  std::string kind;  // the value of railway=*: rail, tram, ...
  std::string ref;
  std::string name;
  Structure structure = Structure::kGround;
};

// A route=train or route=railway relation.
struct RailRelation {
  int64_t id = 0;
  std::string ref;
  std::string name;
  std::vector<int64_t> wayMembers;  // the member ways' ids in the relation's order
  // Member ways the file does not hold at all (an extract cut at a border
  // through an international route), as against those it holds but that are
  // not railways of the chosen kinds.
  size_t membersMissing = 0;
};

// A railway=station|halt or public_transport=station node.
struct Station {
  int64_t id = 0;
  geodesy::LatLon point;
  std::string name;
};

struct RailwayData {
  std::vector<RailWay> ways;  // only ways whose every node has a location
  std::vector<RailRelation> relations;
  std::vector<Station> stations;
  // Railway ways left out because a node's location is missing from the file
  // (an extract cut at its border), counted for a warning.
  uint64_t waysWithoutLocations = 0;
};

}  // namespace tilor::osm
