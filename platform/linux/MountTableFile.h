#pragma once

#include <optional>
#include <string>

namespace zalvek {

// The mount table file, kept open so that a change shows as an event on it: the kernel flags
// /proc/<pid>/mountinfo with POLLPRI|POLLERR after a mount or unmount in the namespace, which
// costs one poll() with no wait to check, against a full read and parse of the table.
// A regular file (a test fixture) never flags a change; it is read once.
class MountTableFile {
 public:
  explicit MountTableFile(const std::string& path);
  ~MountTableFile();
  MountTableFile(const MountTableFile&) = delete;
  MountTableFile& operator=(const MountTableFile&) = delete;

  // True when the table has changed since it was opened or last checked.
  bool changed();
  // The whole table as it is now; nullopt when the file cannot be read.
  std::optional<std::string> read();

 private:
  int fd_ = -1;
};

}  // namespace zalvek
