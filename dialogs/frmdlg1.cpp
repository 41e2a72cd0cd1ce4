#include "dialogs/frmdlg1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "dialogs/button_icon.h"
#include "i18n/translation_service.h"
#include "ui_frmdlg1.h"

namespace {

// Keeps the designed screen position, but never places the dialog where the
// user cannot see it on a smaller screen.
QPoint VisiblePosition(const QPoint& designed, const QSize& size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return designed;
  const QRect area = screen->availableGeometry();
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
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  tilor::i18n::TranslationService::Instance().TranslateNewWindow(this, "TFormDlg");
}

TFormDlg::~TFormDlg() = default;

void TFormDlg::showEvent(QShowEvent* event) {
  // The buttons' icons are looked up when the dialog is first shown, not
  // while the main window starts: the dialog is made with it but shown later,
  // if ever. No layout sizes the buttons, so their icons move nothing.
  if (!iconsSet_) {
    iconsSet_ = true;
    BitBtn1->setIcon(ButtonIcon(*this, QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    BitBtn2->setIcon(
        ButtonIcon(*this, QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));
  }
  QDialog::showEvent(event);
}

bool TFormDlg::Execute(const QString& ACaption, const QString& APrompt, const QString& ADefault) {
  setWindowTitle(ACaption);
  StaticText1->setText(APrompt);
  Edit1->setText(ADefault);
  move(VisiblePosition(QPoint(258, 776), size()));
  const bool ok = exec() == QDialog::Accepted;
  DlgOutput = Edit1->text();
  return ok;
}
