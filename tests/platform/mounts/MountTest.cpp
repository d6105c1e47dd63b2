/*
 * Lays fresh tmpfs under each test and offers polling helpers over the drive layer. The letter
 * lookups settle first, so each call starts at least one new pass and may change what the drives
 * report.
 */
#include "tests/platform/mounts/MountTest.h"

#include <algorithm>
#include <thread>

#include "tests/platform/mounts/MountNamespace.h"
#include "tests/platform/mounts/ScratchMounts.h"

namespace zalvek::test {

void MountTest::SetUp() {
  if (!mountNamespaceProblem().empty()) GTEST_SKIP() << mountNamespaceProblem();
  mountTmpfs("/tmp", "256m");
  mountTmpfs("/media", "1m");
  mounted_ = true;
}

void MountTest::TearDown() {
  // GoogleTest calls TearDown even after a skipped SetUp, when nothing was mounted.
  if (!mounted_) return;
  unmount("/media");
  unmount("/tmp");
}

void MountTest::settle(LinuxDrives& drives) {
  drives.beginPass();
  // At most 20 further passes; a volume still unread after them is left so, without an error.
  for (int pass = 0; pass < 20; ++pass) {
    const auto stuck = drives.stuckVolumes();
    // A volume whose read is under way counts as settled, so a hung server does not prolong the
    // loop.
    if (std::none_of(stuck.begin(), stuck.end(), [](const auto& v) { return !v.reading; })) return;
    drives.beginPass();
  }
}

std::vector<LinuxDrives::StuckVolume> MountTest::stillReading(const LinuxDrives& drives) {
  std::vector<LinuxDrives::StuckVolume> reading = drives.stuckVolumes();
  std::erase_if(reading, [](const auto& volume) { return !volume.reading; });
  return reading;
}

char MountTest::letterOf(LinuxDrives& drives, const std::string& mountPoint) {
  settle(drives);
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (drives.mountPointOf(letter) == mountPoint) return letter;
  }
  return '\0';
}

char MountTest::lowestFreeLetter(LinuxDrives& drives) {
  settle(drives);
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (drives.mountPointOf(letter).empty()) return letter;
  }
  return '\0';
}

bool MountTest::answersWithin(LinuxDrives& drives, char letter, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  // With a limit of zero no query is made and the result is false.
  while (Clock::now() < end) {
    if (query(drives, letter)) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

}  // namespace zalvek::test
