/*
 * Turns a text that could not be read as a place into a search and shows the outcome beside the
 * field. Find starts the search, and the Answered signal brings the result to Answered, which
 * reports a failure, goes straight to a single place or lists several. A row chosen in the list
 * comes back as an index into listed_, so listed_ has to hold the very places on show. Notes and
 * problems share one label, so the latest replaces the one before.
 */
#include "map/place_finder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QUrl>

#include "i18n/place_messages.h"
#include "i18n/qt_text.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "map/place_list.h"
#include "map/place_search.h"

namespace tilor::map {

using i18n::Q;

namespace {

const QColor kProblemColor(160, 0, 0);
// The language searched in when the window shows its English texts.
constexpr const char* kEnglish = "en";

QString SearchLanguage() {
  const std::string code = i18n::TranslationService::Instance().CurrentLanguage();
  return code.empty() ? QString(kEnglish) : QString::fromStdString(code);
}

QString FailureMessage(const SearchAnswer& answer) {
  using Failure = SearchAnswer::Failure;
  switch (answer.failure) {
    case Failure::kNone:
      // An answer without a failure gets here when it holds no places; it leaves the switch for
      // the nothing-found text.
      break;
    case Failure::kUnreachable:
      return Q(i18n::rsSearchUnreachable);
    case Failure::kTimeout:
      return Q(i18n::rsSearchTimeout);
    case Failure::kServerError:
      return Q(i18n::rsSearchServerError).arg(answer.httpStatus);
    case Failure::kBadReply:
      return Q(i18n::rsSearchBadReply);
  }
  return Q(i18n::rsSearchNothing).arg(QuotedValue(answer.query));
}

}  // namespace

bool IsPlaceName(const QString& text, geodesy::PlaceProblem problem,
                 const geodesy::SignLetters& letters) {
  using Problem = geodesy::PlaceProblem;
  if (problem != Problem::kUnknownLetter && problem != Problem::kUnpairedNumber &&
      problem != Problem::kMalformed) {
    return false;
  }
  // In lower case, because the words are case-folded before they are compared. With the English
  // letters, "12 N 5 E" gives only n and e and is no name; "50 NE" gives the single word ne, which
  // is not in the list, and counts as one.
  QStringList hemispheres = {"n", "s", "e", "w"};
  for (const std::string& letter : {letters.north, letters.south, letters.east, letters.west}) {
    hemispheres.append(Q(letter).toCaseFolded());
  }
  // Words are runs of letters; "50°05′N" holds the word "N".
  for (qsizetype i = 0; i < text.size();) {
    if (!text[i].isLetter()) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && text[i].isLetter()) ++i;
    if (!hemispheres.contains(text.mid(start, i - start).toCaseFolded())) return true;
  }
  return false;
}

PlaceFinder::PlaceFinder(const GeocoderChoice& geocoder, QLineEdit* field, QLabel* message,
                         std::function<void(const LatLon&)> goTo, QObject* parent)
    : QObject(parent),
      search_(new PlaceSearch(geocoder.url, this)),
      list_(new PlaceList(field)),
      field_(field),
      message_(message),
      goTo_(std::move(goTo)),
      refused_(geocoder.refused) {
  connect(search_, &PlaceSearch::Answered, this, &PlaceFinder::Answered);
  // The index is a row of the last list shown; at() throws if listed_ has no such place.
  connect(list_, &PlaceList::Chosen, this, [this](int index) {
    field_->setFocus(Qt::PopupFocusReason);
    GoToPlace(listed_.at(static_cast<size_t>(index)));
  });
  if (refused_) ShowProblem(Q(i18n::rsGeocoderRefused).arg(QuotedValue(*refused_)));
}

PlaceFinder::~PlaceFinder() {
  // The field owns the list, so it could outlive the finder. If the field went first, the QPointer
  // is null and delete does nothing.
  delete list_;
}

bool PlaceFinder::Find(const QString& text, geodesy::PlaceProblem problem) {
  if (!IsPlaceName(text, problem, i18n::CurrentSignLetters())) return false;
  if (refused_) {
    ShowProblem(Q(i18n::rsGeocoderRefused).arg(QuotedValue(*refused_)));
    // True, though nothing is searched for: the message already says why, and false would leave
    // the text to the reader's message.
    return true;
  }
  if (!search_->Enabled()) return false;
  list_->close();
  ShowNote(Q(i18n::rsSearching).arg(QuotedValue(text.simplified())));
  search_->Search(text, SearchLanguage());
  return true;
}

void PlaceFinder::Forget() {
  search_->Forget();
  list_->close();
}

void PlaceFinder::Answered(const SearchAnswer& answer) {
  if (answer.failure != SearchAnswer::Failure::kNone || answer.places.empty()) {
    ShowProblem(FailureMessage(answer));
    return;
  }
  if (answer.places.size() == 1) {
    GoToPlace(answer.places.front());
    return;
  }
  // Kept as a copy: a row is chosen only later, when answer may be gone.
  listed_ = answer.places;
  ShowNote(Q(i18n::rsSearchChoose).arg(answer.places.size()));
  list_->ShowUnder(field_, listed_, Credit());
}

void PlaceFinder::GoToPlace(const FoundPlace& place) {
  const QString name = Q(place.name);
  goTo_({place.lat, place.lon});
  // Written after goTo_, so that this note replaces any message set on the way.
  ShowNote(Q(i18n::rsSearchFound).arg(QuotedValue(name), Credit()), name);
}

QString PlaceFinder::Credit() const {
  const QUrl url = search_->SearchUrl({});
  if (IsOpenStreetMapServer(url.toString())) return Q(i18n::rsSearchOsmCredit);
  return Q(i18n::rsSearchCredit).arg(url.host());
}

void PlaceFinder::ShowProblem(const QString& text, const QString& whole) {
  QPalette palette = message_->palette();
  palette.setColor(QPalette::WindowText, kProblemColor);
  message_->setPalette(palette);
  message_->setText(text);
  // An empty whole also clears the tooltip a former message left.
  message_->setToolTip(whole);
}

void PlaceFinder::ShowNote(const QString& text, const QString& whole) {
  // The colour of the window's other texts.
  message_->setPalette(QPalette());
  message_->setText(text);
  message_->setToolTip(whole);
}

}  // namespace tilor::map
