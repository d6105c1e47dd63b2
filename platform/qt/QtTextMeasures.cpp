/*
 * Callers and one worker thread share a list of entries under one mutex, and one condition
 * variable tells of both new entries and finished ones. The worker takes entries in order and
 * shapes each with the lock released. A caller finds or queues its entry, then sleeps until the
 * size is there. Once stopped, the worker takes no more, and callers shape what it left.
 */
#include "platform/qt/QtTextMeasures.h"

#include <QFontDatabase>

#include "platform/qt/QtShapedText.h"

namespace zalvek {

// The thread may run at once, so `thread_` is declared last: the mutex, list and flags it uses
// already exist.
QtTextMeasures::QtTextMeasures(std::function<void()> before)
    : thread_([this, before = std::move(before)] { run(before); }) {}

QtTextMeasures::~QtTextMeasures() {
  finish();
  thread_.join();
}

void QtTextMeasures::finish() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

void QtTextMeasures::expect(const QFont& font, const QString& text) {
  std::lock_guard lock(mutex_);
  entryFor(font, text, Qt::LeftToRight);
}

QtTextMeasures::Size QtTextMeasures::shapedSize(const QFont& font, const QString& text,
                                                Qt::LayoutDirection direction) {
  QtShapedText shaped;
  shaped.shape(text, font, direction);
  return {shaped.width(), shaped.lineHeight()};
}

QtTextMeasures::Size QtTextMeasures::measure(const QFont& font, const QString& text,
                                             Qt::LayoutDirection direction) {
  std::unique_lock lock(mutex_);
  Entry& entry = entryFor(font, text, direction);
  // A taken entry is waited for even after a stop, as the worker looks at `stop_` only between
  // entries.
  changed_.wait(lock, [this, &entry] { return entry.done || (stop_ && !entry.taken); });
  if (!entry.done) {
    lock.unlock();
    const Size size = shapedSize(font, text, direction);
    lock.lock();
    entry.size = size;
    entry.done = true;
  }
  return entry.size;
}

QtTextMeasures::Entry& QtTextMeasures::entryFor(const QFont& font, const QString& text,
                                                Qt::LayoutDirection direction) {
  for (const auto& entry : entries_) {
    if (entry->text == text && entry->direction == direction && entry->font == font) {
      return *entry;
    }
  }
  // Each entry has its own allocation, so references held while the lock is released survive the
  // vector's growth.
  entries_.push_back(std::make_unique<Entry>(Entry{font, text, direction, false, false, {}}));
  changed_.notify_all();
  return *entries_.back();
}

void QtTextMeasures::run(const std::function<void()>& before) {
  if (before) before();
  // The database is read once, by whichever thread asks first; asked here, it is read while the
  // user-interface thread goes on.
  QFontDatabase::families();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || next_ < entries_.size(); });
    // Checked before the queue: with five entries and `next_` at 2, the last three stay untaken.
    if (stop_) return;
    Entry& entry = *entries_[next_++];
    entry.taken = true;
    const QFont font = entry.font;
    const QString text = entry.text;
    const Qt::LayoutDirection direction = entry.direction;
    lock.unlock();
    const Size size = shapedSize(font, text, direction);
    lock.lock();
    entry.size = size;
    entry.done = true;
    changed_.notify_all();
  }
}

}  // namespace zalvek
