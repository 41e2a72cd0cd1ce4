#pragma once
// The plural rule of a catalogue, as its header's "Plural-Forms:" line gives
// it: "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);". The expression
// is C-like in the count n (?:, ||, &&, comparisons, + - * / %, !, brackets,
// decimal numbers); it is read into a small tree of bounded size and depth,
// and a malformed or oversized one is refused, so a catalogue cannot make its
// evaluation slow or crash it (a division by zero gives 0).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tilor::i18n {

class PluralForms {
 public:
  // English and the languages that share its rule: one form for 1, another
  // for every other count; also the rule of a catalogue that declares none.
  PluralForms();

  // The rule of a header's value ("nplurals=2; plural=(n != 1);"); nullopt
  // when it is malformed or beyond the bounds.
  static std::optional<PluralForms> Parse(std::string_view value);

  // The rule a catalogue's header declares in its "Plural-Forms:" line;
  // English's when there is no such line or it cannot be read.
  static PluralForms OfHeader(std::string_view header);

  // The number of forms, 1 to kMaxForms.
  std::size_t Count() const { return count_; }

  // The form for the count n: always below Count().
  std::size_t Index(std::uint64_t n) const;

  // Bounds on what a catalogue may declare.
  static constexpr std::size_t kMaxForms = 8;
  static constexpr std::size_t kMaxNodes = 200;
  static constexpr std::size_t kMaxDepth = 100;  // a bracket takes two levels
  static constexpr std::size_t kMaxLength = 1000;

  // One operation of the expression: its operands are earlier nodes.
  struct Node {
    enum class Kind : std::uint8_t {
      kCount,
      kNumber,
      kNot,
      kMultiply,
      kDivide,
      kRemainder,
      kAdd,
      kSubtract,
      kLess,
      kLessOrEqual,
      kGreater,
      kGreaterOrEqual,
      kEqual,
      kNotEqual,
      kAnd,
      kOr,
      kChoice,
    };
    Kind kind = Kind::kCount;
    std::uint64_t value = 0;  // kNumber
    std::uint16_t a = 0, b = 0, c = 0;
  };

 private:
  std::uint64_t Evaluate(std::size_t node, std::uint64_t n) const;

  std::size_t count_ = 2;
  std::vector<Node> nodes_;  // the last is the root
};

}  // namespace tilor::i18n
