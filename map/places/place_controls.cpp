/*
 * Reads what is typed in Go to when Enter is pressed, first as coordinates and then, if that
 * fails, as a name for the finder; a text that neither takes gets the reader's problem as its
 * message. Both ways end in goToPlace_, of which the finder gets a copy. UseGeocoder must have run
 * before Enter or TakeBack is handled, as finder_ is null until then.
 */
#include "map/places/place_controls.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QShortcut>

#include "geodesy/place_reader.h"
#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "map/places/place_finder.h"
#include "map/places/place_list.h"
#include "map/places/place_search.h"
#include "map/view/map_widget.h"

namespace tilor::map {

using i18n::Q;

PlaceControls::PlaceControls(MapWidget& map, std::function<void(const geodesy::LatLon&)> goTo,
                             QWidget* window)
    : QObject(window),
      map_(map),
      goToPlace_(std::move(goTo)),
      goTo_(new QLineEdit(window)),
      goToMessage_(new QLabel(window)) {
  goTo_->setObjectName("GoToEdit");
  goTo_->setClearButtonEnabled(true);
  // English here; the catalogue translates it by the field's name.
  goTo_->setToolTip(
      "A place in degrees, as people write them: 50.0872, 14.4211 or 50°05′14″N 14°25′16″E, or a "
      "place's name, searched for on Enter (Ctrl+L)");
  // Only problems are written to this label, so its colour is set once.
  QPalette warning = goToMessage_->palette();
  warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
  goToMessage_->setPalette(warning);
  connect(goTo_, &QLineEdit::returnPressed, this, &PlaceControls::GoToEntered);
  // Ctrl+L goes to the Go to field.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), window), &QShortcut::activated, this,
          [this] {
            goTo_->setFocus(Qt::ShortcutFocusReason);
            goTo_->selectAll();
          });
  goToLabel_ = new QLabel("Go to:", window);
  goToLabel_->setObjectName("GoToLabel");
  goToLabel_->setBuddy(goTo_);
}

void PlaceControls::UseGeocoder(const GeocoderChoice& geocoder) {
  // The old finder takes its list, notice and connections with it, so a second call leaves nothing
  // doubled.
  delete finder_;
  finder_ = new PlaceFinder(geocoder, goTo_, &map_, goToPlace_, this);
  // A notice of the search is the answer to the text searched for; what the
  // user does next makes it old.
  connect(&map_, &MapWidget::PlaceClicked, finder_, [this] {
    if (finder_->Notice() != nullptr) finder_->Notice()->hide();
  });
  // textEdited comes from the user's typing, not from clear() called in code, so TakeBack has the
  // notice hidden through Forget.
  connect(goTo_, &QLineEdit::textEdited, finder_, [this] {
    if (finder_->Notice() != nullptr) finder_->Notice()->hide();
  });
}

bool PlaceControls::TakeBack() {
  if (finder_->List() != nullptr && finder_->List()->isVisible()) {
    finder_->List()->close();
    return true;
  }
  if (!goTo_->text().isEmpty()) {
    goTo_->clear();
    goToMessage_->clear();
    // Drops a search under way too; its answer could otherwise move the map after the text is
    // gone.
    finder_->Forget();
    return true;
  }
  return false;
}

void PlaceControls::GoToEntered() {
  const QString text = goTo_->text();
  const geodesy::PlaceReading reading =
      geodesy::ReadPlace(text.toStdString(), i18n::CurrentSignLetters());
  if (!reading.ok()) {
    // Not a place in any notation: perhaps its name, which the search takes.
    if (finder_->Find(text, reading.problem)) {
      // The finder's notice answers now, so an older message must not stay beside the field.
      goToMessage_->clear();
    } else {
      goToMessage_->setText(Q(i18n::PlaceProblemMessage(reading.problem)));
    }
    return;
  }
  finder_->Forget();
  goToMessage_->clear();
  goToPlace_({reading.lat, reading.lon});
}

}  // namespace tilor::map
