/*
 * Checks how PO text becomes a catalogue that answers lookups by identifier and by msgid. Most
 * tests hand literal text to Parse and query the result, where nullopt means that no usable
 * translation was found. The rules build on each other: which entry is the header, which entries
 * count as used, and which of several used ones answers. The charset tests add the conversion to
 * UTF-8 that the header's declaration controls. The last tests hold the selective readers,
 * ParseFor and LoadFor, against the full parse, since they may stop before the end of the text.
 */
#include "i18n/po_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/i18n_test_support.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Optional;
using tilor::testing::TemporaryFolder;

// Placed first, this entry takes the header's role, which otherwise falls to the first entry
// without a "#:" line. It ends with a blank line so that entries can be appended directly.
constexpr std::string_view kUtf8Header =
    "msgid \"\"\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

// Identifiers are compared in one normal form, applied to the catalogue's references and to the
// caller's argument alike. That is why "TFAPP.BitBtn1.Caption" is found as
// "tfapp:bitbtn1:caption".
TEST(PoCatalogueIdentifierTest, ColonReadsAsDotAndLetterCaseIsIgnored) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "#: unit1:rsyourlanguage\n"
      "msgid \"Your language\"\n"
      "msgstr \"Deutsch\"\n"
      "\n"
      "#: TFAPP.BitBtn1.Caption\n"
      "msgid \"Calculate\"\n"
      "msgstr \"Berechnen\"\n");

  EXPECT_THAT(catalogue.FindById("unit1.rsyourlanguage"), Optional(Eq("Deutsch")));
  EXPECT_THAT(catalogue.FindById("UNIT1.RsYourLanguage"), Optional(Eq("Deutsch")));
  EXPECT_THAT(catalogue.FindById("tfapp.bitbtn1.caption"), Optional(Eq("Berechnen")));
  EXPECT_THAT(catalogue.FindById("tfapp:bitbtn1:caption"), Optional(Eq("Berechnen")));
  EXPECT_EQ(catalogue.FindById("tfapp.bitbtn2.caption"), std::nullopt);
  EXPECT_EQ(catalogue.size(), 2u);
}

// An entry needs a "#:" line to be used. The first one without it serves as the header, and the
// next, "Your language", is dropped although it is translated, so neither lookup finds it.
TEST(PoCatalogueEntryRulesTest, EntriesWithoutReferenceAreHeaderOrIgnored) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "# translator comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: de\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "msgid \"Your language\"\n"
      "msgstr \"Deutsch\"\n"
      "\n"
      "#: unit1.rscomma\n"
      "msgid \"comma\"\n"
      "msgstr \"Komma\"\n");

  // The header's lines arrive as continuation strings and are joined, with each \n escape turned
  // into a real line end.
  EXPECT_EQ(catalogue.Header(), "Language: de\nContent-Type: text/plain; charset=UTF-8\n");
  EXPECT_EQ(catalogue.Charset(), "UTF-8");
  EXPECT_EQ(catalogue.FindByMsgid("Your language"), std::nullopt);
  EXPECT_EQ(catalogue.FindById("unit1.rsyourlanguage"), std::nullopt);
  EXPECT_EQ(catalogue.FindByMsgid(""), std::nullopt);  // the header is no entry
  EXPECT_THAT(catalogue.FindByMsgid("comma"), Optional(Eq("Komma")));
}

// The header is chosen by its missing reference and its position, not by an empty msgid: "point"
// comes first and wins, and the later entry with the empty msgid neither replaces it nor adds to
// it.
TEST(PoCatalogueEntryRulesTest, FirstUnreferencedEntryIsHeaderWhereverItStands) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "#: unit1.rscomma\n"
      "msgid \"comma\"\n"
      "msgstr \"Komma\"\n"
      "\n"
      "msgid \"point\"\n"
      "msgstr \"Language: xx\\n\"\n"
      "\n"
      "msgid \"\"\n"
      "msgstr \"second\"\n");

  EXPECT_EQ(catalogue.Header(), "Language: xx\n");
  EXPECT_THAT(catalogue.FindById("unit1.rscomma"), Optional(Eq("Komma")));
}

