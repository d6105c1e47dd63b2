#pragma once

#include <filesystem>
#include <string_view>

namespace zalvek {

// Puts `contents` at `path` in one step: written to a new file in the same folder (a hidden name
// ending in ".tmp", which node_exporter's textfile collector does not read), then renamed over
// the old one, so that a reader sees the old file or the new one, never part of one. Throws
// std::runtime_error with a French message; the new file is then removed.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

// A path given as UTF-8 text, on every system.
std::filesystem::path utf8Path(std::string_view text);

}  // namespace zalvek
