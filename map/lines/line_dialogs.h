#pragma once
// The dialog of the lines' own: which railway of an OSM file to open. The
// program uses the Qt dialog (QtLineDialogs); tests answer through a fake.

#include <QString>
#include <optional>
#include <vector>

#include "osm/railway_selection.h"

class QWidget;

namespace tilor::map {

class LineDialogs {
 public:
  virtual ~LineDialogs() = default;
  // true with the index in `entries` of the railway chosen, or nothing in
  // `chosen` for all of them; `fileName` names the OSM file they are from.
  virtual bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                             std::optional<size_t>& chosen) = 0;
};

class QtLineDialogs : public LineDialogs {
 public:
  explicit QtLineDialogs(QWidget* parent) : parent_(parent) {}
  bool ChooseRailway(const QString& fileName, const std::vector<osm::RailwayEntry>& entries,
                     std::optional<size_t>& chosen) override;

 private:
  QWidget* parent_;
};

}  // namespace tilor::map
