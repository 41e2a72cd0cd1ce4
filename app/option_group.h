#pragma once
// A group box holding a one-column list of option items: radio buttons (one
// item at most selected, possibly none) or check boxes. Item texts are replaced
// in place, so selections and check marks survive a change of language.

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QAbstractButton;
class QButtonGroup;

class OptionGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(bool exclusive READ isExclusive WRITE setExclusive)
  Q_PROPERTY(QStringList items READ items WRITE setItems)

 public:
  explicit OptionGroup(QWidget* parent = nullptr);

  // Designer properties (Qt naming, as uic calls them).
  bool isExclusive() const { return exclusive_; }
  void setExclusive(bool exclusive);  // true: radio items, false: check items

  QStringList items() const;
  void setItems(const QStringList& items);  // creates the item buttons anew
  void SetItemText(int index, const QString& text);

  // Index of the selected radio item, or -1 when none is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);

  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

  QAbstractButton* Item(int index) const;
  int Count() const { return static_cast<int>(buttons_.size()); }

 private:
  void RebuildButtons(const QStringList& texts);

  bool exclusive_ = true;
  QButtonGroup* group_;
  std::vector<QAbstractButton*> buttons_;
};
