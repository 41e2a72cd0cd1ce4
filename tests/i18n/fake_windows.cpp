/*
 * Builds two small Qt windows whose controls carry fixed object names and texts, then passes each
 * window to the shared TranslationService. Names and texts are set before that call, so the
 * service receives a complete window. The unique_ptr owns the top widget and Qt parentage owns
 * everything below it, so the raw pointers stay valid only while the window lives.
 */
#include "fake_windows.h"

#include "i18n/translation_service.h"

namespace tilor::i18n::testing {
namespace {

// Returns the concrete type, so a control can be created, named and stored in one expression.
template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

}  // namespace

FakeMainWindow::FakeMainWindow() : window(std::make_unique<QWidget>()) {
  QWidget* w = window.get();
  w->setWindowTitle("AppTitle");
  auto* panel = Named(new QWidget(w), "Panel1");
  tile_nums = Named(new QLabel("TileNums", panel), "StaticText7");
  tile_x = Named(new QSpinBox(panel), "SpinEdit1");
  // A QSpinBox starts with the range 0 to 99 and would clamp negative or larger tile numbers.
  tile_x->setRange(-999999, 999999);
  calculate = Named(new QPushButton("Calculate", w), "BitBtn1");
  edit1 = Named(new QLineEdit("Edit1", w), "Edit1");
  vincenty = Named(new QGroupBox("Vincenty", w), "GroupBox1");
  ab_label = Named(new QLabel("|AB| =", vincenty), "StaticText6");
  label1 = Named(new QLabel("Label1", vincenty), "Label1");
  radio_group = Named(new QGroupBox("Decimal separator", w), "RadioGroup1");
  comma = new QRadioButton("comma", radio_group);
  languages = Named(new QComboBox(w), "ComboBox1");
  languages->addItem("Deutsch [de]");
  save_dialog = Named(new FakeSaveDialog(w), "SaveDialog1");
  save_dialog->setTitle("SaveFileAs");
  save_dialog->setFileName("tile.gpx");
  TranslationService::Instance().TranslateNewWindow(w, "TFApp");
}

FakeEntryDialog::FakeEntryDialog() : window(std::make_unique<QWidget>()) {
  window->setWindowTitle("FormDlg");
  ok = Named(new QPushButton("&OK", window.get()), "BitBtn1");
  TranslationService::Instance().TranslateNewWindow(window.get(), "TFormDlg");
}

}  // namespace tilor::i18n::testing
