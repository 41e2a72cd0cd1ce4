#include "tracks/gpx_reader.h"

#include <array>
#include <optional>

#include "geodesy/lat_lon_limits.h"
#include "tracks/name_text.h"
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

  // For the names only: the text of everything else is passed over.
  bool ReadsText() const override { return true; }
  void Text(std::string_view piece) override {
    if (nameOf_) name_.Add(piece);
  }

  void StartElement(const XmlTag& tag) override {
    switch (++depth_) {
      case kRootDepth:
        RequireGpxRoot(tag);
        break;
      case kLineParentDepth:
        inTrack_ = tag.Is("trk");
        inRoute_ = tag.Is("rte");
        inMetadata_ = tag.Is("metadata");
        if (inRoute_) sink_.BeginLine();
        // GPX 1.0 names the file in the root.
        if (tag.Is("name")) StartName(NameOf::kFile);
        break;
      case kSegmentDepth:
        inSegment_ = inTrack_ && tag.Is("trkseg");
        if (inSegment_) sink_.BeginLine();
        if (inRoute_ && tag.Is("rtept")) ReadPoint(tag);
        if (tag.Is("name") && (inTrack_ || inRoute_)) StartName(NameOf::kShape);
        if (tag.Is("name") && inMetadata_) StartName(NameOf::kFile);
        break;
      case kTrackPointDepth:
        if (inSegment_ && tag.Is("trkpt")) ReadPoint(tag);
        break;
      default:
        break;
    }
  }

  void EndElement() override {
    if (nameOf_ && depth_ == nameDepth_) EndName();
    if (depth_ == kSegmentDepth && inSegment_) {
      sink_.EndShape();
      inSegment_ = false;
    } else if (depth_ == kLineParentDepth) {
      if (inRoute_) sink_.EndShape();
      inTrack_ = inRoute_ = inMetadata_ = false;
    }
    --depth_;
  }

 private:
  void StartName(NameOf of) {
    nameOf_ = of;
    nameDepth_ = depth_;
    name_.Clear();
  }

  // A track's name comes before its segments, which it names all.
  void EndName() {
    if (!name_.Text().empty()) sink_.Name(name_.Text(), *nameOf_);
    nameOf_.reset();
  }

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
    if (!geodesy::IsValidLatLon(position)) Fail(point, TrackProblem::kGpxOutOfRange);
    sink_.AddPoint(position);
  }

  std::string fileName_;
  ShapeSink& sink_;
  size_t depth_ = 0;
  bool inTrack_ = false;     // the open element at depth 2 is a trk
  bool inRoute_ = false;     // ... an rte
  bool inSegment_ = false;   // the open element at depth 3 is a trkseg of a trk
  bool inMetadata_ = false;  // ... at depth 2 is the file's metadata
  // The name element being read, if one is.
  std::optional<NameOf> nameOf_;
  size_t nameDepth_ = 0;
  NameText name_;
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
