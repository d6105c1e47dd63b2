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
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string root{letter, ':', '\\'};
    if (!drives.getDiskFreeSpace(root)) continue;
    drives.getDriveType(root);
    drives.getVolumeLabel(root);
  }
}

using ManyMountsTest = MountTest;

TEST_F(ManyMountsTest, TwoThousandVolumesCostAFewThreadsAndLittleMemory) {
  constexpr int kVolumes = 2000;
  for (int i = 0; i < kVolumes; ++i) mountTmpfs("/media/v" + std::to_string(10000 + i), "1m");
  const Usage before = usageNow();

  const auto started = Clock::now();
  LinuxDrives drives;
  const Milliseconds start = Clock::now() - started;
  const Milliseconds firstPass = timed([&] { pass(drives); });
  const Milliseconds later = timed([&] {
    for (int i = 0; i < 3; ++i) pass(drives);
  });
  const Usage during = usageNow();

  const long threads = during.threads - before.threads;
  const double addressSpaceMiB =
      static_cast<double>(during.addressSpaceKiB - before.addressSpaceKiB) / 1024;
  const double residentMiB = static_cast<double>(during.residentKiB - before.residentKiB) / 1024;
  std::cout << "with " << kVolumes << " mounted volumes: " << threads << " threads, +"
            << addressSpaceMiB << " MiB address space, +" << residentMiB << " MiB resident; start "
            << start.count() << " ms, first pass " << firstPass.count() << " ms, later passes "
            << later.count() / 3 << " ms\n";

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    EXPECT_FALSE(drives.mountPointOf(letter).empty()) << letter;
  }
  EXPECT_LE(drives.threads(), LinuxDrives::Schedule::kMaxThreads);
  EXPECT_LE(threads, LinuxDrives::Schedule::kMaxThreads);
  // A thread reserves its small stack and, once it allocates, up to one heap of the C library
  // (64 MiB, reserved only); a thread per volume with the default stacks took 16 GiB.
  EXPECT_LT(addressSpaceMiB, 64.0 * static_cast<double>(threads + 1));
  EXPECT_LT(residentMiB, 64);  // a sanitizer's shadow memory included
}

}  // namespace
}  // namespace zalvek::test
