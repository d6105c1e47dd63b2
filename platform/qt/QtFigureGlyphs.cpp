#include "platform/qt/QtFigureGlyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <optional>

namespace zalvek {

namespace {

struct Shaped {
  QRawFont font;
  QList<quint32> glyphs;
  QList<QPointF> positions;
};

// One line of text in the font, shaped as a label shapes it; nothing when it takes more than one
// font or its glyphs are not one per character (a ligature, a decomposed character).
std::optional<Shaped> shape(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs[0].glyphIndexes().size() != text.size()) return std::nullopt;
  return Shaped{runs[0].rawFont(), runs[0].glyphIndexes(), runs[0].positions()};
}

// Every pair of figures once: 00 01 ... 09 11 12 ... 98 99 90 (a de Bruijn sequence).
QString everyPairOfFigures() {
  QString text;
  for (int a = 0; a < 10; ++a) {
    text += QChar(u'0' + a);
    for (int b = a + 1; b < 10; ++b) {
      text += QChar(u'0' + a);
      text += QChar(u'0' + b);
    }
  }
  text += QLatin1Char('0');
  return text;
}

// Whether the distance from each glyph to the next, over the given stride, is one and the same.
bool evenlySpaced(const QList<QPointF>& positions, qsizetype from, qsizetype stride) {
  if (from + stride >= positions.size()) return true;
  const qreal step = positions[from + 1].x() - positions[from].x();
  for (qsizetype i = from; i + 1 < positions.size(); i += stride) {
    if (positions[i + 1].x() - positions[i].x() != step || positions[i].y() != positions[0].y()) {
      return false;
    }
  }
  return true;
}

}  // namespace

const QtFigureGlyphs* QtFigureGlyphs::of(const QFont& font) {
  // Kept to the end: their raw fonts must not outlive Qt's font database when the program ends.
  static auto* fonts = new QHash<QString, std::shared_ptr<QtFigureGlyphs>>();
  const QString key = font.key();
  auto found = fonts->find(key);
  if (found == fonts->end()) {
    std::shared_ptr<QtFigureGlyphs> figures(new QtFigureGlyphs(font));
    if (!figures->measure()) figures.reset();
    found = fonts->insert(key, figures);
  }
  return found->get();
}

bool QtFigureGlyphs::measure() {
  const QString pairs = everyPairOfFigures();
  const std::optional<Shaped> shaped = shape(font_, pairs);
  if (!shaped || !evenlySpaced(shaped->positions, 0, 1)) return false;
  rawFont_ = shaped->font;
  std::array<bool, 10> seen{};
  for (qsizetype i = 0; i < pairs.size(); ++i) {
    const int figure = pairs[i].unicode() - '0';
    if (seen[figure] && glyphs_[figure] != shaped->glyphs[i]) return false;  // contextual forms
    seen[figure] = true;
    glyphs_[figure] = shaped->glyphs[i];
  }
  return true;
}

bool QtFigureGlyphs::besideAnyAlike(QChar c) const {
  const auto known = beside_.find(c.unicode());
  if (known != beside_.end()) return known->second;
  // c0c1c2...c9c: each figure after c, and c after each figure, the same distance apart.
  bool alike = !c.isMark() && !c.isSurrogate();
  if (alike) {
    QString text(c);
    for (char16_t figure = u'0'; figure <= u'9'; ++figure) {
      text += QChar(figure);
      text += c;
    }
    const std::optional<Shaped> shaped = shape(font_, text);
    alike = shaped && shaped->font == rawFont_ && evenlySpaced(shaped->positions, 0, 2) &&
            evenlySpaced(shaped->positions, 1, 2);
    for (qsizetype i = 1; alike && i < text.size(); ++i) {
      alike = shaped->glyphs[i] == (i % 2 == 1 ? glyph(text[i]) : shaped->glyphs[0]);
    }
  }
  beside_.emplace(c.unicode(), alike);
  return alike;
}

}  // namespace zalvek
