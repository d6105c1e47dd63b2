// What a pass of the drive layer costs the whole process, against the least a pass can cost:
// reading the mount table once and calling statvfs once per mount.
//
//   zalvek_pass_cost drives|bare [passes] [gap-ms]
//   zalvek_pass_cost rest [interval-ms]
//
// "drives" asks what a pass of the window asks (free space for C: to Z:, then the kind and the
// label of each present drive); "bare" reads /proc/self/mountinfo and calls statvfs for every
// mount point in it. Prints CPU (user + system, all threads) and voluntary context switches (all
// threads) per pass, and the thread count at the end. The passes are spaced by gap-ms so that
// the workers sleep between them, as they do in the program.
//
// "rest" is the least a monitor at rest can do: every interval-ms (5000 by default), on its own
// timer, read the mount table, pick the volumes the window shows (as the drive layer picks them)
// and call statvfs on each, until it is killed. It prints nothing: the measure of the
// whole program (tests/e2e/measure_pass.py) reads its CPU from outside, as it reads the program's.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bare_pass.h"
#include "platform/linux/LinuxDrives.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Voluntary context switches of the threads alive now.
long voluntarySwitches(int* threads) {
  long sum = 0;
  *threads = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sum += std::atol(line.c_str() + 24);
    }
    ++*threads;
  }
  return sum;
}

int drivesPass(zalvek::LinuxDrives& drives) {
  int present = 0;
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const std::string root{letter, ':', '\\'};
    if (!drives.getDiskFreeSpace(root)) continue;
    ++present;
    for (int i = 0; i < 4; ++i) (void)drives.getDriveType(root);
    (void)drives.getVolumeLabel(root);
  }
  return present;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "drives";
  const int passes = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int gapMs = argc > 3 ? std::atoi(argv[3]) : 2;
  const bool bare = mode == "bare";
  if (mode == "rest") {
    const std::chrono::milliseconds interval(argc > 2 ? std::atoi(argv[2]) : 5000);
    for (auto next = std::chrono::steady_clock::now();; next += interval) {
      zalvek::bench::volumesPass();
      std::this_thread::sleep_until(next + interval);
    }
  }

  zalvek::LinuxDrives* drives = bare ? nullptr : new zalvek::LinuxDrives;
  int present = 0;
  // A first pass sets up what later passes reuse, as the program's first pass does.
  if (bare)
    zalvek::bench::barePass();
  else
    present = drivesPass(*drives);

  int threads = 0;
  const long switchesBefore = voluntarySwitches(&threads);
  const double cpuBefore = cpuSeconds();
  double sleeping = 0;
  for (int pass = 0; pass < passes; ++pass) {
    if (bare)
      zalvek::bench::barePass();
    else
      present = drivesPass(*drives);
    if (gapMs > 0) {
      const double before = cpuSeconds();
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
      sleeping += cpuSeconds() - before;
    }
  }
  const double cpu = cpuSeconds() - cpuBefore - sleeping;
  // Each pass's sleep is one voluntary switch of the main thread: not the pass's.
  const long switches = voluntarySwitches(&threads) - switchesBefore - (gapMs > 0 ? passes : 0);
  std::printf("%s drives=%d passes=%d cpu_us_per_pass=%.1f vcsw_per_pass=%.2f threads=%d\n",
              bare ? "bare" : "zalvek", present, passes, cpu / passes * 1e6,
              static_cast<double>(switches) / passes, threads);
  delete drives;
  return 0;
}
