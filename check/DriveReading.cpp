/*
 * Measures the letters C: to Z: and turns each into figures and texts. readPass opens the pass,
 * then runs readDrive per letter on one shared Measurement: nullopt means an absent drive, and a
 * reading marked broken means figures that cannot be formed. Mount points and stuck volumes are
 * asked for after the last letter, because the stuck list describes the pass just made.
 */
#include "check/DriveReading.h"

#include <exception>

#include "scan/Measurement.h"
#include "scan/Percent.h"
#include "scan/RowTexts.h"
#include "toolkit/Fault.h"
#include "toolkit/Utf8.h"

namespace zalvek {
namespace {

constexpr const char* noDiskText = "pas de disque";

std::uint64_t wholeBytes(Fixed4 b) {
  return static_cast<std::uint64_t>(b.stored / Fixed4::scale);
}

// One letter, in the order of the window's steps for a row. nullopt for an absent drive.
std::optional<DriveReading> readDrive(char letter, Measurement& m, DriveQueries& drives,
                                      std::string_view separator) {
  m.RootPath = rootPathOf(letter);
  try {
    m.measure(drives);
  } catch (const std::exception&) {
    // The marker is tested below, after QueryOk: a fault gives a broken drive only when QueryOk is
    // set, otherwise the letter counts as absent.
    m.TotalBytes = Fixed4::faultValue();
  }
  if (!m.QueryOk) return std::nullopt;

  DriveReading d;
  d.letter = letter;
  // Clears the comment because sizes and kind may already be in it when a later step fails.
  const auto broken = [&d] {
    d.broken = true;
    d.rate = noDiskText;
    d.comment.clear();
    return d;
  };
  if (m.TotalBytes == Fixed4::faultValue()) return broken();
  try {
    m.FreePercent = freePercent(m.FreeBytes, m.TotalBytes);
  } catch (const Fault&) {
    return broken();
  }
  // The size and kind text is guarded: what was written before a fault stays.
  try {
    d.comment = freeAndTotalText(m.FreeBytes, m.TotalBytes, separator);
    d.kind = drives.getDriveType(m.RootPath);
    d.comment += kindSuffix(d.kind);
  } catch (const std::exception&) {
  }
  try {
    m.FreeRate = freeRate(m.FreePercent);
    // Only a Fault matters here; the position itself is dropped.
    barPosition(m.FreeRate);
  } catch (const Fault&) {
    return broken();
  }
  d.freeRate = m.FreeRate;
  d.rate = rateText(m.FreeRate);
  d.label = volumeLabelText(drives.getVolumeLabel(m.RootPath));
  d.comment += d.label + ")";
  d.freeBytes = wholeBytes(m.FreeBytes);
  d.totalBytes = wholeBytes(m.TotalBytes);
  return d;
}

}  // namespace

PassReading readPass(DriveQueries& drives, DriveDirectory& directory, std::string_view separator) {
  PassReading pass;
  Measurement m;
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (auto d = readDrive(letter, m, drives, separator)) pass.drives.push_back(std::move(*d));
  }
  for (DriveReading& d : pass.drives) d.mountPoint = directory.mountPointOf(d.letter);
  for (StuckVolume& v : directory.stuckVolumes()) {
    // Read before v is moved from below.
    const DriveKind kind =
        v.letter ? drives.getDriveType(rootPathOf(*v.letter)) : DriveKind::Unknown;
    pass.stuck.push_back({std::move(v), kind});
  }
  return pass;
}

std::string separatorOf(std::string_view decimalSymbol) {
  return utf8Length(decimalSymbol) == 1 ? std::string(decimalSymbol) : ".";
}

}  // namespace zalvek
