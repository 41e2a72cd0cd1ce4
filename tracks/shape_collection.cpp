/*
 * Stores shapes by appending each point to the newest part of the newest shape, or passes every
 * call on to two sinks.
 */
#include "tracks/shape_collection.h"

namespace tilor::tracks {

void ShapeCollection::BeginLine() {
  shapes_.push_back({false, {{}}});
}

void ShapeCollection::BeginArea() {
  shapes_.push_back({true, {}});
}

void ShapeCollection::BeginRing() {
  // Ignored for a line, which so stays one part.
  if (!shapes_.empty() && shapes_.back().isArea) shapes_.back().parts.emplace_back();
}

void ShapeCollection::AddPoint(geodesy::LatLon point) {
  if (shapes_.empty()) return;
  Shape& shape = shapes_.back();
  // An area's points may come without BeginRing; they then start its outer boundary.
  if (shape.parts.empty()) shape.parts.emplace_back();
  shape.parts.back().push_back(point);
}

void ShapeFanOut::BeginLine() {
  first_.BeginLine();
  second_.BeginLine();
}

void ShapeFanOut::BeginArea() {
  first_.BeginArea();
  second_.BeginArea();
}

void ShapeFanOut::BeginRing() {
  first_.BeginRing();
  second_.BeginRing();
}

void ShapeFanOut::AddPoint(geodesy::LatLon point) {
  first_.AddPoint(point);
  second_.AddPoint(point);
}

void ShapeFanOut::EndShape() {
  // If the first sink throws, the second never gets the call.
  first_.EndShape();
  second_.EndShape();
}

}  // namespace tilor::tracks
