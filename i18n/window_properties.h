#pragma once
// The translatable string properties of a window and of every named object it
// owns, each with its catalogue identifier and the text it held when the
// window was created.

#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace tilor::i18n {

struct TranslatableProperty {
  QPointer<QObject> object;
  const char* qt_property;  // Qt property that holds the text ("text", "toolTip", ...)
  std::string id;           // catalogue identifier, lower case
  QString stored;           // the text at creation time
  QString shown;            // the text the translation service wrote last

  QString Read() const;
  // Does nothing when the object no longer exists.
  void Write(const QString& value) const;
};

// Walks window and all its descendants. The window contributes
//   lower(className).caption (window title) and lower(className).hint (tool tip);
// a descendant with a non-empty objectName contributes, as its kind has them,
//   lower(className).lower(objectName).caption  QLabel / QAbstractButton text, QGroupBox title
//   lower(className).lower(objectName).text     QLineEdit text
//   lower(className).lower(objectName).hint     tool tip of every widget
//   lower(className).lower(objectName).title    QString property "title" of a non-widget object.
// Objects without a name, and Qt's own internal parts (names starting with
// "qt_", such as the editor inside a spin box) with everything below them, are
// skipped. Item lists (combo boxes, the buttons of option groups) are no properties.
std::vector<TranslatableProperty> CollectTranslatableProperties(QWidget* window,
                                                                const std::string& className);

}  // namespace tilor::i18n
