#pragma once
// Go to's search for places named in words: which texts are searched for,
// what the search is doing, found or failed at said in a notice on the map,
// several places listed to choose from, and the place found or chosen gone to.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "geodesy/place_reader.h"
#include "map/places/geocoder_setting.h"
#include "map/places/place_list.h"
#include "map/view/web_mercator.h"

class QLineEdit;

namespace tilor::map {

class PlaceSearch;
struct FoundPlace;
struct SearchAnswer;

// Whether a text the place reader could not read (problem) is a name to
// search for: it has a word that is no hemisphere letter (in English or in
// letters, the current language's), and the reader did not find a place in a
// known notation with a value out of range ("95 N 10 E" is no town). Numbers
// and hemisphere letters alone are left to the reader's message.
bool IsPlaceName(const QString& text, geodesy::PlaceProblem problem,
                 const geodesy::SignLetters& letters);

class PlaceFinder : public QObject {
  Q_OBJECT

 public:
  // field: Go to; map: the map the notice is shown on; goTo: centres on a
  // place, marks it and picks its tile.
  PlaceFinder(const GeocoderChoice& geocoder, QLineEdit* field, QWidget* map,
              std::function<void(const geodesy::LatLon&)> goTo, QObject* parent);
  ~PlaceFinder() override;

  // Searches for text when it is a name (IsPlaceName) and says so; false when
  // the text is left to the reader's message: it is no name, or the search is
  // off.
  bool Find(const QString& text, geodesy::PlaceProblem problem);
  // A place was gone to another way: a search still under way is forgotten
  // and the notice goes.
  void Forget();

  PlaceSearch& Search() const { return *search_; }
  PlaceList* List() const { return list_; }
  // The notice in the map's upper right corner; hidden when there is none.
  QLabel* Notice() const { return notice_; }

 protected:
  // Keeps the notice in its corner as the map is resized.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Answered(const SearchAnswer& answer);
  void GoToPlace(const FoundPlace& place);
  // A problem (in the warning colour) or a note.
  void ShowNotice(const QString& text, bool problem);
  void PlaceNotice();
  // "Search: © OpenStreetMap contributors" for OpenStreetMap's search, else
  // the server's host, in the user's language.
  QString Credit() const;

  PlaceSearch* search_;
  QPointer<PlaceList> list_;  // a child of the field, which may go first
  QLineEdit* field_;
  QWidget* map_;
  QPointer<QLabel> notice_;  // a child of the map, which may go first
  std::function<void(const geodesy::LatLon&)> goTo_;
  std::optional<QString> refused_;
  std::vector<FoundPlace> listed_;
};

}  // namespace tilor::map
