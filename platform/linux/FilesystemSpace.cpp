/*
 * Copies five statvfs fields unchanged, so a zero unit or inconsistent counts reach the caller as
 * they are.
 */
#include "platform/linux/FilesystemSpace.h"

#include <sys/statvfs.h>

namespace zalvek {

std::optional<FilesystemSpace> statFilesystem(const std::string& mountPoint) {
  struct statvfs st {};
  if (statvfs(mountPoint.c_str(), &st) != 0) return std::nullopt;
  return FilesystemSpace{st.f_frsize, st.f_bsize, st.f_blocks, st.f_bfree, st.f_bavail};
}

}  // namespace zalvek
