// What the drive layer costs on a machine with thousands of mounts (containers, build farms,
// snap-heavy desktops): threads and memory with 2000 mounted volumes.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"

namespace zalvek::test {
namespace {

struct Usage {
  long threads = 0;
  long addressSpaceKiB = 0;  // VmSize
  long residentKiB = 0;      // VmRSS
};

Usage usageNow() {
  Usage usage;
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "Threads:" && status >> value) usage.threads = value;
    if (key == "VmSize:" && status >> value) usage.addressSpaceKiB = value;
    if (key == "VmRSS:" && status >> value) usage.residentKiB = value;
  }
  return usage;
}

// The queries of one pass, as the scan asks them.
void pass(LinuxDrives& drives) {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string root{letter, ':', '\\'};
    if (!drives.getDiskFreeSpace(root)) continue;
    drives.getDriveType(root);
    drives.getVolumeLabel(root);
  }
}

using ManyMountsTest = MountTest;

TEST_F(ManyMountsTest, TwoThousandVolumesCostThreadsForTheLettersOnly) {
  constexpr int kVolumes = 2000;
  for (int i = 0; i < kVolumes; ++i) mountTmpfs("/media/v" + std::to_string(10000 + i), "1m");
  const Usage before = usageNow();

  const auto started = Clock::now();
  LinuxDrives drives;
  const Milliseconds start = Clock::now() - started;
  const Milliseconds firstPass = timed([&] { pass(drives); });
  for (int i = 0; i < 3; ++i) pass(drives);
  const Usage during = usageNow();

  const long threads = during.threads - before.threads;
  const double addressSpaceMiB =
      static_cast<double>(during.addressSpaceKiB - before.addressSpaceKiB) / 1024;
  const double residentMiB = static_cast<double>(during.residentKiB - before.residentKiB) / 1024;
  std::cout << "with " << kVolumes << " mounted volumes: " << threads << " threads, +"
            << addressSpaceMiB << " MiB address space, +" << residentMiB << " MiB resident; start "
            << start.count() << " ms, first pass " << firstPass.count() << " ms\n";

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    EXPECT_FALSE(drives.mountPointOf(letter).empty()) << letter;
  }
  EXPECT_LE(drives.workers(), 24);
  EXPECT_LE(threads, 24 + LinuxDrives::kSpareWorkers);
  // Small stacks: what is left is mostly the C library's per-thread heaps, reserved only.
  EXPECT_LT(addressSpaceMiB, 2048);
  EXPECT_LT(residentMiB, 64);
}

}  // namespace
}  // namespace zalvek::test
