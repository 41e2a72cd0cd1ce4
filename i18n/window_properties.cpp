/*
 * Lists the translatable properties of a window by walking its object tree, and reads and writes
 * them through Qt's property system by name. That lets one record type serve labels, buttons,
 * group boxes and non-widget objects alike. Each record starts with the text found during the
 * walk, and the object is held by a guarded pointer, so a record may outlive it.
 */
#include "i18n/window_properties.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>

#include "i18n/po_catalogue.h"

namespace tilor::i18n {
namespace {

bool HasStringTitleProperty(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  const int index = meta->indexOfProperty("title");
  return index >= 0 && meta->property(index).metaType().id() == QMetaType::QString;
}

// The name in qt_property is kept as a bare pointer, so it must outlive the record; the callers
// pass string literals.
void AddProperty(std::vector<TranslatableProperty>& out, QObject* object, const char* qt_property,
                 const std::string& id) {
  TranslatableProperty property{object, qt_property, PoCatalogue::NormaliseId(id), QString(),
                                QString()};
  property.stored = property.Read();
  // Equal at first, which marks the text as not yet replaced by the program.
  property.shown = property.stored;
  out.push_back(std::move(property));
}

void AddPropertiesOf(std::vector<TranslatableProperty>& out, QObject* object,
                     const std::string& prefix) {
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
      AddProperty(out, widget, "text", prefix + "caption");
    } else if (qobject_cast<QGroupBox*>(widget)) {
      AddProperty(out, widget, "title", prefix + "caption");
    } else if (qobject_cast<QLineEdit*>(widget)) {
      AddProperty(out, widget, "text", prefix + "text");
    }
    // Added for widgets of every kind, also those that have no caption or text entry.
    AddProperty(out, widget, "toolTip", prefix + "hint");
  } else if (HasStringTitleProperty(object)) {
    AddProperty(out, object, "title", prefix + "title");
  }
}

bool IsQtInternal(const QString& name) {
  return name.startsWith(QLatin1String("qt_"));
}

}  // namespace

QString TranslatableProperty::Read() const {
  // A destroyed object reads as an empty string.
  return object ? object->property(qt_property).toString() : QString();
}

void TranslatableProperty::Write(const QString& value) const {
  if (object) object->setProperty(qt_property, value);
}

std::vector<TranslatableProperty> CollectTranslatableProperties(QWidget* window,
                                                                const std::string& className) {
  std::vector<TranslatableProperty> properties;
  const std::string window_prefix = className + ".";
  AddProperty(properties, window, "windowTitle", window_prefix + "caption");
  AddProperty(properties, window, "toolTip", window_prefix + "hint");

  // Depth first, in the order of the children lists.
  std::vector<QObject*> pending(window->children().rbegin(), window->children().rend());
  // Children are pushed in reverse so that the first is popped first: with A and B, A is taken,
  // then everything below A, then B.
  while (!pending.empty()) {
    QObject* object = pending.back();
    pending.pop_back();
    const QString name = object->objectName();
    // Skips the object before its children are pushed, which drops the whole subtree.
    if (IsQtInternal(name)) continue;
    if (!name.isEmpty()) {
      // The identifier holds only the class name and the object's own name, not its parents:
      // OkButton in MainForm gives mainform.okbutton.caption at any depth. Children of an unnamed
      // object are still visited.
      AddPropertiesOf(properties, object, window_prefix + name.toStdString() + ".");
    }
    const QObjectList& children = object->children();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return properties;
}

}  // namespace tilor::i18n
