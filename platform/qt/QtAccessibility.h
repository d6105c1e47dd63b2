#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace zalvek {

// Accessible interfaces for the widgets whose Qt defaults do not say what they are: our labels
// (name and shown text, see QtLabelAccessible) and the plain widget of a top-level window, which
// Qt would present as a filler rather than a window with its caption. Installed with
// QAccessible::installFactory.
QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object);

}  // namespace zalvek
