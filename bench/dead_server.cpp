// A FUSE server that never answers statfs, unmounted and mounted again (as a new server that
// never answers either) every few seconds, while passes run: how long each pass holds the
// caller, and how many threads the process has.
//
//   zalvek_dead_server [minutes] [remount-seconds] [pass-ms]     (root, FUSE; default 5 30 1000)
//
// Each old server is left holding what it was asked: its stuck calls never return, the worst a
// server can do. Prints a line per remount and a summary: the longest pass against the
// deadline, and the thread count after the first remount against the last.
#include <dirent.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/mounts/MountNamespace.h"
#include "tests/platform/mounts/ScratchMounts.h"
#include "tests/platform/mounts/ScriptedFuseServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

int threads() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// What a pass of the window asks; its length in milliseconds.
double pass(zalvek::LinuxDrives& drives) {
  const auto start = Clock::now();
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string root{letter, ':', '\\'};
    if (!drives.getDiskFreeSpace(root)) continue;
    (void)drives.getDriveType(root);
    (void)drives.getVolumeLabel(root);
  }
  return Milliseconds(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 5;
  const int remountSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
  const int passMs = argc > 3 ? std::atoi(argv[3]) : 1000;
  if (const std::string problem = zalvek::test::enterPrivateMountNamespace(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 77;
  }
  if (const std::string problem = zalvek::test::fuseProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 77;
  }
  const std::string mountPoint = "/media/dead";
  zalvek::test::mountTmpfs("/media", "1m");
  std::filesystem::create_directories(mountPoint);
  std::vector<std::unique_ptr<zalvek::test::ScriptedFuseServer>> servers;
  const auto mountDeadServer = [&] {
    if (!servers.empty()) umount2(mountPoint.c_str(), MNT_DETACH);
    servers.push_back(std::make_unique<zalvek::test::ScriptedFuseServer>(mountPoint));
    servers.back()->hold();
  };
  mountDeadServer();

  const auto start = Clock::now();
  auto drives = std::make_unique<zalvek::LinuxDrives>();
  const double deadline = static_cast<double>(zalvek::LinuxDrives::kDefaultDeadline.count());
  const auto end = start + std::chrono::duration<double>(minutes * 60);
  auto nextRemount = start + std::chrono::seconds(remountSeconds);
  double longest = 0;
  int passes = 0, over = 0, afterFirst = 0;
  while (Clock::now() < end) {
    const double took = pass(*drives);
    longest = std::max(longest, took);
    over += took > deadline ? 1 : 0;
    ++passes;
    if (Clock::now() >= nextRemount) {
      mountDeadServer();
      nextRemount += std::chrono::seconds(remountSeconds);
      const double at = std::chrono::duration<double>(Clock::now() - start).count();
      if (afterFirst == 0) afterFirst = threads();
      std::printf("t=%.0fs remounts=%zu threads=%d readers=%d longest_pass_ms=%.1f\n", at,
                  servers.size() - 1, threads(), drives->threads(), longest);
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(passMs));
  }
  std::printf(
      "passes=%d longest_pass_ms=%.1f deadline_ms=%.0f passes_over_deadline=%d "
      "threads_after_first_remount=%d threads_at_end=%d\n",
      passes, longest, deadline, over, afterFirst, threads());
  // The stuck calls return once their servers answer, and the drive layer can go.
  for (auto& server : servers) server->release();
  drives.reset();
  servers.clear();
  return 0;
}