// An entry with an empty msgstr takes the translation of an entry with the same msgid only if that
// one stands before it and is used itself. The order of the entries here is therefore part of the
// test: "point" is empty first and translated later, "Exit" the reverse.
TEST(PoCatalogueEntryRulesTest, EmptyTranslationIsUsedOnlyThroughAnEarlierUsedEntry) {
  const PoCatalogue catalogue = PoCatalogue::Parse(std::string(kUtf8Header) +
                                                   "#: unit1.rsempty\n"
                                                   "msgid \"point\"\n"
                                                   "msgstr \"\"\n"
                                                   "\n"
                                                   "#: tfapp.first.caption\n"
                                                   "msgid \"Exit\"\n"
                                                   "msgstr \"Ende\"\n"
                                                   "\n"
                                                   "#: tfapp.second.caption\n"
                                                   "msgid \"Exit\"\n"
                                                   "msgstr \"\"\n"
                                                   "\n"
                                                   "#: tfapp.later.caption\n"
                                                   "msgid \"point\"\n"
                                                   "msgstr \"Punkt\"\n"
                                                   "\n"
                                                   "#: unit1.unreferenced\n"
                                                   "msgid \"Language\"\n"
                                                   "msgstr \"\"\n");

  EXPECT_EQ(catalogue.FindById("unit1.rsempty"), std::nullopt);  // no earlier "point"
  EXPECT_THAT(catalogue.FindById("tfapp.second.caption"), Optional(Eq("Ende")));
  EXPECT_THAT(catalogue.FindById("tfapp.later.caption"), Optional(Eq("Punkt")));
  EXPECT_EQ(catalogue.FindById("unit1.unreferenced"), std::nullopt);
  // Without a translation to borrow, the entry is left out of the msgid lookup as well.
  EXPECT_EQ(catalogue.FindByMsgid("Language"), std::nullopt);
}

// A fuzzy flag does not disqualify a translation here, unlike in the usual gettext tools. The "#|"
// line must be skipped as a comment, or the old msgid would become a key, and msgctxt is not part
// of the msgid lookup.
TEST(PoCatalogueEntryRulesTest, FlagsPreviousMsgidAndContextExcludeNothing) {
  const PoCatalogue catalogue = PoCatalogue::Parse(std::string(kUtf8Header) +
                                                   "#: unit1.rsyourlanguage\n"
                                                   "#, fuzzy, object-pascal-format\n"
                                                   "#| msgid \"Your old language\"\n"
                                                   "msgctxt \"unit1.rsyourlanguage\"\n"
                                                   "msgid \"Your language\"\n"
                                                   "msgstr \"Polski\"\n");

  EXPECT_THAT(catalogue.FindById("unit1.rsyourlanguage"), Optional(Eq("Polski")));
  EXPECT_THAT(catalogue.FindByMsgid("Your language"), Optional(Eq("Polski")));
  EXPECT_EQ(catalogue.FindByMsgid("Your old language"), std::nullopt);
}

// The two lookups settle duplicates separately. "A.B" repeats the identifier "a.b", so its text
// loses there. "c.d" repeats only the msgid "x": it keeps "third" under its own identifier, while
// the msgid still answers "first".
TEST(PoCatalogueEntryRulesTest, FirstUsedEntryWinsForSameIdentifierOrMsgid) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "#: a.b\nmsgid \"x\"\nmsgstr \"first\"\n\n"
      "#: A.B\nmsgid \"y\"\nmsgstr \"second\"\n\n"
      "#: c.d\nmsgid \"x\"\nmsgstr \"third\"\n");

  EXPECT_THAT(catalogue.FindById("a.b"), Optional(Eq("first")));
  EXPECT_THAT(catalogue.FindByMsgid("x"), Optional(Eq("first")));
  EXPECT_THAT(catalogue.FindById("c.d"), Optional(Eq("third")));
}

// Strings are joined with nothing between them, so the space after "ERROR!!!" has to come from the
// first part. Indented continuation lines count too. The escapes are doubled for C++: the final
// four backslashes are two in the PO text and one in the result.
TEST(PoCatalogueSyntaxTest, ReadsMultiLineStringsAndEscapes) {
  const PoCatalogue catalogue = PoCatalogue::Parse(std::string(kUtf8Header) +
                                                   "#: unit1.rserrundef1\n"
                                                   "msgid \"\"\n"
                                                   "\"ERROR!!! \"\n"
                                                   "\"Undefinable error No.\"\n"
                                                   "msgstr \"\"\n"
                                                   "\"FEHLER!!! \\\"Unbekannt\\\"\\n\"\n"
                                                   "   \"\\tNr.\\\\\"\n");

  EXPECT_THAT(catalogue.FindById("unit1.rserrundef1"),
              Optional(Eq("FEHLER!!! \"Unbekannt\"\n\tNr.\\")));
  EXPECT_THAT(catalogue.FindByMsgid("ERROR!!! Undefinable error No."),
              Optional(Eq("FEHLER!!! \"Unbekannt\"\n\tNr.\\")));
}

