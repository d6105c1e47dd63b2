// The smallest Qt Widgets program with a window of the same size, to set the program's memory
// and wake-ups against: what any Qt window costs on this machine.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("ZALVEK"));
  window.resize(596, 382);
  window.show();
  return QApplication::exec();
}
