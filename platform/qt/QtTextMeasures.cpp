#include "platform/qt/QtTextMeasures.h"

#include <QFontDatabase>

#include "platform/qt/QtShapedText.h"

namespace zalvek {

QtTextMeasures::QtTextMeasures(std::function<void()> before)
    : database_(std::async(std::launch::async, [before = std::move(before)] {
        if (before) before();
        // Read once, by whichever thread asks first (Qt holds the others until it is read).
        QFontDatabase::families();
      })) {}

QtTextMeasures::Size QtTextMeasures::measure(const QFont& font, const QString& text,
                                             Qt::LayoutDirection direction) {
  for (const Measured& m : measured_) {
    if (m.text == text && m.direction == direction && m.font == font) return m.size;
  }
  QtShapedText shaped;
  shaped.shape(text, font, direction);
  measured_.push_back({font, text, direction, {shaped.width(), shaped.lineHeight()}});
  return measured_.back().size;
}

}  // namespace zalvek
