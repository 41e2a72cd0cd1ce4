/*
 * Turns a reader's calls into one text line per shape; two flags, set when an area, ring or line
 * begins, leave out the comma before a first point and the bar before a first ring.
 */
#include "recording_sink.h"

#include <cstdio>

namespace tilor::tracks::testing {

void RecordingSink::BeginLine() {
  text_ += "line";
  firstInPart_ = true;
}

void RecordingSink::BeginArea() {
  text_ += "area";
  firstRing_ = true;
}

void RecordingSink::BeginRing() {
  if (!firstRing_) text_ += " |";
  firstRing_ = false;
  firstInPart_ = true;
}

void RecordingSink::AddPoint(geodesy::LatLon point) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %.10g %.10g", firstInPart_ ? "" : ",", point.lat, point.lon);
  text_ += text;
  firstInPart_ = false;
}

void RecordingSink::EndShape() {
  text_ += "\n";
}

}  // namespace tilor::tracks::testing
