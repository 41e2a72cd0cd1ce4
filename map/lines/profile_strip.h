#pragma once
// The strip under the map that shows a railway's height and gradient against
// its chainage, once heights are known: the figures along each line of the
// railway are computed again with the ground from the elevation files, off
// the window's thread, and the strip shows those of one line when they are
// ready. Hidden without a railway, without elevation files, or where they
// hold no height of it.

#include <QWidget>

class QComboBox;
class QSpinBox;
class QToolButton;
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "osm/rail_line.h"
#include "osm/rail_profile.h"
#include "osm/railway_data.h"

namespace tilor::services {
class TerrainService;
}

namespace tilor::map {

// The hatch and words of a stretch without heights, in the colour of the
// relief's voids.
inline const QColor kNoHeightColor(150, 0, 120);

class ProfileStrip : public QWidget {
  Q_OBJECT

 public:
  explicit ProfileStrip(QWidget* parent = nullptr);
  ~ProfileStrip() override;

  // The elevation files to take heights from; null: none, the strip hides.
  void SetTerrain(std::shared_ptr<const services::TerrainService> terrain);
  // A line of a railway, with the stations the file holds beside it.
  struct Line {
    std::shared_ptr<const osm::RailLine> line;
    std::shared_ptr<const std::vector<osm::Station>> stations;
  };
  // The lines of the railway, each of which gets its heights; none: the
  // strip hides. The first is shown.
  void SetRailways(std::vector<Line> railways);
  // Which of the lines the strip shows (an index into those set).
  void SetShown(size_t index);
  size_t Shown() const { return shown_; }
  // The choice of the line shown, there when the railway has several.
  QComboBox* LineChoice() const { return choice_; }
  // "Save profile…": the profile shown as a file.
  QToolButton* SaveProfileButton() const { return saveProfile_; }
  // "Save railway…": the railway shown, with its stations, as a file.
  QToolButton* SaveRailwayButton() const { return saveRailway_; }
  // The base (m) over which gradients are taken; a change computes the
  // figures again.
  void SetGradeBase(int metres);
  int GradeBase() const;
  QSpinBox* GradeBaseBox() const { return gradeBase_; }

  // Whether the figures with heights are being computed.
  bool Computing() const { return worker_.joinable(); }
  // The figures with heights shown, or null.
  std::shared_ptr<const osm::RailProfile> Profile() const;
  // The figures with heights of every line, in the order set; empty until known.
  const std::vector<std::shared_ptr<const osm::RailProfile>>& Profiles() const { return profiles_; }
  // The railway shown, or null.
  const osm::RailLine* Railway() const;

  // The chainage (m) of the line shown to mark with a cursor; none: no mark.
  void SetCursor(std::optional<double> chainage);
  std::optional<double> Cursor() const { return cursor_; }

  QSize sizeHint() const override;

 signals:
  // The figures of the railway's lines with heights are ready (and shown),
  // in the order of the lines set.
  void ProfilesComputed(std::vector<std::shared_ptr<const osm::RailProfile>> profiles);
  // The user chose another line of the railway to show.
  void LineChosen(size_t index);
  // The chainage (m) of the line shown that the mouse points at on the
  // strip; none once it leaves.
  void Pointed(std::optional<double> chainage);
  // The user asked to save the profile shown.
  void SaveProfileClicked();
  // The user asked to save the railway shown.
  void SaveRailwayClicked();
  // The user chose another base for the gradients.
  void GradeBaseChosen(int metres);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Compute();
  void StopWorker();
  void Show(std::vector<std::shared_ptr<const osm::RailProfile>> profiles);
  void FillLineChoice();
  // The buttons and the line choice along the strip's top right.
  void PlaceControls();
  void RetranslateControls();
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The plot's area within the strip.
  QRectF Plot() const;

  std::shared_ptr<const services::TerrainService> terrain_;
  std::vector<Line> railways_;
  size_t shown_ = 0;
  std::optional<double> cursor_;
  QComboBox* choice_;
  QToolButton* saveProfile_;
  QToolButton* saveRailway_;
  QSpinBox* gradeBase_;
  std::vector<std::shared_ptr<const osm::RailProfile>> profiles_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int computedBase_ = 0;  // the gradient base of the figures computed last
};

}  // namespace tilor::map
