#pragma once
// The pictures on the OK and Cancel buttons of the program's dialogs.

#include <QIcon>

QIcon OkIcon();      // a green check mark
QIcon CancelIcon();  // a red cross
