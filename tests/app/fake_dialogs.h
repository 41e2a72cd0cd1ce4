#pragma once
// Answers the main window's dialogs without blocking and records what it was
// asked, so tests can drive the window as a user would.

#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

#include "app/save_dialog.h"
#include "app/user_dialogs.h"

class FakeDialogs : public UserDialogs {
 public:
  // Message boxes: every text shown, and a hook that runs while "open".
  std::vector<QString> messages;
  std::function<void(const QString&)> whileMessageOpen;

  // Text-entry dialog: the answer to give.
  bool acceptText = true;
  std::function<QString(const QString& defaultText)> typeText = [](const QString& d) { return d; };
  int textDialogs = 0;
  QString textCaption, textPrompt, textDefault;

  // Save dialog: the answer to give.
  bool acceptSave = true;
  QString savePath;
  int saveDialogs = 0;
  QString saveTitle, saveFileName, saveFilter;

  // Yes/no questions: every question asked, and the answer to give.
  std::vector<QString> questions;
  bool answerYes = true;

  // Opening an address: every address, and whether a browser "starts".
  std::vector<QUrl> openedUrls;
  bool browserStarts = true;

  void ShowMessage(const QString& text) override {
    messages.push_back(text);
    if (whileMessageOpen) whileMessageOpen(text);
  }

  bool EnterText(const QString& caption, const QString& prompt, const QString& defaultText,
                 QString& text) override {
    ++textDialogs;
    textCaption = caption;
    textPrompt = prompt;
    textDefault = defaultText;
    text = typeText(defaultText);
    return acceptText;
  }

  bool ExecuteSaveDialog(const TSaveDialog& dialog, QString& path) override {
    ++saveDialogs;
    saveTitle = dialog.Title();
    saveFileName = dialog.FileName();
    saveFilter = dialog.Filter();
    if (!acceptSave) return false;
    path = savePath;
    return true;
  }

  bool Confirm(const QString& question) override {
    questions.push_back(question);
    return answerYes;
  }

  bool OpenUrl(const QUrl& url) override {
    openedUrls.push_back(url);
    return browserStarts;
  }
};
