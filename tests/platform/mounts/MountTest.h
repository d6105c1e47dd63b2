#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/LinuxDrives.h"

namespace zalvek::test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kDeadline = LinuxDrives::kDefaultDeadline;
// Room for a loaded machine; what matters is that nothing waits for a held or slow answer.
constexpr auto kSlack = 200ms;

template <typename F>
Milliseconds timed(F&& work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

// Runs in the private mount namespace on fresh tmpfs at /tmp (which also holds the images) and
// at /media, so nothing is left behind on the machine. Both count as volumes.
class MountTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A pass, followed by more while some volume was not read in time for lack of a thread (a
  // loaded machine, a sanitizer), so that every volume has been read once.
  static void settle(LinuxDrives& drives);
  // After a pass, the volumes whose read is still running (not those taken back unread).
  static std::vector<LinuxDrives::StuckVolume> stillReading(const LinuxDrives& drives);
  // After a pass, the letter whose volume is mounted at mountPoint; '\0' when there is none.
  static char letterOf(LinuxDrives& drives, const std::string& mountPoint);
  // After a pass, the lowest letter from D: with nothing behind it; '\0' when all are taken.
  static char lowestFreeLetter(LinuxDrives& drives);
  static std::string root(char letter) { return std::string{letter, ':', '\\'}; }
  // A pass that asks one letter's free space.
  static std::optional<ClusterCounts> query(LinuxDrives& drives, char letter) {
    drives.beginPass();
    return drives.getDiskFreeSpace(root(letter));
  }
  // Asks until the volume answers (a held or slow call has returned); false after the limit.
  static bool answersWithin(LinuxDrives& drives, char letter, Clock::duration limit);

 private:
  bool mounted_ = false;
};

}  // namespace zalvek::test
