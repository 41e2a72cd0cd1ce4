#include "app/option_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

OptionGroup::OptionGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 8, 4);
  layout->setSpacing(0);
}

void OptionGroup::setExclusive(bool exclusive) {
  if (exclusive == exclusive_) return;
  exclusive_ = exclusive;
  RebuildButtons(items());
}

QStringList OptionGroup::items() const {
  QStringList texts;
  for (const QAbstractButton* button : buttons_) texts << button->text();
  return texts;
}

void OptionGroup::setItems(const QStringList& items) {
  RebuildButtons(items);
}

void OptionGroup::RebuildButtons(const QStringList& texts) {
  for (QAbstractButton* button : buttons_) {
    group_->removeButton(button);
    delete button;
  }
  buttons_.clear();
  group_->setExclusive(exclusive_);
  for (const QString& text : texts) {
    // Items carry no object name: they are list entries, not window controls,
    // so the translation of window properties passes them by.
    QAbstractButton* button = exclusive_
                                  ? static_cast<QAbstractButton*>(new QRadioButton(text, this))
                                  : static_cast<QAbstractButton*>(new QCheckBox(text, this));
    // Only radio items form a button group. Qt keeps Tab focus on one button
    // of a group, checked or not, which would leave every further check item
    // out of reach of Tab and the arrow keys.
    if (exclusive_) group_->addButton(button, static_cast<int>(buttons_.size()));
    layout()->addWidget(button);
    buttons_.push_back(button);
  }
  // Focus and the tab order reach the group through its first item; the group
  // takes tab focus itself only so that setTabOrder does not pass it by.
  setFocusPolicy(buttons_.empty() ? Qt::NoFocus : Qt::TabFocus);
  setFocusProxy(buttons_.empty() ? nullptr : buttons_.front());
}

void OptionGroup::SetItemText(int index, const QString& text) {
  if (QAbstractButton* button = Item(index)) button->setText(text);
}

int OptionGroup::ItemIndex() const {
  if (!exclusive_) return -1;
  return group_->checkedId();
}

void OptionGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = Item(index)) {
    button->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    // Unselecting needs the exclusivity switched off for a moment.
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(exclusive_);
  }
}

bool OptionGroup::Checked(int index) const {
  const QAbstractButton* button = Item(index);
  return button != nullptr && button->isChecked();
}

void OptionGroup::SetChecked(int index, bool checked) {
  if (QAbstractButton* button = Item(index)) button->setChecked(checked);
}

QAbstractButton* OptionGroup::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}
