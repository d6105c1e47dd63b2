/*
 * Puts a scripted FUSE server on top of the base fixture's mounts for each test, and ends it
 * before those mounts go.
 */
#include "tests/platform/mounts/FuseMountTest.h"

#include <filesystem>

#include "tests/platform/mounts/ScratchMounts.h"

namespace zalvek::test {

void FuseMountTest::SetUp() {
  MountTest::SetUp();
  // GTEST_SKIP in the base returns only from the base's SetUp.
  if (IsSkipped()) return;
  if (const std::string problem = fuseProblem(); !problem.empty()) GTEST_SKIP() << problem;
  std::filesystem::create_directories(mountPoint_);
  server_ = std::make_unique<ScriptedFuseServer>(mountPoint_);
}

void FuseMountTest::TearDown() {
  server_.reset();
  MountTest::TearDown();
}

}  // namespace zalvek::test
