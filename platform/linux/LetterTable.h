#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/DriveQueries.h"

namespace zalvek {

// A mounted volume as far as letters go. The mount point identifies it: a volume mounted again
// at the same place is the same volume.
struct LetterCandidate {
  std::string mountPoint;
  DriveKind kind = DriveKind::Unknown;
};

// Which volume stands behind each letter. C: is "/". Other volumes take the lowest free letter
// from D: when first seen, network volumes the highest free letter from Z: down; newcomers seen
// together go in order of kind, then mount point, so a start gives the same letters every time.
// A volume keeps its letter while it stays mounted, and gets it back when it is mounted again
// while that letter is still free. Volumes beyond the last free letter get none.
class LetterTable {
 public:
  void update(const std::vector<LetterCandidate>& mounted);

  // The mount point behind a letter 'A' to 'Z'; nullptr when there is none.
  const std::string* at(char letter) const;
  // The letter of the volume mounted at mountPoint; nullopt when it has none.
  std::optional<char> letterOf(const std::string& mountPoint) const;
  // How many of D: to Z: are free.
  int freeLetters() const;

 private:
  static constexpr char kRootLetter = 'C';
  static constexpr char kFirstLetter = 'D';
  static constexpr char kLastLetter = 'Z';

  std::optional<std::string>& slot(char letter) { return slots_[letter - 'A']; }
  std::optional<char> freeLetter(bool fromTheTop);

  std::array<std::optional<std::string>, 26> slots_;
  std::map<std::string, char> lastLetter_;  // the letter each volume seen so far had last
};

}  // namespace zalvek
