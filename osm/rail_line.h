#pragma once
// A continuous railway line made of OSM ways: its points in order, what each
// stretch between two points lies on, and where the line jumps over a gap
// that its ways leave open.

#include <cstdint>
#include <string>
#include <vector>

#include "osm/railway_data.h"

namespace tilor::osm {

// A line longer than this (m) is no railway but a file's error (nodes far
// apart joined by a way, 24 million km of them in 2,000 nodes): the command
// line refuses it and the map draws it without a profile, before a point
// every few metres runs into the billions.
inline constexpr double kLongestRailway = 30'000'000;

// Where a route's member ways do not meet: the line goes straight from the
// end of one to the start of the next.
struct LineGap {
  size_t afterPoint = 0;  // the gap lies between points[afterPoint] and the next point
  double chainage = 0;    // m from the line's start to the gap's start
  double length = 0;      // m across the gap
};

struct RailLine {
  int64_t relation = 0;  // the route relation it follows, or 0 for joined ways
  std::string ref;
  std::string name;
  std::vector<geodesy::LatLon> points;
  // structures[i]: what carries the stretch from points[i] to points[i + 1].
  std::vector<Structure> structures;
  std::vector<int64_t> ways;  // the ways it is made of, in order
  std::vector<LineGap> gaps;
  double length = 0;  // m, the gaps' straight jumps included
  // A route's member ways, and how many of them the file does not hold: the
  // line is then only the part of the route that the file holds.
  size_t members = 0;
  size_t membersMissing = 0;
};

// The metres from the start of `line` to each of its points.
std::vector<double> Chainages(const RailLine& line);

}  // namespace tilor::osm
