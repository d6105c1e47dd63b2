#pragma once

#include <QAccessibleWidget>

namespace zalvek {

class QtLabelWidget;

// What a screen reader gets from a label: its accessible name (for example "C: espace libre")
// as the name, and the text it shows (for example "26%libre") through the text interface. Qt's
// own label interface gives only one of the two. The text's colour is its one attribute.
class QtLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit QtLabelAccessible(QtLabelWidget* label);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text which) const override;

  // QAccessibleTextInterface: read-only text with no selection and no cursor.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QString shownText() const;
};

}  // namespace zalvek
