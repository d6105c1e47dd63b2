#pragma once

// The least a pass can cost, the baseline of the measures: the mount table read once, and
// statvfs called on its mounts.

#include <sys/statvfs.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/MountFilter.h"
#include "platform/linux/MountInfo.h"

namespace zalvek::bench {

inline std::string readAll(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void statvfsEach(const std::vector<MountEntry>& entries) {
  for (const MountEntry& entry : entries) {
    struct statvfs space {};
    statvfs(entry.mountPoint.c_str(), &space);
  }
}

// statvfs on every mount in the table.
inline void barePass() {
  statvfsEach(parseMountInfo(readAll("/proc/self/mountinfo")));
}

// statvfs on each volume the window shows, picked from the table as the drive layer picks them.
inline void volumesPass() {
  statvfsEach(selectVolumes(parseMountInfo(readAll("/proc/self/mountinfo"))));
}

}  // namespace zalvek::bench
