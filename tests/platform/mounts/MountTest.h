#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/LinuxDrives.h"

namespace zalvek::test {

// Runs in the private mount namespace on fresh tmpfs at /tmp (which also holds the images) and
// at /media, so nothing is left behind on the machine. Both count as volumes.
class MountTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The letter whose volume is mounted at mountPoint; '\0' when there is none.
  static char letterOf(LinuxDrives& drives, const std::string& mountPoint);
  // The lowest letter from D: with nothing behind it; '\0' when all are taken.
  static char lowestFreeLetter(LinuxDrives& drives);
  static std::string root(char letter) { return std::string{letter, ':', '\\'}; }

 private:
  bool mounted_ = false;
};

}  // namespace zalvek::test
