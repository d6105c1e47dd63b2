/*
 * Replaces a file by writing its new contents to a temporary neighbour, closing it and renaming it
 * onto the target. A failing step ends in one helper that throws with the target's path and a
 * French reason. Paths and text are converted as UTF-8 both ways.
 */
#include "check/AtomicFile.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zalvek {
namespace {

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("impossible d'écrire " + utf8(path) + " : " + why);
}

std::string randomSuffix() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> digits(0, 0xFFFFFF);
  // Six digits and the terminating zero take 7 characters; 42 gives "00002a".
  char text[8];
  const auto n = std::snprintf(text, sizeof text, "%06x", digits(device));
  return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace

std::filesystem::path utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  if (!path.has_filename()) fail(path, "le chemin ne nomme pas un fichier");
  std::filesystem::path temporary = path;
  // "zalvek.prom" gives ".zalvek.prom.00002a.tmp"; the random part keeps two writers from sharing
  // one temporary file.
  temporary.replace_filename(utf8Path("." + utf8(path.filename()) + "." + randomSuffix() + ".tmp"));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail(path, "le fichier temporaire " + utf8(temporary) + " ne peut être créé");
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state below; the destructor
    // would drop that error.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      fail(path, "l'écriture du fichier temporaire a échoué");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    // A failed removal must not replace the rename's own error.
    std::filesystem::remove(temporary, ignored);
    fail(path, error.message());
  }
}

}  // namespace zalvek
