/*
 * Narrows a pass to what the options ask for. selectDrives filters drives and stuck volumes by
 * letter or mount point, then by kind, and lists the requested names that matched nothing. The
 * result points into the pass, which must outlive it and keep its vectors unchanged.
 */
#include "check/Selection.h"

#include <algorithm>

#include "scan/Measurement.h"

namespace zalvek {
namespace {

template <typename T>
bool contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Selection selectDrives(const PassReading& pass, const CheckOptions& options) {
  const bool all = options.letters.empty() && options.mountPoints.empty();
  const auto chosen = [&](std::optional<char> letter, const std::string& mountPoint) {
    return all || (letter && contains(options.letters, *letter)) ||
           contains(options.mountPoints, mountPoint);
  };
  const auto excluded = [&](DriveKind kind) {
    return contains(options.excludedKinds, kindName(kind));
  };

  Selection s;
  std::vector<char> foundLetters;
  std::vector<std::string> foundMounts;
  // Called before the kind filter, so a requested drive that is then excluded is not reported as
  // missing.
  const auto found = [&](std::optional<char> letter, const std::string& mountPoint) {
    if (letter) foundLetters.push_back(*letter);
    foundMounts.push_back(mountPoint);
  };
  for (const DriveReading& d : pass.drives) {
    if (!chosen(d.letter, d.mountPoint)) continue;
    found(d.letter, d.mountPoint);
    if (!excluded(d.kind)) s.drives.push_back(&d);
  }
  for (const StuckReading& v : pass.stuck) {
    if (!chosen(v.volume.letter, v.volume.mountPoint)) continue;
    found(v.volume.letter, v.volume.mountPoint);
    // An unknown kind is kept even when "unknown" is excluded, so that a volume that does not
    // answer still shows.
    if (v.kind == DriveKind::Unknown || !excluded(v.kind)) s.stuck.push_back(&v);
  }
  for (char letter : options.letters) {
    if (!contains(foundLetters, letter)) s.missing.push_back(std::string{letter, ':'});
  }
  for (const std::string& mountPoint : options.mountPoints) {
    if (!contains(foundMounts, mountPoint)) s.missing.push_back(mountPoint);
  }
  return s;
}

bool mountPointSaysMore(char letter, const std::string& mountPoint) {
  return !mountPoint.empty() && mountPoint != rootPathOf(letter);
}

}  // namespace zalvek
