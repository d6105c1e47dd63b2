#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zalvek {

// What statvfs reports, as it reports it.
struct FilesystemSpace {
  std::uint64_t fragmentSize = 0;     // f_frsize, the unit of the block counts
  std::uint64_t blockSize = 0;        // f_bsize
  std::uint64_t blocks = 0;           // f_blocks
  std::uint64_t freeBlocks = 0;       // f_bfree
  std::uint64_t availableBlocks = 0;  // f_bavail
};

// statvfs of a mounted filesystem; nullopt when it fails. May block for minutes on a dead
// network or FUSE volume, so it runs on the volume's worker.
std::optional<FilesystemSpace> statFilesystem(const std::string& mountPoint);

}  // namespace zalvek
