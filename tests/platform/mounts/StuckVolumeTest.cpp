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
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// Passes that ask only the given letters' free space; how long they took in all.
Milliseconds passes(LinuxDrives& drives, int count, std::initializer_list<char> letters,
                    const std::function<void(char, std::optional<ClusterCounts>)>& check) {
  return timed([&] {
    for (int i = 0; i < count; ++i) {
      drives.beginPass();
      for (const char letter : letters)
        check(letter, drives.getDiskFreeSpace(std::string{letter, ':', '\\'}));
    }
  });
}

TEST_F(StuckVolumeTest, StuckCallCostsOnePassTheDeadlineAndIsNotRepeatedUntilItReturns) {
  LinuxDrives drives;
  const char stuck = letterOf(drives, kMountPoint);
  ASSERT_NE(stuck, '\0');
  EXPECT_EQ(query(drives, stuck), (ClusterCounts{8, 512, 500, 900}));  // used 400 + available 500
  EXPECT_EQ(drives.getDriveType(root(stuck)), DriveKind::Fixed);

  const int asked = server_->statfsRequests();
  server_->hold();
  std::optional<ClusterCounts> shown;
  const Milliseconds first = timed([&] { shown = query(drives, stuck); });
  std::cout << "pass with the stuck volume took " << first.count() << " ms (deadline "
            << kDeadline.count() << " ms)\n";
  EXPECT_TRUE(shown);  // the figures of the pass before
  // It waited all of the deadline but what the pass keeps for its own work after the wait.
  EXPECT_GE(first, kDeadline - LinuxDrives::Schedule::kWorkAfterWait);
  EXPECT_LT(first, kDeadline + kSlack);
  ASSERT_TRUE(server_->waitForStatfsRequests(asked + 1, 1s));
  EXPECT_EQ(stillReading(drives), (std::vector<LinuxDrives::StuckVolume>{{kMountPoint, stuck}}));

  // While the call is stuck, the volume reads absent and is not asked again, the others still
  // answer, and no pass waits for it: five passes that each waited would take five deadlines.
  const Milliseconds later = passes(drives, 5, {'C', stuck}, [&](char letter, auto counts) {
    EXPECT_EQ(counts.has_value(), letter == 'C') << letter;
  });
  std::cout << "five passes after it took " << later.count() << " ms\n";
  EXPECT_LT(later, 2 * kDeadline);
  EXPECT_EQ(drives.getVolumeLabel(root(stuck)), "");
  EXPECT_EQ(drives.getDriveType(root(stuck)), DriveKind::Fixed);
  EXPECT_TRUE(query(drives, letterOf(drives, "/tmp")));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server_->statfsRequests(), asked + 1);

  // Once the held call returns, the volume answers, and is asked once per pass again.
  server_->release();
  EXPECT_TRUE(answersWithin(drives, stuck, 2s));
  EXPECT_TRUE(stillReading(drives).empty());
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
  EXPECT_LT(start, kDeadline);  // reads nothing but the mount table
  const Milliseconds first = timed([&] { drives->beginPass(); });
  EXPECT_LT(first, kDeadline + kSlack);
  settle(*drives);  // should its read not have begun in time
  ASSERT_TRUE(server_->waitForStatfsRequests(1, 1s));

  const char stuck = letterOf(*drives, kMountPoint);  // silent at first, it has its letter
  ASSERT_NE(stuck, '\0');
  EXPECT_FALSE(query(*drives, stuck));
  EXPECT_EQ(server_->statfsRequests(), 1);

  server_->release();
  EXPECT_TRUE(answersWithin(*drives, stuck, 2s));
}

