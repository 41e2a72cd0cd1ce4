/*
 * Reads a gettext plural rule and works out which form a count takes. OfHeader finds the rule's
 * line and hands its value to Parse, which takes out the number of forms and gives the expression
 * to ExpressionReader. The reader has one method per level of operator precedence, loosest first,
 * and stores operands before the operation that uses them, so the root is the last node. Index
 * evaluates from that root. A rule that cannot be read gives nullopt from Parse and the English
 * rule from OfHeader.
 */
#include "i18n/plural_forms.h"

#include <limits>
#include <string>

namespace tilor::i18n {
namespace {

using Node = PluralForms::Node;
using Kind = Node::Kind;

// The largest number an expression may hold: rules count in hundreds.
constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::uint32_t>::max();

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A recursive-descent reader of the expression; every step checks the bounds
// on nodes and nesting, so no input makes it run long or deep.
class ExpressionReader {
 public:
  explicit ExpressionReader(std::string_view text) : text_(text) {}

  // Text left over after a complete expression is an error: for "n 1" Choice stops after n and the
  // rule is refused. The root's index is not handed out, since the root is the last node added.
  std::optional<std::vector<Node>> Read() {
    const std::optional<std::uint16_t> root = Choice();
    Skip();
    if (!root || pos_ != text_.size()) return std::nullopt;
    return std::move(nodes_);
  }

 private:
  // Guards the nesting of one rule while it reads.
  class Level {
   public:
    // The destructor lowers the depth on every way out of a rule, so depth_ counts the rules open
    // now, not all those read so far.
    explicit Level(std::size_t& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    std::size_t& depth_;
  };

  void Skip() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }

  // Consumes the token only on a match. Otherwise only leading spaces are gone, so the caller can
  // try another token. pos_ never passes the end of the text, which keeps substr from throwing.
  bool Take(std::string_view token) {
    Skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }

  // Whether the next characters are `token` and not the start of a longer one.
  bool TakeAlone(std::string_view token, std::string_view not_followed_by) {
    Skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    const std::size_t after = pos_ + token.size();
    if (after < text_.size() && not_followed_by.find(text_[after]) != std::string_view::npos)
      return false;
    pos_ = after;
    return true;
  }

  // The bound on nodes also guarantees that an index fits the 16 bits of an operand.
  std::optional<std::uint16_t> Add(Node node) {
    if (nodes_.size() >= PluralForms::kMaxNodes) return std::nullopt;
    nodes_.push_back(node);
    return static_cast<std::uint16_t>(nodes_.size() - 1);
  }

  // Accepts a failed right operand so that the loops can pass the result of the next level
  // straight in; the empty result then ends the loop and the whole read.
  std::optional<std::uint16_t> Binary(Kind kind, std::uint16_t a, std::optional<std::uint16_t> b) {
    if (!b) return std::nullopt;
    Node node;
    node.kind = kind;
    node.a = a;
    node.b = *b;
    return Add(node);
  }

  // Without a "?" the condition is returned as it is, failed or not. The part after ":" is read by
  // Choice again, so "n==1 ? 0 : n==2 ? 1 : 2" groups as "n==1 ? 0 : (n==2 ? 1 : 2)".
  std::optional<std::uint16_t> Choice() {
    const Level level(depth_);
    if (depth_ > PluralForms::kMaxDepth) return std::nullopt;
    const std::optional<std::uint16_t> condition = Or();
    if (!condition || !Take("?")) return condition;
    const std::optional<std::uint16_t> yes = Choice();
    if (!yes || !Take(":")) return std::nullopt;
    const std::optional<std::uint16_t> no = Choice();
    if (!no) return std::nullopt;
    Node node;
    node.kind = Kind::kChoice;
    node.a = *condition;
    node.b = *yes;
    node.c = *no;
    return Add(node);
  }

  // Like the binary levels below, this makes the tree read so far the left operand of the next
  // operator. A long chain such as "n || n || n" does not raise depth_ with its length; kMaxNodes
  // limits it instead.
  std::optional<std::uint16_t> Or() {
    std::optional<std::uint16_t> left = And();
    while (left && Take("||")) left = Binary(Kind::kOr, *left, And());
    return left;
  }

  std::optional<std::uint16_t> And() {
    std::optional<std::uint16_t> left = Equality();
    while (left && Take("&&")) left = Binary(Kind::kAnd, *left, Equality());
    return left;
  }

