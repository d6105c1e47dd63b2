#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <future>
#include <vector>

namespace zalvek {

// Where a new label's text is measured in its font, the moment its peer is made: a window's
// layout reads its labels' widths before the window first shows. The measure is QtShapedText's,
// the label widget's own, so the widget finds the same width when it shapes its text to paint it.
//
// Measuring before the window shows means reading the font database before it, which the
// smallest Qt window does only after it is on the screen. So the database is read on a thread
// of its own from the moment the backend is made, while the program and the window's widgets
// are made; and a text is shaped once for every label that has it in the same font (the rows'
// design texts, replaced when the window is laid out).
class QtTextMeasures {
 public:
  struct Size {
    int width = 0;  // QtShapedText::width
    int lineHeight = 0;
  };

  // The thread runs `before` first, then reads the font database (the program has it wait for
  // the font configuration read ahead: QtFontConfigAhead).
  explicit QtTextMeasures(std::function<void()> before = {});

  // On the user-interface thread.
  Size measure(const QFont& font, const QString& text, Qt::LayoutDirection direction);

 private:
  struct Measured {
    QFont font;
    QString text;
    Qt::LayoutDirection direction;
    Size size;
  };

  std::vector<Measured> measured_;
  // Its end waits for the thread.
  std::future<void> database_;
};

}  // namespace zalvek
