#pragma once

#include <QString>
#include <QTextLayout>
#include <QWidget>

namespace zalvek {

// A label as the program shows it: plain text (never read as markup, so a volume label such as
// "<b>" stays as it is), from the top left corner, on its parent's background. The text is
// shaped once when it is set and that one layout serves both the width the label reports and
// the painting: a pass that changes a comment shapes it once, not once to measure its advance,
// once for its ink and once more to paint it.
class QtLabelWidget : public QWidget {
 public:
  QtLabelWidget() = default;

  const QString& text() const { return text_; }
  void setText(const QString& text);

  // The width the text takes on the screen: its advance, or further where a glyph's ink reaches
  // past it (an italic's overhang); 0 for no text.
  int textWidth() const { return textWidth_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void layOut();

  QString text_;
  QTextLayout layout_;
  int textWidth_ = 0;
};

}  // namespace zalvek
