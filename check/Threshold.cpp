/*
 * Parses threshold parts and tests drives against them. addThresholdPart fills the percent or the
 * byte part, one call per part. isBelow then decides a drive's state, and freeBytesLimit expresses
 * the same level as one byte count for display.
 */
#include "check/Threshold.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace zalvek {
namespace {

struct Unit {
  std::string_view suffix;
  std::uint64_t factor;
};

constexpr std::uint64_t KiB = 1024;
// Suffixes match exactly, case included: "K" is 1024 and "kB" is 1000, but "KB" is refused. The
// empty suffix makes a bare number a byte count.
constexpr std::array<Unit, 16> units{{
    {"", 1},
    {"B", 1},
    {"K", KiB},
    {"KiB", KiB},
    {"M", KiB* KiB},
    {"MiB", KiB* KiB},
    {"G", KiB* KiB* KiB},
    {"GiB", KiB* KiB* KiB},
    {"T", KiB* KiB* KiB* KiB},
    {"TiB", KiB* KiB* KiB* KiB},
    {"kB", 1000},
    {"MB", 1000'000},
    {"GB", 1000'000'000},
    {"TB", 1000'000'000'000},
    {"P", KiB* KiB* KiB* KiB* KiB},
    {"PB", 1000'000'000'000'000},
}};

[[noreturn]] void invalid(std::string_view text, std::string_view why) {
  throw std::invalid_argument("seuil « " + std::string(text) + " » " + std::string(why));
}

}  // namespace

void addThresholdPart(Threshold& threshold, std::string_view text) {
  std::uint64_t number = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(begin, end, number);
  // An empty text, a sign or a leading space leaves no digits read. A number too large does
  // consume its digits, hence the separate test below.
  if (rest == begin)
    invalid(text, "invalide : un nombre entier attendu, suivi de % ou d'une unité");
  if (error == std::errc::result_out_of_range) invalid(text, "trop grand");
  const std::string_view suffix(rest, static_cast<std::size_t>(end - rest));

  if (suffix == "%") {
    if (number > 100) invalid(text, "invalide : un pourcentage va de 0 à 100");
    if (threshold.percent) invalid(text, "en trop : un seul seuil en % par niveau");
    threshold.percent = static_cast<int>(number);
    return;
  }
  const auto unit =
      std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.suffix == suffix; });
  if (unit == units.end()) {
    invalid(text, "invalide : unité inconnue (%, K, M, G, T, P, KiB..., kB, MB, GB, TB, PB)");
  }
  std::uint64_t bytes = 0;
  // Catches a product past 64 bits: 16383P fits, 16384P is 2^64 and is refused.
  if (__builtin_mul_overflow(number, unit->factor, &bytes)) invalid(text, "trop grand");
  if (threshold.bytes) invalid(text, "en trop : un seul seuil en octets par niveau");
  threshold.bytes = bytes;
}

bool isBelow(const Threshold& threshold, const DriveReading& drive) {
  if (!threshold.given() || drive.broken) return false;
  if (threshold.percent) {
    const std::int64_t position =
        std::clamp<std::int64_t>(100 - std::int64_t{drive.freeRate}, 0, 100);
    // The comparison is strict: at 5%, a rate of 4 gives 96 > 95 and is below, a rate of 5 gives
    // 95 and is not.
    if (!(position > 100 - *threshold.percent)) return false;
  }
  if (threshold.bytes && !(drive.freeBytes < *threshold.bytes)) return false;
  return true;
}

std::optional<std::uint64_t> freeBytesLimit(const Threshold& threshold, std::uint64_t totalBytes) {
  std::optional<std::uint64_t> limit = threshold.bytes;
  if (threshold.percent) {
    // Totals stay below 2^50 (the range of the window's byte counts), so the product fits.
    const std::uint64_t share =
        (totalBytes * static_cast<std::uint64_t>(*threshold.percent) + 99) / 100;
    // The smaller limit wins because a drive must be below both parts. The share is rounded up: 5%
    // of 1001 bytes is 50.05, so the limit is 51 and 50 free bytes still count as below.
    limit = limit ? std::min(*limit, share) : share;
  }
  return limit;
}

}  // namespace zalvek
