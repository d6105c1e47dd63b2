// FUSE servers that never answer, each unmounted and followed by another at the same place: the
// threads stuck in them are bounded, and no pass waits more than the deadline.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"
#include "tests/platform/mounts/ScriptedFuseServer.h"

namespace zalvek::test {
namespace {

int threads() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

using DeadServerTest = MountTest;

TEST_F(DeadServerTest, ThreadsStuckInGoneServersAreBounded) {
  if (IsSkipped()) return;
  if (const std::string problem = fuseProblem(); !problem.empty()) GTEST_SKIP() << problem;
  // Every server is started before the drive layer's threads (a fork with threads running is
  // what sanitizers do not follow), out of its sight under /run, then moved into place in turn.
  const std::string mountPoint = "/media/dead";
  std::filesystem::create_directories(mountPoint);
  std::vector<std::unique_ptr<ScriptedFuseServer>> servers;
  const int kServers = LinuxDrives::Schedule::kMaxStuck + 3;
  for (int i = 0; i < kServers; ++i) {
    const std::string waiting = "/run/zalvek-dead/" + std::to_string(i);
    std::filesystem::create_directories(waiting);
    servers.push_back(std::make_unique<ScriptedFuseServer>(waiting));
    servers.back()->hold();
  }
  LinuxDrives drives;
  const auto pass = [&] {
    drives.beginPass();
    for (char letter = 'C'; letter <= 'Z'; ++letter) drives.getDiskFreeSpace(root(letter));
  };
  pass();
  const int before = threads();
  for (int i = 0; i < kServers; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_EQ(umount2(mountPoint.c_str(), MNT_DETACH), 0);
    }
    const std::string waiting = "/run/zalvek-dead/" + std::to_string(i);
    ASSERT_EQ(mount(waiting.c_str(), mountPoint.c_str(), nullptr, MS_MOVE, nullptr), 0);
    for (int p = 0; p < 2; ++p) EXPECT_LT(timed(pass), kDeadline + kSlack);
    // Silent when first asked, it holds a letter; once kMaxStuck reads are stuck it is not
    // asked, and holds none.
    EXPECT_EQ(letterOf(drives, mountPoint) != '\0', i < LinuxDrives::Schedule::kMaxStuck);
  }
  // Each gone server keeps one thread until it answers; once kMaxStuck are kept, a new server is
  // not asked, and one thread is left for the other volumes.
  EXPECT_EQ(drives.threads(), LinuxDrives::Schedule::kMaxThreads);
  EXPECT_LE(threads(), before + LinuxDrives::Schedule::kMaxStuck);
  EXPECT_EQ(servers.back()->statfsRequests(), 0);

  // The gone servers answer: their threads end, and the one mounted now is asked again.
  for (auto& server : servers) server->release();
  const auto end = Clock::now() + 2s;
  while ((drives.threads() > 1 || letterOf(drives, mountPoint) == '\0') && Clock::now() < end) {
    pass();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(drives.threads(), 1);
  const char letter = letterOf(drives, mountPoint);
  ASSERT_NE(letter, '\0');
  EXPECT_TRUE(answersWithin(drives, letter, 2s));
  umount2(mountPoint.c_str(), MNT_DETACH);
  servers.clear();
}

}  // namespace
}  // namespace zalvek::test
