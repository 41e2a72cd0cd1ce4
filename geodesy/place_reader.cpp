#include "geodesy/place_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "geodesy/geo_uri.h"
#include "geodesy/grid_reference.h"
#include "geodesy/place_limits.h"
#include "geodesy/place_tokens.h"

// Notation: a place text is cut into tokens (place_tokens.h); a "reading"
// decides for each doubtful comma (between two digits, no blank around it)
// whether it is a decimal comma, then gathers the tokens into numbers and the
// numbers into at most two coordinates. A coordinate holds up to three parts
// (degrees, minutes, seconds), an optional sign and an optional hemisphere.

namespace tilor::geodesy {
namespace {

using place::Axis;
using place::Hemisphere;
using place::Token;
using place::TokenKind;
using place::TokenList;

// A place has at most two decimal commas and one comma between its
// coordinates; a text with more doubtful commas is no place.
constexpr int kMaxDoubtfulCommas = 3;
// Longer numbers than this carry no more information in a double (17
// significant digits) unless padded with zeros; they are refused.
constexpr std::size_t kMaxNumberLength = 64;
constexpr double kSixty = 60;  // minutes per degree and seconds per minute
constexpr int kMaxParts = 3;   // degrees, minutes, seconds
constexpr int kMaxCoordinates = 2;

struct Number {
  double value = 0;
  bool hasFraction = false;             // a decimal part or an exponent
  int sign = 0;                         // +1 or -1 when written, else 0
  TokenKind mark = TokenKind::kDigits;  // kDegree, kMinute, kSecond, or kDigits for none
};

struct Coordinate {
  std::array<double, kMaxParts> parts{};
  int count = 0;  // parts read
  bool lastHasFraction = false;
  bool degreeMarked = false;
  int sign = 0;
  Hemisphere hemisphere;
  bool closed = false;  // a trailing letter or the separator ended it

  double Degrees() const {
    double degrees = parts[0];
    if (count > 1) degrees += parts[1] / kSixty;
    if (count > 2) degrees += parts[2] / (kSixty * kSixty);
    const int written = sign != 0 ? sign : 1;
    const int hemisphereSign = hemisphere.sign != 0 ? hemisphere.sign : 1;
    return written * hemisphereSign * degrees;
  }
};

// The more specific a problem, the more it tells the user; among readings
// that all fail the most specific problem is reported.
int Specificity(PlaceProblem problem) {
  switch (problem) {
    case PlaceProblem::kLatitudeRange:
    case PlaceProblem::kLongitudeRange:
    case PlaceProblem::kMinutesRange:
    case PlaceProblem::kSecondsRange:
      return 5;
    case PlaceProblem::kTwoLatitudes:
    case PlaceProblem::kTwoLongitudes:
      return 4;
    case PlaceProblem::kUnknownLetter:
      return 3;
    case PlaceProblem::kUnpairedNumber:
      return 2;
    case PlaceProblem::kMalformed:
      return 1;
    default:
      return 0;
  }
}

class Reading {
 public:
  Reading(const TokenList& list, const SignLetters& letters, place::LetterSet set,
          const std::array<bool, place::kMaxTokens>& decimalComma)
      : list_(list), letters_(letters), set_(set), decimalComma_(decimalComma) {}

  PlaceReading Run() {
    while (at_ < list_.size) {
      const PlaceProblem problem = Step();
      if (problem != PlaceProblem::kNone) return {problem};
    }
    return Finish();
  }

 private:
  const Token& At(std::size_t i) const { return list_.tokens[i]; }
  // Token i exists, has kind `kind` and follows the one before it without a blank.
  bool Joined(std::size_t i, TokenKind kind) const {
    return i < list_.size && At(i).kind == kind && !At(i).blankBefore;
  }
  bool IsDecimalSeparator(std::size_t i) const {
    return i < list_.size && !At(i).blankBefore &&
           (At(i).kind == TokenKind::kPoint ||
            (At(i).kind == TokenKind::kComma && decimalComma_[i]));
  }

  PlaceProblem Step() {
    const Token& token = At(at_);
    switch (token.kind) {
      case TokenKind::kDigits:
      case TokenKind::kSign: {
        Number number;
        const PlaceProblem problem = ReadNumber(number);
        return problem != PlaceProblem::kNone ? problem : AddNumber(number);
      }
      case TokenKind::kWord: {
        const Hemisphere hemisphere = place::HemisphereOf(token.text, letters_, set_);
        if (hemisphere.axis == Axis::kNone) return PlaceProblem::kUnknownLetter;
        ++at_;
        return AddHemisphere(hemisphere);
      }
      case TokenKind::kComma:
      case TokenKind::kSemicolon:
        if (decimalComma_[at_]) return PlaceProblem::kMalformed;  // a second decimal separator
        ++at_;
        return AddSeparator();
      default:
        return PlaceProblem::kMalformed;  // a point or a mark without its number
    }
  }

