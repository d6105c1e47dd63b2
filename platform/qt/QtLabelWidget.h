#pragma once

#include <QString>
#include <QWidget>

#include "platform/qt/QtShapedText.h"

namespace zalvek {

// A label as the program shows it: plain text (never read as markup, so a volume label such as
// "<b>" stays as it is), from the top left corner, on its parent's background. The text is
// shaped once after it is set and that one layout serves both the width the label reports and
// the painting: a pass that changes a comment shapes it once, not once to measure its advance,
// once for its ink and once more to paint it.
class QtLabelWidget : public QWidget {
 public:
  QtLabelWidget() = default;

  const QString& text() const { return text_; }
  void setText(const QString& text);

  // The width the text takes on the screen (QtShapedText::width).
  int textWidth();
  // The height of a line of the label's font.
  int lineHeight();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Shapes the text when it or the font changed since the last time: on demand, so that a text
  // set and replaced before anyone looks at it is never shaped.
  void layOut();
  bool decorated() const;

  QString text_;
  // The last text shaped.
  QtShapedText shaped_;
  bool laidOut_ = false;
};

}  // namespace zalvek