TEST_F(StuckVolumeTest, MountTableChangeWithAStuckVolumeStillAnswersTheOthers) {
  LinuxDrives drives;
  const char stuck = letterOf(drives, kMountPoint);
  server_->hold();
  // The call of this pass sticks, or of the next should the first read still have been running
  // (a loaded machine, a sanitizer): a volume is not asked again while its read runs.
  for (int pass = 0; pass < 20; ++pass) {
    query(drives, stuck);
    if (server_->waitForStatfsRequests(2, 100ms)) break;
  }
  ASSERT_TRUE(server_->waitForStatfsRequests(2, 1s));
  mountTmpfs("/media/later", "1m");
  const char later = letterOf(drives, "/media/later");
  ASSERT_NE(later, '\0');
  EXPECT_LT(timed([&] { EXPECT_TRUE(query(drives, later)); }), kDeadline + kSlack);
  EXPECT_EQ(letterOf(drives, kMountPoint), stuck);
}

// Reads are served in turn by one thread. Should one block (here the FUSE volume), the volumes
// queued behind it miss that pass's reading only (they show the figures of the pass before);
// at the next pass they go to another thread, and the stuck volume keeps its own, asked nothing
// more, until it answers.
TEST_F(StuckVolumeTest, ReadThatBlocksItsThreadLeavesTheOthersOnePassOld) {
  const TempDir files;
  std::filesystem::create_directories("/tmp/later");
  files.write("mountinfo", std::string("20 1 254:0 / / rw - ext4 /dev/vda rw\n") + "21 20 0:99 / " +
                               kMountPoint + " rw - fuse.zalvek zalvek rw\n" +
                               "22 20 8:98 / /tmp/later rw - ext4 /dev/zalvek2 rw\n" +
                               "23 20 0:61 / /media rw - tmpfs tmpfs rw\n");
  LinuxDrives::Settings settings;
  settings.mountInfoPath = (files.path() / "mountinfo").string();
  LinuxDrives drives(settings);
  settle(drives);
  ASSERT_EQ(drives.mountPointOf('D'), kMountPoint);
  ASSERT_EQ(drives.mountPointOf('E'), "/tmp/later");
  ASSERT_EQ(drives.mountPointOf('F'), "/media");
  const auto pass = [&] {
    std::string present;
    drives.beginPass();
    for (const char letter : {'C', 'D', 'E', 'F'}) {
      present += drives.getDiskFreeSpace(root(letter)) ? letter : '-';
    }
    return present;
  };
  EXPECT_EQ(pass(), "CDEF");
  EXPECT_EQ(drives.threads(), 1);

  const int asked = server_->statfsRequests();
  server_->hold();
  EXPECT_LT(timed([&] { EXPECT_EQ(pass(), "CDEF"); }), kDeadline + kSlack);
  ASSERT_TRUE(server_->waitForStatfsRequests(asked + 1, 1s));
  const Milliseconds three = timed([&] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pass(), "C-EF");
  });
  EXPECT_LT(three, 2 * kDeadline);
  EXPECT_EQ(drives.threads(), 2);
  EXPECT_EQ(server_->statfsRequests(), asked + 1);

  server_->release();
  EXPECT_TRUE(answersWithin(drives, 'D', 2s));
  const auto end = Clock::now() + 2s;
  while (drives.threads() > 1 && Clock::now() < end) pass();
  EXPECT_EQ(drives.threads(), 1);
  EXPECT_EQ(pass(), "CDEF");
}

TEST_F(StuckVolumeTest, DestroyingTheQueriesDoesNotWaitForAStuckCall) {
  auto drives = std::make_unique<LinuxDrives>();
  const char stuck = letterOf(*drives, kMountPoint);
  server_->hold();
  query(*drives, stuck);  // the call of this pass sticks
  ASSERT_TRUE(server_->waitForStatfsRequests(2, 1s));
  const Milliseconds destruction = timed([&] { drives.reset(); });
  std::cout << "destruction with a stuck call took " << destruction.count() << " ms\n";
  EXPECT_LT(destruction, 1s);  // the call returns only when the server is released, below
  // The detached call returns once the server answers, with nothing left to write into.
  server_->release();
  std::this_thread::sleep_for(50ms);
}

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
      LinuxDrives drives;
      drives.beginPass();  // the FUSE volume's first call is stuck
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
