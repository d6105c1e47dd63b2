/*
 * Judges the chosen drives of a pass and writes the result as a status line, performance data and
 * one line per item. pluginReport asks selectDrives what to cover, then folds the state of each
 * drive, stuck volume and missing name into one state through worse. On the way it fills three
 * texts: the items that are not OK, the detail lines and the performance data. They are joined
 * only at the end, because the final state decides what the status line names.
 */
#include "check/PluginReport.h"

#include <algorithm>
#include <utility>

#include "check/Selection.h"

namespace zalvek {
namespace {

constexpr const char* stuckText = "ne répond pas";
constexpr const char* absentText = "...absent...";

std::string letterText(char letter) {
  return std::string{letter, ':'};
}

// "D: 3%libre (/media/data)"
std::string driveItem(const DriveReading& d) {
  std::string item = letterText(d.letter) + " " + d.rate;
  if (mountPointSaysMore(d.letter, d.mountPoint)) item += " (" + d.mountPoint + ")";
  return item;
}

// "Z: ne répond pas (/mnt/nfs)", or "/mnt/nfs ne répond pas" without a letter.
std::string stuckItem(const StuckReading& v) {
  if (!v.volume.letter) return v.volume.mountPoint + " " + stuckText;
  std::string item = letterText(*v.volume.letter) + " " + stuckText;
  if (mountPointSaysMore(*v.volume.letter, v.volume.mountPoint)) {
    item += " (" + v.volume.mountPoint + ")";
  }
  return item;
}

// The whole row: "C: 26%libre 4,836Go (...) (Local -DATA) [/]".
std::string driveLine(const DriveReading& d) {
  std::string line = letterText(d.letter) + " " + d.rate;
  if (!d.comment.empty()) line += " " + d.comment;
  if (mountPointSaysMore(d.letter, d.mountPoint)) line += " [" + d.mountPoint + "]";
  return line;
}

// "1000000000:": below this count the drive is past the level; empty without one.
std::string rangeText(std::optional<std::uint64_t> limit) {
  return limit ? std::to_string(*limit) + ":" : std::string();
}

// Gives two measures per drive, free bytes and free percent. The byte ranges combine both parts of
// a threshold through freeBytesLimit, while the percent ranges carry only the percent part and
// stay empty without one. With 20000000000 bytes in total and a critical level of 5%, the critical
// ranges are "1000000000:" and "5:".
std::string perfData(const DriveReading& d, const CheckOptions& options) {
  const std::string name = letterText(d.letter);
  const auto percentRange = [](const Threshold& t) {
    return t.percent ? std::to_string(*t.percent) + ":" : std::string();
  };
  return "'" + name + "'=" + std::to_string(d.freeBytes) + "B;" +
         rangeText(freeBytesLimit(options.warning, d.totalBytes)) + ";" +
         rangeText(freeBytesLimit(options.critical, d.totalBytes)) + ";0;" +
         std::to_string(d.totalBytes) + " '" + name + " %libre'=" + std::to_string(d.freeRate) +
         "%;" + percentRange(options.warning) + ";" + percentRange(options.critical) + ";0;100";
}

void append(std::string& list, const std::string& item, const char* separator) {
  if (!list.empty()) list += separator;
  list += item;
}

}  // namespace

const char* stateName(PluginState state) {
  switch (state) {
    case PluginState::Ok:
      return "OK";
    case PluginState::Warning:
      return "WARNING";
    case PluginState::Critical:
      return "CRITICAL";
    case PluginState::Unknown:
      break;
  }
  return "UNKNOWN";
}

PluginState worse(PluginState a, PluginState b) {
  // States are ranked apart from their enum values, since those are exit codes: Unknown is 3 there
  // but ranks below Warning here, so a missing drive never hides a real alert.
  const auto rank = [](PluginState s) {
    switch (s) {
      case PluginState::Ok:
        return 0;
      case PluginState::Unknown:
        return 1;
      case PluginState::Warning:
        return 2;
      case PluginState::Critical:
        break;
    }
    return 3;
  };
  return rank(a) >= rank(b) ? a : b;
}

PluginState driveState(const DriveReading& drive, const CheckOptions& options) {
  if (drive.broken) return PluginState::Unknown;
  if (drive.kind == DriveKind::CdRom) return PluginState::Ok;
  // Critical is tested first, so a drive below both levels is CRITICAL.
  if (isBelow(options.critical, drive)) return PluginState::Critical;
  if (isBelow(options.warning, drive)) return PluginState::Warning;
  return PluginState::Ok;
}

PluginReport pluginReport(const PassReading& pass, const CheckOptions& options) {
  const Selection chosen = selectDrives(pass, options);
  PluginReport report;
  // Nothing chosen, for example when each chosen drive is of an excluded kind; the report keeps
  // its default state, Unknown.
  if (chosen.empty()) {
    report.output = "ZALVEK UNKNOWN - aucun lecteur\n";
    return report;
  }

  PluginState state = PluginState::Ok;
  std::string items;  // what is not OK
  std::string lines;  // one per chosen drive or volume
  std::string perf;
  for (const DriveReading* d : chosen.drives) {
    const PluginState s = driveState(*d, options);
    state = worse(state, s);
    if (s != PluginState::Ok) append(items, driveItem(*d), ", ");
    append(lines, driveLine(*d), "\n");
    // A broken drive has no figures, and its zeros would read as a full disk.
    if (!d->broken) append(perf, perfData(*d, options), " ");
  }
  const PluginState stuckState =
      options.stuckUnknown ? PluginState::Unknown : PluginState::Critical;
  for (const StuckReading* v : chosen.stuck) {
    state = worse(state, stuckState);
    append(items, stuckItem(*v), ", ");
    append(lines, stuckItem(*v), "\n");
  }
  for (const std::string& name : chosen.missing) {
    state = worse(state, PluginState::Unknown);
    append(items, name + " " + absentText, ", ");
    append(lines, name + " " + absentText, "\n");
  }
  if (state == PluginState::Ok) {
    // All well: the drive closest to a level, the least free one that may alert (a full CD-ROM
    // says nothing), the first of equals.
    const auto key = [](const DriveReading* d) {
      return std::make_pair(d->kind == DriveKind::CdRom, d->freeRate);
    };
    const auto least = std::min_element(
        chosen.drives.begin(), chosen.drives.end(),
        [&](const DriveReading* a, const DriveReading* b) { return key(a) < key(b); });
    // The iterator is valid: stuck and missing entries rule out OK, so an OK state with a
    // non-empty selection means at least one drive.
    items = driveItem(**least);
  }

  report.state = state;
  report.output = std::string("ZALVEK ") + stateName(state) + " - " + items;
  if (!perf.empty()) report.output += " | " + perf;
  report.output += "\n" + lines + "\n";
  return report;
}

}  // namespace zalvek
