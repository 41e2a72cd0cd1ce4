/*
 * Keeps the set of lines open on the map and the united list of tiles they need. Each entry holds
 * tiles worked out from its line's coverage at the current margin; Add, Remove and SetMargin
 * change the entries and then call Unite, without which the shared list would go stale. The order
 * of entries matters: Add puts the newest at the back, and LastRailway searches from there.
 * OverlayOf turns one entry into what the map draws.
 */
#include "map/lines/open_lines.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <iterator>

#include "map/lines/line_loading.h"
#include "map/lines/rail_structures.h"

namespace tilor::map {

namespace {

// Colours that tell lines apart on the map's tiles and on each other; the
// first is the colour of a line opened alone. Beyond them the colours repeat.
const std::array<QColor, 8> kLineColors = {
    QColor(200, 40, 0),  QColor(0, 110, 200), QColor(0, 150, 60),  QColor(170, 0, 170),
    QColor(220, 140, 0), QColor(0, 160, 170), QColor(120, 70, 20), QColor(90, 90, 90),
};

QString NameOf(const QString& path, const LoadedLine& line) {
  return line.name.empty() ? QFileInfo(path).fileName() : QString::fromStdString(line.name);
}

}  // namespace

const OpenLine& OpenLines::Add(const QString& path, std::shared_ptr<const LoadedLine> line) {
  OpenLine added;
  added.path = path;
  added.name = NameOf(path, *line);
  added.tiles = line->coverage.Result(margin_).tiles;  // may throw: nothing changed yet
  added.line = std::move(line);
  const auto same = std::find_if(lines_.begin(), lines_.end(), [&](const OpenLine& open) {
    return open.path == path && open.line->railwayChoice == added.line->railwayChoice;
  });
  // Opening the same path and railway choice again replaces the entry but keeps its id and colour,
  // copied before erase destroys them. The entry moves to the back, so a reopened railway becomes
  // the last one.
  if (same != lines_.end()) {
    added.id = same->id;
    added.color = same->color;
    lines_.erase(same);
  } else {
    added.id = nextId_++;
    added.color = FreeColor();
  }
  lines_.push_back(std::move(added));
  Unite();
  return lines_.back();
}

bool OpenLines::Remove(int id) {
  const auto found = std::find_if(lines_.begin(), lines_.end(),
                                  [&](const OpenLine& open) { return open.id == id; });
  if (found == lines_.end()) return false;
  lines_.erase(found);
  Unite();
  return true;
}

std::vector<QString> OpenLines::SetMargin(int margin) {
  margin_ = margin;
  std::vector<QString> tooMany;
  for (OpenLine& open : lines_) {
    try {
      open.tiles = open.line->coverage.Result(margin).tiles;
    } catch (const tracks::TooManyTilesError&) {
      // One line over the tile limit doesn't stop the others: it stays open without tiles, and its
      // name goes back to the caller.
      open.tiles.clear();
      tooMany.push_back(open.name);
    }
  }
  Unite();
  return tooMany;
}

std::vector<tracks::Shape> OpenLines::Shapes() const {
  std::vector<tracks::Shape> shapes;
  for (const OpenLine& open : lines_) {
    const std::vector<tracks::Shape>& own = open.line->shapes.Shapes();
    shapes.insert(shapes.end(), own.begin(), own.end());
  }
  return shapes;
}

QStringList OpenLines::Names() const {
  QStringList names;
  for (const OpenLine& open : lines_) names << open.name;
  return names;
}

const OpenLine* OpenLines::LastRailway() const {
  const auto last = std::find_if(lines_.rbegin(), lines_.rend(),
                                 [](const OpenLine& open) { return !open.line->railway.empty(); });
  return last == lines_.rend() ? nullptr : &*last;
}

MapOverlay OverlayOf(const OpenLine& open) {
  MapOverlay overlay;
  overlay.drawing = open.line->drawing;
  overlay.shadedTiles = open.tiles;
  overlay.color = open.color;
  for (const RailwayFigures& railway : open.line->railway) {
    StructureStretches structures = StructuresOf(railway.line);
    for (auto& bridge : structures.bridges) overlay.bridges.push_back(std::move(bridge));
    for (auto& tunnel : structures.tunnels) overlay.tunnels.push_back(std::move(tunnel));
    if (const std::optional<LineStart> start = StartOf(railway.line)) {
      overlay.starts.push_back(*start);
    }
    // A railway too long for a profile has no stations here, so it gets no labels.
    for (const osm::ProfileStation& beside : railway.profile.stations) {
      overlay.labels.push_back({{beside.station.point.lat, beside.station.point.lon},
                                QString::fromStdString(beside.station.name)});
    }
  }
  return overlay;
}

// Takes the first colour no open line has, so one freed by Remove is used again. With eight lines
// in eight different colours, 8 % 8 = 0 gives the ninth the first colour.
QColor OpenLines::FreeColor() const {
  for (const QColor& color : kLineColors) {
    if (std::none_of(lines_.begin(), lines_.end(),
                     [&](const OpenLine& open) { return open.color == color; })) {
      return color;
    }
  }
  return kLineColors[lines_.size() % kLineColors.size()];
}

// Starts from nothing, so a tile leaves the list only when no open line has it: lines with tiles
// A, B and B, C give A, B, C, and removing the second leaves A, B.
void OpenLines::Unite() {
  // Each line's tiles are sorted already: merged pairwise, duplicates dropped.
  std::vector<geodesy::TileNumbers> all;
  for (const OpenLine& open : lines_) {
    std::vector<geodesy::TileNumbers> merged;
    merged.reserve(all.size() + open.tiles.size());
    std::set_union(all.begin(), all.end(), open.tiles.begin(), open.tiles.end(),
                   std::back_inserter(merged));
    all = std::move(merged);
  }
  tiles_ = std::move(all);
}

}  // namespace tilor::map
