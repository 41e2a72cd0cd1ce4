#include "tracks/kml_reader.h"

#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "geodesy/lat_lon_limits.h"
#include "tracks/kmz_archive.h"
#include "tracks/name_text.h"
#include "tracks/track_read_error.h"

namespace tilor::tracks {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr char kTupleSeparator = ',';  // "lon,lat[,alt]" in <coordinates>
constexpr char kCoordSeparator = ' ';  // "lon lat alt" in <gx:coord>
constexpr size_t kMinTupleValues = 2;  // lon, lat
constexpr size_t kMaxTupleValues = 3;  // lon, lat, altitude
constexpr size_t kRootDepth = 1;
constexpr size_t kKmzReadChunk = size_t{1} << 16;
// A tuple ("lon,lat[,alt]") or a gx:coord text is a few numbers: one far
// longer is refused as soon as it has grown so long, never held on to the
// end. A coordinate list, made of many tuples, may be as long as it likes.
constexpr size_t kMaxTupleBytes = 1024;

// The blanks of kBlanks, tested without a search: every character of a
// coordinates text is tested.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first blank in `text` from `at` on, or its size.
size_t FindBlank(std::string_view text, size_t at) {
  while (at < text.size() && !IsBlank(text[at])) ++at;
  return at;
}

// "lon,lat[,alt]" (separator ',') or "lon lat alt" (separator ' ', gx:coord).
bool ParseTuple(std::string_view tuple, char separator, geodesy::LatLon& point) {
  std::array<double, kMaxTupleValues> values{};
  size_t count = 0;
  while (true) {
    const size_t end = tuple.find(separator);
    if (count == kMaxTupleValues) return false;
    if (!ParseCoordinate(tuple.substr(0, end), values[count++])) return false;
    if (end == std::string_view::npos) break;
    tuple.remove_prefix(end + 1);
  }
  if (count < kMinTupleValues) return false;
  point = {values[1], values[0]};
  return geodesy::IsValidLatLon(point);
}

// Which text run directly inside an element is its text: the first that is a
// CDATA section or holds more than blanks. Blank text between tags is no
// text of its own, and text after the first run (past a comment, a child
// element or a CDATA boundary) is not read.
class FirstTextRun {
 public:
  void Reset() { state_ = State::kWaiting; }
  // At the start of a run: whether it is the one to read.
  bool Begin(bool cdata) {
    if (state_ != State::kWaiting) return false;
    state_ = State::kReading;
    cdata_ = cdata;
    blank_ = true;
    return true;
  }
  void Saw(std::string_view piece) {
    if (blank_) blank_ = piece.find_first_not_of(kBlanks) == std::string_view::npos;
  }
  void End() {
    if (state_ == State::kReading) state_ = cdata_ || !blank_ ? State::kDone : State::kWaiting;
  }
  bool Reading() const { return state_ == State::kReading; }

 private:
  enum class State { kWaiting, kReading, kDone };
  State state_ = State::kWaiting;
  bool cdata_ = false;
  bool blank_ = true;
};

// The blank-separated tuples of a text that arrives in pieces; a tuple split
// between two pieces is put together again. Each tuple comes with the line
// where it starts, found only when asked for (see XmlPosition): from the line
// where the parser stands and the line ends counted in the text since then.
// A tuple that grows beyond kMaxTupleBytes is handed on at once, its first
// kMaxTupleBytes marked as cut (take's third argument).
class TupleSplitter {
 public:
  // A new text starts; `where` follows the parser through it.
  void Begin(const XmlPosition& where) {
    where_ = &where;
    pending_.clear();
    lineEnds_ = 0;
  }

  // Hands `take(tuple, lineOf)` every tuple that ends in `piece`, the next
  // piece of the text; lineOf() is the line where the tuple starts.
  template <typename Take>
  void Piece(std::string_view piece, Take take) {
    const size_t lineEndsBeforePiece = lineEnds_;
    const auto lineInPiece = [&] {
      return where_->Line() + (tupleLineEnds_ - lineEndsBeforePiece);
    };
    size_t at = 0;
    while (at < piece.size()) {
      if (IsBlank(piece[at])) {
        if (!pending_.empty()) TakePending(take, lineInPiece);
        if (piece[at] == '\n') ++lineEnds_;
        ++at;
        continue;
      }
      const size_t end = FindBlank(piece, at);
      const std::string_view part = piece.substr(at, end - at);
      if (pending_.empty()) tupleLineEnds_ = lineEnds_;
      if (pending_.empty() && end < piece.size() && part.size() <= kMaxTupleBytes) {
        take(part, lineInPiece, false);
      } else if (pending_.size() + part.size() > kMaxTupleBytes) {
        pending_.append(part.substr(0, kMaxTupleBytes - pending_.size()));
        take(std::string_view(pending_), lineInPiece, true);
      } else {
        pending_.append(part);
      }
      at = end;
    }
  }

