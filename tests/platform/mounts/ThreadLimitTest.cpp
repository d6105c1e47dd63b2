// The system refuses new threads (a user's process limit, a container's pids limit): the drive
// layer carries on without them and tries again later.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/linux/LinuxDrives.h"
#include "tests/platform/mounts/MountTest.h"

namespace zalvek::test {
namespace {

constexpr uid_t kNobody = 65534;

int presentDrives(LinuxDrives& drives) {
  int present = 0;
  drives.beginPass();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    present += drives.getDiskFreeSpace(std::string{letter, ':', '\\'}).has_value();
  }
  return present;
}

// Runs in a child process as an ordinary user allowed no task beyond the child itself (root
// would be let through): first every thread start fails, then, the limit raised, none.
// Exit code 0: no drive while refused, drives after; 1, 2 or 4 otherwise.
void underThreadLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) _exit(3);
  const rlimit noMore{1, limit.rlim_max};
  if (setrlimit(RLIMIT_NPROC, &noMore) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    _exit(3);
  }
  LinuxDrives drives;
  if (presentDrives(drives) != 0) _exit(1);
  if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(3);
  // A pass, or a few on a machine too slow to read every volume within one deadline.
  for (int pass = 0; pass < 20; ++pass) {
    if (presentDrives(drives) > 0) _exit(0);
  }
  _exit(2);
}

[[noreturn]] void runUnderThreadLimit() {
  try {
    underThreadLimit();
  } catch (...) {
    _exit(4);  // which ends the program, where nothing catches it
  }
  _exit(5);
}

using ThreadLimitTest = MountTest;

TEST_F(ThreadLimitTest, RefusedThreadsLeaveDrivesAbsentUntilALaterPass) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) runUnderThreadLimit();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 3) << "cannot set the limit or the user";
  const char* const problems[] = {"", "drives present without threads", "no drive after", "",
                                  "an exception escaped"};
  EXPECT_EQ(WEXITSTATUS(status), 0) << problems[WEXITSTATUS(status) % 5];
}

}  // namespace
}  // namespace zalvek::test
