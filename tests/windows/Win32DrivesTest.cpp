// The drive queries against Wine's own drives, and the deadline that keeps a stuck drive from
// holding the window.

#include <windows.h>
// after <windows.h>, which it builds on
#include <tlhelp32.h>
//
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/win32/Win32DecimalSymbol.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32Text.h"

namespace zalvek {
namespace {

TEST(Win32Drives, AnswersAsTheKernelDoesForAPresentDrive) {
  Win32Drives drives;
  drives.beginPass();
  DWORD spc = 0, bps = 0, free = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &free, &total));
  const std::optional<ClusterCounts> counts = drives.getDiskFreeSpace("C:\\");
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->sectorsPerCluster, spc);
  EXPECT_EQ(counts->bytesPerSector, bps);
  EXPECT_EQ(counts->totalClusters, total);  // the free count moves with the machine's files
  EXPECT_EQ(drives.getDriveType("C:\\"), static_cast<DriveKind>(GetDriveTypeA("C:\\")));

  wchar_t label[256] = {};
  DWORD serial = 0;
  GetVolumeInformationW(L"C:\\", label, 256, &serial, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(drives.getVolumeLabel("C:\\"), toUtf8(label));
  EXPECT_EQ(drives.volumeIdentity("C:\\"), serial);
}

TEST(Win32Drives, ALetterWithNothingBehindItReadsAbsent) {
  // The test prefix maps C: and Z: only; Q: has no drive.
  Win32Drives drives;
  drives.beginPass();
  EXPECT_FALSE(drives.getDiskFreeSpace("Q:\\").has_value());
  EXPECT_EQ(drives.getDriveType("Q:\\"), DriveKind::NoRootDir);
  EXPECT_EQ(drives.getVolumeLabel("Q:\\"), "");
  EXPECT_EQ(drives.volumeIdentity("Q:\\"), 0u);
}

// Every letter names a drive, so that the queries below all go to their threads.
DWORD everyLetter() {
  return (DWORD{1} << 26) - 1;
}

// The threads of this process.
int threadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr milliseconds kDeadline = Win32Drives::kDefaultDeadline;

