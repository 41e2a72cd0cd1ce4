/*
 * Runs a modal text prompt at a fixed place on the screen. The constructor builds the form, wires
 * the two buttons to accept and reject, and translates the window; Execute then fills in the
 * caller's texts, so these replace whatever the form held, and blocks until the dialog closes.
 */
#include "dialogs/frmdlg1.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "dialogs/dialog_icons.h"
#include "i18n/translation_service.h"
#include "ui_frmdlg1.h"

namespace {

// Keeps the designed screen position, but never places the dialog where the
// user cannot see it on a smaller screen.
QPoint VisiblePosition(const QPoint& designed, const QSize& size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return designed;
  const QRect area = screen->availableGeometry();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow, and pins an oversized dialog to the top left. For a 150 px high dialog in an area
  // with top 0 and bottom 767, a designed y of 776 becomes 617.
  const int x =
      std::clamp(designed.x(), area.left(), std::max(area.left(), area.right() - size.width()));
  const int y =
      std::clamp(designed.y(), area.top(), std::max(area.top(), area.bottom() - size.height()));
  return {x, y};
}

}  // namespace

TFormDlg::TFormDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormDlg>()) {
  ui->setupUi(this);
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  Edit1 = ui->Edit1;
  StaticText1 = ui->StaticText1;

  setFixedSize(size());
  BitBtn1->setIcon(OkIcon());
  BitBtn2->setIcon(CancelIcon());
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  tilor::i18n::TranslationService::Instance().TranslateNewWindow(this, "TFormDlg");
}

// Defined here because the unique_ptr needs the complete Ui::TFormDlg to delete it.
TFormDlg::~TFormDlg() = default;

bool TFormDlg::Execute(const QString& ACaption, const QString& APrompt, const QString& ADefault) {
  setWindowTitle(ACaption);
  StaticText1->setText(APrompt);
  Edit1->setText(ADefault);
  move(VisiblePosition(QPoint(258, 776), size()));
  const bool ok = exec() == QDialog::Accepted;
  DlgOutput = Edit1->text();
  return ok;
}
