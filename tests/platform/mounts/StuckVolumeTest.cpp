// A volume whose filesystem never answers statfs (a FUSE server that holds it, as a hung
// network filesystem does) costs the caller at most the deadline, once.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/ClusterCountsPrinter.h"
#include "tests/platform/TempDir.h"
#include "tests/platform/mounts/FuseMountTest.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"
#include "tests/platform/mounts/ScriptedFuseServer.h"

namespace zalvek::test {
namespace {

class StuckVolumeTest : public FuseMountTest {
 protected:
  static constexpr const char* kMountPoint = "/tmp/hold";
  StuckVolumeTest() : FuseMountTest(kMountPoint) {}
};

TEST_F(StuckVolumeTest, StuckCallFailsAtTheDeadlineAndIsNotRepeatedUntilItReturns) {
  LinuxDrives drives;
  const char stuck = letterOf(drives, kMountPoint);
  ASSERT_NE(stuck, '\0');
  EXPECT_EQ(query(drives, stuck),
            (ClusterCounts{8, 512, 500, 900}));  // used 400 plus available 500
  EXPECT_EQ(drives.getDriveType(root(stuck)), DriveKind::Fixed);

  const int asked = server_->statfsRequests();
  server_->hold();
  const Milliseconds first = timed([&] { EXPECT_FALSE(query(drives, stuck)); });
  std::cout << "call on the stuck volume returned after " << first.count() << " ms (deadline "
            << kDeadline.count() << " ms)\n";
  // It waited all of the deadline but what the pass keeps for its own work after the wait.
  EXPECT_GE(first, kDeadline - LinuxDrives::kWorkAfterWait);
  EXPECT_LT(first, kDeadline + kSlack);
  ASSERT_TRUE(server_->waitForStatfsRequests(asked + 1, 1s));

  // While the call is stuck, the volume's queries fail at once and send nothing new.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(timed([&] { EXPECT_FALSE(query(drives, stuck)); }), kAtOnce);
  }
  EXPECT_LT(timed([&] { EXPECT_EQ(drives.getVolumeLabel(root(stuck)), ""); }), kAtOnce);
  EXPECT_LT(timed([&] { EXPECT_EQ(drives.getDriveType(root(stuck)), DriveKind::Fixed); }), kAtOnce);
  // The other volumes still answer.
  EXPECT_LT(timed([&] { EXPECT_TRUE(query(drives, 'C')); }), kDeadline);
  EXPECT_LT(timed([&] { EXPECT_TRUE(query(drives, letterOf(drives, "/tmp"))); }), kDeadline);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server_->statfsRequests(), asked + 1);

  // Once the held call returns, the volume answers, and is asked once per pass again.
  server_->release();
  EXPECT_TRUE(answersWithin(drives, stuck, 2s));
  const int answered = server_->statfsRequests();
  EXPECT_LE(answered, asked + 2);
  EXPECT_TRUE(query(drives, stuck));
  EXPECT_EQ(server_->statfsRequests(), answered + 1);
}

TEST_F(StuckVolumeTest, VolumeStuckWhenFirstSeenCostsOneDeadlineAndKeepsItsLetter) {
  server_->hold();
  std::optional<LinuxDrives> drives;
  const Milliseconds start = timed([&] { drives.emplace(); });
  std::cout << "start with a stuck volume took " << start.count() << " ms\n";
  EXPECT_LT(start, kDeadline + kSlack);
  ASSERT_TRUE(server_->waitForStatfsRequests(1, 1s));

  const char stuck = letterOf(*drives, kMountPoint);
  ASSERT_NE(stuck, '\0');
  EXPECT_LT(timed([&] { EXPECT_FALSE(query(*drives, stuck)); }), kAtOnce);
  EXPECT_EQ(server_->statfsRequests(), 1);

  server_->release();
  EXPECT_TRUE(answersWithin(*drives, stuck, 2s));
}

TEST_F(StuckVolumeTest, MountTableChangeWithAStuckVolumeStillAnswersTheOthers) {
  LinuxDrives drives;
  const char stuck = letterOf(drives, kMountPoint);
  server_->hold();
  query(drives, stuck);  // shows the answer from the start; the call it starts sticks
  ASSERT_TRUE(server_->waitForStatfsRequests(2, 1s));
  mountTmpfs("/media/later", "1m");
  const char later = letterOf(drives, "/media/later");
  ASSERT_NE(later, '\0');
  EXPECT_LT(timed([&] { EXPECT_TRUE(query(drives, later)); }), kDeadline);
  EXPECT_EQ(letterOf(drives, kMountPoint), stuck);
}

