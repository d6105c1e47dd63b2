/*
 * Gives the process a mount namespace of its own and keeps the outcome as one text, which
 * MountTest reads later to decide whether to skip.
 */
#include "tests/platform/mounts/MountNamespace.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zalvek::test {

namespace {

std::string& problem() {
  // Not empty at first, so tests skip when the namespace was never entered.
  static std::string text = "the mount namespace has not been set up";
  return text;
}

}  // namespace

// The new namespace inherits shared propagation, so until / is made private, mounts could still
// spread outside.
std::string enterPrivateMountNamespace() {
  if (geteuid() != 0) {
    problem() = "needs root: the tests mount filesystems (run them with sudo)";
  } else if (unshare(CLONE_NEWNS) != 0) {
    problem() = std::string("unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
  } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    problem() = std::string("cannot make / private: ") + std::strerror(errno);
  } else {
    problem().clear();
  }
  return problem();
}

const std::string& mountNamespaceProblem() {
  return problem();
}

}  // namespace zalvek::test
