// The window as a new user meets it: long corner texts, file names without an
// extension, the keyboard, the help page, copying the results and the hints
// of the input fields.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "geodesy/tile_corners.h"
#include "main_window_fixture.h"
#include "support/test_files.h"

namespace {

using tilor::i18n::TranslationService;

// Drives the real main window with simulated keys, clicks and field changes and checks what the
// user would see; the fixture's `dialogs` object plays the user's answers and records questions,
// messages and opened pages. Most tests of results call Calculate first, because the corner texts,
// the exports and the clipboard text depend on a finished calculation. A language switch clears
// the results, so a test that needs both calculates first and switches last. WindowSave extends
// these helpers with a temporary folder and a tile already calculated. Keyboard tests make the
// window active first, since focus and shortcuts work only in the active window.
class WindowUse : public MainWindowFixture<> {
 protected:
  // Switches the language as the language list does, with the shipped catalogues.
  void SwitchLanguage(const QString& code) {
    // Set before the change handler runs, so that the switch finds the catalogues of the source
    // tree. The service is a shared instance, so the folder stays set after this call.
    TranslationService::Instance().SetLanguageFolder(tilor::testing::SourcePath("languages/"));
    // Each call appends a new entry such as "[de]" and selects it by the last index, so the code
    // need not be in the list beforehand and repeated calls simply add more entries.
    window->ComboBox1->addItem("[" + code + "]");
    window->ComboBox1->setCurrentIndex(window->ComboBox1->count() - 1);
    // Called directly, so the switch does not rest on a signal from the list.
    window->ComboBox1Change();
  }

  // The window is activated before the key is sent, because Qt matches shortcuts such as Ctrl+Q
  // only against the active window.
  void PressKeys(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(target, key, modifiers);
  }

  // Every widget that takes focus as Tab is pressed from `start` until focus comes back.
  std::vector<QWidget*> FocusChain(QWidget* start) {
    QApplication::setActiveWindow(window.get());
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain;
    // The bound ends the walk even if focus never returns to the first widget, for instance when a
    // control keeps Tab for itself.
    for (int presses = 0; presses < 100; ++presses) {
      QWidget* focused = QApplication::focusWidget();
      // Compared with the first widget recorded, not with `start`, because a widget with a focus
      // proxy passes the focus on to another. The check comes before the push, so the first widget
      // appears once in the chain.
      if (!chain.empty() && focused == chain.front()) break;
      chain.push_back(focused);
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    return chain;
  }
};

// ---------------------------------------------------------------- 3: long corner texts

TEST_F(WindowUse, LongCornerTextsShowFromTheirStartAndWhollyInTheTooltip) {
  window->RadioGroup1->SetItemIndex(0);  // comma
  window->RadioGroup2->SetItemIndex(1);  // English letters
  Calculate(-6612, 12149);
  ASSERT_TRUE(dialogs.messages.empty());
  for (QLineEdit* field : {window->Edit1, window->Edit2, window->Edit3, window->Edit4}) {
    SCOPED_TRACE(field->objectName().toStdString());
    ASSERT_FALSE(field->text().isEmpty());
    // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail.
    // Position 0 shows that the window moved it back.
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), field->text());
  }
  // Field C of this tile is wider than its field: the start must be the part shown.
  const QFontMetrics metrics(window->Edit3->font());
  // Guards the test itself: if the text fitted, its start would be visible wherever the cursor
  // stood.
  EXPECT_GT(metrics.horizontalAdvance(window->Edit3->text()), window->Edit3->width());
  // Passing through the field with Tab selects it all and leaves the start in view.
  QApplication::setActiveWindow(window.get());
  // Focus starts one field earlier so that Edit3 receives it through a real Tab key press.
  window->Edit2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window->Edit2, Qt::Key_Tab);
  ASSERT_TRUE(window->Edit3->hasFocus());
  EXPECT_EQ(window->Edit3->selectedText(), window->Edit3->text());
  // A plain selectAll leaves the cursor at the end. The whole text selected with the cursor at 0
  // needs a selection made backwards, from the end to the start.
  EXPECT_EQ(window->Edit3->cursorPosition(), 0);
  QTest::keyClick(window->Edit3, Qt::Key_Tab);
  EXPECT_FALSE(window->Edit3->hasFocus());
  EXPECT_EQ(window->Edit3->cursorPosition(), 0);

  // Clearing the results must clear the tooltips too, or a field would still show the previous
  // tile's corner on hover.
  window->InitData();
  EXPECT_TRUE(window->Edit3->toolTip().isEmpty());
}

