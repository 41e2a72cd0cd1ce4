/*
 * Lists railways as flat rows of a tree widget and reports which one the user settled on. The
 * constructor adds one row per entry in the order of `entries`, and Chosen later turns the current
 * row back into an index, so that order is the only link between the two. The tick box for all
 * railways overrides the row. Chosen is meant to be read once the dialog has been accepted.
 */
#include "map/lines/railway_choice_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "i18n/qt_text.h"

namespace tilor::map {

namespace {

constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 3;    // as the command line lists them
constexpr int kFirstWidth = 760;  // px
constexpr int kFirstHeight = 420;
constexpr char kNotesSeparator[] = "; ";

}  // namespace

using i18n::Q;

namespace {

// What the command line's listing says beside the length: a route's gaps and
// the members the file lacks, a line's pieces.
QString NotesOf(const osm::RailwayEntry& entry) {
  // Relation 0 marks an entry that is no route relation, so it gets its count of pieces in place
  // of gaps and missing members.
  if (entry.relation == 0) return Q(i18n::rsRailwayPieces).arg(entry.pieces);
  QString notes = Q(i18n::rsRailwayGaps).arg(entry.gaps);
  if (entry.membersMissing > 0) {
    notes +=
        kNotesSeparator + Q(i18n::rsRailwayInPart).arg(entry.membersMissing).arg(entry.members);
  }
  return notes;
}

}  // namespace

RailwayChoiceDialog::RailwayChoiceDialog(const QString& fileName,
                                         const std::vector<osm::RailwayEntry>& entries,
                                         QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)), all_(new QCheckBox(this)) {
  setWindowTitle(Q(i18n::rsChooseRailway));
  auto* intro = new QLabel(Q(i18n::rsRailwayListIntro).arg(fileName), this);
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setHeaderLabels({Q(i18n::rsColRelation), Q(i18n::rsColRef), Q(i18n::rsColName),
                          Q(i18n::rsColLength), Q(i18n::rsColNotes)});
  for (const osm::RailwayEntry& entry : entries) {
    auto* item = new QTreeWidgetItem(list_);
    // The relation column stays empty for such a line, since 0 is no number to show.
    if (entry.relation != 0) item->setText(0, QString::number(entry.relation));
    item->setText(1, Q(entry.ref));
    item->setText(2, Q(entry.name));
    // Lengths come in metres: 12345.6 is shown as 12.346.
    item->setText(
        3, Q(i18n::rsScaleKm).arg(QString::number(entry.length / kMetresPerKm, 'f', kKmDecimals)));
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(4, NotesOf(entry));
  }
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(false);
  // With a current row from the start, OK gives a result without a click in the list.
  list_->setCurrentItem(list_->topLevelItem(0));
  all_->setText(Q(i18n::rsAllRailways));
  // Ticking the box greys the list out but leaves its current row, so unticking it brings back the
  // earlier choice.
  connect(all_, &QCheckBox::toggled, list_, &QWidget::setDisabled);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(list_, 1);
  layout->addWidget(all_);
  layout->addWidget(buttons);
  resize(kFirstWidth, kFirstHeight);
}

std::optional<size_t> RailwayChoiceDialog::Chosen() const {
  if (all_->isChecked()) return std::nullopt;
  // With no current item the row is -1, which is raised to 0 before the cast to an unsigned type.
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  return static_cast<size_t>(std::max(row, 0));
}

}  // namespace tilor::map
