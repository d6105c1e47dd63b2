/*
 * Finds the name to show for a volume, by two separate routes. A network share is named from its
 * source text alone, without touching the server. A local volume is asked through an ioctl on its
 * mount point; if that gives nothing, the by-label links are searched for its device number, and
 * the mount point is the last resort. An empty string from a helper means "not found" and sends
 * the caller on to its next choice.
 */
#include "platform/linux/VolumeLabel.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace zalvek {

namespace {

std::string lastComponent(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ownLabel(const std::string& mountPoint) {
  const int fd = open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  // The buffer has one byte more than the longest label, and strnlen stops at FSLABEL_MAX, so a
  // label that fills the field needs no terminator.
  std::array<char, FSLABEL_MAX + 1> label{};
  const int result = ioctl(fd, FS_IOC_GETFSLABEL, label.data());
  close(fd);
  if (result != 0) return {};
  return std::string(label.data(), strnlen(label.data(), FSLABEL_MAX));
}

std::string udevLabel(DeviceNumber device, const std::string& byLabelDir) {
  std::error_code error;
  // If the directory cannot be opened, the error code makes this an end iterator and the result is
  // empty.
  for (const auto& link : std::filesystem::directory_iterator(byLabelDir, error)) {
    struct stat st {};
    // stat follows the link to the device node, whose own number is st_rdev; st_dev would be the
    // filesystem that holds the node.
    if (stat(link.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
        ::major(st.st_rdev) == device.major && ::minor(st.st_rdev) == device.minor) {
      return unescapeUdevName(link.path().filename().native());
    }
  }
  return {};
}

}  // namespace

std::string shareName(std::string_view source) {
  if (source.starts_with("//")) {
    // //host/share[/dir]
    const std::size_t shareStart = source.find('/', 2);
    if (shareStart == std::string_view::npos) return std::string(source);
    const std::string_view share = source.substr(shareStart + 1);
    return std::string(share.substr(0, share.find('/')));
  }
  const std::size_t colon = source.find(":/");
  if (colon == std::string_view::npos) return std::string(source);
  // For "host:/" the path is "/", whose last component is empty, so the name becomes "host".
  std::string name = lastComponent(source.substr(colon + 1));
  return name.empty() ? std::string(source.substr(0, colon)) : name;
}

std::string unescapeUdevName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned value = 0;
    if (name.substr(i).starts_with("\\x") && i + 4 <= name.size()) {
      const char* begin = name.data() + i + 2;
      const auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
      // from_chars accepts a single digit, as in "\x2g"; the end check refuses it, and the
      // backslash is then copied as it stands.
      if (error == std::errc{} && end == begin + 2) {
        out.push_back(static_cast<char>(value));
        // The loop's own ++i passes the fourth character: "\x20" at i = 0 gives a space and goes
        // on at i = 4.
        i += 3;
        continue;
      }
    }
    out.push_back(name[i]);
  }
  return out;
}

std::string readVolumeLabel(const std::string& mountPoint, std::optional<DeviceNumber> device,
                            const std::string& byLabelDir) {
  if (std::string label = ownLabel(mountPoint); !label.empty()) return label;
  if (device) {
    if (std::string label = udevLabel(*device, byLabelDir); !label.empty()) return label;
  }
  return mountPoint;
}

}  // namespace zalvek