  // The text has ended, its last tuple with it; the parser stands just past it.
  template <typename Take>
  void End(Take take) {
    if (pending_.empty()) return;
    TakePending(take, [&] { return where_->Line() - (lineEnds_ - tupleLineEnds_); });
  }

 private:
  template <typename Take, typename LineOf>
  void TakePending(Take take, LineOf lineOf) {
    take(std::string_view(pending_), lineOf, false);
    pending_.clear();
  }

  const XmlPosition* where_ = nullptr;
  std::string pending_;
  size_t lineEnds_ = 0;       // '\n' seen in the text so far
  size_t tupleLineEnds_ = 0;  // ... before the current tuple's first character
};

// Every element below the root is looked at as it is read (depth first); a
// geometry is read, and nothing inside it is taken for a geometry of its
// own. State is kept per geometry, never per depth, so no nesting depth
// costs memory here.
class KmlHandler : public XmlHandler {
 public:
  KmlHandler(const std::string& fileName, ShapeSink& sink) : fileName_(fileName), sink_(sink) {}

  bool ReadsText() const override { return true; }

  void StartElement(const XmlTag& tag) override {
    ++depth_;
    if (depth_ == kRootDepth) {
      if (!tag.Is("kml")) {
        Fail(tag.Line(), TrackProblem::kKmlRoot, {Quote(tag.Name())});
      }
    } else if (geometry_ == Geometry::kNone) {
      StartNamed(tag);
      StartGeometry(tag);
    } else {
      StartInsideGeometry(tag, depth_ - geometryDepth_);
    }
  }

  void EndElement() override {
    if (text_ != TextOf::kNone && depth_ == textDepth_) EndCollectedText();
    if (depth_ == placemarkDepth_) placemarkDepth_ = 0;
    if (depth_ == documentDepth_) documentDepth_ = 0;
    if (geometry_ != Geometry::kNone) {
      const size_t below = depth_ - geometryDepth_;
      if (below == 0) {
        EndGeometry();
      } else if (geometry_ == Geometry::kPolygon) {
        EndInsidePolygon(below);
      }
    }
    --depth_;
  }

  void BeginText(bool cdata, const XmlPosition& where) override {
    if (text_ == TextOf::kNone || depth_ != textDepth_ || !run_.Begin(cdata)) return;
    if (text_ == TextOf::kCoordinates) tuples_.Begin(where);
  }

  void Text(std::string_view piece) override {
    if (!run_.Reading()) return;
    run_.Saw(piece);
    if (text_ == TextOf::kCoordinates) {
      tuples_.Piece(piece, ReadTupleOf{this});
    } else if (text_ == TextOf::kName) {
      name_.Add(piece);
    } else {
      CollectTrackCoord(piece);
    }
  }

  void EndText() override {
    if (!run_.Reading()) return;
    if (text_ == TextOf::kCoordinates) tuples_.End(ReadTupleOf{this});
    run_.End();
  }

 private:
  enum class Geometry { kNone, kLine, kTrack, kPolygon };
  enum class Boundary { kNone, kOuter, kInner };
  // The element whose text is being read: a <coordinates>, a <gx:coord> or
  // the <name> of a placemark or document.
  enum class TextOf { kNone, kCoordinates, kTrackCoord, kName };

  // Depths below a Polygon: boundary, LinearRing, coordinates.
  static constexpr size_t kBoundaryBelow = 1;
  static constexpr size_t kRingBelow = 2;
  static constexpr size_t kRingCoordinatesBelow = 3;

  // What the tuple splitter hands each tuple to.
  struct ReadTupleOf {
    KmlHandler* handler;
    template <typename LineOf>
    void operator()(std::string_view tuple, LineOf lineOf, bool cut) const {
      if (cut) {
        throw TrackReadLimitError(handler->fileName_, lineOf(), TrackProblem::kKmlCoordinates,
                                  {Quote(tuple)});
      }
      handler->ReadTuple(tuple, lineOf);
    }
  };

  [[noreturn]] void Fail(size_t line, TrackProblem problem,
                         std::vector<std::string> values = {}) const {
    throw TrackReadError(fileName_, line, problem, std::move(values));
  }

  // A placemark names the lines and areas in it, the document the file.
  void StartNamed(const XmlTag& tag) {
    if (tag.Is("Placemark")) {
      placemarkDepth_ = depth_;
      placemarkName_.clear();
    } else if (tag.Is("Document") && documentDepth_ == 0) {
      documentDepth_ = depth_;
    } else if (tag.Is("name") && text_ == TextOf::kNone &&
               (depth_ == placemarkDepth_ + 1 || depth_ == documentDepth_ + 1)) {
      nameOf_ = depth_ == placemarkDepth_ + 1 ? NameOf::kShape : NameOf::kFile;
      name_.Clear();
      CollectText(TextOf::kName);
    }
  }

