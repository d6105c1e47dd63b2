// A network share as the end-to-end tests need one: a FUSE filesystem whose mount reads as
// "zalvek-e2e:/partage" of type fuse.sshfs, with an empty root and the space given on the command
// line. Serves in the foreground until it is sent SIGTERM or SIGINT, then unmounts.
//
// Usage: network_share MOUNT_POINT TOTAL_BLOCKS FREE_BLOCKS   (blocks of 4096 bytes)
#define FUSE_USE_VERSION 34
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

fsblkcnt_t totalBlocks = 0;
fsblkcnt_t freeBlocks = 0;

int getattr(const char* path, struct stat* attributes, fuse_file_info*) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  *attributes = {};
  attributes->st_mode = S_IFDIR | 0755;
  attributes->st_nlink = 2;
  return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (std::strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int statfs(const char*, struct statvfs* space) {
  *space = {};
  space->f_bsize = 4096;
  space->f_frsize = 4096;
  space->f_blocks = totalBlocks;
  space->f_bfree = freeBlocks;
  space->f_bavail = freeBlocks;
  space->f_namemax = 255;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s MOUNT_POINT TOTAL_BLOCKS FREE_BLOCKS\n", argv[0]);
    return 2;
  }
  totalBlocks = std::strtoull(argv[2], nullptr, 10);
  freeBlocks = std::strtoull(argv[3], nullptr, 10);
  fuse_operations operations{};
  operations.getattr = getattr;
  operations.readdir = readdir;
  operations.statfs = statfs;
  std::string self = argv[0];
  std::string mountPoint = argv[1];
  std::string foreground = "-f";
  std::string single = "-s";
  std::string options = "-o";
  std::string values = "fsname=zalvek-e2e:/partage,subtype=sshfs";
  char* args[] = {self.data(),   mountPoint.data(), foreground.data(),
                  single.data(), options.data(),    values.data()};
  return fuse_main(6, args, &operations, nullptr);
}
