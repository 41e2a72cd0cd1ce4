// The Save terrain… and Save imagery… dialogs as the user fills them: OK
// only while the folder field names a folder, and the folder typed is the one
// the dialog answers.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "map/imagery/imagery_save_dialog.h"
#include "map/terrain/terrain_save_dialog.h"

namespace tilor::map {
namespace {

struct SaveDialogCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>()> make;
  std::function<QString(const QDialog&)> folder;  // as the dialog answers it
};

const SaveDialogCase kCases[] = {
    {"terrain",
     [] {
       return std::make_unique<TerrainSaveDialog>(
           QString(), terrain::TerrainFormat::kTiff,
           std::vector<TerrainSaveChoice>{{"The picked tile", {}, {}}}, 0);
     },
     [](const QDialog& dialog) { return static_cast<const TerrainSaveDialog&>(dialog).Folder(); }},
    {"imagery",
     [] {
       return std::make_unique<ImagerySaveDialog>(ImageryOutput{}, QStringList{"The picked tile"},
                                                  0);
     },
     [](const QDialog& dialog) {
       return static_cast<const ImagerySaveDialog&>(dialog).Output().folder;
     }},
};

TEST(SaveDialogsTest, OkOnlyWithAFolderAndTheFolderTypedIsTheAnswer) {
  for (const SaveDialogCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QDialog> dialog = c.make();
    QLineEdit* folder = dialog->findChild<QLineEdit*>();
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(buttons, nullptr);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    folder->setText("   ");
    EXPECT_FALSE(ok->isEnabled());
    folder->setText("/tmp/tiles");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(c.folder(*dialog), "/tmp/tiles");
    ok->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace tilor::map
