// zalvek-check's pass against the window's: the same drives give the same rate and comment, the
// same "pas de disque", and the default critical level alerts exactly where the window does.
#include <gtest/gtest.h>

#include "check/DriveReading.h"
#include "check/PluginReport.h"
#include "tests/support/SimProgram.h"
#include "tests/unit/CheckFixture.h"

namespace zalvek {
namespace {

using test::SimDirectory;
using test::SimProgram;

struct Drive {
  char letter;
  SimDrives::Drive drive;
};

SimDrives::Drive present(ClusterCounts counts, DriveKind kind = DriveKind::Fixed,
                         std::string label = {}) {
  SimDrives::Drive d;
  d.counts = counts;
  d.kind = kind;
  d.label = std::move(label);
  return d;
}

// What the window writes and what the check reads, for the same scripted drives.
void expectSameAsWindow(const std::vector<Drive>& drives, const std::string& symbol) {
  SimProgram window;
  window.sim.setDecimalSymbol(symbol);
  window.app.settingsChanged();
  for (const Drive& d : drives) window.drives().set(d.letter, d.drive);
  window.pass();

  SimDirectory directory;
  const PassReading pass = readPass(window.drives(), directory, separatorOf(symbol));
  CheckOptions defaults;
  defaults.critical.percent = 5;  // the window's threshold at start

  std::size_t next = 0;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    SCOPED_TRACE(letter);
    if (window.rate(letter).text() == "...absent...") {
      EXPECT_TRUE(next == pass.drives.size() || pass.drives[next].letter != letter);
      continue;
    }
    ASSERT_LT(next, pass.drives.size());
    const DriveReading& d = pass.drives[next++];
    ASSERT_EQ(d.letter, letter);
    EXPECT_EQ(d.rate, window.rate(letter).text());
    EXPECT_EQ(d.comment, window.comment(letter).text());
    EXPECT_EQ(d.broken, d.rate == "pas de disque");
    if (d.broken) continue;
    const bool windowAlerts = window.bar(letter).colour() == colours::red;
    EXPECT_EQ(driveState(d, defaults) == PluginState::Critical, windowAlerts);
  }
  EXPECT_EQ(next, pass.drives.size());
}

TEST(CheckReading, RowsAreTheWindowsRows) {
  SimDrives::Drive kindFaults = present({1, 1000, 3000000, 9000000});
  kindFaults.faultOnKind = true;
  expectSameAsWindow(
      {
          {'C', present({2, 500, 5200000, 20000000}, DriveKind::Fixed, "DATA")},
          {'D', present({1, 1, 123456789, 987654321}, DriveKind::Remote, "PARTAGE")},
          {'F', present({1, 1, 0, 681574400}, DriveKind::CdRom, "DISQUE")},  // full, no alert
          {'G', present({1, 1, 1000000000, 2000000000}, DriveKind::Removable)},
          {'H', present({1, 1, 1000000, 1000000}, DriveKind::Fixed, "PETIT")},
          {'I', present({8, 512, 4, 100})},  // 4 % free: below 5
          {'J', present({8, 512, 5, 100})},  // 5 % free: not below
          {'K', present({8, 512, 0, 0})},    // total 0: the percentage cannot be formed
          // Beyond the range of the window's byte counts: the measurement faults.
          {'L', present({128, 4096, 1000, 4294967295u})},
          {'M', kindFaults},               // the comment keeps its sizes
          {'N', present({8, 512, 3, 2})},  // more free than total: 150 %
          {'O', present({1, 1, 5, 10}, DriveKind::RamDisk, "RAM")},
      },
      ",");
}

TEST(CheckReading, FullStopSeparatorAndLongSymbols) {
  const std::vector<Drive> drives{{'C', present({2, 500, 5200000, 20000000})}};
  expectSameAsWindow(drives, ".");
  expectSameAsWindow(drives, "٫");   // one character of two bytes
  expectSameAsWindow(drives, "<>");  // longer: the full stop
}

TEST(CheckReading, FiguresMountPointsAndStuckVolumes) {
  test::SimCheck c;
  c.disk('C', 5200000, 20000000, "/", DriveKind::Fixed, "SYSTEME");
  c.disk('Z', 10, 100, "/mnt/nfs", DriveKind::Remote);
  c.directory.stuck = {{"/mnt/gone", std::nullopt}, {"/mnt/slow", 'Y'}};
  c.drives.set('Y', SimDrives::Drive{std::nullopt, DriveKind::Remote, {}});

  const PassReading pass = readPass(c.drives, c.directory, ",");
  ASSERT_EQ(pass.drives.size(), 2u);
  const DriveReading& d = pass.drives[0];
  EXPECT_EQ(d.mountPoint, "/");
  EXPECT_EQ(d.freeBytes, 5200000000u);
  EXPECT_EQ(d.totalBytes, 20000000000u);
  EXPECT_EQ(d.freeRate, 26);
  EXPECT_EQ(d.kind, DriveKind::Fixed);
  EXPECT_EQ(d.label, "SYSTEME");
  EXPECT_EQ(pass.drives[1].mountPoint, "/mnt/nfs");

  ASSERT_EQ(pass.stuck.size(), 2u);
  EXPECT_EQ(pass.stuck[0].volume.mountPoint, "/mnt/gone");
  EXPECT_EQ(pass.stuck[0].kind, DriveKind::Unknown);
  EXPECT_EQ(pass.stuck[1].kind, DriveKind::Remote);  // asked through its letter
}

TEST(CheckReading, PassAsksTheLettersInTheWindowsOrder) {
  // The pass's start first, then C: to Z:, each present drive's kind and label after its free
  // space.
  test::SimCheck c;
  c.disk('C', 1, 2, "/");
  c.disk('E', 1, 2, "/e");
  readPass(c.drives, c.directory, ",");
  std::vector<SimDrives::Call> expected{{SimDrives::Query::BeginPass, ""}};
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string root = std::string{letter, ':', '\\'};
    expected.push_back({SimDrives::Query::FreeSpace, root});
    if (letter == 'C' || letter == 'E') {
      expected.push_back({SimDrives::Query::Kind, root});
      expected.push_back({SimDrives::Query::Label, root});
    }
  }
  EXPECT_EQ(c.drives.calls(), expected);
}

}  // namespace
}  // namespace zalvek
