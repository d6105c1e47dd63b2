#pragma once

#include <QFont>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zalvek {

// Texts measured in their fonts on a thread of its own, which reads the font database as soon as
// the backend is made. A label knows its width from the moment its peer is made, since a
// window's layout reads its labels' widths before the window first shows; reading the font
// database and loading the fonts on the user-interface thread would hold the window back from
// the screen by that long (the smallest Qt window is mapped before it reads any font). Here that
// work runs while the user-interface thread makes the window's widgets: the window's peer asks
// for its labels' texts ahead (expect), and each label's peer takes its own measure, waiting only
// for what the thread has not done yet. The measure is QtShapedText's, the label widget's own,
// so the widget finds the same width when it shapes its text to paint it.
class QtTextMeasures {
 public:
  struct Size {
    int width = 0;  // QtShapedText::width
    int lineHeight = 0;
  };

  // The thread runs `before` first, then reads the font database (the program has it wait for
  // the font configuration read ahead: QtFontConfigAhead).
  explicit QtTextMeasures(std::function<void()> before = {});
  ~QtTextMeasures();
  QtTextMeasures(const QtTextMeasures&) = delete;
  QtTextMeasures& operator=(const QtTextMeasures&) = delete;

  // Has the text measured in the font, left to right, ahead of its being asked for.
  void expect(const QFont& font, const QString& text);
  // The text's size in the font; waits for the thread when it has not measured it yet. After
  // finish(), a text the thread has not taken is measured on the calling thread.
  Size measure(const QFont& font, const QString& text, Qt::LayoutDirection direction);
  // Ends the thread once it has measured what it has taken, and with it the fonts it loaded: a
  // window on the screen has its labels measured, and a label made later is rare.
  void finish();

 private:
  struct Entry {
    QFont font;
    QString text;
    Qt::LayoutDirection direction;
    bool taken = false;  // by the thread
    bool done = false;
    Size size;
  };

  // The room the text takes, shaped as the label widget shapes it.
  static Size shapedSize(const QFont& font, const QString& text, Qt::LayoutDirection direction);
  // The entry of the text, found or queued; the lock is held.
  Entry& entryFor(const QFont& font, const QString& text, Qt::LayoutDirection direction);
  void run(const std::function<void()>& before);

  std::mutex mutex_;
  std::condition_variable changed_;
  // Every text measured or to be: a window's few labels, whose texts and fonts repeat (the rows'
  // design texts), and labels made or given a new font later.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::size_t next_ = 0;  // the first entry the thread has not taken
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zalvek
