#pragma once
// A sink that writes down what a reader hands it, one shape per line:
//   "line 50.08 14.42, 50.09 14.45"
//   "area 0 0, 0 1, 1 1 | 0.2 0.2, ..."   (rings separated by " | ")

#include <string>

#include "tracks/shape_sink.h"

namespace tilor::tracks::testing {

class RecordingSink : public ShapeSink {
 public:
  void BeginLine() override;
  void BeginArea() override;
  void BeginRing() override;
  void AddPoint(geodesy::LatLon point) override;
  void EndShape() override;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool firstInPart_ = true;
  bool firstRing_ = true;
};

}  // namespace tilor::tracks::testing
