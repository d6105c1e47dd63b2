/*
 * Brings the letters up to date in an order that matters: letters of absent volumes are freed, "/"
 * is set, volumes seen before reclaim their last letter, and the rest take free ones. slots_ holds
 * the current owners, while lastLetter_ outlives an unmount and makes the reclaiming possible.
 */
#include "platform/linux/LetterTable.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace zalvek {

void LetterTable::update(const std::vector<LetterCandidate>& mounted) {
  std::set<std::string> present;
  for (const LetterCandidate& volume : mounted) present.insert(volume.mountPoint);

  // Volumes that are gone give their letter up.
  for (auto& held : slots_) {
    if (held && !present.contains(*held)) held.reset();
  }
  std::set<std::string> lettered;
  for (const auto& held : slots_) {
    if (held) lettered.insert(*held);
  }

  std::vector<const LetterCandidate*> newcomers;
  for (const LetterCandidate& volume : mounted) {
    // The root needs no search: its C lies outside the D to Z that freeLetter() hands out.
    if (volume.mountPoint == "/") {
      slot(kRootLetter) = volume.mountPoint;
    } else if (!lettered.contains(volume.mountPoint)) {
      newcomers.push_back(&volume);
    }
  }
  std::sort(newcomers.begin(), newcomers.end(), [](const auto* a, const auto* b) {
    return std::tie(a->kind, a->mountPoint) < std::tie(b->kind, b->mountPoint);
  });

  // Volumes mounted again first, so that a newcomer does not take a letter that is theirs.
  std::vector<const LetterCandidate*> unplaced;
  for (const LetterCandidate* volume : newcomers) {
    const auto last = lastLetter_.find(volume->mountPoint);
    // If another volume holds the old letter, this one is placed anew and the new letter replaces
    // the remembered one.
    if (last != lastLetter_.end() && !slot(last->second)) {
      slot(last->second) = volume->mountPoint;
    } else {
      unplaced.push_back(volume);
    }
  }
  for (const LetterCandidate* volume : unplaced) {
    // With no letter free the volume stays out of slots_, so the next update() tries it again.
    if (const auto letter = freeLetter(volume->kind == DriveKind::Remote)) {
      slot(*letter) = volume->mountPoint;
      lastLetter_[volume->mountPoint] = *letter;
    }
  }
}

const std::string* LetterTable::at(char letter) const {
  if (letter < 'A' || letter > 'Z') return nullptr;
  const auto& held = slots_[letter - 'A'];
  // The pointer leads into slots_, so use it before the next update().
  return held ? &*held : nullptr;
}

std::optional<char> LetterTable::letterOf(const std::string& mountPoint) const {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* held = at(letter);
    if (held != nullptr && *held == mountPoint) return letter;
  }
  return std::nullopt;
}

int LetterTable::freeLetters() const {
  int count = 0;
  for (char letter = kFirstLetter; letter <= kLastLetter; ++letter) count += at(letter) == nullptr;
  return count;
}

// With D and Z taken, a local volume gets E and a network one Y.
std::optional<char> LetterTable::freeLetter(bool fromTheTop) {
  for (int i = 0; i <= kLastLetter - kFirstLetter; ++i) {
    const char letter = static_cast<char>(fromTheTop ? kLastLetter - i : kFirstLetter + i);
    if (!slot(letter)) return letter;
  }
  return std::nullopt;
}

}  // namespace zalvek