// How long the work took.
template <typename F>
milliseconds timed(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// A drive N: whose queries wait until the test lets them go, as a dead network drive does; the
// other letters answer at once.
struct HeldDrive {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> readsOfN{0};
  ~HeldDrive() { CloseHandle(release); }

  Win32DriveWorker::Call call() {
    return [this](Win32DriveWorker::Query query, const std::string& root,
                  Win32DriveWorker::Answer& answer) {
      if (root == "N:\\" && query == Win32DriveWorker::Query::FreeSpace) {
        ++readsOfN;
        WaitForSingleObject(release, INFINITE);
      }
      answer.freeSpaceFound = true;
      answer.counts = {8, 512, 100, 1000};
      answer.type = DriveKind::Remote;
      if (query == Win32DriveWorker::Query::Label) answer.label = "PARTAGE";
    };
  }
};

TEST(Win32Drives, AStuckDriveCostsOnePassTheDeadlineAndGetsNoNewReadUntilItReturns) {
  HeldDrive held;
  // A deadline that the 23 other drives' threads keep on a loaded machine under Wine, so that
  // only the held drive is late; the rule does not depend on the deadline's length.
  constexpr milliseconds deadline(1000);
  Win32Drives drives(deadline, held.call(), everyLetter);

  const milliseconds first = timed([&] { drives.beginPass(); });
  EXPECT_GE(first, deadline - Win32Drives::Schedule::kWorkAfterWait - milliseconds(10));
  EXPECT_LT(first, milliseconds(2000));
  EXPECT_FALSE(drives.getDiskFreeSpace("N:\\").has_value());
  EXPECT_EQ(drives.getDriveType("N:\\"), DriveKind::Unknown);
  EXPECT_EQ(drives.getVolumeLabel("N:\\"), "");
  EXPECT_EQ(drives.stuckLetters(), std::vector<char>{'N'});
  // The other drives answered meanwhile, each on its own thread.
  EXPECT_EQ(drives.getDriveType("M:\\"), DriveKind::Remote);
  EXPECT_EQ(drives.getVolumeLabel("M:\\"), "PARTAGE");

  // The passes after it do not wait for it (five that did would take five deadlines), and it
  // is not read again while its read is stuck.
  const milliseconds later = timed([&] {
    for (int pass = 0; pass < 5; ++pass) {
      drives.beginPass();
      EXPECT_FALSE(drives.getDiskFreeSpace("N:\\").has_value());
      EXPECT_TRUE(drives.getDiskFreeSpace("M:\\").has_value());
    }
  });
  EXPECT_LT(later, 2 * deadline);
  EXPECT_EQ(held.readsOfN, 1);

  // Once its read returns, the drive is read again and answers.
  SetEvent(held.release);
  Sleep(100);
  drives.beginPass();
  ASSERT_TRUE(drives.getDiskFreeSpace("N:\\").has_value());
  EXPECT_EQ(drives.getDiskFreeSpace("N:\\")->freeClusters, 100u);
  EXPECT_TRUE(drives.stuckLetters().empty());
  EXPECT_EQ(held.readsOfN, 2);
}

// A drive that answers after the deadline shows its figures at the next pass: those of the read
// of the pass before.
TEST(Win32Drives, ASlowDriveShowsItsFiguresAtTheNextPass) {
  std::atomic<std::uint32_t> reads{0};
  Win32Drives drives(
      kDeadline,
      [&](Win32DriveWorker::Query query, const std::string&, Win32DriveWorker::Answer& answer) {
        if (query == Win32DriveWorker::Query::FreeSpace) {
          answer.counts = {8, 512, ++reads, 1000};
          Sleep(150);
        }
        answer.freeSpaceFound = true;
        answer.type = DriveKind::Remote;
      },
      [] { return DWORD{1} << ('S' - 'A'); });
  drives.beginPass();
  EXPECT_FALSE(drives.getDiskFreeSpace("S:\\").has_value());
  for (std::uint32_t pass = 1; pass <= 3; ++pass) {
    Sleep(300);  // the passes' interval
    std::optional<ClusterCounts> counts;
    const milliseconds took = timed([&] {
      drives.beginPass();
      counts = drives.getDiskFreeSpace("S:\\");
    });
    EXPECT_LT(took, milliseconds(2000));
    ASSERT_TRUE(counts.has_value()) << pass;
    EXPECT_EQ(counts->freeClusters, pass);
    EXPECT_EQ(drives.getDriveType("S:\\"), DriveKind::Remote);
  }
}

// Windows asks the user to insert the medium when a query reaches a drive without one, unless the
// calling thread has switched that prompt off; the queries run on the drive's thread, so that
// is where it must be off. (Wine has no such prompt, so only the mode can be seen.)
TEST(Win32Drives, QueriesRunWithTheMediumPromptOff) {
  DWORD mode = 0;
  Win32Drives drives(
      std::chrono::milliseconds(1000),
      [&](Win32DriveWorker::Query, const std::string&, Win32DriveWorker::Answer&) {
        mode = GetThreadErrorMode();
      },
      everyLetter);
  DWORD callers = 0;
  SetThreadErrorMode(0, &callers);  // the caller's own mode is not what counts
  drives.beginPass();
  SetThreadErrorMode(callers, nullptr);
  EXPECT_TRUE(mode & SEM_FAILCRITICALERRORS);
}

TEST(Win32Drives, AWorkerStuckAtTheEndIsLetGoWithoutWaiting) {
  HeldDrive held;
  const DWORD start = GetTickCount();
  {
    Win32Drives drives(std::chrono::milliseconds(20), held.call(), everyLetter);
    drives.beginPass();
    EXPECT_FALSE(drives.getDiskFreeSpace("N:\\").has_value());
  }
  EXPECT_LT(GetTickCount() - start, 2000u);
  SetEvent(held.release);  // the thread finishes on its own, on state it shares
  Sleep(50);
}

TEST(Win32Drives, ALetterWithNoDriveIsAnsweredAsAbsentWithoutAThread) {
  std::atomic<int> calls{0};
  DWORD mapped = DWORD{1} << ('C' - 'A');
  Win32Drives drives(
      std::chrono::milliseconds(50),
      [&](Win32DriveWorker::Query, const std::string&, Win32DriveWorker::Answer& answer) {
        ++calls;
        answer.freeSpaceFound = true;
        answer.counts = {8, 512, 100, 1000};
        answer.type = DriveKind::Fixed;
      },
      [&] { return mapped; });
  const int before = threadCount();
  drives.beginPass();
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const std::string root = {letter, ':', '\\'};
    EXPECT_FALSE(drives.getDiskFreeSpace(root).has_value()) << root;
    EXPECT_EQ(drives.getDriveType(root), DriveKind::NoRootDir) << root;
    EXPECT_EQ(drives.getVolumeLabel(root), "") << root;
  }
  // Only C: was read, at the pass's beginning: its free space, kind and label, on one thread.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(threadCount(), before + 1);
  EXPECT_TRUE(drives.getDiskFreeSpace("C:\\").has_value());

  // The drive goes: so does its thread, once the map has been read again at the next pass.
  mapped = 0;
  drives.beginPass();
  EXPECT_EQ(drives.getDriveType("C:\\"), DriveKind::NoRootDir);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(threadCount(), before);
}