// A new "#:" line after a msgstr is enough to close the entry before it, and the end of the text
// closes the last one. The byte order mark must be dropped before the first keyword is read, or
// the header and its charset would be missed, and the carriage return must not end up in a value.
TEST(PoCatalogueSyntaxTest, EntriesNeedNoBlankLineBetweenThemAndAcceptCrLfAndBom) {
  const PoCatalogue catalogue = PoCatalogue::Parse(
      "\xEF\xBB\xBF"
      "msgid \"\"\r\n"
      "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
      "#: unit1.rscomma\r\n"
      "msgid \"comma\"\r\n"
      "msgstr \"Komma\"\r\n"
      "#: unit1.rspoint\r\n"
      "msgid \"point\"\r\n"
      "msgstr \"Punkt\"");  // no final line end

  EXPECT_EQ(catalogue.Charset(), "UTF-8");
  EXPECT_THAT(catalogue.FindById("unit1.rscomma"), Optional(Eq("Komma")));
  EXPECT_THAT(catalogue.FindById("unit1.rspoint"), Optional(Eq("Punkt")));
}

// Lines that mean nothing are passed over without ending the parse. "msgidx" begins like a keyword
// but is none, and everything behind "#~" is ignored, including the reference inside it. The
// string "more" continues msgstr[1], so it must not be added to "Meter", the form that FindById
// gives.
TEST(PoCatalogueSyntaxTest, SkipsUnrecognisedLinesObsoleteEntriesAndExtraPluralForms) {
  const PoCatalogue catalogue = PoCatalogue::Parse(std::string(kUtf8Header) +
                                                   "garbage line\n"
                                                   "#~ #: unit1.rscomma\n"
                                                   "#~ msgid \"comma\"\n"
                                                   "#~ msgstr \"old\"\n"
                                                   "\n"
                                                   "#: unit1.rsmetersign\n"
                                                   "msgid \"m\"\n"
                                                   "msgid_plural \"ms\"\n"
                                                   "msgstr[0] \"Meter\"\n"
                                                   "msgstr[1] \"Meters\"\n"
                                                   "\"more\"\n"
                                                   "msgidx \"nonsense\"\n");

  EXPECT_EQ(catalogue.FindById("unit1.rscomma"), std::nullopt);
  EXPECT_THAT(catalogue.FindById("unit1.rsmetersign"), Optional(Eq("Meter")));
}

// "Čeština / Příliš žluťoučký" in the two Central European 8-bit sets; the
// bytes of š, ť, ž differ between them, so a mix-up shows.
constexpr std::string_view kCzechUtf8 =
    "\xC4\x8C"
    "e\xC5\xA1tina / P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";

// Builds a catalogue with one entry whose translation holds the given bytes unchanged. The text
// around them is plain ASCII, so it reads the same in each charset used here, and charset is only
// a declaration that the caller must match to the bytes.
std::string CzechCatalogue(std::string_view charset, std::string_view czech_bytes) {
  return "msgid \"\"\n"
         "msgstr \"\"\n"
         "\"Content-Type: text/plain; charset=" +
         std::string(charset) +
         "\\n\"\n"
         "\n"
         "#: unit1.rsyourlanguage\n"
         "msgid \"Your language\"\n"
         "msgstr \"" +
         std::string(czech_bytes) + "\"\n";
}

TEST(PoCatalogueCharsetTest, ConvertsDeclaredCharsetToUtf8) {
  // The same text is given in each charset and must come out as the same UTF-8: š is B9 in
  // ISO-8859-2 and 9A in windows-1250, and both become C5 A1. The literals are split after \xC8
  // because a hex escape takes in all hex digits that follow, and the next letter, e, is one.
  const struct {
    std::string_view charset;
    std::string_view bytes;
  } cases[] = {
      {"ISO-8859-2",
       "\xC8"
       "e\xB9tina / P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD"},
      {"windows-1250",
       "\xC8"
       "e\x9Atina / P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD"},
      {"CP1250",
       "\xC8"
       "e\x9Atina / P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD"},
      {"utf-8", kCzechUtf8},
      {"CHARSET", kCzechUtf8},  // template placeholder: no conversion
  };
  for (const auto& c : cases) {
    const PoCatalogue catalogue = PoCatalogue::Parse(CzechCatalogue(c.charset, c.bytes));
    // Charset() repeats the name as the catalogue spells it, so "utf-8" stays in lower case and
    // the placeholder is returned as it stands.
    EXPECT_EQ(catalogue.Charset(), c.charset);
    EXPECT_THAT(catalogue.FindById("unit1.rsyourlanguage"), Optional(Eq(std::string(kCzechUtf8))))
        << c.charset;
    EXPECT_THAT(catalogue.FindByMsgid("Your language"), Optional(Eq(std::string(kCzechUtf8))))
        << c.charset;
  }
}