  // The placemark's name goes with each of its lines and areas, so that a
  // point placemark before them lends them none.
  void HandOnPlacemarkName() {
    if (placemarkDepth_ != 0 && !placemarkName_.empty()) sink_.Name(placemarkName_, NameOf::kShape);
  }

  void StartGeometry(const XmlTag& tag) {
    const std::string_view name = tag.LocalName();
    if (name == "LineString" || name == "LinearRing") {
      geometry_ = Geometry::kLine;
    } else if (name == "Track") {
      geometry_ = Geometry::kTrack;
    } else if (name == "Polygon") {
      geometry_ = Geometry::kPolygon;
    } else {
      return;
    }
    geometryDepth_ = depth_;
    // Asked for at once, as the polygon's faults are found at its end.
    if (geometry_ == Geometry::kPolygon) polygonLine_ = tag.Line();
    coordinatesSeen_ = false;
    boundary_ = Boundary::kNone;
    outerSeen_ = false;
    inRing_ = false;
    waitingRings_.clear();
    waitingError_.reset();
    if (geometry_ != Geometry::kPolygon) {
      sink_.BeginLine();
      HandOnPlacemarkName();
    }
  }

  void StartInsideGeometry(const XmlTag& tag, size_t below) {
    if (geometry_ == Geometry::kPolygon) {
      StartInsidePolygon(tag, below);
    } else if (below == 1 && geometry_ == Geometry::kLine) {
      // Only the first <coordinates> of a line is read.
      if (tag.Is("coordinates") && !coordinatesSeen_) StartCoordinates();
    } else if (below == 1 && tag.Is("coord")) {
      CollectText(TextOf::kTrackCoord);
      coordText_.clear();
      coordLine_ = tag.Line();
    }
  }

  void EndGeometry() {
    if (geometry_ == Geometry::kPolygon && !outerSeen_) {
      Fail(polygonLine_, TrackProblem::kKmlNoOuterBoundary);
    }
    geometry_ = Geometry::kNone;
    sink_.EndShape();
  }

  // The first outerBoundaryIs is the outline and every innerBoundaryIs a
  // hole; each LinearRing directly inside them is a ring. The outline comes
  // first in the sink: holes written before it wait for it.
  void StartInsidePolygon(const XmlTag& tag, size_t below) {
    if (below == kBoundaryBelow) {
      boundary_ = Boundary::kNone;
      if (tag.Is("outerBoundaryIs") && !outerSeen_) {
        boundary_ = Boundary::kOuter;
        outerSeen_ = true;
        sink_.BeginArea();
        HandOnPlacemarkName();
      } else if (tag.Is("innerBoundaryIs")) {
        boundary_ = Boundary::kInner;
      }
    } else if (below == kRingBelow && boundary_ != Boundary::kNone && tag.Is("LinearRing")) {
      inRing_ = true;
      coordinatesSeen_ = false;
      ringWaits_ = !outerSeen_;
      if (ringWaits_) {
        waitingRings_.emplace_back();
      } else {
        sink_.BeginRing();
      }
    } else if (below == kRingCoordinatesBelow && inRing_ && tag.Is("coordinates") &&
               !coordinatesSeen_) {
      StartCoordinates();
    }
  }

  void EndInsidePolygon(size_t below) {
    if (below == kRingBelow) {
      inRing_ = false;
    } else if (below == kBoundaryBelow) {
      if (boundary_ == Boundary::kOuter) HandOnWaitingRings();
      boundary_ = Boundary::kNone;
    }
  }

  void HandOnWaitingRings() {
    if (waitingError_) throw *waitingError_;
    for (const std::vector<geodesy::LatLon>& ring : waitingRings_) {
      sink_.BeginRing();
      for (const geodesy::LatLon point : ring) sink_.AddPoint(point);
    }
    waitingRings_.clear();
  }

  void StartCoordinates() {
    coordinatesSeen_ = true;
    CollectText(TextOf::kCoordinates);
  }

  void CollectText(TextOf text) {
    text_ = text;
    textDepth_ = depth_;
    run_.Reset();
  }

  void EndCollectedText() {
    if (text_ == TextOf::kTrackCoord) ReadTrackCoord();
    if (text_ == TextOf::kName) EndName();
    text_ = TextOf::kNone;
  }

