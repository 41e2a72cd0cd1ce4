/*
 * Builds the list's rows afresh on each Show, inside one container widget that is replaced whole.
 * A click on a row's button only emits RemoveClicked with that line's id, so the list stays as it
 * is until Show is called again. Texts and ClickRemove look up the current container's children
 * instead of keeping a record of the rows.
 */
#include "map/lines/open_lines_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/qt_text.h"
#include "map/lines/line_loading.h"
#include "map/lines/open_lines.h"

namespace tilor::map {

namespace {

using i18n::Q;

constexpr int kSwatchSize = 12;  // px
constexpr int kMaxWidth = 300;   // px: the map keeps the room
constexpr double kMetresPerKm = 1000;
constexpr int kKmDecimals = 1;  // a line's length to 100 m
constexpr char kLineIdProperty[] = "lineId";
constexpr char kRemoveSign[] = "×";

}  // namespace

QString LineSummary(const QString& name, double lengthMetres, std::size_t points) {
  return Q(i18n::rsLineInfo, static_cast<qint64>(points))
      .arg(name)
      .arg(i18n::DecimalText(lengthMetres / kMetresPerKm, kKmDecimals))
      .arg(points);
}

OpenLinesPanel::OpenLinesPanel(QWidget* parent) : QWidget(parent), rows_(nullptr) {
  setMaximumWidth(kMaxWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The stretch stays last and takes the spare height, which keeps the rows together at the top.
  layout->addStretch(1);
  hide();
}

void OpenLinesPanel::Show(const OpenLines& lines) {
  // The old rows go once the click that may have asked for this is over.
  if (rows_ != nullptr) {
    // deleteLater frees the container only back in the event loop, so it is hidden now lest old
    // and new rows show together.
    rows_->hide();
    rows_->deleteLater();
  }
  rows_ = new QWidget(this);
  auto* rowsLayout = new QVBoxLayout(rows_);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  for (const OpenLine& open : lines.Lines()) {
    auto* row = new QHBoxLayout;
    QPixmap swatch(kSwatchSize, kSwatchSize);
    swatch.fill(open.color);
    auto* colour = new QLabel(rows_);
    colour->setPixmap(swatch);
    auto* text =
        new QLabel(LineSummary(open.name, open.line->lengthMetres, open.line->pointCount), rows_);
    text->setWordWrap(true);
    text->setToolTip(open.path);
    auto* remove = new QToolButton(rows_);
    remove->setText(kRemoveSign);
    remove->setToolTip(Q(i18n::rsRemoveLine));
    remove->setProperty(kLineIdProperty, open.id);
    // The id is copied because `open` refers into a list that may have changed by the time of the
    // click.
    connect(remove, &QToolButton::clicked, this, [this, id = open.id] { emit RemoveClicked(id); });
    row->addWidget(colour);
    row->addWidget(text, 1);
    row->addWidget(remove);
    rowsLayout->addLayout(row);
  }
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, rows_);
  setVisible(!lines.Empty());
}

QStringList OpenLinesPanel::Texts() const {
  QStringList texts;
  if (rows_ == nullptr) return texts;
  // The swatch labels hold a pixmap and no text, so the check for empty text leaves them out.
  for (const QLabel* label : rows_->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

void OpenLinesPanel::ClickRemove(int row) {
  if (rows_ == nullptr) return;
  const QList<QToolButton*> buttons = rows_->findChildren<QToolButton*>();
  if (row >= 0 && row < buttons.size()) buttons[row]->click();
}

}  // namespace tilor::map
