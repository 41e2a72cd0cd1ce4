/*
 * Greys out a set of widgets and gives them a hint while their results are stale, then restores
 * their look. The constructor records the palettes once, whereas the tooltips are recorded on each
 * change from fresh to stale.
 */
#include "app/stale_results.h"

#include <QWidget>

StaleResultsLook::StaleResultsLook(std::vector<QWidget*> widgets)
    : widgets_(std::move(widgets)), freshTips_(widgets_.size()) {
  for (const QWidget* widget : widgets_) fresh_.push_back(widget->palette());
}

void StaleResultsLook::Show(bool stale, const QString& hint) {
  if (stale == stale_) {
    if (!stale) return;
    // Still stale: a later input change keeps the hint up to date.
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
      // Built from the saved tip, not the current one, so repeated calls don't pile up hints.
      widgets_[i]->setToolTip(freshTips_[i].isEmpty() ? hint : hint + '\n' + freshTips_[i]);
    }
    return;
  }
  stale_ = stale;
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    QWidget* widget = widgets_[i];
    if (!stale) {
      widget->setPalette(fresh_[i]);
      widget->setToolTip(freshTips_[i]);
      continue;
    }
    // Must be read before the hint is set below, or the hint itself would be restored later.
    freshTips_[i] = widget->toolTip();
    QPalette greyed = fresh_[i];
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
      const QColor grey = greyed.color(QPalette::Disabled, role);
      greyed.setColor(QPalette::Active, role, grey);
      greyed.setColor(QPalette::Inactive, role, grey);
    }
    widget->setPalette(greyed);
    widget->setToolTip(freshTips_[i].isEmpty() ? hint : hint + '\n' + freshTips_[i]);
  }
}
