// The help pages shipped with the window: one per shipped language, each
// naming the controls as the window of that language names them.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <optional>

#include "app/command_line.h"
#include "i18n/po_catalogue.h"
#include "map/places/geocoder_setting.h"
#include "map/view/map_settings.h"
#include "support/test_files.h"

namespace {

using tilor::i18n::PoCatalogue;

// Each code serves three times below: in the page's file name, in its lang attribute and in the
// path of its catalogue. A language added here therefore needs both a page and a catalogue.
constexpr const char* kShippedLanguages[] = {"cs", "de", "en", "es", "fr", "pl", "ru"};

// The window texts a page explains, by catalogue identifier.
constexpr const char* kExplainedTexts[] = {
    "tfapp.statictext11.caption",
    "tfapp.statictext1.caption",
    "tfapp.statictext7.caption",
    "tfapp.radiogroup1.caption",
    "tfapp.radiogroup2.caption",
    "tfapp.checkgroup1.caption",
    "tfapp.groupbox1.caption",
    "tfapp.bitbtn1.caption",
    "tfapp.bitbtn3.caption",
    "tfapp.bitbtn4.caption",
    "tfapp.bitbtn2.caption",
    "unit1.rscomma",
    "unit1.rspoint",
    "unit1.rsyourlang",
    "unit1.rsenglish",
    "unit1.rscoordsep",
    "unit1.rscpsigns",
    "unit1.rsdatasetname",
    "unit1.rscopyresults",
    "tfapp.bitbtn5.caption",
    "tfmap.caption",
    "tfmap.mapnotice.caption",
    "tfmap.gotolabel.caption",
    "tfmap.openlinebutton.caption",
    "tfmap.recentlinesbutton.caption",
    "tfmap.marginlabel.caption",
    "tfmap.savetilesbutton.caption",
    "tfmap.rscopyposition",
    "tfmap.rscopytilename",
    "tfmap.rspickthistile",
    "tfmap.rsmapgap",
    "tfmap.rssearchosmcredit",
};

// English names the window no longer shows.
constexpr const char* kStoredNames[] = {"SaveGPX", "SaveKML", "Card. points signs",
                                        "Coord. separation", "Signs of card. points"};

// English has no code in its file name: "en" gives index.html, "de" gives index.de.html.
QString PagePath(const QString& code) {
  return QString::fromStdString(tilor::testing::SourcePath("app/help/")) +
         (code == "en" ? "index.html" : "index." + code + ".html");
}

// A file that can't be opened reads as empty text, so the caller's one check for emptiness covers
// a missing page and a blank one.
QString ReadPage(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A failed ASSERT leaves the whole test, so the languages after it go unchecked; a failed EXPECT
// lets the loop go on. SCOPED_TRACE adds the language to either message.
TEST(HelpPages, EachShippedLanguageHasAPageWithTheWindowsOwnTexts) {
  for (const char* code : kShippedLanguages) {
    SCOPED_TRACE(code);
    const QString page = ReadPage(PagePath(code));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QString("<html lang=\"%1\">").arg(code)));
    EXPECT_TRUE(page.contains("id=\"command-line\"")) << "the section later options extend";
    const std::optional<PoCatalogue> catalogue =
        PoCatalogue::Load(tilor::testing::ShippedCataloguePath(code));
    // The loop below dereferences the catalogue, so a failed load has to stop the test here.
    ASSERT_TRUE(catalogue.has_value());
    for (const char* id : kExplainedTexts) {
      const std::optional<std::string> text = catalogue->FindById(id);
      ASSERT_TRUE(text.has_value()) << id;
      // The search runs over the page's raw HTML, so a caption must stand there character for
      // character, with no tag or entity inside it.
      EXPECT_TRUE(page.contains(QString::fromStdString(*text))) << id << ": " << *text;
    }
    for (const char* stored : kStoredNames) EXPECT_FALSE(page.contains(stored)) << stored;
    for (const char* shortcut : {"F1", "Ctrl+Q", "Ctrl+Shift+C", "Ctrl+M", "Ctrl+L", "Ctrl+W"}) {
      EXPECT_TRUE(page.contains(shortcut)) << shortcut;
    }
    // Every option of the window's command line, the map's tile server and its
    // settings key included, in the section that explains them.
    const QString commandLine = page.mid(page.indexOf("id=\"command-line\""));
    // The text searched runs from the section's id to the end of the page, so an option named only
    // above it does not count.
    for (const CommandLineOption& option : kOptions) {
      // The key's length is passed along with its data, so no terminating zero is needed.
      const QString name =
          "--" + QString::fromUtf8(option.key.data(), qsizetype(option.key.size()));
      // The closing tag is left out of the search, so that a value may follow the name, as in
      // "--lang CODE".
      EXPECT_TRUE(commandLine.contains("<code>" + name)) << name.toStdString();
    }
    EXPECT_TRUE(commandLine.contains(QString("<code>") + tilor::map::kTileServerOption));
    // Settings keys are looked for in the whole page, each with its equals sign directly behind
    // it.
    EXPECT_TRUE(page.contains(QString("<code>") + tilor::map::kTileServerKey + "="));
    EXPECT_TRUE(page.contains(QString("<code>") + tilor::map::kGeocoderKey + "="));
  }
}

}  // namespace
