#pragma once
// The first step of reading a place: UTF-8 text cut into tokens (digit runs,
// marks, signs, words, punctuation). Blanks separate tokens and are kept only
// as a flag on the token after them. Used by the place reader alone.

#include <array>
#include <cstddef>
#include <string_view>

#include "geodesy/place_reader.h"

namespace tilor::geodesy::place {

enum class TokenKind {
  kDigits,     // "0872"
  kPoint,      // "."
  kComma,      // ","
  kSemicolon,  // ";"
  kSign,       // "+", "-" or U+2212; `negative` tells which
  kDegree,     // ° º ˚
  kMinute,     // ' ′ ´ ’
  kSecond,     // " ″ ” '' ′′
  kWord,       // a run of letters: ASCII letters and any other non-ASCII character
};

enum class Axis { kNone, kLatitude, kLongitude };

// What a word means as a hemisphere letter.
struct Hemisphere {
  Axis axis = Axis::kNone;
  int sign = 0;  // +1 north or east, -1 south or west
};

struct Token {
  TokenKind kind = TokenKind::kDigits;
  bool blankBefore = false;  // blanks (or the text's start) come before it
  bool negative = false;     // kSign: minus
  std::string_view text;     // the token's bytes
};

// A place needs about 20 tokens; a text with more is no place.
inline constexpr std::size_t kMaxTokens = 48;

struct TokenList {
  std::array<Token, kMaxTokens> tokens;
  std::size_t size = 0;
  PlaceProblem problem = PlaceProblem::kNone;  // kMalformed: a character that has no place here
                                               // or too many tokens; kNothingToRead: only blanks
};

TokenList CutIntoTokens(std::string_view text);

// The hemisphere letters a word is looked up in.
enum class LetterSet {
  kCurrent,             // the current language's only
  kEnglish,             // N, S, E, W only
  kCurrentThenEnglish,  // both, the current language's meaning first
};

// The meaning of a word in `set`; letter case does not matter (ASCII,
// Latin-1, Greek and Cyrillic letters).
Hemisphere HemisphereOf(std::string_view word, const SignLetters& letters, LetterSet set);

}  // namespace tilor::geodesy::place
