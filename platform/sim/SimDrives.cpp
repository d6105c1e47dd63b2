/*
 * Answers drive queries from a table of 26 optional slots, one per letter, which a test fills
 * beforehand. The filling methods turn a letter into a slot with indexOf, which throws on a bad
 * one; the queries go through find, which gives null instead. A recorded query is noted before its
 * lookup, so one for an absent drive is noted too.
 */
#include "platform/sim/SimDrives.h"

#include "toolkit/Fault.h"

namespace zalvek {
namespace {

int indexOf(char letter) {
  // Lower case is folded, so 'c' and 'C' both give slot 2.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') throw std::out_of_range("drive letter");
  return letter - 'A';
}

}  // namespace

void SimDrives::set(char letter, Counts counts, DriveKind kind, std::string label) {
  Drive d;
  d.counts = counts;
  d.kind = kind;
  d.label = std::move(label);
  set(letter, std::move(d));
}

void SimDrives::set(char letter, Drive drive) {
  drives_[indexOf(letter)] = std::move(drive);
}

SimDrives::Drive& SimDrives::drive(char letter) {
  auto& d = drives_[indexOf(letter)];
  // An empty slot becomes a present drive with default values, whose counts are still nullopt.
  if (!d) d.emplace();
  return *d;
}

void SimDrives::remove(char letter) {
  drives_[indexOf(letter)].reset();
}

void SimDrives::clear() {
  for (auto& d : drives_) d.reset();
}

SimDrives::Drive* SimDrives::find(std::string_view rootPath) {
  // Only the form "C:\" matches: "C:" is too short, and "c:\" fails the letter test below because
  // case is not folded here.
  if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') return nullptr;
  const char letter = rootPath[0];
  if (letter < 'A' || letter > 'Z') return nullptr;
  auto& d = drives_[letter - 'A'];
  return d ? &*d : nullptr;
}

std::optional<ClusterCounts> SimDrives::getDiskFreeSpace(std::string_view rootPath) {
  record(Query::FreeSpace, rootPath);
  Drive* d = find(rootPath);
  if (d == nullptr) return std::nullopt;
  if (d->delay.count() > 0 && delayHook_) {
    const auto delay = d->delay;
    // Zeroed before the hook runs, so a query made from inside the hook does not wait again.
    if (d->delayOnce) d->delay = std::chrono::milliseconds(0);
    delayHook_(delay);
  }
  if (d->faultOnFreeSpace) throw Fault("Erreur de lecture du disque");
  return d->counts;
}

DriveKind SimDrives::getDriveType(std::string_view rootPath) {
  record(Query::Kind, rootPath);
  Drive* d = find(rootPath);
  if (d == nullptr) return DriveKind::NoRootDir;
  if (d->faultOnKind) throw Fault("Erreur de lecture du disque");
  return d->kind;
}

std::string SimDrives::getVolumeLabel(std::string_view rootPath) {
  record(Query::Label, rootPath);
  Drive* d = find(rootPath);
  if (d == nullptr) return {};
  if (d->faultOnLabel) throw Fault("Erreur de lecture du disque");
  return d->label;
}

std::uint64_t SimDrives::volumeIdentity(std::string_view rootPath) {
  const Drive* d = find(rootPath);
  return d == nullptr ? 0 : d->identity;
}

}  // namespace zalvek
