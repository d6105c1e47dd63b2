#pragma once

#include <future>

namespace zalvek {

// Fontconfig's configuration (several milliseconds of XML, most of the cost of reading the font
// database) read on a thread of its own from the start of the program, while Qt starts and
// connects to the display. Made before the QApplication; the font database is read later, once
// Qt is up (QtTextMeasures), and finds the configuration read.
class QtFontConfigAhead {
 public:
  QtFontConfigAhead();

  // Waits until the configuration has been read; from any thread.
  void wait() const { read_.wait(); }

 private:
  // The last copy's end waits for the thread.
  std::shared_future<void> read_;
};

}  // namespace zalvek
