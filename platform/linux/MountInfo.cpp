/*
 * Turns mountinfo text into entries, one line at a time. A line is split at its blanks first and
 * only then are its text fields unescaped, so an escaped blank in a path cannot split it. A line
 * that lacks needed fields or has a bad number gives nullopt and is passed over, while the lines
 * after it are still read.
 */
#include "platform/linux/MountInfo.h"

#include <charconv>
#include <optional>

namespace zalvek {

namespace {

bool isOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Splits a line at blanks; the kernel escapes blanks inside fields, so none are empty.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = line.find(' ', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    pos = end == std::string_view::npos ? line.size() : end;
  }
  return fields;
}

template <typename T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "8x" stops early and is refused, and empty text is an
  // error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// ext4's "prjquota", XFS's "prjquota", "pquota" and "pqnoenforce".
bool hasProjectQuota(std::string_view superOptions) {
  while (!superOptions.empty()) {
    const std::size_t comma = superOptions.find(',');
    const std::string_view option = superOptions.substr(0, comma);
    if (option == "prjquota" || option == "pquota" || option == "pqnoenforce") return true;
    if (comma == std::string_view::npos) break;
    superOptions.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<MountEntry> parseLine(std::string_view line) {
  // mountId parentId major:minor root mountPoint options [optional fields...] - fsType source
  // superOptions
  const std::vector<std::string_view> fields = splitFields(line);
  // Six fixed fields come first, then a varying number of optional ones up to the lone "-", so the
  // fields after it are found from there.
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  // This also covers the fixed indexes below: with the separator at 6, at least 9 fields are
  // needed. A line without a separator is refused here too.
  if (separator + 2 >= fields.size()) return std::nullopt;

  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto mountId = parseNumber<int>(fields[0]);
  const auto major = parseNumber<unsigned>(device.substr(0, colon));
  const auto minor = parseNumber<unsigned>(device.substr(colon + 1));
  if (!mountId || !major || !minor) return std::nullopt;

  MountEntry entry;
  entry.mountId = *mountId;
  entry.major = *major;
  entry.minor = *minor;
  entry.root = unescapeMountField(fields[3]);
  entry.mountPoint = unescapeMountField(fields[4]);
  entry.fsType = unescapeMountField(fields[separator + 1]);
  entry.source = unescapeMountField(fields[separator + 2]);
  // The super options may be absent, which counts as no project quota.
  entry.projectQuota = separator + 3 < fields.size() && hasProjectQuota(fields[separator + 3]);
  return entry;
}

}  // namespace

std::string unescapeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
        isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
      // "\040" gives 0 + 32 + 0 = 32, a blank. "\777" would give 511, more than a byte, so its
      // backslash is kept and the digits follow as plain text.
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      if (value <= 0xFF) {
        out.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<MountEntry> parseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    if (auto entry = parseLine(text.substr(pos, end - pos))) entries.push_back(std::move(*entry));
    // Without a final newline end is the text's size, so pos goes past it and the loop ends.
    pos = end + 1;
  }
  return entries;
}

}  // namespace zalvek