  void EndName() {
    if (name_.Text().empty()) return;
    if (nameOf_ == NameOf::kShape) {
      placemarkName_ = name_.Text();
    } else {
      sink_.Name(name_.Text(), NameOf::kFile);
    }
  }

  // Blanks before the numbers are not kept, so that only the numbers and
  // what follows them count against the bound.
  void CollectTrackCoord(std::string_view piece) {
    if (coordText_.empty()) {
      const size_t first = piece.find_first_not_of(kBlanks);
      piece.remove_prefix(first == std::string_view::npos ? piece.size() : first);
    }
    coordText_.append(piece.substr(0, kMaxTupleBytes + 1 - coordText_.size()));
    if (coordText_.size() > kMaxTupleBytes) {
      throw TrackReadLimitError(fileName_, coordLine_, TrackProblem::kKmlTrackCoord,
                                {Quote(coordText_)});
    }
  }

  void ReadTrackCoord() {
    std::string_view tuple = coordText_;
    const size_t first = tuple.find_first_not_of(kBlanks);
    tuple = first == std::string_view::npos ? std::string_view() : tuple.substr(first);
    tuple = tuple.substr(0, tuple.find_last_not_of(kBlanks) + 1);
    geodesy::LatLon point;
    if (!ParseTuple(tuple, kCoordSeparator, point)) {
      Fail(coordLine_, TrackProblem::kKmlTrackCoord, {Quote(tuple)});
    }
    sink_.AddPoint(point);
  }

  template <typename LineOf>
  void ReadTuple(std::string_view tuple, LineOf lineOf) {
    const bool waits = geometry_ == Geometry::kPolygon && ringWaits_;
    if (waits && waitingError_) return;  // the hole's error stands; nothing after it counts
    geodesy::LatLon point;
    if (!ParseTuple(tuple, kTupleSeparator, point)) {
      TrackReadError error(fileName_, lineOf(), TrackProblem::kKmlCoordinates, {Quote(tuple)});
      if (!waits) throw error;
      waitingError_ = std::move(error);
    } else if (waits) {
      waitingRings_.back().push_back(point);
    } else {
      sink_.AddPoint(point);
    }
  }

  std::string fileName_;
  ShapeSink& sink_;
  size_t depth_ = 0;

  Geometry geometry_ = Geometry::kNone;
  size_t geometryDepth_ = 0;
  size_t polygonLine_ = 0;
  bool coordinatesSeen_ = false;  // of the current line or ring

  Boundary boundary_ = Boundary::kNone;
  bool outerSeen_ = false;
  bool inRing_ = false;
  bool ringWaits_ = false;  // the current ring is a hole before the outline
  std::vector<std::vector<geodesy::LatLon>> waitingRings_;
  std::optional<TrackReadError> waitingError_;  // the first fault in a waiting hole

  TextOf text_ = TextOf::kNone;
  size_t textDepth_ = 0;
  FirstTextRun run_;
  TupleSplitter tuples_;
  std::string coordText_;
  size_t coordLine_ = 0;

  // The open Placemark and the outermost open Document (0: none), and the
  // names read.
  size_t placemarkDepth_ = 0;
  size_t documentDepth_ = 0;
  NameOf nameOf_ = NameOf::kShape;
  NameText name_;
  std::string placemarkName_;
};

}  // namespace

std::unique_ptr<XmlHandler> MakeKmlHandler(const std::string& fileName, ShapeSink& sink) {
  return std::make_unique<KmlHandler>(fileName, sink);
}

void ReadKml(std::string_view bytes, const std::string& fileName, ShapeSink& sink) {
  KmlHandler handler(fileName, sink);
  XmlStream stream(fileName, handler);
  stream.Feed(bytes);
  stream.Finish();
}

void ReadKmz(const std::string& bytes, const std::string& fileName, ShapeSink& sink) {
  KmzKmlEntry entry(bytes, fileName);
  const std::string entryFileName = fileName + " (" + Quote(entry.Name()) + ")";
  KmlHandler handler(entryFileName, sink);
  XmlStream stream(entryFileName, handler);
  std::vector<char> chunk(kKmzReadChunk);
  // A fault of the archive itself (too large, damaged) is reported before
  // one of the KML in it: after an XML fault the rest is still unpacked.
  std::exception_ptr xmlFault;
  while (const size_t read = entry.Read(chunk.data(), chunk.size())) {
    if (xmlFault) continue;
    try {
      stream.Feed(std::string_view(chunk.data(), read));
    } catch (const TrackReadLimitError&) {
      throw;  // nothing after it is worth unpacking
    } catch (const TrackReadError&) {
      xmlFault = std::current_exception();
    }
  }
  if (xmlFault) std::rethrow_exception(xmlFault);
  stream.Finish();
}

}  // namespace tilor::tracks