  // [sign] digits [(. | decimal comma) digits] [E sign digits] [mark]
  PlaceProblem ReadNumber(Number& number) {
    std::array<char, kMaxNumberLength> buffer;
    std::size_t length = 0;
    const auto append = [&](std::string_view text) {
      if (text.size() > buffer.size() - length) return false;
      for (const char c : text) buffer[length++] = c;
      return true;
    };
    if (At(at_).kind == TokenKind::kSign) {
      number.sign = At(at_).negative ? -1 : +1;
      if (!Joined(++at_, TokenKind::kDigits)) return PlaceProblem::kMalformed;
    }
    if (!append(At(at_++).text)) return PlaceProblem::kMalformed;
    if (IsDecimalSeparator(at_)) {
      if (!Joined(++at_, TokenKind::kDigits) || !append(".") || !append(At(at_++).text)) {
        return PlaceProblem::kMalformed;
      }
      number.hasFraction = true;
    }
    if (IsExponent(at_)) {
      if (!append("e") || !append(At(at_ + 1).negative ? "-" : "+") || !append(At(at_ + 2).text)) {
        return PlaceProblem::kMalformed;
      }
      at_ += 3;
      number.hasFraction = true;
    }
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + length, number.value);
    if (error != std::errc() || end != buffer.data() + length || !std::isfinite(number.value)) {
      return PlaceProblem::kMalformed;
    }
    if (at_ < list_.size &&
        (At(at_).kind == TokenKind::kDegree || At(at_).kind == TokenKind::kMinute ||
         At(at_).kind == TokenKind::kSecond)) {
      number.mark = At(at_++).kind;
    }
    return PlaceProblem::kNone;
  }

  // "E-6" right after a number: the exponent of Tilor's own number texts.
  bool IsExponent(std::size_t i) const {
    return Joined(i, TokenKind::kWord) && (At(i).text == "E" || At(i).text == "e") &&
           Joined(i + 1, TokenKind::kSign) && Joined(i + 2, TokenKind::kDigits);
  }

  Coordinate* Current() { return count_ == 0 ? nullptr : &coordinates_[count_ - 1]; }

  Coordinate* StartCoordinate() {
    if (count_ == kMaxCoordinates) return nullptr;
    coordinates_[count_] = Coordinate{};
    return &coordinates_[count_++];
  }

  // Whether `number` is the next part (minutes, seconds) of coordinate c.
  static bool Continues(const Coordinate& c, const Number& number) {
    if (c.closed || c.count == 0 || c.count == kMaxParts) return false;
    const TokenKind partMark = c.count == 1 ? TokenKind::kMinute : TokenKind::kSecond;
    return number.mark == partMark || (number.mark == TokenKind::kDigits && c.degreeMarked);
  }

  PlaceProblem AddNumber(const Number& number) {
    Coordinate* c = Current();
    if (c != nullptr && Continues(*c, number)) {
      if (number.sign != 0 || c->lastHasFraction) return PlaceProblem::kMalformed;
      if (number.value >= kSixty) {
        return c->count == 1 ? PlaceProblem::kMinutesRange : PlaceProblem::kSecondsRange;
      }
      c->parts[c->count++] = number.value;
      c->lastHasFraction = number.hasFraction;
      return PlaceProblem::kNone;
    }
    if (number.mark == TokenKind::kMinute || number.mark == TokenKind::kSecond) {
      return PlaceProblem::kMalformed;
    }
    if (c == nullptr || c->count > 0) c = StartCoordinate();
    if (c == nullptr) return PlaceProblem::kUnpairedNumber;
    if (number.sign != 0 && c->hemisphere.axis != Axis::kNone) return PlaceProblem::kMalformed;
    c->parts[0] = number.value;
    c->count = 1;
    c->sign = number.sign;
    c->degreeMarked = number.mark == TokenKind::kDegree;
    c->lastHasFraction = number.hasFraction;
    return PlaceProblem::kNone;
  }

  PlaceProblem AddHemisphere(const Hemisphere& hemisphere) {
    Coordinate* c = Current();
    if (c != nullptr && c->count == 0) return PlaceProblem::kMalformed;  // two letters in a row
    if (c != nullptr && !c->closed && c->hemisphere.axis == Axis::kNone) {
      if (c->sign != 0) return PlaceProblem::kMalformed;  // "-50N"
      c->hemisphere = hemisphere;
      c->closed = true;
      return PlaceProblem::kNone;
    }
    c = StartCoordinate();
    if (c == nullptr) return PlaceProblem::kMalformed;
    c->hemisphere = hemisphere;
    return PlaceProblem::kNone;
  }

