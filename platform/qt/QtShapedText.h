#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <vector>

namespace zalvek {

// A label's text shaped in its font: the glyphs it paints and the room it takes, from one
// shaping. The label widget keeps one for painting; the measuring thread (QtTextMeasures) makes
// its own with the same code, so that a width measured there is the width the widget finds.
// Plain data and Qt's reentrant text classes only: usable on any thread.
class QtShapedText {
 public:
  // The glyphs of one font in the line, with how far each one's ink reaches left and right.
  struct Run {
    QGlyphRun glyphs;
    std::vector<qreal> inkLeft;
    std::vector<qreal> inkRight;
  };

  // Lines break where the text has line feeds and nowhere else.
  void shape(const QString& text, const QFont& font, Qt::LayoutDirection direction);

  // The width the text takes on the screen: its advance, or further where a glyph's ink reaches
  // past it (an italic's overhang); 0 for no text.
  int width() const { return width_; }
  // The height of a line of the font.
  int lineHeight() const { return lineHeight_; }

  const QTextLayout& layout() const { return layout_; }
  std::vector<Run>& runs() { return runs_; }
  const std::vector<Run>& runs() const { return runs_; }

 private:
  void measureInk(Run& run, std::size_t glyph);
  void measureWidth();

  QTextLayout layout_;
  std::vector<Run> runs_;
  bool empty_ = true;
  qreal advance_ = 0;
  int width_ = 0;
  int lineHeight_ = 0;
};

}  // namespace zalvek
