#pragma once

#include <QChar>
#include <QFont>
#include <QRawFont>
#include <array>
#include <map>

namespace zalvek {

// How a font sets the figures 0 to 9, found by shaping them once: when each figure has one
// glyph of one width and no figure kerns against another, a figure that changes in a text can
// take its new glyph in place, and every other glyph stays where it was. A comment whose free
// space moved then needs no new shaping, which is most of what repainting it costs.
class QtFigureGlyphs {
 public:
  // The figures of the font, or nullptr when they are not set alike (proportional figures,
  // kerning between them, contextual forms). Found once per font.
  static const QtFigureGlyphs* of(const QFont& font);

  static bool isFigure(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

  const QRawFont& rawFont() const { return rawFont_; }
  quint32 glyph(QChar figure) const { return glyphs_[figure.unicode() - '0']; }
  // Whether c, before or after a figure, stands where it stands whichever figure it is next to
  // (found once per character by shaping it between every figure).
  bool besideAnyAlike(QChar c) const;

 private:
  explicit QtFigureGlyphs(const QFont& font) : font_(font) {}
  bool measure();

  QFont font_;
  QRawFont rawFont_;
  std::array<quint32, 10> glyphs_{};
  mutable std::map<char16_t, bool> beside_;
};

}  // namespace zalvek
