#pragma once

#include <QLabel>

namespace zalvek {

// A label as the program shows it: plain text (never read as markup, so a volume label such as
// "<b>" stays as it is), from the top left corner, on its parent's background.
class QtLabelWidget : public QLabel {
 public:
  QtLabelWidget() {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
  }
};

}  // namespace zalvek