  // Binds looser than the comparisons: "n > 1 == 1" compares the 0 or 1 of "n > 1" with 1.
  std::optional<std::uint16_t> Equality() {
    std::optional<std::uint16_t> left = Comparison();
    while (left) {
      if (Take("==")) {
        left = Binary(Kind::kEqual, *left, Comparison());
      } else if (Take("!=")) {
        left = Binary(Kind::kNotEqual, *left, Comparison());
      } else {
        break;
      }
    }
    return left;
  }

  // The two-character operators must be tried first: "<" would match the start of "<=" and leave a
  // "=" that no operand can begin with.
  std::optional<std::uint16_t> Comparison() {
    std::optional<std::uint16_t> left = Sum();
    while (left) {
      if (Take("<=")) {
        left = Binary(Kind::kLessOrEqual, *left, Sum());
      } else if (Take(">=")) {
        left = Binary(Kind::kGreaterOrEqual, *left, Sum());
      } else if (Take("<")) {
        left = Binary(Kind::kLess, *left, Sum());
      } else if (Take(">")) {
        left = Binary(Kind::kGreater, *left, Sum());
      } else {
        break;
      }
    }
    return left;
  }

  // Grouping from the left matters for "-": "10 - 3 - 2" is (10 - 3) - 2 = 5, not 10 - (3 - 2) =
  // 9.
  std::optional<std::uint16_t> Sum() {
    std::optional<std::uint16_t> left = Product();
    while (left) {
      if (Take("+")) {
        left = Binary(Kind::kAdd, *left, Product());
      } else if (Take("-")) {
        left = Binary(Kind::kSubtract, *left, Product());
      } else {
        break;
      }
    }
    return left;
  }

  // The three operators have equal rank and whole-number results: "7 / 2 * 2" is (7 / 2) * 2 = 6.
  std::optional<std::uint16_t> Product() {
    std::optional<std::uint16_t> left = Unary();
    while (left) {
      if (Take("*")) {
        left = Binary(Kind::kMultiply, *left, Unary());
      } else if (Take("/")) {
        left = Binary(Kind::kDivide, *left, Unary());
      } else if (Take("%")) {
        left = Binary(Kind::kRemainder, *left, Unary());
      } else {
        break;
      }
    }
    return left;
  }

  // Each "!" opens a level here, and each bracket opens one in Choice and one here. A plain n
  // already uses two, so 49 nested brackets reach the limit of 100 and a 50th is refused.
  std::optional<std::uint16_t> Unary() {
    const Level level(depth_);
    if (depth_ > PluralForms::kMaxDepth) return std::nullopt;
    if (TakeAlone("!", "=")) {
      const std::optional<std::uint16_t> operand = Unary();
      if (!operand) return std::nullopt;
      Node node;
      node.kind = Kind::kNot;
      node.a = *operand;
      return Add(node);
    }
    return Primary();
  }

