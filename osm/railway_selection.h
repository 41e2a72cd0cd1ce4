#pragma once
// Choosing the railway the user means among those read from a file, and the
// list of routes and lines that lets the user choose.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodesy/lat_lon_box.h"
#include "osm/rail_line.h"
#include "osm/railway_data.h"

namespace tilor::osm {

struct RailwaySelection {
  std::optional<int64_t> relation;  // a route relation's id
  std::string ref;                  // a way's or route's ref, or one of its ';'-separated refs
  std::string name;                 // a part of a way's or route's name
  std::optional<geodesy::LatLonBox> box;  // only ways with a point inside
  bool oneTrack = false;                  // of two parallel tracks, only the longer
};

// Raised when the selection names something the file does not hold.
class SelectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The chosen lines, longest first. With a relation: its route as one line.
// With a ref or name: the routes that match, each as one line, or when no
// route matches, the matching ways joined. Otherwise every way joined.
// Throws SelectionError for a relation that is not in `data`.
std::vector<RailLine> SelectLines(const RailwayData& data, const RailwaySelection& selection);

// One entry of the listing: a route, or the ways that share a ref and name.
struct RailwayEntry {
  int64_t relation = 0;  // 0 for ways without a route
  std::string ref;
  std::string name;
  double length = 0;          // m
  size_t pieces = 0;          // lines the ways form (a route: 1)
  size_t gaps = 0;            // a route's gaps
  size_t members = 0;         // a route's member ways
  size_t membersMissing = 0;  // of them, those the file does not hold
};

// "010 Praha - Brno" for a railway's ref and name, or the name alone where it
// starts with the ref, as route names often do ("R2: Feldkirch => Buchs").
std::string RailwayTitle(const std::string& ref, const std::string& name);

// The routes (first) and then the lines of the file that the selection
// allows, each group ordered by ref and name.
std::vector<RailwayEntry> ListRailways(const RailwayData& data, const RailwaySelection& selection);

// The lines of one entry of ListRailways(data, {}): a route's as one line, or
// the ways of exactly that ref and name joined, longest first.
std::vector<RailLine> LinesOfEntry(const RailwayData& data, const RailwayEntry& entry);

}  // namespace tilor::osm
