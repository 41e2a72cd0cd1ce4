#pragma once
// Everything the main window asks of the user or the desktop: modal message
// boxes, the text-entry dialog, the save dialog and opening a web address.
// The program uses the real Qt dialogs; tests answer through a fake.

#include <QString>
#include <QUrl>

class TSaveDialog;

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A modal message box with one text; returns when the user closed it.
  virtual void ShowMessage(const QString& text) = 0;

  // The text-entry dialog; true on OK, the entered text then in `text`.
  virtual bool EnterText(const QString& caption, const QString& prompt, const QString& defaultText,
                         QString& text) = 0;

  // Runs the save dialog as configured; true with the chosen path.
  virtual bool ExecuteSaveDialog(const TSaveDialog& dialog, QString& path) = 0;

  // A modal yes/no question; true when the user answered yes.
  virtual bool Confirm(const QString& question) = 0;

  // Opens an address in the user's browser; false when no browser could be started.
  virtual bool OpenUrl(const QUrl& url) = 0;
};
