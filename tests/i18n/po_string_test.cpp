#include "i18n/po_string.h"

#include <gtest/gtest.h>

namespace tilor::i18n {
namespace {

TEST(DecodePoStringTest, DecodesEscapesAndStopsAtClosingQuote) {
  const struct {
    std::string_view input;
    std::string expected;
  } cases[] = {
      {R"( "plain")", "plain"},
      {R"("a\nb\tc\rd")", "a\nb\tc\rd"},
      {R"("say \"hi\" \\ back")", "say \"hi\" \\ back"},
      {R"("\a\b\f\v\'\?")", "\a\b\f\v'?"},
      {R"("\101\60\0603")", "A003"},                    // octal takes at most three digits
      {R"("\x41\x4a\x414")", "AJA4"},                   // hex takes at most two digits
      {R"("\xZ")", "\\xZ"},                             // no hex digit: kept as written
      {R"("\q")", "\\q"},                               // unknown escape kept as written
      {R"("\303\251t\303\251")", "\xC3\xA9t\xC3\xA9"},  // bytes of UTF-8 "été"
      {R"("open ended)", "open ended"},
      {R"("done" trailing "ignored")", "done"},
      {R"("ends with backslash\)", "ends with backslash\\"},
      {"no quote at all", ""},
      {R"("")", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePoString(c.input), c.expected) << c.input;
}

TEST(DecodePoStringTest, OctalZeroGivesNulByte) {
  EXPECT_EQ(DecodePoString(R"("a\0b")"), std::string("a\0b", 3));
}

}  // namespace
}  // namespace tilor::i18n
