#include "tracks/gpx_reader.h"

#include <array>

#include "geodesy/lat_lon_limits.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

constexpr std::array<std::string_view, 2> kVersions = {"1.0", "1.1"};

// Depths of the elements read: gpx, then trk or rte, then trkseg or rtept,
// then trkpt. Points are direct children of their line's element only.
constexpr size_t kRootDepth = 1;
constexpr size_t kLineParentDepth = 2;
constexpr size_t kSegmentDepth = 3;
constexpr size_t kTrackPointDepth = 4;

class GpxHandler : public XmlHandler {
 public:
  GpxHandler(const std::string& fileName, ShapeSink& sink) : fileName_(fileName), sink_(sink) {}

  void StartElement(const XmlTag& tag) override {
    switch (++depth_) {
      case kRootDepth:
        RequireGpxRoot(tag);
        break;
      case kLineParentDepth:
        inTrack_ = tag.Is("trk");
        inRoute_ = tag.Is("rte");
        if (inRoute_) sink_.BeginLine();
        break;
      case kSegmentDepth:
        inSegment_ = inTrack_ && tag.Is("trkseg");
        if (inSegment_) sink_.BeginLine();
        if (inRoute_ && tag.Is("rtept")) ReadPoint(tag);
        break;
      case kTrackPointDepth:
        if (inSegment_ && tag.Is("trkpt")) ReadPoint(tag);
        break;
      default:
        break;
    }
  }

  void EndElement() override {
    if (depth_ == kSegmentDepth && inSegment_) {
      sink_.EndShape();
      inSegment_ = false;
    } else if (depth_ == kLineParentDepth) {
      if (inRoute_) sink_.EndShape();
      inTrack_ = inRoute_ = false;
    }
    --depth_;
  }

 private:
  [[noreturn]] void Fail(const XmlTag& tag, TrackProblem problem,
                         std::vector<std::string> values = {}) const {
    throw TrackReadError(fileName_, tag.Line(), problem, std::move(values));
  }

  void RequireGpxRoot(const XmlTag& root) const {
    if (!root.Is("gpx")) {
      Fail(root, TrackProblem::kGpxRoot, {Quote(root.Name())});
    }
    const char* version = root.Attribute("version");
    if (version == nullptr) return;
    for (const std::string_view known : kVersions) {
      if (known == version) return;
    }
    Fail(root, TrackProblem::kGpxVersion, {Quote(version)});
  }

  double CoordinateAttribute(const XmlTag& point, const char* name) const {
    const char* text = point.Attribute(name);
    double value = 0;
    if (text == nullptr)
      Fail(point, TrackProblem::kGpxMissingCoordinate, {std::string(point.LocalName()), name});
    if (!ParseCoordinate(text, value)) {
      Fail(point, TrackProblem::kGpxNotNumber, {name, Quote(text)});
    }
    return value;
  }

  void ReadPoint(const XmlTag& point) {
    const geodesy::LatLon position{CoordinateAttribute(point, "lat"),
                                   CoordinateAttribute(point, "lon")};
    if (!geodesy::IsValidLatLon(position.lat, position.lon))
      Fail(point, TrackProblem::kGpxOutOfRange);
    sink_.AddPoint(position);
  }

  std::string fileName_;
  ShapeSink& sink_;
  size_t depth_ = 0;
  bool inTrack_ = false;    // the open element at depth 2 is a trk
  bool inRoute_ = false;    // ... an rte
  bool inSegment_ = false;  // the open element at depth 3 is a trkseg of a trk
};

}  // namespace

std::unique_ptr<XmlHandler> MakeGpxHandler(const std::string& fileName, ShapeSink& sink) {
  return std::make_unique<GpxHandler>(fileName, sink);
}

void ReadGpx(std::string_view bytes, const std::string& fileName, ShapeSink& sink) {
  GpxHandler handler(fileName, sink);
  XmlStream stream(fileName, handler);
  stream.Feed(bytes);
  stream.Finish();
}

}  // namespace tilor::tracks
