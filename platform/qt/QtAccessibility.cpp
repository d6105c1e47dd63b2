#include "platform/qt/QtAccessibility.h"

#include <QAccessibleWidget>

#include "platform/qt/QtLabelAccessible.h"
#include "platform/qt/QtLabelWidget.h"

namespace zalvek {

QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object) {
  // Our widget classes have no meta-object of their own, so they are asked for under the name
  // of the Qt class they derive from.
  if (className == QLatin1String("QWidget") && object->isWidgetType()) {
    if (auto* label = dynamic_cast<QtLabelWidget*>(object)) return new QtLabelAccessible(label);
    auto* widget = static_cast<QWidget*>(object);
    if (widget->isWindow()) return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace zalvek
