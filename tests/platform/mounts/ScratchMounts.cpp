/*
 * Creates scratch filesystems and reads back their figures, partly by system calls and partly by
 * shell commands. A failed system call goes through fail(), which adds the errno text; a failed
 * command goes through run(), whose exception names the command line. The two probes at the end
 * return their problem as text instead of throwing.
 */
#include "tests/platform/mounts/ScratchMounts.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace zalvek::test {

namespace {

// Reads errno itself, so it must be called directly after the failing call.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Keeps spaces and shell characters literal; text must not contain a single quote, which would end
// the quoting.
std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string output(const std::string& command) {
  // pclose reaps the command on every way out. Its exit status is dropped, so callers have to
  // notice a failure from the text.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) fail("cannot run " + command);
  std::string text;
  char buffer[512];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, count);
  return text;
}

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

}  // namespace

void mountTmpfs(const std::string& mountPoint, const std::string& size, const std::string& source) {
  std::filesystem::create_directories(mountPoint);
  const std::string options = "size=" + size;
  if (mount(source.c_str(), mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    fail("cannot mount a tmpfs at " + mountPoint);
  }
}

void mountExt4Image(const std::string& image, int sizeMiB, const std::string& label,
                    const std::string& mountPoint) {
  std::filesystem::create_directories(mountPoint);
  run("truncate -s " + std::to_string(sizeMiB) + "M " + quoted(image));
  // -F makes mkfs.ext4 accept a regular file instead of a block device.
  run("mkfs.ext4 -q -F -L " + quoted(label) + " " + quoted(image));
  run("mount -o loop " + quoted(image) + " " + quoted(mountPoint));
}

void unmount(const std::string& mountPoint) {
  // MNT_DETACH takes the mount out of the tree even while it is in use.
  if (umount2(mountPoint.c_str(), MNT_DETACH) != 0) fail("cannot unmount " + mountPoint);
}

std::uint64_t deviceOf(const std::string& mountPoint) {
  struct stat st {};
  if (stat(mountPoint.c_str(), &st) != 0) fail("cannot stat " + mountPoint);
  return st.st_dev;
}

DfFigures df(const std::string& path) {
  std::istringstream text(output("df -B1 --output=used,avail " + quoted(path)));
  std::string header;
  std::getline(text, header);
  DfFigures figures;
  // After the header, a line such as "4096 1044480" gives used 4096 and available 1044480; empty
  // output fails here.
  if (!(text >> figures.used >> figures.available)) {
    throw std::runtime_error("cannot read df's figures for " + path);
  }
  return figures;
}

std::string loopDevicesProblem() {
  if (access("/dev/loop-control", F_OK) != 0) return "no loop devices (/dev/loop-control)";
  if (std::system("command -v mkfs.ext4 >/dev/null 2>&1") != 0) return "mkfs.ext4 is missing";
  return {};
}

std::string fuseProblem() {
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
  return {};
}

}  // namespace zalvek::test