// Should a volume the shared reader reads block after all (here the FUSE mount passes for a
// btrfs in the table given), the volumes behind it miss that pass only: at the next one they go to
// a new reader, and the stuck volume keeps the old one, asked nothing more, until it answers.
// The volumes read in place ("/", the tmpfs) never wait for it.
TEST_F(StuckVolumeTest, VolumeThatBlocksTheSharedReaderKeepsItAndTheOthersMoveOn) {
  const TempDir files;
  std::filesystem::create_directories("/tmp/later");
  files.write("mountinfo", std::string("20 1 254:0 / / rw - ext4 /dev/vda rw\n") + "21 20 8:99 / " +
                               kMountPoint + " rw - btrfs /dev/zalvek rw\n" +
                               "22 20 8:98 / /tmp/later rw - btrfs /dev/zalvek2 rw\n" +
                               "23 20 0:61 / /media rw - tmpfs tmpfs rw\n");
  LinuxDrives::Settings settings;
  settings.mountInfoPath = (files.path() / "mountinfo").string();
  LinuxDrives drives(settings);
  ASSERT_EQ(drives.mountPointOf('D'), kMountPoint);
  ASSERT_EQ(drives.mountPointOf('E'), "/tmp/later");
  ASSERT_EQ(drives.mountPointOf('F'), "/media");
  const auto pass = [&] {
    std::string present;
    drives.beginPass();
    for (const char letter : {'C', 'D', 'E', 'F'})
      present += drives.getDiskFreeSpace(root(letter)) ? letter : '-';
    return present;
  };
  EXPECT_EQ(pass(), "CDEF");
  EXPECT_EQ(drives.workers(), 0);  // none needs a thread of its own

  const int asked = server_->statfsRequests();
  server_->hold();
  EXPECT_LT(timed([&] { EXPECT_EQ(pass(), "C--F"); }), kDeadline + kSlack);
  ASSERT_TRUE(server_->waitForStatfsRequests(asked + 1, 1s));
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(timed([&] { EXPECT_EQ(pass(), "C-EF"); }), kDeadline);
  }
  EXPECT_EQ(drives.strayThreads(), 1);
  EXPECT_EQ(server_->statfsRequests(), asked + 1);

  server_->release();
  EXPECT_TRUE(answersWithin(drives, 'D', 2s));
  const auto end = Clock::now() + 2s;
  while (drives.strayThreads() > 0 && Clock::now() < end) pass();
  EXPECT_EQ(drives.strayThreads(), 0);
  EXPECT_EQ(pass(), "CDEF");
}

TEST_F(StuckVolumeTest, DestroyingTheQueriesDoesNotWaitForAStuckCall) {
  auto drives = std::make_unique<LinuxDrives>();
  const char stuck = letterOf(*drives, kMountPoint);
  server_->hold();
  query(*drives, stuck);  // shows the answer from the start; the call it starts sticks
  ASSERT_TRUE(server_->waitForStatfsRequests(2, 1s));
  const Milliseconds destruction = timed([&] { drives.reset(); });
  std::cout << "destruction with a stuck call took " << destruction.count() << " ms\n";
  EXPECT_LT(destruction, kAtOnce);
  // The detached call returns once the server answers, with nothing left to write into.
  server_->release();
  std::this_thread::sleep_for(50ms);
}

// The program's own exit does not wait for a stuck call: the process runs its exit path to the
// end at once. (Linux then keeps the thread that is inside the FUSE request until the daemon
// answers or dies, even after SIGKILL, so only then is the process reaped.)
TEST_F(StuckVolumeTest, ProgramExitRunsToItsEndWhileACallIsStuck) {
  server_->hold();
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static int marker = -1;
    marker = pipeEnds[1];
    close(pipeEnds[0]);
    std::atexit([] {
      const char done = 'x';
      [[maybe_unused]] const auto written = write(marker, &done, 1);
    });
    {
      LinuxDrives drives;  // the FUSE volume's first call is stuck
    }
    std::exit(0);
  }
  close(pipeEnds[1]);
  pollfd exited{pipeEnds[0], POLLIN, 0};
  const Milliseconds exitPath = timed(
      [&] { EXPECT_EQ(poll(&exited, 1, static_cast<int>((kDeadline + 2 * kSlack).count())), 1); });
  std::cout << "the exit path ended " << exitPath.count() << " ms after the start\n";
  close(pipeEnds[0]);

  server_->release();
  int status = 0;
  pid_t reaped = 0;
  for (int i = 0; i < 200 && (reaped = waitpid(child, &status, WNOHANG)) == 0; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(reaped, child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zalvek::test
