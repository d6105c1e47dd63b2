#pragma once

#include <signal.h>

#include <QCoreApplication>
#include <QWidget>
#include <functional>

#include "tests/qt/QtFixture.h"
#include "window/Form1.h"

namespace zalvek::test {

// Every way the program ends cleanly, each made to happen once the window's loop runs.
struct EndWay {
  const char* name;
  std::function<void(TForm1&)> end;
};

inline const EndWay endWays[] = {
    {"Quitter", [](TForm1& f) { f.Quitter1Click(nullptr); }},
    {"close request", [](TForm1& f) { widgetOf<QWidget>(f)->close(); }},
    {"SIGTERM", [](TForm1&) { ::raise(SIGTERM); }},
    {"SIGINT", [](TForm1&) { ::raise(SIGINT); }},
    {"SIGHUP", [](TForm1&) { ::raise(SIGHUP); }},
    // What the session manager's end of session sends the application.
    {"session end", [](TForm1&) { QCoreApplication::quit(); }},
};

}  // namespace zalvek::test
