#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "platform/qt/QtBackend.h"
#include "platform/qt/QtControlPeer.h"
#include "toolkit/Application.h"
#include "toolkit/DriveQueries.h"

namespace zalvek::test {

// No drive behind any letter.
class NoDrives : public DriveQueries {
 public:
  std::optional<ClusterCounts> getDiskFreeSpace(std::string_view) override { return std::nullopt; }
  DriveKind getDriveType(std::string_view) override { return DriveKind::NoRootDir; }
  std::string getVolumeLabel(std::string_view) override { return {}; }
};

// The widget that shows a control, when it is of that kind.
template <class W>
W* widgetOf(const Control& c) {
  QtControlPeer* peer = QtControlPeer::of(&c);
  return peer == nullptr ? nullptr : dynamic_cast<W*>(peer->widget());
}

// An application on the Qt backend, and ways to let its event loop run.
class QtFixture : public testing::Test {
 protected:
  QtFixture() { app.setTitle("ZALVEK"); }

  // Runs the event loop for the given time.
  static void pumpFor(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  // Runs the event loop until the condition holds; false after the timeout.
  static bool pumpUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
      if (clock.elapsed() > timeout.count()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  // Lets everything waiting in the queue run, the low-priority ticks included.
  static void settle() { pumpFor(std::chrono::milliseconds(20)); }

  NoDrives drives;
  QtBackend backend{drives, [] { return std::string(","); }};
  Application app{backend};
};

}  // namespace zalvek::test
