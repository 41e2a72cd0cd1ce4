#include "map/places/place_list.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "i18n/qt_text.h"

namespace tilor::map {

namespace {

// The list is as wide as the field, or as its longest name up to this (px);
// longer names end in "…" and show whole as a tooltip.
constexpr int kMaxListWidth = 600;
constexpr int kTextMargin = 24;  // px around a name: the frame, the item's padding

}  // namespace

PlaceList::PlaceList(QWidget* parent)
    : QFrame(parent, Qt::Popup), names_(new QListWidget(this)), credit_(new QLabel(this)) {
  // Unnamed, as are its parts: their texts are set here, never by a catalogue.
  setFrameShape(QFrame::StyledPanel);
  names_->setTextElideMode(Qt::ElideRight);
  names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  names_->installEventFilter(this);
  QFont small = credit_->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  credit_->setFont(small);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addWidget(names_);
  layout->addWidget(credit_, 0, Qt::AlignRight);
  connect(names_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Choose(names_->row(item)); });
}

void PlaceList::ShowUnder(QWidget* field, const std::vector<FoundPlace>& places,
                          const QString& credit) {
  names_->clear();
  int widest = 0;
  for (const FoundPlace& place : places) {
    const QString name = i18n::Q(place.name);
    auto* item = new QListWidgetItem(name, names_);
    item->setToolTip(name);
    widest = std::max(widest, names_->fontMetrics().horizontalAdvance(name));
  }
  names_->setCurrentRow(0);
  credit_->setText(credit);
  credit_->setVisible(!credit.isEmpty());
  const int rows = names_->count();
  names_->setFixedHeight(rows * std::max(1, names_->sizeHintForRow(0)) + 2 * names_->frameWidth());
  const int width =
      std::clamp(widest + kTextMargin, field->width(), std::max(field->width(), kMaxListWidth));
  resize(width, sizeHint().height());
  move(field->mapToGlobal(QPoint(0, field->height())));
  show();
  names_->setFocus(Qt::PopupFocusReason);
}

bool PlaceList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == names_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Choose(names_->currentRow());
        return true;
      case Qt::Key_Escape:
        close();
        return true;
      default:
        break;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void PlaceList::Choose(int index) {
  if (!isVisible() || index < 0 || index >= names_->count()) return;
  close();
  emit Chosen(index);
}

}  // namespace tilor::map