// Run by slow_drive.py, which points ZALVEK_SLOW_DRIVE's letter at a folder whose free-space
// answer comes ZALVEK_SLOW_DRIVE_MS late (a FUSE filesystem on the Linux side, as a slow network
// share would be): the drive reads absent at the first pass, then shows at every pass the figures
// asked at the pass before.
TEST(Win32SlowFolder, ADriveThatAnswersLateShowsItsFiguresAtTheNextPass) {
  const char* letter = std::getenv("ZALVEK_SLOW_DRIVE");
  if (letter == nullptr) GTEST_SKIP() << "run by slow_drive.py, which makes the slow folder";
  const milliseconds delay(std::atoi(std::getenv("ZALVEK_SLOW_DRIVE_MS")));
  const std::string root = {letter[0], ':', '\\'};
  // Under Wine, while the slow folder is being asked, the calls that start the pass's reads
  // (thread events, each a round trip to Wine's server) were seen to wait about that long too:
  // every Wine program waits then, whatever it does. So a pass here may take the delay on top of
  // its deadline; a pass that waited for the drive's three queries would take more.
  const milliseconds most = kDeadline + delay + milliseconds(200);
  Win32Drives drives;
  const milliseconds first = timed([&] { drives.beginPass(); });
  EXPECT_LT(first, most);
  EXPECT_FALSE(drives.getDiskFreeSpace(root).has_value());
  const std::vector<char> stuck = drives.stuckLetters();
  EXPECT_NE(std::find(stuck.begin(), stuck.end(), letter[0]), stuck.end());
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    Sleep(static_cast<DWORD>(10 * delay.count()));  // the passes' interval, longer than a read
    std::optional<ClusterCounts> counts;
    const milliseconds took = timed([&] {
      drives.beginPass();
      counts = drives.getDiskFreeSpace(root);
    });
    std::printf("pass %d took %lld ms\n", pass, static_cast<long long>(took.count()));
    EXPECT_LT(took, most);
    ASSERT_TRUE(counts.has_value());
    // 500 blocks of 4096 bytes available.
    EXPECT_EQ(
        std::uint64_t{counts->freeClusters} * counts->sectorsPerCluster * counts->bytesPerSector,
        500u * 4096u);
  }
}

TEST(Win32DecimalSymbol, FollowsTheUserSettingInUtf8) {
  char saved[16] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, sizeof(saved));
  struct Row {
    const wchar_t* setting;
    const char* utf8;
  };
  // The middle dot is one byte (0xB7) of Windows-1252, two bytes of UTF-8.
  for (const Row& row :
       {Row{L",", ","}, Row{L".", "."}, Row{L"\u00B7", "\xC2\xB7"}, Row{L"<>", "<>"}}) {
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, row.setting));
    EXPECT_EQ(win32DecimalSymbol(), row.utf8);
  }
  SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
}

}  // namespace
}  // namespace zalvek
