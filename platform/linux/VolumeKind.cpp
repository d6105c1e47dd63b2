/*
 * Sorts a mounted volume into a drive kind from its filesystem type, its source text and the
 * caller's word on whether the device is removable, without a system call.
 */
#include "platform/linux/VolumeKind.h"

#include <algorithm>
#include <array>
#include <string_view>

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
  // The type must match a whole entry, which is why "nfs" and "nfs4" both stand in the table; an
  // unlisted type still counts as network when its source looks like one.
  return std::find(kNetworkFilesystems.begin(), kNetworkFilesystems.end(), entry.fsType) !=
             kNetworkFilesystems.end() ||
         hasNetworkSource(entry.source);
}

DriveKind volumeKind(const MountEntry& entry, bool removableDevice) {
  // The first match wins, so a udf volume is a CdRom even when removableDevice is true.
  if (entry.fsType == "iso9660" || entry.fsType == "udf" || entry.source.starts_with("/dev/sr")) {
    return DriveKind::CdRom;
  }
  if (isNetworkVolume(entry)) return DriveKind::Remote;
  if (entry.fsType == "tmpfs") return DriveKind::RamDisk;
  if (removableDevice) return DriveKind::Removable;
  return DriveKind::Fixed;
}

}  // namespace zalvek
