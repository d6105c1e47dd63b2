#pragma once

#include <string>
#include <vector>

#include "check/CheckOptions.h"
#include "check/DriveReading.h"

namespace zalvek {

// The part of a pass the options choose: drives and stuck volumes by letter or mount point and
// not of an excluded kind (a stuck volume without a letter has no known kind and is never
// excluded by kind), and the chosen letters or mount points that found nothing.
struct Selection {
  std::vector<const DriveReading*> drives;
  std::vector<const StuckReading*> stuck;
  std::vector<std::string> missing;  // "D:" or "/srv"

  bool empty() const { return drives.empty() && stuck.empty() && missing.empty(); }
};

Selection selectDrives(const PassReading& pass, const CheckOptions& options);

// What names a drive in a line: "D: 3%libre (/media/data)" keeps the mount point where it says
// more than the letter (not on Windows, where it is the root "D:\").
bool mountPointSaysMore(char letter, const std::string& mountPoint);

}  // namespace zalvek