TEST(PoCatalogueCharsetTest, InvalidBytesBecomeReplacementCharacter) {
  // 0x81 is not assigned in windows-1250.
  const PoCatalogue catalogue = PoCatalogue::Parse(CzechCatalogue("windows-1250",
                                                                  "a\x81"
                                                                  "b"));
  // EF BF BD is U+FFFD in UTF-8. The one bad byte gives one replacement character, and the
  // conversion goes on, so the letters on both sides survive.
  EXPECT_THAT(catalogue.FindById("unit1.rsyourlanguage"), Optional(Eq("a\xEF\xBF\xBD"
                                                                      "b")));
}

TEST(PoCatalogueCharsetTest, UnknownCharsetKeepsTheBytes) {
  // These names are an unknown charset, a known one with a suffix that iconv would take as an
  // option, and one with a control character. In each case the entry stays usable and C3 A4 comes
  // back unchanged.
  for (std::string_view charset : {"NO-SUCH-SET", "UTF-8//IGNORE", "latin\x01"}) {
    const PoCatalogue catalogue = PoCatalogue::Parse(CzechCatalogue(charset, "Deutsch \xC3\xA4"));
    EXPECT_THAT(catalogue.FindById("unit1.rsyourlanguage"), Optional(Eq("Deutsch \xC3\xA4")))
        << charset;
  }
}

TEST(PoCatalogueLoadTest, LoadsFileAndRefusesWhatCannotBeRead) {
  TemporaryFolder dir;
  dir.Write("Tilor.de.po",
            std::string(kUtf8Header) + "#: unit1.rscomma\nmsgid \"comma\"\nmsgstr \"Komma\"\n");
  // A directory with a catalogue's name. On Linux, opening a directory for reading can succeed and
  // only the read fails, so a successful open does not prove that there is a file to load.
  dir.MakeDir("Tilor.fr.po");

  const std::optional<PoCatalogue> loaded = PoCatalogue::Load(dir.Folder() + "Tilor.de.po");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_THAT(loaded->FindById("unit1.rscomma"), Optional(Eq("Komma")));
  EXPECT_THAT(loaded->Header(), HasSubstr("charset=UTF-8"));

  EXPECT_FALSE(PoCatalogue::Load(dir.Folder() + "Tilor.cs.po").has_value());
  EXPECT_FALSE(PoCatalogue::Load(dir.Folder() + "Tilor.fr.po").has_value());  // a directory
}

// Empty content is not a read error: Load returns a catalogue with no entries and an empty header,
// which differs from the nullopt for a missing file.
TEST(PoCatalogueLoadTest, EmptyFileIsAnEmptyCatalogue) {
  TemporaryFolder dir;
  dir.Write("empty.po", "");
  const std::optional<PoCatalogue> loaded = PoCatalogue::Load(dir.Folder() + "empty.po");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->size(), 0u);
  EXPECT_EQ(loaded->Header(), "");
}

