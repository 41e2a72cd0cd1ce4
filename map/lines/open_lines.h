#pragma once
// The lines open in the map window: each with its file, its name, its colour
// and its tiles at the window's margin, and the tiles they need together,
// each counted once.

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "geodesy/tile_numbers.h"
#include "map/view/map_widget.h"
#include "tracks/shape.h"

namespace tilor::map {

struct LoadedLine;

struct OpenLine {
  int id = 0;    // never reused while the window lives
  QString path;  // the file it was read from
  QString name;  // its own name from the file, else the file's name
  QColor color;
  std::shared_ptr<const LoadedLine> line;
  std::vector<geodesy::TileNumbers> tiles;  // at the margin set last
};

class OpenLines {
 public:
  // Adds the line read from `path`, in the first colour no open line has;
  // the same line of the same file (the same railway of an OSM file) is
  // replaced, keeping its colour. The tiles are
  // those of the margin set last. Returns the line as kept. Throws
  // tracks::TooManyTilesError, leaving the lines as they were, when its
  // tiles are too many.
  const OpenLine& Add(const QString& path, std::shared_ptr<const LoadedLine> line);
  // Whether a line of that id was open.
  bool Remove(int id);
  // Computes every line's tiles for `margin`. A line whose tiles are too
  // many keeps none, and its name is returned so that the window can say so.
  std::vector<QString> SetMargin(int margin);

  const std::vector<OpenLine>& Lines() const { return lines_; }
  bool Empty() const { return lines_.empty(); }
  // The tiles of all lines, each once, sorted by x, then z.
  const std::vector<geodesy::TileNumbers>& Tiles() const { return tiles_; }
  // Every line's shapes and names, in the order the lines were opened.
  std::vector<tracks::Shape> Shapes() const;
  QStringList Names() const;
  // The railway opened last, or null.
  const OpenLine* LastRailway() const;

 private:
  QColor FreeColor() const;
  void Unite();

  std::vector<OpenLine> lines_;
  std::vector<geodesy::TileNumbers> tiles_;
  int margin_ = 0;
  int nextId_ = 1;
};

// The line as the map draws it: in its colour, with its tiles shaded and its
// railways' stations marked.
MapOverlay OverlayOf(const OpenLine& open);

}  // namespace tilor::map
