// The smallest Qt window (as tests/e2e/minimal_window.cpp) that runs the bare loop's pass
// (bare_pass.h) on a Qt timer every 5 s: what any Qt program that does the pass pays for being
// woken through Qt's event loop. A second baseline for tests/e2e/measure_pass.py.

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "bench/bare_pass.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("ZALVEK"));
  window.resize(596, 382);
  window.show();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);  // as the program's
  QObject::connect(&timer, &QTimer::timeout, [] { zalvek::bench::volumesPass(); });
  timer.start(5000);
  return QApplication::exec();
}
