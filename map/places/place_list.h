#pragma once
// The places a search found, listed under Go to to choose one: arrow keys
// and Enter, or a click; Escape or a click elsewhere closes the list. The
// search's credit is shown below the names.

#include <QFrame>
#include <vector>

#include "map/places/place_search_reply.h"

class QLabel;
class QListWidget;

namespace tilor::map {

class PlaceList : public QFrame {
  Q_OBJECT

 public:
  explicit PlaceList(QWidget* parent);

  // Lists places under `field`, the first one current, with the credit below.
  void ShowUnder(QWidget* field, const std::vector<FoundPlace>& places, const QString& credit);

  QListWidget* Names() const { return names_; }
  QLabel* Credit() const { return credit_; }

 signals:
  // The place at this index of the list shown was chosen; the list is closed.
  void Chosen(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int index);

  QListWidget* names_;
  QLabel* credit_;
};

}  // namespace tilor::map
