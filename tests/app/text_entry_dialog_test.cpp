// The text-entry dialog, answered by keys and clicks while it runs modally.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/frmdlg1.h"
#include "tab_order.h"

namespace {

// Runs `answer` once the dialog is open, then returns what Execute returned.
bool ExecuteAnswering(TFormDlg& dialog, const std::function<void()>& answer) {
  // Queued before Execute blocks: the timer fires only once the dialog's own event loop runs.
  // `answer` has to close the dialog, or Execute would not return.
  QTimer::singleShot(0, &dialog, answer);
  return dialog.Execute("Dataset name", "Enter dataset name:", "w-005995+013000");
}

TEST(TextEntryDialog, ShowsCaptionPromptAndDefault) {
  TFormDlg dialog;
  QString caption, prompt, text;
  bool iconsShown = false;  // both buttons show a picture
  // The values are copied while the dialog is open and checked after it has closed.
  ExecuteAnswering(dialog, [&] {
    caption = dialog.windowTitle();
    prompt = dialog.StaticText1->text();
    text = dialog.Edit1->text();
    iconsShown = !dialog.BitBtn1->icon().isNull() && !dialog.BitBtn2->icon().isNull();
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(caption, "Dataset name");
  EXPECT_EQ(prompt, "Enter dataset name:");
  EXPECT_EQ(text, "w-005995+013000");
  EXPECT_TRUE(iconsShown);
}

// DlgOutput is checked on the Cancel paths too. It holds the text of the field either way, so only
// the result of Execute tells whether the user accepted it.
TEST(TextEntryDialog, OkAndCancelPaths) {
  struct Case {
    const char* name;
    std::function<void(TFormDlg&)> answer;
    bool result;
    QString output;
  };
  const Case cases[] = {
      {"OK unedited", [](TFormDlg& d) { d.BitBtn1->click(); }, true, "w-005995+013000"},
      {"Enter presses OK", [](TFormDlg& d) { QTest::keyClick(d.Edit1, Qt::Key_Return); }, true,
       "w-005995+013000"},
      {"empty text with OK",
       [](TFormDlg& d) {
         d.Edit1->clear();
         d.BitBtn1->click();
       },
       true, ""},
      {"Cancel after editing",
       [](TFormDlg& d) {
         // The edited text still arrives in DlgOutput, together with false.
         d.Edit1->setText("mine");
         d.BitBtn2->click();
       },
       false, "mine"},
      {"Escape", [](TFormDlg& d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); }, false,
       "w-005995+013000"},
      {"Enter on the focused Cancel",
       [](TFormDlg& d) {
         // Enter must press the focused Cancel and not the default OK button.
         d.BitBtn2->setFocus();
         QTest::keyClick(d.BitBtn2, Qt::Key_Return);
       },
       false, "w-005995+013000"},
      {"keypad Enter on the focused Cancel",
       [](TFormDlg& d) {
         d.BitBtn2->setFocus();
         // Qt reports the keypad key as Key_Enter and the main one as Key_Return, so each needs
         // its own case.
         QTest::keyClick(d.BitBtn2, Qt::Key_Enter);
       },
       false, "w-005995+013000"},
      {"Enter after Cancel lost the focus presses OK",
       [](TFormDlg& d) {
         d.BitBtn2->setFocus();
         // Once Cancel loses the focus, Enter must belong to OK again.
         d.Edit1->setFocus();
         QTest::keyClick(d.Edit1, Qt::Key_Return);
       },
       true, "w-005995+013000"},
      {"frame closed", [](TFormDlg& d) { d.close(); }, false, "w-005995+013000"},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no text or focus carries over.
    TFormDlg dialog;
    const bool result = ExecuteAnswering(dialog, [&] { c.answer(dialog); });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(dialog.DlgOutput, c.output) << c.name;
  }
}

TEST(TextEntryDialog, DesignedButtonsAndTabOrder) {
  TFormDlg dialog;
  EXPECT_EQ(dialog.BitBtn1->text(), "&OK");
  EXPECT_EQ(dialog.BitBtn2->text(), "&Cancel");
  EXPECT_TRUE(dialog.BitBtn1->isDefault());
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.size(), QSize(320, 103));
  // TabSequence begins at the first control listed, so this checks the cycle OK, Cancel, text
  // field, not where the focus starts.
  const std::vector<QWidget*> order = {dialog.BitBtn1, dialog.BitBtn2, dialog.Edit1};
  EXPECT_EQ(TabSequence(&dialog, order), order);
}

}  // namespace