  PlaceProblem AddSeparator() {
    Coordinate* c = Current();
    if (separatorSeen_ || count_ != 1 || c->count == 0) return PlaceProblem::kMalformed;
    separatorSeen_ = true;
    c->closed = true;
    return PlaceProblem::kNone;
  }

  PlaceReading Finish() {
    for (int i = 0; i < count_; ++i) {
      if (coordinates_[i].count == 0) return {PlaceProblem::kMalformed};  // a letter alone
    }
    if (count_ == 0) return {PlaceProblem::kMalformed};
    if (count_ == 1) return {PlaceProblem::kUnpairedNumber};
    const Coordinate& first = coordinates_[0];
    const Coordinate& second = coordinates_[1];
    Axis firstAxis = first.hemisphere.axis;
    const Axis secondAxis = second.hemisphere.axis;
    if (firstAxis != Axis::kNone && firstAxis == secondAxis) {
      return {firstAxis == Axis::kLatitude ? PlaceProblem::kTwoLatitudes
                                           : PlaceProblem::kTwoLongitudes};
    }
    if (firstAxis == Axis::kNone) {
      firstAxis = secondAxis == Axis::kLatitude ? Axis::kLongitude : Axis::kLatitude;
    }
    const bool latitudeFirst = firstAxis == Axis::kLatitude;
    const Coordinate& latitude = latitudeFirst ? first : second;
    const Coordinate& longitude = latitudeFirst ? second : first;
    return CheckedPlace({latitude.Degrees(), longitude.Degrees()});
  }

  const TokenList& list_;
  const SignLetters& letters_;
  place::LetterSet set_;
  const std::array<bool, place::kMaxTokens>& decimalComma_;
  std::size_t at_ = 0;
  std::array<Coordinate, kMaxCoordinates> coordinates_{};
  int count_ = 0;
  bool separatorSeen_ = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Every reading of the doubtful commas of `list`, with the letters of `set`.
PlaceReading ReadTokens(const TokenList& list, const SignLetters& letters, place::LetterSet set) {
  std::array<std::size_t, kMaxDoubtfulCommas> doubtful{};
  int doubtfulCount = 0;
  for (std::size_t i = 1; i + 1 < list.size; ++i) {
    const Token& token = list.tokens[i];
    if (token.kind != TokenKind::kComma || token.blankBefore) continue;
    const Token& before = list.tokens[i - 1];
    const Token& after = list.tokens[i + 1];
    if (before.kind != TokenKind::kDigits || after.kind != TokenKind::kDigits || after.blankBefore)
      continue;
    if (doubtfulCount == kMaxDoubtfulCommas) return {PlaceProblem::kMalformed};
    doubtful[doubtfulCount++] = i;
  }

  // Each reading sets bit k when doubtful comma k is a decimal comma; the
  // reading with every such comma decimal comes first.
  const uint32_t readings = 1u << doubtfulCount;
  PlaceReading found;
  int foundCount = 0;
  PlaceProblem failure = PlaceProblem::kNone;
  for (uint32_t reading = readings; reading-- > 0;) {
    std::array<bool, place::kMaxTokens> decimalComma{};
    for (int k = 0; k < doubtfulCount; ++k) decimalComma[doubtful[k]] = (reading >> k) & 1u;
    const PlaceReading result = Reading(list, letters, set, decimalComma).Run();
    if (result.ok()) {
      if (foundCount > 0 && (result.lat != found.lat || result.lon != found.lon)) {
        return {PlaceProblem::kAmbiguousComma};
      }
      found = result;
      ++foundCount;
    } else if (failure == PlaceProblem::kNone ||
               Specificity(result.problem) > Specificity(failure)) {
      failure = result.problem;
    }
  }
  return foundCount > 0 ? found : PlaceReading{failure};
}

}  // namespace

PlaceReading ReadPlace(std::string_view text, const SignLetters& letters) {
  const std::string_view trimmed = Trimmed(text);
  if (IsGeoUri(trimmed)) return ReadGeoUri(trimmed);

  const TokenList list = place::CutIntoTokens(trimmed);
  if (list.problem != PlaceProblem::kNone) return {list.problem};

  // The letters of one text belong to one language: the current language's
  // when they explain the text, else English when it does. Czech "S" is
  // north, but beside an English "E" it is the English south. Only a text
  // that neither set reads alone is read with both, for the most telling
  // problem.
  using place::LetterSet;
  for (const LetterSet set : {LetterSet::kCurrent, LetterSet::kEnglish}) {
    const PlaceReading reading = ReadTokens(list, letters, set);
    if (reading.ok()) return reading;
  }
  // No pair of degrees: a grid reference, or the degrees' problem.
  const GridReading grid = ReadGridReference(trimmed);
  if (grid.isGridReference) return {grid.problem, grid.lat, grid.lon};
  return ReadTokens(list, letters, LetterSet::kCurrentThenEnglish);
}

}  // namespace tilor::geodesy
