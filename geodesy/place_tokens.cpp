#include "geodesy/place_tokens.h"

#include <array>
#include <cstdint>

namespace tilor::geodesy::place {
namespace {

constexpr char32_t kInvalid = 0xFFFD;

struct CodePoint {
  char32_t value = kInvalid;
  std::size_t length = 1;  // bytes; an invalid byte is read alone
};

// One UTF-8 character at the start of `text` (not empty). Overlong forms,
// surrogates and truncated sequences give kInvalid for their first byte.
CodePoint DecodeAt(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {};
  return {value, length};
}

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x00A0 || c == 0x2007 ||
         c == 0x2009 || c == 0x202F;
}

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char32_t kMinusSign = 0x2212;

// The kind of a one-character token, or kWord for a letter.
struct Symbol {
  bool known = false;
  TokenKind kind = TokenKind::kWord;
};

Symbol SymbolOf(char32_t c) {
  switch (c) {
    case '.':
      return {true, TokenKind::kPoint};
    case ',':
      return {true, TokenKind::kComma};
    case ';':
      return {true, TokenKind::kSemicolon};
    case '+':
    case '-':
    case kMinusSign:
      return {true, TokenKind::kSign};
    case 0x00B0:  // °
    case 0x00BA:  // º
    case 0x02DA:  // ˚
      return {true, TokenKind::kDegree};
    case '\'':
    case 0x2032:  // ′
    case 0x00B4:  // ´
    case 0x2019:  // ’
      return {true, TokenKind::kMinute};
    case '"':
    case 0x2033:  // ″
    case 0x201D:  // ”
      return {true, TokenKind::kSecond};
    default:
      return {};
  }
}

// A character of a word: ASCII letters and every non-ASCII character that is
// neither a blank nor a symbol above (invalid bytes included, so that they
// end up in an unknown word).
bool IsWordCharacter(char32_t c) {
  if (c < 0x80) return IsAsciiLetter(c);
  return !IsBlank(c) && !SymbolOf(c).known;
}

// Lower case for the scripts whose letters hemisphere signs use.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;  // Latin-1
  if (c >= 0x0391 && c <= 0x03A9) return c + 0x20;                 // Greek
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;                 // Cyrillic А..Я
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;                 // Cyrillic Ѐ..Џ
  return c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const CodePoint ca = DecodeAt(a);
    const CodePoint cb = DecodeAt(b);
    if (FoldCase(ca.value) != FoldCase(cb.value)) return false;
    a.remove_prefix(ca.length);
    b.remove_prefix(cb.length);
  }
  return a.empty() && b.empty();
}

}  // namespace

TokenList CutIntoTokens(std::string_view text) {
  TokenList list;
  bool blank = true;
  std::size_t at = 0;
  const auto add = [&](Token token) {
    if (list.size == kMaxTokens) {
      list.problem = PlaceProblem::kMalformed;
      return;
    }
    token.blankBefore = blank;
    list.tokens[list.size++] = token;
    blank = false;
  };
  while (at < text.size() && list.problem == PlaceProblem::kNone) {
    const CodePoint c = DecodeAt(text.substr(at));
    const std::size_t start = at;
    if (IsBlank(c.value)) {
      blank = true;
      at += c.length;
    } else if (IsDigit(c.value)) {
      while (at < text.size() && IsDigit(static_cast<unsigned char>(text[at]))) ++at;
      add({TokenKind::kDigits, false, false, text.substr(start, at - start)});
    } else if (const Symbol symbol = SymbolOf(c.value); symbol.known) {
      at += c.length;
      // Two minute marks in a row are a second mark ('' and ′′).
      if (symbol.kind == TokenKind::kMinute && at < text.size()) {
        const CodePoint next = DecodeAt(text.substr(at));
        if (next.value == c.value && (c.value == '\'' || c.value == 0x2032)) {
          at += next.length;
          add({TokenKind::kSecond, false, false, text.substr(start, at - start)});
          continue;
        }
      }
      add({symbol.kind, false, c.value != '+', text.substr(start, at - start)});
    } else if (IsWordCharacter(c.value)) {
      at += c.length;
      while (at < text.size()) {
        const CodePoint next = DecodeAt(text.substr(at));
        if (!IsWordCharacter(next.value)) break;
        at += next.length;
      }
      add({TokenKind::kWord, false, false, text.substr(start, at - start)});
    } else {
      list.problem = PlaceProblem::kMalformed;  // ASCII punctuation or a control character
    }
  }
  if (list.problem == PlaceProblem::kNone && list.size == 0) {
    list.problem = PlaceProblem::kNothingToRead;
  }
  return list;
}

Hemisphere HemisphereOf(std::string_view word, const SignLetters& letters, LetterSet set) {
  struct Meaning {
    std::string_view letter;
    Hemisphere hemisphere;
  };
  const std::array<Meaning, 8> meanings = {{
      {letters.north, {Axis::kLatitude, +1}},
      {letters.south, {Axis::kLatitude, -1}},
      {letters.east, {Axis::kLongitude, +1}},
      {letters.west, {Axis::kLongitude, -1}},
      {"N", {Axis::kLatitude, +1}},
      {"S", {Axis::kLatitude, -1}},
      {"E", {Axis::kLongitude, +1}},
      {"W", {Axis::kLongitude, -1}},
  }};
  // The current language's four come first in the table, English's four after.
  constexpr std::size_t kSetSize = 4;
  const std::size_t first = set == LetterSet::kEnglish ? kSetSize : 0;
  const std::size_t end = set == LetterSet::kCurrent ? kSetSize : meanings.size();
  for (std::size_t i = first; i < end; ++i) {
    const Meaning& meaning = meanings[i];
    if (!meaning.letter.empty() && SameLetters(word, meaning.letter)) return meaning.hemisphere;
  }
  return {};
}

}  // namespace tilor::geodesy::place