// The language list reads only the entry that names a language: the answer
// must be the whole catalogue's, and a read that stops early must be sure.
TEST(PoCatalogueSelectiveReadTest, NamesTheLanguageAsTheWholeCatalogueDoes) {
  const std::string id = "unit1.rsyourlanguage";
  const std::string header(kUtf8Header);
  // The cases differ in how much must be remembered before the answer is known. In the borrowing
  // case the "Lang" entry with "Español" matches neither the identifier nor the msgid asked for,
  // yet a later entry takes its text from it, so it cannot simply be skipped.
  const std::string cases[] = {
      header + "#: unit1.rsyourlanguage\nmsgid \"Your language\"\nmsgstr \"Deutsch\"\n",
      header + "#: UNIT1:RsYourLanguage\nmsgid \"Your language\"\nmsgstr \"Deutsch\"\n",
      // only by msgid, under another identifier, after many entries
      header +
          "#: a.b\nmsgid \"x\"\nmsgstr \"y\"\n\n#: other.id\nmsgid \"Your language\"\n"
          "msgstr \"Polski\"\n",
      // empty translation borrowed from an earlier entry with the same, other, msgid
      header +
          "#: a.b\nmsgid \"Lang\"\nmsgstr \"Español\"\n\n#: unit1.rsyourlanguage\n"
          "msgid \"Lang\"\nmsgstr \"\"\n\n#: c.d\nmsgid \"Your language\"\nmsgstr \"No\"\n",
      // an unused empty entry first; the used one later wins
      header +
          "#: unit1.rsyourlanguage\nmsgid \"Q\"\nmsgstr \"\"\n\n#: unit1.rsyourlanguage\n"
          "msgid \"Your language\"\nmsgstr \"Français\"\n",
      // the translation goes on over several lines
      header + "#: unit1.rsyourlanguage\nmsgid \"Your language\"\nmsgstr \"Rus\"\n\"ski\"\n",
      // nothing names the language
      header + "#: a.b\nmsgid \"x\"\nmsgstr \"y\"\n",
      CzechCatalogue("ISO-8859-2",
                     "\xC8"
                     "e\xB9tina"),
  };
  for (const std::string& bytes : cases) {
    // The full parse supplies the expected value, so the selective read is held to the same rules
    // without repeating them here. For the case without a language name, both must give nullopt.
    const auto whole = PoCatalogue::Parse(bytes).Translation(id, "Your language");
    EXPECT_EQ(PoCatalogue::ParseFor(bytes, id, "Your language").Translation(id, "Your language"),
              whole)
        << bytes;
    // Every cut at a line end: an answer called certain is the whole one's.
    for (std::size_t cut = bytes.find('\n'); cut != std::string::npos;
         cut = bytes.find('\n', cut + 1)) {
      // Starts as false, so that only ParseFor itself can declare the answer certain.
      bool complete = false;
      // The cut keeps its line end, so each part consists of whole lines, as if reading had
      // stopped there.
      const PoCatalogue part = PoCatalogue::ParseFor(std::string_view(bytes).substr(0, cut + 1), id,
                                                     "Your language", &complete);
      // An uncertain answer may differ, since later lines can still change it. After the line
      // msgstr "Rus" the answer must not be called certain: the next line makes it "Russki".
      if (complete) {
        EXPECT_EQ(part.Translation(id, "Your language"), whole) << bytes << cut;
      }
    }
  }
}

// Bytes this process has read from files so far (Linux).
std::size_t BytesRead() {
  // This file lists names and numbers in pairs, such as "rchar:" and its value. rchar counts the
  // bytes handed over by read calls even when they come from the page cache, so a file that was
  // written a moment ago is still measured.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::size_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  // Reached when the file cannot be opened or has no such line.
  return 0;
}

TEST(PoCatalogueSelectiveReadTest, ReadsOnlyTheStartOfALargeCatalogue) {
  std::string bytes = std::string(kUtf8Header) +
                      "#: unit1.rsyourlanguage\nmsgid \"Your language\"\nmsgstr \"Deutsch\"\n";
  // 8 << 20 is 8 MiB. The entry asked for stands at the very start, and the loop fills the rest
  // with entries that have other identifiers and msgids.
  constexpr std::size_t kCatalogueBytes = 8 << 20;
  for (int i = 0; bytes.size() < kCatalogueBytes; ++i) {
    bytes += "\n#: unit1.text" + std::to_string(i) + "\nmsgid \"Text " + std::to_string(i) +
             "\"\nmsgstr \"Text\"\n";
  }
  TemporaryFolder folder;
  folder.Write("Big.de.po", bytes);
  const std::string path = folder.Folder() + "Big.de.po";

  // Taken after the file is written and directly before the load, so that the difference covers
  // little else than what LoadFor reads. Reading the counter adds a little itself, which the wide
  // limit below absorbs.
  const std::size_t before = BytesRead();
  // No entry has the msgid "x", so the identifier alone must be enough to stop: waiting for a
  // match by msgid would lead through the whole file.
  const std::optional<PoCatalogue> part = PoCatalogue::LoadFor(path, "unit1.rsyourlanguage", "x");
  const std::size_t read = BytesRead() - before;
  ASSERT_TRUE(part.has_value());
  EXPECT_THAT(part->Translation("unit1.rsyourlanguage", "x"), Optional(Eq("Deutsch")));
  // A sixteenth of 8 MiB is 512 KiB, which leaves room for reading in blocks but not for a pass
  // through the file.
  EXPECT_LT(read, kCatalogueBytes / 16);
  EXPECT_FALSE(PoCatalogue::LoadFor(folder.Folder() + "missing.po", "a", "b").has_value());
}

}  // namespace
}  // namespace tilor::i18n
