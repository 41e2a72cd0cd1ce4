// Count messages: the plural rule a catalogue declares, its plural entries,
// and the form each shipped language gives a count.
#include "i18n/plural_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/catalogue_choice.h"
#include "i18n/po_catalogue.h"
#include "i18n/translatable_texts.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

// A catalogue's rule picks the forms as its language counts.
TEST(PluralFormsTest, RulesOfTheHeaderPickTheFormOfEachCount) {
  // Each expected list runs parallel to kCounts below, so a count added there needs a value in
  // every row. The text is a whole header, so a row can lack the Plural-Forms line or spell its
  // name in lower case. With nplurals=2 and plural=n, count 1 gives form 1, but 2 lies outside the
  // forms 0 and 1 and falls back to 0.
  const struct {
    const char* header;
    std::vector<std::size_t> expected;  // for kCounts
  } cases[] = {
      // No line, or one that cannot be read: English's rule.
      {"Language: xx\n", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"Plural-Forms: nplurals=2; plural=(n != 1;\n", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"Plural-Forms: nplurals=2; plural=(n > 1);\n", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"plural-forms:nplurals=3;plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;\n",
       {2, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
       "(n%100<10 || n%100>=20) ? 1 : 2);\n",
       {2, 0, 1, 2, 2, 0, 1, 2, 0, 2, 1}},
      {"Plural-Forms: nplurals=1; plural=0;\n", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A form beyond the count declared reads as the first.
      {"Plural-Forms: nplurals=2; plural=n;\n", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The larger counts separate rules that test the last digit from rules that test the last two.
  // Under the n%10 and n%100 rule, 21 and 101 give form 0 like 1, but 11 and 111 give form 2; 1002
  // gives form 1, as 1002%10 is 2 and 1002%100 is below 10.
  constexpr std::uint64_t kCounts[] = {0, 1, 2, 5, 11, 21, 22, 25, 101, 111, 1002};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // OfHeader has no failure result: a header without a readable rule still yields a usable one,
    // so Index can be called at once.
    const PluralForms rule = PluralForms::OfHeader(c.header);
    std::vector<std::size_t> forms;
    for (const std::uint64_t n : kCounts) forms.push_back(rule.Index(n));
    EXPECT_EQ(forms, c.expected);
  }
}

// Parse takes only the value after "Plural-Forms:" and reports a bad rule as nullopt, unlike
// OfHeader, which puts English's rule in its place.
TEST(PluralFormsTest, MalformedOrOversizedRulesAreRefused) {
  // The two oversized rules are correct in syntax and fail by size alone: one nests 200
  // parentheses, the other adds 301 operands without any nesting, so a bound on depth would not be
  // enough to refuse both.
  const std::string deep = std::string(200, '(') + "n" + std::string(200, ')');
  std::string long_chain = "n";
  for (int k = 0; k < 300; ++k) long_chain += "+n";
  // Both parts must be present, the count must be a number in range, and the expression must be
  // read to its end, so a stray parenthesis or a single "=" refuses the whole rule. The number of
  // twenty nines does not fit in 64 bits and is refused rather than wrapped.
  const std::string refused[] = {
      "",
      "nplurals=2;",
      "plural=n!=1;",
      "nplurals=0; plural=0;",
      "nplurals=9; plural=0;",
      "nplurals=x; plural=0;",
      "nplurals=2; plural=n !;",
      "nplurals=2; plural=n ? 1;",
      "nplurals=2; plural=(n;",
      "nplurals=2; plural=n) ;",
      "nplurals=2; plural=m;",
      "nplurals=2; plural=n = 1;",
      "nplurals=2; plural=99999999999999999999;",
      "nplurals=2; plural=" + deep + ";",
      "nplurals=2; plural=" + long_chain + ";",
  };
  for (const std::string& value : refused) {
    // The message is cut to 60 characters because two of the rules run to hundreds.
    EXPECT_FALSE(PluralForms::Parse(value).has_value()) << value.substr(0, 60);
  }
  // Within the bounds, and a division by zero gives 0 instead of a crash.
  const std::optional<PluralForms> division =
      PluralForms::Parse("nplurals=3; plural=2 / (n - n) + !n % 0;");
  ASSERT_TRUE(division.has_value());
  // For 7 this is 2 / 0 + 0 % 0. Both operations with a zero divisor count as 0, so the sum
  // selects form 0.
  EXPECT_EQ(division->Index(7), 0u);
  // Moderate nesting has to stay readable: 20 levels pass where 200 are refused, and 2 > 1 then
  // selects form 1.
  const std::optional<PluralForms> nested = PluralForms::Parse(
      "nplurals=2; plural=" + std::string(20, '(') + "n>1" + std::string(20, ')') + ";");
  ASSERT_TRUE(nested.has_value());
  EXPECT_EQ(nested->Index(2), 1u);
}

TEST(PluralFormsTest, PluralEntriesGiveEveryFormAndBorrowLikeOthers) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "msgid \"\"\n"
      "msgstr \"Plural-Forms: nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;\\n\"\n"
      "\n"
      "#: tfmap.rsone\n"
      "msgid \"%1 tile\"\n"
      "msgid_plural \"%1 tiles\"\n"
      "msgstr[0] \"%1 dlaždice\"\n"
      "msgstr[1] \"%1 dlaž\"\n"
      "\"dice\"\n"
      "msgstr[2] \"%1 dlaždic\"\n"
      "\n"
      "#: tfmap.rsborrower\n"
      "msgid \"%1 tile\"\n"
      "msgid_plural \"%1 tiles\"\n"
      "msgstr[0] \"\"\n"
      "msgstr[1] \"\"\n"
      "\n"
      "#: tfmap.rsuntranslated\n"
      "msgid \"%1 point\"\n"
      "msgid_plural \"%1 points\"\n"
      "msgstr[0] \"\"\n"
      "msgstr[1] \"\"\n"
      "\n"
      "#: tfmap.rsfar\n"
      "msgid \"%1 line\"\n"
      "msgid_plural \"%1 lines\"\n"
      "msgstr[0] \"a\"\n"
      "msgstr[99] \"beyond\"\n");
  // The middle form is split over two lines in the catalogue, "%1 dlaž" and "dice", and must come
  // back joined. The forms stand in index order.
  const std::vector<std::string> forms{"%1 dlaždice", "%1 dlaždice", "%1 dlaždic"};
  // No entry has the msgid "?", so a result here can only come from the identifier. The borrower's
  // own forms are all empty, so it takes the whole set of the earlier entry with the same msgid.
  EXPECT_EQ(catalogue.PluralTranslation("tfmap.rsone", "?"), forms);
  EXPECT_EQ(catalogue.PluralTranslation("tfmap.rsborrower", "?"), forms);
  // Here it is the other way round: the identifier is unknown and the msgid finds the entry.
  EXPECT_EQ(catalogue.PluralTranslation("none", "%1 tile"), forms);
  // The lookup for a single text sees a plural entry as its form 0.
  EXPECT_EQ(catalogue.FindById("tfmap.rsone"), "%1 dlaždice");
  // Nothing earlier has the msgid "%1 point", so there is nothing to borrow and the entry counts
  // as untranslated in both lookups.
  EXPECT_EQ(catalogue.PluralTranslation("tfmap.rsuntranslated", "%1 point"), std::nullopt);
  EXPECT_EQ(catalogue.FindById("tfmap.rsuntranslated"), std::nullopt);
  // An index far beyond the declared forms is dropped and does not stretch the list to 100 items.
  // The list can also be shorter than the rule's count: here it holds one form while the rule
  // declares three.
  EXPECT_EQ(catalogue.PluralTranslation("tfmap.rsfar", "?"), std::vector<std::string>{"a"});
  EXPECT_EQ(catalogue.Plural().Count(), 3u);
}

// Every count message of every shipped catalogue: one form per form its rule
// counts, none empty, each with every placeholder of the English text.
TEST(PluralFormsTest, ShippedCataloguesGiveEveryCountMessageAllItsForms) {
  for (const char* code : {"cs", "de", "en", "es", "fr", "pl", "ru"}) {
    SCOPED_TRACE(code);
    const std::optional<PoCatalogue> catalogue =
        PoCatalogue::Load(tilor::testing::ShippedCataloguePath(code));
    ASSERT_TRUE(catalogue.has_value());
    // Counted so that the test cannot pass merely because no message with a plural was found.
    std::size_t countMessages = 0;
    for (const ResourceString* text : kResourceStrings) {
      // A null english_plural marks a text that does not depend on a count.
      if (text->english_plural == nullptr) continue;
      ++countMessages;
      const auto forms = catalogue->PluralTranslation(text->id, text->english);
      ASSERT_TRUE(forms.has_value()) << text->id;
      EXPECT_EQ(forms->size(), catalogue->Plural().Count()) << text->id;
      for (const std::string& form : *forms) {
        for (const char* placeholder : {"%1", "%2", "%3"}) {
          // Presence is compared in both directions: a form fails if it loses a placeholder of the
          // English plural and also if it has one the English lacks.
          EXPECT_EQ(form.find(placeholder) != std::string::npos,
                    std::string(text->english_plural).find(placeholder) != std::string::npos)
              << text->id << ": " << form;
        }
      }
    }
    EXPECT_GT(countMessages, 0u);
  }
}

// The form each language gives a count, as its speakers write it.
TEST(PluralFormsTest, EachLanguageCountsTilesByItsOwnRules) {
  const struct {
    const char* code;
    std::vector<std::pair<std::uint64_t, const char*>> counts;
  } cases[] = {
      {"en", {{0, "0 tiles"}, {1, "1 tile"}, {2, "2 tiles"}, {21, "21 tiles"}, {101, "101 tiles"}}},
      {"de", {{0, "0 Kacheln"}, {1, "1 Kachel"}, {2, "2 Kacheln"}, {21, "21 Kacheln"}}},
      {"es", {{0, "0 teselas"}, {1, "1 tesela"}, {5, "5 teselas"}}},
      {"fr", {{0, "0 tuile"}, {1, "1 tuile"}, {2, "2 tuiles"}, {101, "101 tuiles"}}},
      {"cs",
       {{0, "0 dlaždic"},
        {1, "1 dlaždice"},
        {2, "2 dlaždice"},
        {4, "4 dlaždice"},
        {5, "5 dlaždic"},
        {11, "11 dlaždic"},
        {21, "21 dlaždic"},
        {22, "22 dlaždic"}}},
      {"pl",
       {{0, "0 kafelków"},
        {1, "1 kafelek"},
        {2, "2 kafelki"},
        {5, "5 kafelków"},
        {12, "12 kafelków"},
        {21, "21 kafelków"},
        {22, "22 kafelki"},
        {25, "25 kafelków"},
        {101, "101 kafelków"},
        {102, "102 kafelki"}}},
      {"ru",
       {{0, "0 тайлов"},
        {1, "1 тайл"},
        {2, "2 тайла"},
        {5, "5 тайлов"},
        {11, "11 тайлов"},
        {21, "21 тайл"},
        {22, "22 тайла"},
        {25, "25 тайлов"},
        {101, "101 тайл"},
        {111, "111 тайлов"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<PoCatalogue> catalogue =
        PoCatalogue::Load(tilor::testing::ShippedCataloguePath(c.code));
    ASSERT_TRUE(catalogue.has_value());
    // This changes the texts that ForCount reads from then on, so it must come before the counts
    // of each language are checked.
    TranslateTexts(&*catalogue);
    for (const auto& [n, words] : c.counts) {
      // "Path: %1 km, %2 tiles" counts by its second number.
      std::string text = ForCount(rsPathMeasure, n);
      // ForCount picks the form but leaves the placeholders in the text, so the number is put in
      // here and checked together with its noun. For Polish and 22 the text must then contain "22
      // kafelki". If %2 were missing, replace would throw std::out_of_range.
      text.replace(text.find("%2"), 2, std::to_string(n));
      EXPECT_NE(text.find(words), std::string::npos) << n << ": " << text;
    }
  }
  // A null catalogue brings back the English texts; otherwise the last language of the loop would
  // stay in force for the checks below.
  TranslateTexts(nullptr);
  // In this message the count belongs to %1, not to %2 as in the path text. Both placeholders are
  // still in the result.
  EXPECT_EQ(ForCount(rsTerrainSaved, 1), "Saved %1 terrain tile to %2");
  EXPECT_EQ(ForCount(rsTerrainSaved, 3), "Saved %1 terrain tiles to %2");
}

}  // namespace
}  // namespace tilor::i18n
