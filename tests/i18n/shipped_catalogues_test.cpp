// The catalogues delivered in languages/: each must load, translate every
// translatable text by identifier, name its own language and leave alone what
// the window sets itself.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "i18n/file_messages.h"
#include "i18n/po_catalogue.h"
#include "i18n/translatable_texts.h"
#include "i18n/translation_service.h"
#include "support/i18n_test_support.h"
#include "support/test_files.h"

namespace tilor::i18n {
namespace {

// The code does three jobs: it picks the catalogue file, it must appear in that catalogue's
// Language header, and it is what SetDefaultLang receives. own_name is the exact text that the
// rsYourLanguage entry must carry, so "de" goes with "Deutsch" and not "German".
struct ShippedLanguage {
  const char* code;
  const char* own_name;
};

// Each looping test below runs over this table, so a row added here needs a complete catalogue at
// once: translated texts, window properties and a well-formed file.
constexpr ShippedLanguage kShipped[] = {
    {"cs", "Čeština"}, {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"},
    {"pl", "Polski"},  {"ru", "Русский"}, {"en", "English"},
};

// Window properties every catalogue translates.
constexpr const char* kTranslatedProperties[] = {
    "tfapp.statictext7.caption", "tfapp.statictext1.caption",  "tfapp.bitbtn1.caption",
    "tfapp.bitbtn2.caption",     "tfapp.bitbtn3.caption",      "tfapp.bitbtn4.caption",
    "tfapp.groupbox1.caption",   "tfapp.radiogroup1.caption",  "tfapp.radiogroup2.caption",
    "tfapp.checkgroup1.caption", "tfapp.statictext11.caption", "tfapp.savedialog1.title",
    "tformdlg.bitbtn1.caption",  "tformdlg.bitbtn2.caption",   "tfapp.statictext12.hint",
};

// Properties a catalogue must not change: the title the window sets itself,
// and the corner letters and side labels, which keep their designed text.
const std::pair<const char*, const char*> kUnchangedProperties[] = {
    {"tfapp.caption", nullptr},
    {"tformdlg.caption", nullptr},
    {"tfapp.statictext2.caption", "A"},
    {"tfapp.statictext3.caption", "B"},
    {"tfapp.statictext4.caption", "C"},
    {"tfapp.statictext5.caption", "D"},
    {"tfapp.statictext6.caption", "|AB| ="},
    {"tfapp.statictext8.caption", "|BC| ="},
    {"tfapp.statictext9.caption", "|CD| ="},
    {"tfapp.statictext10.caption", "|DA| ="},
};

std::string CataloguePath(const ShippedLanguage& language) {
  return tilor::testing::ShippedCataloguePath(language.code);
}

// Checks the texts used from code. Lookup is by identifier only, so an entry that merely shares
// the English msgid under another identifier does not count as a translation.
TEST(ShippedCataloguesTest, EachTranslatesEveryTextByIdentifier) {
  for (const ShippedLanguage& language : kShipped) {
    SCOPED_TRACE(language.code);
    const std::optional<PoCatalogue> catalogue = PoCatalogue::Load(CataloguePath(language));
    // ASSERT rather than EXPECT, because the lines below dereference the optional. It ends the
    // whole test, so the languages after a catalogue that does not load are not checked in that
    // run.
    ASSERT_TRUE(catalogue.has_value());
    EXPECT_EQ(catalogue->Charset(), "UTF-8");
    EXPECT_NE(catalogue->Header().find(std::string("Language: ") + language.code),
              std::string::npos);
    for (const ResourceString* text : kResourceStrings) {
      const std::optional<std::string> translation = catalogue->FindById(text->id);
      ASSERT_TRUE(translation.has_value()) << text->id;
      EXPECT_FALSE(translation->empty()) << text->id;
    }
    // The optional is compared directly with the name, so an absent entry counts as unequal and
    // fails here without being dereferenced.
    EXPECT_EQ(catalogue->FindById(rsYourLanguage.id), language.own_name);
    // The filters keep their file name pattern after the bar.
    EXPECT_TRUE(catalogue->FindById(rsGPX_files.id)->ends_with("|*.gpx"));
    // The dereference relies on the loop above having asserted a translation for each text in
    // kResourceStrings, so the filter texts have to stay in that list.
    EXPECT_TRUE(catalogue->FindById(rsKML_files.id)->ends_with("|*.kml"));
  }
}

TEST(ShippedCataloguesTest, EachTranslatesTheWindowTextsAndLeavesFixedOnesAlone) {
  for (const ShippedLanguage& language : kShipped) {
    SCOPED_TRACE(language.code);
    const std::optional<PoCatalogue> catalogue = PoCatalogue::Load(CataloguePath(language));
    ASSERT_TRUE(catalogue.has_value());
    for (const char* id : kTranslatedProperties) {
      EXPECT_TRUE(catalogue->FindById(id).has_value()) << id;
    }
    // A null second member means that the catalogue may have no entry at all. With a text given,
    // the entry may be absent, but if present it must equal the designed text: "|AB| =" may be
    // listed only as "|AB| =".
    for (const auto& [id, designed] : kUnchangedProperties) {
      const std::optional<std::string> translation = catalogue->FindById(id);
      if (designed == nullptr) {
        EXPECT_FALSE(translation.has_value()) << id;
      } else if (translation) {
        EXPECT_EQ(*translation, designed) << id;
      }
    }
    const std::optional<std::string> ok = catalogue->FindById("tformdlg.bitbtn1.caption");
    ASSERT_TRUE(ok.has_value());
    // Qt takes the letter after '&' as the button's keyboard shortcut. The letter may differ by
    // language, so only the presence of the sign is checked.
    EXPECT_NE(ok->find('&'), std::string::npos) << "OK keeps an accelerator";
  }
}

TEST(ShippedCataloguesTest, ServiceSwitchesToEachAndNamesItsLanguage) {
  testing::EnsureApplication();
  TranslationService& service = TranslationService::Instance();
  // The service is one object for the whole process, so state from an earlier test is dropped
  // first. Reset also puts folder and name back to their defaults, which is why both are set after
  // it.
  service.Reset();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  // Without this the name would be taken from the running executable, here the test program, and
  // no shipped catalogue would match it.
  service.SetCatalogueName("Tilor");
  for (const ShippedLanguage& language : kShipped) {
    ASSERT_TRUE(service.SetDefaultLang(language.code)) << language.code;
    EXPECT_EQ(Current(rsYourLanguage), language.own_name);
  }
  service.Reset();
}

// The cause of a failed save in words, in the language applied.
TEST(ShippedCataloguesTest, FileMessagesNameTheCauseInTheCurrentLanguage) {
  TranslationService& service = TranslationService::Instance();
  // After the reset the English defaults apply, which the first block of expectations needs. The
  // error numbers are passed in by hand, so no file is touched.
  service.Reset();
  const std::string path = "/data/tile.gpx";
  const std::string prefix = "Unable to create file \"/data/tile.gpx\": ";
  using exports::FileRefusal;
  EXPECT_EQ(FileCreateMessage(path, ENOENT), prefix + "The folder does not exist.");
  EXPECT_EQ(FileCreateMessage(path, EACCES), prefix + "Permission denied.");
  // A refusal found by the program takes precedence over the error number: the same EACCES that
  // reads "Permission denied." above now names the write protection. The next case needs no error
  // number at all.
  EXPECT_EQ(FileCreateMessage(path, EACCES, FileRefusal::kWriteProtected),
            prefix + "The file is write-protected.");
  EXPECT_EQ(FileCreateMessage(path, 0, FileRefusal::kNotRegularFile),
            prefix + "It is a device, a pipe or a socket, not a regular file.");
  EXPECT_EQ(FileCreateMessage(path, ENOSPC), prefix + "The disk is full.");
  EXPECT_EQ(FileCreateMessage(path, ENAMETOOLONG), prefix + "The file name is too long.");
  // EIO has no sentence of its own, so the message falls back to the number and the system's text.
  // With error 0 and no refusal, as in the next case, the colon and the cause are both left out.
  EXPECT_EQ(FileCreateMessage(path, EIO), prefix + "System error 5 (Input/output error)");
  EXPECT_EQ(FileCreateMessage(path, 0), "Unable to create file \"/data/tile.gpx\"");
  EXPECT_EQ(OutputWriteMessage(ENOSPC),
            "Unable to write to the standard output: The disk is full.");
  EXPECT_EQ(OutOfMemoryMessage(), "Not enough memory to finish this work.");

  testing::EnsureApplication();
  service.SetLanguageFolder(tilor::testing::SourcePath("languages/"));
  service.SetCatalogueName("Tilor");
  ASSERT_TRUE(service.SetDefaultLang("de"));
  EXPECT_EQ(FileCreateMessage(path, ENOSPC),
            "Datei kann nicht erstellt werden \"/data/tile.gpx\": Der Datenträger ist voll.");
  // EPIPE takes the same fallback as EIO above: the frame around it is translated, while the words
  // in parentheses come from the system and stay English.
  EXPECT_EQ(OutputWriteMessage(EPIPE),
            "Die Standardausgabe kann nicht geschrieben werden: Systemfehler 32 (Broken pipe)");
  ASSERT_TRUE(service.SetDefaultLang("ru"));
  EXPECT_EQ(OutOfMemoryMessage(), "Недостаточно памяти, чтобы завершить эту работу.");
  service.Reset();
}

// What translation tools refuse in a catalogue: an entry whose msgid has no
// msgstr after it (it also swallows the next entry), and two entries with the
// same msgid and no msgctxt to tell them apart. Merges that join two appended
// lists have made the first mistake more than once.
std::vector<std::string> GettextFaults(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> faults;
  std::set<std::string> entries;  // msgctxt and msgid, with their quotes
  std::string context;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The context is held until the next msgid line, which uses it up. Clearing it there keeps it
    // from leaking into a later entry that has no msgctxt and hiding a real duplicate.
    if (lines[i].rfind("msgctxt ", 0) == 0) context = lines[i];
    // The space in the pattern matters: "msgid_plural" does not match and so starts no entry.
    // Obsolete entries begin with "#~" and are passed over too.
    if (lines[i].rfind("msgid ", 0) != 0) continue;
    std::string entry = context + '\n' + lines[i];
    context.clear();
    size_t next = i + 1;
    // A long msgid goes on in lines that begin with a quote. They belong to the key, since many
    // entries start with the same msgid "" line and differ only in what follows.
    for (; next < lines.size() && lines[next].rfind('"', 0) == 0; ++next) entry += lines[next];
    // A plural entry: its English plural, then msgstr[0], msgstr[1], ...
    const bool plural = next < lines.size() && lines[next].rfind("msgid_plural ", 0) == 0;
    if (plural) {
      // Steps over the plural line and its continuations without adding them to the key, so two
      // entries with the same msgid but different plurals still count as duplicates.
      for (++next; next < lines.size() && lines[next].rfind('"', 0) == 0; ++next) {
      }
    }
    const std::string where = "line " + std::to_string(i + 1);
    if (next == lines.size() || lines[next].rfind(plural ? "msgstr[0] " : "msgstr ", 0) != 0) {
      faults.push_back(where + ": no msgstr");
    }
    // insert reports false in second when the key is already present. One entry can give both
    // faults, and the header, whose msgid is empty, may occur only once as well.
    if (!entries.insert(entry).second) faults.push_back(where + ": msgid again");
  }
  return faults;
}

TEST(ShippedCataloguesTest, TheCataloguesAndTheTemplateAreWellFormedForTranslationTools) {
  // The template can go through the same check because only the msgstr keyword is looked for: an
  // empty msgstr "" passes.
  std::vector<std::string> paths{tilor::testing::SourcePath("languages/Tilor.pot")};
  for (const ShippedLanguage& language : kShipped) paths.push_back(CataloguePath(language));
  for (const std::string& path : paths) {
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults with their line numbers.
    EXPECT_EQ(GettextFaults(path), std::vector<std::string>{}) << path;
  }
}

}  // namespace
}  // namespace tilor::i18n
