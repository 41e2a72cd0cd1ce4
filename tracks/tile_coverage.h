#pragma once
// The world tiles that lines and areas cover.
//
// A line covers every tile it passes through, judged in the projection's
// metres, where tile edges are straight. Between two points the line follows
// the great circle of the projection's sphere: a segment longer than
// kMaxPieceLength is cut into equal pieces no longer than that, and each piece
// is drawn straight in projected metres, so a point every 50 km costs a few
// hundred pieces while a dense line costs nothing extra. A piece whose ends lie
// in different lobes of the interrupted projection is halved until it either
// crosses where the lobes meet (joined) or jumps an interruption (not joined).
//
// An area covers the tiles its boundary passes through and every tile whose
// centre lies inside it (even-odd rule: the holes are left out). An area
// across the 180th meridian takes the short way round, as a line does.
//
// Only tiles that Calculate can compute count: inside the world's tile range
// and with all four corners on the map. The points read whose tile is not such
// a tile, and the distinct such tiles along the lines and areas, are counted
// for a warning rather than dropped in silence.
//
// Memory grows with the tiles found and an area's points, not with a line's
// points: lines are consumed one point at a time.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geodesy/great_circle.h"
#include "geodesy/tile_location.h"
#include "geodesy/tile_numbers.h"
#include "tracks/shape_sink.h"

namespace tilor::tracks {

// Longest piece drawn straight in projected metres (m along the great circle).
// Its image bends away from the straight chord by less than a centimetre
// below 85 degrees of latitude, which kEdgeTolerance absorbs.
inline constexpr double kMaxPieceLength = 200;
// A piece within this distance (m) of a tile counts as passing through it: the
// bend above plus rounding, far below anything a route could notice.
inline constexpr double kEdgeTolerance = 0.05;
// Widest margin, in tiles, around the covered tiles.
inline constexpr int32_t kMaxMargin = 50;
// Most tiles one coverage holds, margin included: an area larger than Europe
// (4.2 square kilometres a tile), and a few hundred megabytes of memory.
inline constexpr size_t kMaxTiles = 5'000'000;

// Raised when lines and areas cover more than kMaxTiles tiles.
class TooManyTilesError : public std::runtime_error {
 public:
  TooManyTilesError();
};

struct CoverageResult {
  std::vector<geodesy::TileNumbers> tiles;  // sorted by x, then z
  uint64_t pointsRead = 0;
  uint64_t pointsOutside = 0;  // points read whose tile cannot be computed
  uint64_t tilesOutside = 0;   // distinct covered tiles that cannot be computed
};

class TileCoverage : public ShapeSink {
 public:
  void BeginLine() override;
  void BeginArea() override;
  void BeginRing() override;
  void AddPoint(geodesy::LatLon point) override;
  void EndShape() override;

  // The covered tiles and every tile within `margin` tiles of one (0..kMaxMargin;
  // values beyond are clamped), in both directions and diagonally. Throws
  // TooManyTilesError beyond kMaxTiles (so may AddPoint and EndShape).
  CoverageResult Result(int32_t margin) const;

 private:
  // A point on its way along a line: where it is on the sphere and the map.
  struct Vertex {
    geodesy::UnitVector u;
    double x = 0;  // projected metres
    double y = 0;
    int lobe = -1;
    geodesy::TileLocation tile;  // locate's tile of (x, y), when lobe >= 0
  };
  Vertex MakeVertex(geodesy::LatLon point) const;
  Vertex MakeVertex(const geodesy::UnitVector& u) const;

  void AddSegment(const Vertex& from, const Vertex& to);
  void AddAcrossLobes(const Vertex& from, const Vertex& to, double theta);
  void AddPiece(const Vertex& from, const Vertex& to);
  void AddVertexTile(const Vertex& vertex);
  void AddTile(geodesy::TileNumbers tile);
  void CountPointRead(const Vertex& vertex);
  bool IsComputable(geodesy::TileNumbers tile) const;
  void CloseRing();
  static bool CrossesAntimeridian(const Vertex& a, const Vertex& b);
  void FillArea();
  void AddMapEdgeCrossings(std::vector<double>& westEnds, std::vector<double>& eastEnds,
                           bool southPoleInside,
                           std::map<int32_t, std::vector<double>>& crossings) const;

  // A dense line's shortcut. Around a point projected exactly (the anchor),
  // the map stretches a path by at most `stretch`; so every point within
  // reach = room / (kStretchSafety * stretch) of it on the sphere, where room
  // is the anchor's distance to its tile's edges, lies in the anchor's tile
  // with the whole path to it, and needs no projection of its own.
  struct Anchor {
    bool valid = false;
    geodesy::UnitVector u;
    double reachChord = 0;  // reach as a chord of the unit sphere
    bool computable = false;
  };
  void SetAnchor(const Vertex& vertex, geodesy::LatLon point);
  // The map's largest stretch at `vertex` (map metres per metre), or 0 when
  // it cannot be measured there.
  double StretchAt(const Vertex& vertex, geodesy::LatLon point);

  Anchor anchor_;
  // The stretch measured last, and where: it changes so slowly that it
  // serves every anchor within kStretchReuse of there, in the same lobe.
  bool haveStretch_ = false;
  geodesy::UnitVector stretchAt_;
  int stretchLobe_ = -1;
  double stretch_ = 0;
  // The last point went by the anchor's shortcut: it is projected only when
  // a later segment needs its end.
  bool previousPending_ = false;
  geodesy::LatLon previousPoint_;

  enum class Mode { kNone, kLine, kArea };
  Mode mode_ = Mode::kNone;
  bool havePrevious_ = false;
  Vertex previous_;
  Vertex ringStart_;

  // An area's rings in projected metres, kept for the fill.
  std::vector<std::vector<Vertex>> rings_;

  std::unordered_set<uint64_t> tiles_;
  bool haveLastTile_ = false;
  geodesy::TileNumbers lastTile_;
  mutable std::unordered_map<uint64_t, bool> computable_;
  bool haveLastPointTile_ = false;
  geodesy::TileNumbers lastPointTile_;
  bool lastPointComputable_ = false;
  uint64_t pointsRead_ = 0;
  uint64_t pointsOutside_ = 0;
};

}  // namespace tilor::tracks