// ---------------------------------------------------------------- 4: extensions

class WindowSave : public WindowUse {
 protected:
  // The base SetUp comes first because Calculate needs its window. The tile is calculated here so
  // that each test can press an export button at once.
  void SetUp() override {
    WindowUse::SetUp();
    ASSERT_TRUE(folder.isValid());
    Calculate(-5995, 13000);
  }
  QString Path(const QString& name) const { return folder.filePath(name); }
  // A file that cannot be opened reads as an empty string, so a `contains` check on a missing file
  // fails like one on wrong content.
  static QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // Returns void because ASSERT_TRUE needs that; a failure leaves this helper but not the calling
  // test. The file is closed at the end of the scope, so the bytes are on disk before the window
  // looks at them.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Made anew for each test and deleted with it, so no file of one test can cause a replace
  // question in another.
  QTemporaryDir folder;
};

// The extension is added only if the last part of the path has none: "route.v2/tile" becomes
// "route.v2/tile.gpx", while "tile.gpx" saved through the KML button keeps its name.
TEST_F(WindowSave, NameWithoutExtensionGetsTheExtensionOfTheFormat) {
  struct Case {
    QPushButton* button;
    const char* typed;
    const char* written;
  };
  const Case cases[] = {
      {window->BitBtn3, "w-005995+013000", "w-005995+013000.gpx"},
      {window->BitBtn4, "w-005995+013000", "w-005995+013000.kml"},
      {window->BitBtn3, "route.v2/tile", "route.v2/tile.gpx"},  // a dot in a folder is no extension
      {window->BitBtn3, "tile.txt", "tile.txt"},                // any extension stays as typed
      {window->BitBtn4, "tile.gpx", "tile.gpx"},
  };
  // Opening a file for writing does not create missing folders, so this one has to exist before
  // the export.
  ASSERT_TRUE(QDir(folder.path()).mkdir("route.v2"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.savePath = Path(c.typed);
    c.button->click();
    EXPECT_TRUE(QFile::exists(Path(c.written)));
    // Only completed names are checked for a stray file under the typed name; for "tile.txt" both
    // names are the same file, which must exist.
    if (QString(c.typed) != c.written) {
      EXPECT_FALSE(QFile::exists(Path(c.typed)));
    }
  }
  EXPECT_TRUE(Read(Path("w-005995+013000.kml")).contains("<kml"));
  // None of the five target files existed before its export, so no replace question may appear.
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(dialogs.messages.empty());
}

// The save dialog sees only "tile", which does not exist, and so cannot warn about "tile.gpx". The
// window has to ask once it has completed the name.
TEST_F(WindowSave, CompletedNameOfAnExistingFileIsReplacedOnlyAfterAskingTheUser) {
  const QString existing = Path("tile.gpx");
  Write(existing, "keep me");
  dialogs.savePath = Path("tile");

  // Refusing must leave the old bytes untouched and must not fall back to writing under the bare
  // name.
  dialogs.answerYes = false;
  window->BitBtn3->click();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "The file " + existing + " already exists. Replace it?");
  EXPECT_EQ(Read(existing), "keep me");
  EXPECT_FALSE(QFile::exists(Path("tile")));

  dialogs.answerYes = true;
  window->BitBtn3->click();
  // The list of questions grows over the whole test, so 2 means that this second export asked
  // exactly once.
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(Read(existing).contains("<gpx"));

  // The dialog itself asked about a name typed with its extension.
  dialogs.savePath = existing;
  window->BitBtn3->click();
  // Still 2: a further question from the window would ask the user twice about the same file.
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

// The extension is taken from the pattern after the bar, so a translated label does not matter.
// "KML|*.kml;*.kmz" gives "kml" from the first of two patterns, and "*" has no extension to give.
TEST(SaveDialogExtension, ComesFromTheFirstPatternOfTheTranslatedFilter) {
  const std::pair<const char*, const char*> cases[] = {
      {"files GPX|*.gpx", "gpx"},
      {"GPX-Dateien|*.gpx", "gpx"},
      {"KML|*.kml;*.kmz", "kml"},
      {"all|*", ""},
      {"", ""},
  };
  for (const auto& [filter, extension] : cases) {
    TSaveDialog dialog;
    dialog.SetFilter(filter);
    EXPECT_EQ(dialog.DefaultExtension(), extension) << filter;
  }
  // With no extension to add, the path must come back without a trailing dot.
  EXPECT_EQ(TSaveDialog::WithExtension("/tmp/a", ""), "/tmp/a");
  // A name that begins with its only dot counts as having an extension and is left alone.
  EXPECT_EQ(TSaveDialog::WithExtension("/tmp/.hidden", "gpx"), "/tmp/.hidden");
}

// ---------------------------------------------------------------- 5: keyboard

TEST_F(WindowUse, TabReachesEveryControlAndEveryCheckBox) {
  EXPECT_EQ(window->focusWidget(), window->SpinEdit1) << "typing starts with tile X";
  const std::vector<QWidget*> chain = FocusChain(window->SpinEdit1);
  const std::set<QWidget*> reached(chain.begin(), chain.end());
  // A composite control counts as reached when any widget inside it takes the focus, such as one
  // item of a radio group.
  const auto reaches = [&](QWidget* control) {
    for (QWidget* w : reached)
      if (w == control || control->isAncestorOf(w)) return true;
    return false;
  };
  // The two check boxes are listed one by one, because the group as a whole would pass with only
  // one of them reachable.
  for (QWidget* control : std::initializer_list<QWidget*>{
           window->ComboBox1, window->SpinEdit1, window->SpinEdit2, window->SpinEdit3,
           window->SpinEdit4, window->Edit1, window->Edit2, window->Edit3, window->Edit4,
           window->RadioGroup1, window->RadioGroup2, window->BitBtn1, window->BitBtn2,
           window->BitBtn3, window->BitBtn4, window->StaticText12, window->CheckGroup1->Item(0),
           window->CheckGroup1->Item(1)}) {
    EXPECT_TRUE(reaches(control)) << control->objectName().toStdString() << " "
                                  << control->metaObject()->className();
  }
}

// The check group is held to the same rule as the radio groups: Down goes from item 0 to item 1,
// and Up goes back.
TEST_F(WindowUse, ArrowsMoveBetweenTheItemsOfEachGroup) {
  QApplication::setActiveWindow(window.get());
  for (OptionGroup* group : {window->RadioGroup1, window->RadioGroup2, window->CheckGroup1}) {
    SCOPED_TRACE(group->objectName().toStdString());
    group->Item(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(group->Item(0), Qt::Key_Down);
    EXPECT_TRUE(group->Item(1)->hasFocus());
    QTest::keyClick(group->Item(1), Qt::Key_Up);
    EXPECT_TRUE(group->Item(0)->hasFocus());
  }
}

TEST_F(WindowUse, EveryControlInTheTabChainShowsItsFocus) {
  Calculate(-5995, 13000);
  const std::vector<QWidget*> chain = FocusChain(window->SpinEdit1);
  // Takes the focus while the other control is drawn without it. It cannot serve as its own
  // counterpart, so the loop skips it.
  QWidget* parking = window->BitBtn1;
  // The chain is complete before this loop starts, because the loop moves the focus itself.
  for (QWidget* control : chain) {
    if (control == parking) continue;
    SCOPED_TRACE(control->objectName().toStdString() + " " + control->metaObject()->className());
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    const QImage focused = control->grab().toImage();
    parking->setFocus(Qt::TabFocusReason);
    const QImage unfocused = control->grab().toImage();
    // Both pictures show the same control with the same content, so any difference comes from the
    // focus.
    EXPECT_NE(focused, unfocused);
  }
}

TEST_F(WindowUse, CtrlQQuitsAsExitAndF1OpensTheHelpPage) {
  // Watches the Exit button's click, so the shortcut passes only if it takes the same path as the
  // button.
  QSignalSpy exits(window->BitBtn2, &QPushButton::clicked);
  PressKeys(window->SpinEdit1, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(exits.count(), 1);

  PressKeys(window->SpinEdit2, Qt::Key_F1);
  ASSERT_EQ(dialogs.openedUrls.size(), 1u);
  EXPECT_EQ(dialogs.openedUrls[0], TFApp::st_web_url());

  // The focused help link opens the page with Space as well.
  PressKeys(window->StaticText12, Qt::Key_Space);
  // The F1 page is still in the list, so Space must have added exactly one more.
  EXPECT_EQ(dialogs.openedUrls.size(), 2u);
}

// ---------------------------------------------------------------- 8: help page

TEST_F(WindowUse, HelpPageIsTheOneOfTheCurrentLanguageOrEnglish) {
  EXPECT_TRUE(TFApp::st_web_url().path().endsWith("/help/index.html"));
  for (const char* code : {"cs", "de", "es", "fr", "pl", "ru"}) {
    SwitchLanguage(code);
    const QUrl page = TFApp::st_web_url();
    EXPECT_TRUE(page.path().endsWith(QString("/help/index.%1.html").arg(code))) << code;
    // The right name alone is not enough: each language needs its page on disk, or the link would
    // lead nowhere.
    EXPECT_TRUE(QFile::exists(page.toLocalFile())) << code;
  }
  // Going back from "ru" must drop the language code from the name; the English page carries none.
  SwitchLanguage("en");
  EXPECT_TRUE(TFApp::st_web_url().path().endsWith("/help/index.html"));
  EXPECT_TRUE(QFile::exists(TFApp::st_web_url().toLocalFile()));
}

TEST_F(WindowUse, HelpLinkSaysWhatItOpensAndReportsAMissingBrowser) {
  EXPECT_EQ(window->StaticText12->toolTip(), "Opens the help page in your web browser (F1)");
  // Makes the attempt to open the page fail, so the window has to give the user the path as text.
  dialogs.browserStarts = false;
  QTest::mouseClick(window->StaticText12, Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "No web browser could be started. The help page is here:\n" +
                                     TFApp::st_web_url().toLocalFile());

  SwitchLanguage("de");
  EXPECT_EQ(window->StaticText12->toolTip(), "Öffnet die Hilfeseite im Webbrowser (F1)");
}

// ---------------------------------------------------------------- 9: copying results

const QString kExampleResults =
    "w-005995+013000\n"
    "B 15.6897160163465N, 10.6245716011575E\n"
    "C 15.6897160163465N, 10.6437025289334E\n"
    "A 15.6712979011845N, 10.6263199497632E\n"
    "D 15.6712979011845N, 10.6454491512531E\n"
    "|AB| = 2046.665 m (-5°15´14.81\" | -5°15´16.51\")\n"
    "|BC| = 2050.797 m (89°59´50.69\" | 90°0´9.31\")\n"
    "|CD| = 2046.648 m (174°45´2.06\" | 174°45´3.76\")\n"
    "|DA| = 2050.796 m (-89°59´50.70\" | -90°0´9.30\")\n";

TEST_F(WindowUse, CtrlShiftCCopiesAllResultsInTheOrderShown) {
  // A known text tells a clipboard left alone from one that was overwritten with an empty result.
  QGuiApplication::clipboard()->setText("before");
  PressKeys(window->SpinEdit1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");  // nothing to copy yet

  Calculate(-5995, 13000);
  PressKeys(window->SpinEdit1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kExampleResults);
}

TEST_F(WindowUse, ContextMenusOfTheWindowAndTheCornerFieldsOfferCopying) {
  Calculate(-5995, 13000);
  // Emptied so that the text found below can only come from the action triggered in this test.
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(window->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_TRUE(window->actions().contains(window->CopyResultsAction));
  EXPECT_EQ(window->CopyResultsAction->text(), "Copy results");

  // Emits the field's own request signal instead of simulating a right click. The handler has to
  // return with the menu still open, or the next line would find no popup.
  emit window->Edit3->customContextMenuRequested(QPoint(2, 2));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // At least three entries, one of them Copy results, leaves two or more that belong to the field.
  EXPECT_GT(menu->actions().size(), 2);  // the field's own entries stay
  ASSERT_TRUE(menu->actions().contains(window->CopyResultsAction));
  menu->close();
  window->CopyResultsAction->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kExampleResults);

  SwitchLanguage("de");
  EXPECT_EQ(window->CopyResultsAction->text(), "Ergebnisse kopieren");
  EXPECT_FALSE(window->CopyResultsAction->isEnabled());  // the switch cleared the results
}

TEST_F(WindowUse, ResultsOfAnotherTileThanTheFieldsHoldLookStaleAndCopyNamesTheirTile) {
  Calculate(-5995, 13000);
  // Compares colours within the widget's own palette: a stale result is drawn in the colour of
  // disabled text, whatever the style's actual colours are.
  const auto greyed = [](const QWidget* widget, QPalette::ColorRole role) {
    const QPalette& palette = widget->palette();
    return palette.color(QPalette::Active, role) == palette.color(QPalette::Disabled, role);
  };
  EXPECT_FALSE(greyed(window->Edit1, QPalette::Text));
  EXPECT_FALSE(greyed(window->Label1, QPalette::WindowText));
  // Kept to show below that going back to the old input restores the very same tooltip.
  const QString cornerTip = window->Edit1->toolTip();

  // Each input is changed alone, for example tile X from -5995 to -5994 and back. One changed
  // field is enough to make the results stale, and restoring it makes them fresh again without a
  // new calculation.
  for (QSpinBox* input :
       {window->SpinEdit1, window->SpinEdit2, window->SpinEdit3, window->SpinEdit4}) {
    const int before = input->value();
    input->setValue(before + 1);
    EXPECT_TRUE(greyed(window->Edit1, QPalette::Text)) << input->objectName().toStdString();
    EXPECT_TRUE(greyed(window->Label4, QPalette::WindowText));
    EXPECT_TRUE(window->Edit1->toolTip().startsWith(
        "These results are for tile w-005995+013000. Press Calculate"));
    EXPECT_TRUE(window->Label2->toolTip().contains("w-005995+013000"));
    // Copy and the exports still name the tile the results belong to.
    window->CopyResultsAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kExampleResults);
    input->setValue(before);
    EXPECT_FALSE(greyed(window->Edit1, QPalette::Text));
    EXPECT_EQ(window->Edit1->toolTip(), cornerTip);
    EXPECT_TRUE(window->Label2->toolTip().isEmpty());
  }
  // Calculate computes the tile in the fields and shows it fresh.
  window->SpinEdit1->setValue(-5994);
  window->BitBtn1->click();
  EXPECT_FALSE(greyed(window->Edit1, QPalette::Text));
  // The stale hint contains "Press Calculate", so the word must be gone once the results match the
  // fields.
  EXPECT_FALSE(window->Edit1->toolTip().contains("Calculate"));
  window->CopyResultsAction->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("w-005994+013000\n"));
}

// ---------------------------------------------------------------- 10: input hints

TEST_F(WindowUse, InputFieldsSayWhatTheyHoldAndTheirRangesInEachLanguage) {
  using namespace tilor::geodesy;
  EXPECT_EQ(window->SpinEdit1->toolTip(),
            QString("Tile X of the world grid, counted from west to east: %1 to %2")
                .arg(kTileXMin)
                .arg(kTileXMax));
  EXPECT_EQ(window->SpinEdit2->toolTip(),
            QString("Tile Z of the world grid, counted from south to north: %1 to %2")
                .arg(kTileZMin)
                .arg(kTileZMax));
  // The limits come from the field itself, so the hint has to agree with the range the field
  // really accepts.
  EXPECT_EQ(window->SpinEdit3->toolTip(),
            QString("Shift of the tile to the north in metres (negative: to the south): %1 to %2")
                .arg(window->SpinEdit3->minimum())
                .arg(window->SpinEdit3->maximum()));
  EXPECT_EQ(window->SpinEdit4->toolTip(),
            QString("Shift of the tile to the east in metres (negative: to the west): %1 to %2")
                .arg(window->SpinEdit4->minimum())
                .arg(window->SpinEdit4->maximum()));
  // The translated wording is free, so only the lowest value is looked for in the text.
  const std::pair<QSpinBox*, int> lowest[] = {{window->SpinEdit1, kTileXMin},
                                              {window->SpinEdit2, kTileZMin},
                                              {window->SpinEdit3, window->SpinEdit3->minimum()},
                                              {window->SpinEdit4, window->SpinEdit4->minimum()}};
  for (const char* code : {"cs", "de", "es", "fr", "pl", "ru"}) {
    SwitchLanguage(code);
    for (const auto& [field, minimum] : lowest) {
      SCOPED_TRACE(std::string(code) + " " + field->objectName().toStdString());
      // An English word left in the hint means that the translation was not applied.
      EXPECT_FALSE(field->toolTip().contains("Tile") || field->toolTip().contains("Shift"));
      EXPECT_TRUE(field->toolTip().contains(QString::number(minimum)));
      // A remaining percent sign would be a placeholder such as %1 that was never filled in.
      EXPECT_FALSE(field->toolTip().contains('%'));
    }
  }
}

}  // namespace
