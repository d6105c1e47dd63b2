#include "platform/linux/VolumeKind.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "toolkit/DriveQueries.h"

namespace zalvek {

namespace {

constexpr std::array<std::string_view, 23> kNetworkFilesystems = {
    "nfs",
    "nfs4",
    "cifs",
    "smb3",
    "smbfs",
    "ceph",
    "glusterfs",
    "9p",
    "virtiofs",
    "afs",
    "ncpfs",
    "lustre",
    "beegfs",
    "davfs",
    "fuse.sshfs",
    "fuse.rclone",
    "fuse.glusterfs",
    "fuse.cephfs",
    "fuse.s3fs",
    "fuse.curlftpfs",
    "fuse.gcsfuse",
    "fuse.davfs2",
    "fuse.smbnetfs",
};

bool hasNetworkSource(std::string_view source) {
  if (source.starts_with("//")) return true;
  // "host:/path", but not a local path that happens to hold ":/".
  return !source.starts_with("/") && source.find(":/") != std::string_view::npos;
}

}  // namespace

bool isNetworkVolume(const MountEntry& entry) {
  return std::find(kNetworkFilesystems.begin(), kNetworkFilesystems.end(), entry.fsType) !=
             kNetworkFilesystems.end() ||
         hasNetworkSource(entry.source);
}

unsigned volumeKind(const MountEntry& entry, bool removableDevice) {
  if (entry.fsType == "iso9660" || entry.fsType == "udf" || entry.source.starts_with("/dev/sr")) {
    return DRIVE_CDROM;
  }
  if (isNetworkVolume(entry)) return DRIVE_REMOTE;
  if (entry.fsType == "tmpfs") return DRIVE_RAMDISK;
  if (removableDevice) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

}  // namespace zalvek
