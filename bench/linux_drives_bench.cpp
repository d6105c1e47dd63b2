// The Linux drive layer over this machine's real mounts: what a pass's queries cost against the
// bare statvfs calls for the same mounts, and the two ways of noticing a changed mount table.
#include <benchmark/benchmark.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/LinuxDrives.h"
#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/MountTableFile.h"

namespace {

using zalvek::LinuxDrives;

std::string root(char letter) {
  return std::string{letter, ':', '\\'};
}

std::vector<std::string> letteredMountPoints(LinuxDrives& drives) {
  std::vector<std::string> points;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (std::string point = drives.mountPointOf(letter); !point.empty()) points.push_back(point);
  }
  return points;
}

// The free-space query for C: to Z:, as a pass asks it.
void FreeSpaceQueries(benchmark::State& state) {
  LinuxDrives drives;
  for (auto _ : state) {
    drives.beginPass();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
      benchmark::DoNotOptimize(drives.getDiskFreeSpace(root(letter)));
    }
  }
  state.counters["volumes"] = static_cast<double>(letteredMountPoints(drives).size());
}
BENCHMARK(FreeSpaceQueries)->UseRealTime();

// statvfs alone for the same mount points.
void BareStatvfs(benchmark::State& state) {
  LinuxDrives drives;
  const std::vector<std::string> points = letteredMountPoints(drives);
  for (auto _ : state) {
    for (const std::string& point : points) {
      struct statvfs space {};
      benchmark::DoNotOptimize(statvfs(point.c_str(), &space));
    }
  }
  state.counters["volumes"] = static_cast<double>(points.size());
}
BENCHMARK(BareStatvfs)->UseRealTime();

// Every query of a pass: free space for C: to Z:, then for each present drive the kind (asked
// four times over the row's steps) and the label.
void PassQueries(benchmark::State& state) {
  LinuxDrives drives;
  for (auto _ : state) {
    drives.beginPass();
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
      if (!drives.getDiskFreeSpace(root(letter))) continue;
      for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(drives.getDriveType(root(letter)));
      benchmark::DoNotOptimize(drives.getVolumeLabel(root(letter)));
    }
  }
}
BENCHMARK(PassQueries)->UseRealTime();

// Noticing a changed mount table: one poll() on the open mountinfo file ...
void MountTableChangeCheck(benchmark::State& state) {
  zalvek::MountTableFile table("/proc/self/mountinfo");
  for (auto _ : state) benchmark::DoNotOptimize(table.changed());
}
BENCHMARK(MountTableChangeCheck);

// ... against reading and sorting out the whole table.
void MountTableReadAndSelect(benchmark::State& state) {
  zalvek::MountTableFile table("/proc/self/mountinfo");
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto entries = zalvek::parseMountInfo(table.read().value_or(""));
    lines = entries.size();
    benchmark::DoNotOptimize(zalvek::selectVolumes(entries));
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(MountTableReadAndSelect);

}  // namespace
