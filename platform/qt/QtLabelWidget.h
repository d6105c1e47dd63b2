#pragma once

#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <vector>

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

  // The width the text takes on the screen: its advance, or further where a glyph's ink reaches
  // past it (an italic's overhang); 0 for no text.
  int textWidth();
  // The height of a line of the label's font.
  int lineHeight();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The glyphs of one font in the line, with how far each one's ink reaches left and right.
  struct Run {
    QGlyphRun glyphs;
    std::vector<qreal> inkLeft;
    std::vector<qreal> inkRight;
  };

  // Shapes the text when it or the font changed since the last time: on demand, so that a text
  // set and replaced before anyone looks at it is never shaped.
  void layOut();
  // Where each glyph's ink reaches, and from it the width the text takes.
  void measureInk();
  bool decorated() const;

  QString text_;
  // The layout of the last text shaped.
  QTextLayout layout_;
  std::vector<Run> runs_;
  bool laidOut_ = false;
  qreal advance_ = 0;
  int textWidth_ = 0;
  int lineHeight_ = 0;
};

}  // namespace zalvek
