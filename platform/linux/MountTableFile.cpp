/*
 * Holds one descriptor open for the mount table, polled without waiting for changes and read from
 * start to end on request. A failed open leaves it negative, which shows as no change and as
 * nullopt.
 */
#include "platform/linux/MountTableFile.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace zalvek {

MountTableFile::MountTableFile(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

MountTableFile::~MountTableFile() {
  if (fd_ >= 0) close(fd_);
}

bool MountTableFile::changed() {
  if (fd_ < 0) return false;
  pollfd watch{fd_, POLLPRI, 0};
  return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0;
}

std::optional<std::string> MountTableFile::read() {
  // Rewinds first, since an earlier read() left the offset at the end.
  if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0) return std::nullopt;
  std::string text;
  std::array<char, 16384> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return text;
}

}  // namespace zalvek
