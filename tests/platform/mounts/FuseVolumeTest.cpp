// Volumes whose filesystem answers as the test scripts it: slowly, with no blocks, with odd
// figures, or through a source path that leads into a hung mount.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/ClusterCountsPrinter.h"
#include "tests/platform/mounts/FuseMountTest.h"
#include "tests/platform/mounts/MountTest.h"
#include "tests/platform/mounts/ScratchMounts.h"
#include "tests/platform/mounts/ScriptedFuseServer.h"

namespace zalvek::test {
namespace {

constexpr StatfsAnswer kNoBlocks{4096, 4096, 0, 0, 0};
const ClusterCounts kUsual{8, 512, 500, 900};  // StatfsAnswer's default: used 400, 500 available

class FuseVolumeTest : public FuseMountTest {
 protected:
  static constexpr const char* kMountPoint = "/media/fuse";
  FuseVolumeTest() : FuseMountTest(kMountPoint) {}
};

// An answer told apart by its available blocks.
StatfsAnswer numbered(std::uint64_t number) {
  return {4096, 4096, 1000, 600, 100 + number};
}

// A slow network share or FUSE volume: each answer comes after the deadline, yet every pass
// shows figures, those asked for at the pass before, and no query waits past the deadline.
TEST_F(FuseVolumeTest, SlowVolumeShowsFiguresAtMostOnePassOld) {
  for (const auto delay : {80ms, 2000ms}) {
    SCOPED_TRACE(std::to_string(delay.count()) + " ms");
    server_->delay(delay);
    server_->answer(numbered(0));
    LinuxDrives drives;
    const char letter = letterOf(drives, kMountPoint);
    ASSERT_NE(letter, '\0');  // silent at first, it has its letter all the same
    for (std::uint32_t pass = 0; pass <= 3; ++pass) {
      std::this_thread::sleep_for(delay + 300ms);  // the passes' interval
      server_->answer(numbered(pass));
      std::optional<ClusterCounts> counts;
      const Milliseconds waited = timed([&] { counts = query(drives, letter); });
      EXPECT_LT(waited, kDeadline + kSlack) << "pass " << pass;
      if (pass == 0) continue;  // the pass before it was letterOf's own
      ASSERT_TRUE(counts) << "pass " << pass;
      EXPECT_EQ(counts->freeClusters, 100 + pass - 1) << "pass " << pass;
      EXPECT_EQ(drives.getVolumeLabel(root(letter)), kMountPoint);
    }
  }
}

// A filesystem that answers no blocks for a while (a share reconnecting, a FUSE server starting
// up) is left out only while it does.
TEST_F(FuseVolumeTest, VolumeAnsweringNoBlocksIsAskedAgainEachPass) {
  server_->answer(kNoBlocks);
  LinuxDrives drives;
  EXPECT_EQ(letterOf(drives, kMountPoint), '\0');

  server_->answer(StatfsAnswer{});
  EXPECT_TRUE(query(drives, 'C'));  // the next pass asks it again
  const char letter = letterOf(drives, kMountPoint);
  ASSERT_NE(letter, '\0');
  EXPECT_EQ(query(drives, letter), kUsual);

  // With a letter: gives it up while it answers no blocks, and gets it back after.
  server_->answer(kNoBlocks);
  EXPECT_EQ(query(drives, letter), std::nullopt);
  EXPECT_EQ(letterOf(drives, kMountPoint), '\0');
  EXPECT_EQ(drives.getDriveType(root(letter)), DriveKind::NoRootDir);
  EXPECT_TRUE(query(drives, 'C'));
  EXPECT_EQ(letterOf(drives, kMountPoint), '\0');  // asked again: still no blocks
  server_->answer(StatfsAnswer{});
  EXPECT_TRUE(query(drives, 'C'));
  EXPECT_EQ(letterOf(drives, kMountPoint), letter);
  EXPECT_EQ(query(drives, letter), kUsual);
}

// Odd answers reach the scan as the rule for them says (see toClusterCounts), through the kernel
// as a real filesystem gives them.
TEST_F(FuseVolumeTest, OddAnswersGiveTheCountsOfTheirRule) {
  constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
  const struct {
    const char* what;
    StatfsAnswer answer;
    ClusterCounts counts;
  } cases[] = {
      {"free above total: clamped to the size", {4096, 4096, 10, 20, 30}, {8, 512, 10, 10}},
      {"no fragment size: the block size", {0, 4096, 1000, 600, 500}, kUsual},
      {"no sizes at all: 512 bytes", {0, 0, 1000, 600, 500}, {1, 512, 500, 900}},
      {"2^60 blocks: counts held at their limit",
       {4096, 4096, 1ULL << 60, 1ULL << 59, 1ULL << 59},
       {1u << 31, 512, 1u << 31, kMax32}},
  };
  // The answers, not their timing: each pass waits for the volume as long as a sanitizer's pace
  // on a loaded machine needs, so that it shows the answer of its own read.
  LinuxDrives::Settings patient;
  patient.deadline = 10s;
  LinuxDrives drives(patient);
  const char letter = letterOf(drives, kMountPoint);
  ASSERT_NE(letter, '\0');
  for (const auto& c : cases) {
    server_->answer(c.answer);
    EXPECT_EQ(query(drives, letter), c.counts) << c.what;
  }
}

// Any user may name a FUSE mount's source; "/dev/../media/x/y" leads back into the mount
// itself, whose server here holds every name lookup. Only the volume's worker ever follows it.
TEST_F(FuseVolumeTest, SourcePathIntoAHungMountIsNotFollowedByTheCaller) {
  std::filesystem::create_directories("/media/x");
  ScriptedFuseServer hung("/media/x", "/dev/../media/x/y");
  hung.holdLookups();
  // Should the caller follow the path after all, the lookup is answered in time for the test to
  // end, and too late for it to pass.
  auto watchdog = std::async(std::launch::async, [&hung] {
    std::this_thread::sleep_for(3s);
    hung.release();
  });

  std::optional<LinuxDrives> drives;
  drives.emplace();
  const Milliseconds first = timed([&] { drives->beginPass(); });
  std::cout << "first pass with a source into a hung mount took " << first.count() << " ms\n";
  EXPECT_LT(first, kDeadline + kSlack);
  const char letter = letterOf(*drives, "/media/x");
  ASSERT_NE(letter, '\0');
  EXPECT_LT(timed([&] { EXPECT_EQ(query(*drives, letter), std::nullopt); }), kDeadline + kSlack);
  EXPECT_EQ(drives->getDriveType(root(letter)), DriveKind::Fixed);
  EXPECT_LT(timed([&] { EXPECT_TRUE(query(*drives, letterOf(*drives, kMountPoint))); }),
            kDeadline + kSlack);

  watchdog.get();
  EXPECT_TRUE(answersWithin(*drives, letter, 2s));
  EXPECT_EQ(drives->getDriveType(root(letter)), DriveKind::Fixed);  // no block device there
}

}  // namespace
}  // namespace zalvek::test