  std::optional<std::uint16_t> Primary() {
    if (Take("(")) {
      const std::optional<std::uint16_t> inner = Choice();
      if (!inner || !Take(")")) return std::nullopt;
      // Brackets leave no node of their own; they only decide which node becomes the operand.
      return inner;
    }
    Skip();
    if (pos_ >= text_.size()) return std::nullopt;
    if (text_[pos_] == 'n') {
      ++pos_;
      // A default Node is the count itself.
      return Add(Node{});
    }
    if (text_[pos_] < '0' || text_[pos_] > '9') return std::nullopt;
    std::uint64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
      // Checked after each digit, so value is at most 32 bits wide before it is multiplied and the
      // 64-bit arithmetic cannot overflow, however many digits follow.
      if (value > kMaxNumber) return std::nullopt;
      ++pos_;
    }
    Node node;
    node.kind = Kind::kNumber;
    node.value = value;
    return Add(node);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  // Only ever appended to, and operands go in before their operation. A failed read may leave
  // nodes without a parent here; Read then returns none of them.
  std::vector<Node> nodes_;
};

// The value after "name=" among the header value's fields separated by ';'.
std::optional<std::string_view> Field(std::string_view value, std::string_view name) {
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view field = Trim(value.substr(start, end - start));
    // The name must begin the field, so "plural" does not match "nplurals=2"; the check for "="
    // below turns away longer names that begin the same way.
    if (field.substr(0, name.size()) == name) {
      const std::string_view rest = Trim(field.substr(name.size()));
      if (!rest.empty() && rest.front() == '=') return Trim(rest.substr(1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// Node 2 compares node 0, the count, with node 1, the number 1. The result is form 0 for a count
// of 1 and form 1 for any other, which fits the initial count_ of 2.
PluralForms::PluralForms() {
  // n != 1
  Node count;
  Node one;
  one.kind = Kind::kNumber;
  one.value = 1;
  Node differs;
  differs.kind = Kind::kNotEqual;
  differs.a = 0;
  differs.b = 1;
  nodes_ = {count, one, differs};
}

// "nplurals=2; plural=(n != 1);" splits into "2" and "(n != 1)". The reader turns the latter into
// three nodes: the count, the number 1 and their comparison. The order of the two fields does not
// matter.
std::optional<PluralForms> PluralForms::Parse(std::string_view value) {
  if (value.size() > kMaxLength) return std::nullopt;
  const std::optional<std::string_view> count = Field(value, "nplurals");
  const std::optional<std::string_view> plural = Field(value, "plural");
  // The number of forms must be a single digit from 1 to 8: "0", "9" and "10" are all refused.
  if (!count || !plural || count->size() != 1 || (*count)[0] < '1' ||
      static_cast<std::size_t>((*count)[0] - '0') > kMaxForms) {
    return std::nullopt;
  }
  std::optional<std::vector<Node>> nodes = ExpressionReader(*plural).Read();
  if (!nodes) return std::nullopt;
  PluralForms forms;
  forms.count_ = static_cast<std::size_t>((*count)[0] - '0');
  forms.nodes_ = std::move(*nodes);
  return forms;
}

// The first line with the field name, in any letter case, decides. If its value is refused the
// English rule applies, and later lines are not looked at.
PluralForms PluralForms::OfHeader(std::string_view header) {
  static constexpr std::string_view kField = "plural-forms:";
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view line = Trim(header.substr(start, end - start));
    start = end + 1;
    if (line.size() < kField.size()) continue;
    bool matches = true;
    for (std::size_t i = 0; i < kField.size() && matches; ++i) {
      const char c = line[i];
      matches = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kField[i];
    }
    if (!matches) continue;
    return Parse(line.substr(kField.size())).value_or(PluralForms());
  }
  return PluralForms();
}

// A result outside the declared forms falls back to form 0: with "nplurals=2; plural=n;" a count
// of 5 gives 0. Callers can therefore index a list of Count() forms directly.
std::size_t PluralForms::Index(std::uint64_t n) const {
  const std::uint64_t index = Evaluate(nodes_.size() - 1, n);
  return index < count_ ? static_cast<std::size_t>(index) : 0;
}

// Each node is the operand of at most one other, so one evaluation visits it at most once and
// kMaxNodes bounds the work. Arithmetic is unsigned and wraps: "n - 1" for 0 gives the largest
// 64-bit number, which Index then maps to form 0.
std::uint64_t PluralForms::Evaluate(std::size_t at, std::uint64_t n) const {
  const Node& node = nodes_[at];
  // Operands always come before their node: the recursion ends.
  const auto a = [&] { return Evaluate(node.a, n); };
  // Operands are evaluated only when called, which gives "&&", "||" and "?:" their usual short
  // circuit.
  const auto b = [&] { return Evaluate(node.b, n); };
  switch (node.kind) {
    case Kind::kCount:
      return n;
    case Kind::kNumber:
      return node.value;
    case Kind::kNot:
      return a() == 0 ? 1 : 0;
    case Kind::kMultiply:
      return a() * b();
    case Kind::kDivide: {
      // The divisor is evaluated first, since dividing by zero would be undefined behaviour.
      const std::uint64_t divisor = b();
      return divisor == 0 ? 0 : a() / divisor;
    }
    case Kind::kRemainder: {
      const std::uint64_t divisor = b();
      return divisor == 0 ? 0 : a() % divisor;
    }
    case Kind::kAdd:
      return a() + b();
    case Kind::kSubtract:
      return a() - b();
    case Kind::kLess:
      return a() < b() ? 1 : 0;
    case Kind::kLessOrEqual:
      return a() <= b() ? 1 : 0;
    case Kind::kGreater:
      return a() > b() ? 1 : 0;
    case Kind::kGreaterOrEqual:
      return a() >= b() ? 1 : 0;
    case Kind::kEqual:
      return a() == b() ? 1 : 0;
    case Kind::kNotEqual:
      return a() != b() ? 1 : 0;
    case Kind::kAnd:
      return (a() != 0 && b() != 0) ? 1 : 0;
    case Kind::kOr:
      return (a() != 0 || b() != 0) ? 1 : 0;
    case Kind::kChoice:
      return a() != 0 ? b() : Evaluate(node.c, n);
  }
  // Every kind returns above; this covers only a value outside the enumeration.
  return 0;
}

}  // namespace tilor::i18n
